# SPDX-License-Identifier: GPL-3.0-or-later
set -e
[ "$(stat -c %s VUVUVA87.DAT)" = 24824 ]
head -c 18618 VUVUVA87.DAT | cmp -s - old_records.img
tail -c +18619 VUVUVA87.DAT | cmp -s - <(head -c 6230 TAVCO87.DAT | tail -c 6206)
