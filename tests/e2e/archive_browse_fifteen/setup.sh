# SPDX-License-Identifier: GPL-3.0-or-later
. "$(dirname "$0")/../archive_records.sh"
archive_records 15 > VUVUVA87.DAT
