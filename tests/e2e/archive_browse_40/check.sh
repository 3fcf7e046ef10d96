# SPDX-License-Identifier: GPL-3.0-or-later
# Browsing and marking change no record; Esc leaves the stored system as it was (the defaults).
set -e
cmp -s VUVUVA87.DAT archive_before.img
[ "$(head -c 6085 TAVCO87.DAT | tail -c 1 | od -An -tu1 | tr -d ' ')" = 3 ]
[ "$(head -c 6181 TAVCO87.DAT | tail -c 2)" = "$(printf '\001-')" ]
