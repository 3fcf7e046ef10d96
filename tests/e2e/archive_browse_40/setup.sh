# SPDX-License-Identifier: GPL-3.0-or-later
. "$(dirname "$0")/../archive_records.sh"
archive_records 40 > VUVUVA87.DAT
cp VUVUVA87.DAT archive_before.img
