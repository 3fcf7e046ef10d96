# SPDX-License-Identifier: GPL-3.0-or-later
# Only the note of record 2 changed (typed letters arrive in upper case); the file still holds four records.
set -e
rec() { tail -c +$(($2 * 6206 + 1)) "$1" | head -c 6206; }
[ "$(stat -c %s VUVUVA87.DAT)" = 24824 ]
for k in 0 1 3; do cmp -s <(rec VUVUVA87.DAT $k) <(rec archive_before.img $k); done
cmp -s <(rec VUVUVA87.DAT 2 | head -c 6155) <(rec archive_before.img 2 | head -c 6155)
[ "$(rec VUVUVA87.DAT 2 | tail -c 51 | head -c 17 | tail -c 16)" = "RENAMED IN PLACE" ]
[ "$(rec VUVUVA87.DAT 2 | tail -c 51 | od -An -tu1 -N1 | tr -d ' ')" = 16 ]
