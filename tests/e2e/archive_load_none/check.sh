# SPDX-License-Identifier: GPL-3.0-or-later
set -e
[ ! -e VUVUVA87.DAT ]
cmp -s before.txt after.txt
