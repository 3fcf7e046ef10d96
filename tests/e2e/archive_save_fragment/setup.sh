# SPDX-License-Identifier: GPL-3.0-or-later
. "$(dirname "$0")/../archive_records.sh"
{ archive_records 3; head -c 100 /dev/urandom; } > VUVUVA87.DAT
head -c 18618 VUVUVA87.DAT > old_records.img
