# SPDX-License-Identifier: GPL-3.0-or-later
# The stored system written at exit is record 17, byte for byte; the archive is unchanged.
set -e
cmp -s VUVUVA87.DAT archive_before.img
head -c 6230 TAVCO87.DAT | tail -c 6206 | cmp -s - <(tail -c +$((17 * 6206 + 1)) VUVUVA87.DAT | head -c 6206)
