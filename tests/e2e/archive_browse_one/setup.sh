# SPDX-License-Identifier: GPL-3.0-or-later
. "$(dirname "$0")/../archive_records.sh"
archive_record "the only one" > VUVUVA87.DAT
