# SPDX-License-Identifier: GPL-3.0-or-later
. "$(dirname "$0")/../archive_records.sh"
{
  archive_records 2
  # A record from elsewhere: 255 bodies, a note length byte of 255, draw function 200.
  head -c 6060 /dev/zero; archive_byte 255; archive_byte 250; head -c 90 /dev/zero
  archive_byte 10; archive_byte 200; printf 'Y'; archive_byte 255; head -c 50 /dev/zero | tr '\0' 'Q'
  for ((k = 3; k < 40; k++)); do archive_record "system number $k"; done
} > VUVUVA87.DAT
cp VUVUVA87.DAT archive_before.img
