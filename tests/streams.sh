#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The batch commands on standard streams: export writes standard output by default and import -
# reads standard input (a text or a picture), render -o - writes the same bytes as into a file,
# and no picture is written to a terminal.
#
# Usage: streams.sh TAV_BINARY EXAMPLES_ARCHIVE
set -u
tav=$(realpath "$1")
examples=$(realpath "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail() { echo "streams: $*" >&2; exit 1; }

"$tav" export --archive "$examples" --record 2 > star.json || fail "export to standard output failed"
grep -q '"note": "STAR' star.json || fail "export wrote: $(head -c 200 star.json)"
"$tav" export --archive "$examples" --record 2 -o - | cmp -s - star.json || fail "export -o - differs"
"$tav" import - --archive A.DAT < star.json > said.txt || fail "import - of a text failed"
grep -q "standard input added to A.DAT as record 0" said.txt || fail "import said: $(cat said.txt)"
dd if="$examples" bs=6206 skip=2 count=1 status=none | cmp -s - A.DAT || fail "the text on standard input gave another record"

"$tav" render --from star.json --steps 2000 -o file.png || fail "render to a file failed"
"$tav" render --from star.json --steps 2000 -o - > piped.png || fail "render -o - failed"
cmp -s file.png piped.png || fail "render -o - wrote other bytes than into a file"
"$tav" render --from star.json --steps 2000 --size 400x300 -o - > poster.png || fail "a poster to standard output failed"
[ "$(identify -format '%w %h' poster.png)" = "400 300" ] || fail "the poster on standard output is not 400x300"
"$tav" import - --archive B.DAT < piped.png > /dev/null || fail "import - of a picture failed"
cmp -s A.DAT B.DAT || fail "the picture on standard input gave another record"

# On a terminal (script gives the command one): refused, nothing written.
script -qec "\"$tav\" render --from star.json --steps 20 -o -" /dev/null > tty.txt 2>&1
grep -q "will not write a picture to a terminal" tty.txt || fail "render -o - on a terminal said: $(cat tty.txt)"
echo "streams: ok"
