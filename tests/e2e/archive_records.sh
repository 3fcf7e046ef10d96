# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the archive scripts' setup.sh: byte images of systems as "VUVUVA87.DAT" holds them.
#
#   archive_record NOTE [LASTBODY]   one 6206-byte record on standard output: empty body slots,
#                                    LASTBODY (default 1), one planet, zero reals, video mode 10,
#                                    draw function 4, lock suns "Y", and NOTE (at most 50 bytes)
#   archive_records N                N records noted "system number 0" .. "system number N-1"

archive_byte() { printf "\\$(printf '%03o' "$1")"; }

archive_record() {
  local note=$1 last=${2:-1}
  head -c 6060 /dev/zero
  archive_byte "$last"; archive_byte 1
  head -c 90 /dev/zero
  archive_byte 10; archive_byte 4; printf 'Y'
  archive_byte "${#note}"; printf '%s' "$note"
  head -c $((50 - ${#note})) /dev/zero
}

archive_records() {
  local k
  for ((k = 0; k < $1; k++)); do archive_record "system number $k"; done
}
