# SPDX-License-Identifier: GPL-3.0-or-later
set -e
[ "$(stat -c %s TAVCO87.DAT)" = 6271 ]
! ls -a | grep -q '^TAVCO87\.DAT\.'
[ "$(cat victim)" = victim ]
[ ! -e TAVCO87.LCK ]
