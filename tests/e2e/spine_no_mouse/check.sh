# SPDX-License-Identifier: GPL-3.0-or-later
[ ! -e TAVCO87.DAT ]
