# SPDX-License-Identifier: GPL-3.0-or-later
set -e
grep -q "run-time I/O error 5 (file access denied) on file VUVUVA87.DAT" .stderr
# The settings are written before the end, so the session loses nothing more than the save.
[ "$(stat -c %s TAVCO87.DAT)" = 6271 ]
! ls | grep -q '^TAVCO87\.DAT\.'
