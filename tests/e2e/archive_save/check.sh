# SPDX-License-Identifier: GPL-3.0-or-later
# Three records of 6206 bytes, each equal to bytes 24..6229 of the settings file written at exit.
set -e
[ "$(stat -c %s VUVUVA87.DAT)" = 18618 ]
head -c 6230 TAVCO87.DAT | tail -c 6206 > design.img
for k in 0 1 2; do
  tail -c +$((k * 6206 + 1)) VUVUVA87.DAT | head -c 6206 | cmp -s - design.img
done
