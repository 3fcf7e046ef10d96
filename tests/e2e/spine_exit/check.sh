# SPDX-License-Identifier: GPL-3.0-or-later
[ "$(stat -c %s TAVCO87.DAT)" = 6271 ] && ! ls | grep -q "^TAVCO87\.DAT\."
