# SPDX-License-Identifier: GPL-3.0-or-later
set -e
cmp before-draw.txt after-cancel.txt
cmp before-draw.attrs after-cancel.attrs
# The settings written at exit hold the two suns: lastBody 1, no planet.
[ "$(od -An -tu1 -j6084 -N2 TAVCO87.DAT | tr -s ' ')" = " 1 0" ]
test -s suns.png
