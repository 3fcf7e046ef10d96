#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tav --reset-colours from the command line: the default colour schemes over the first 24 bytes
# of TAVCO87.DAT, the rest as it was; refused while another instance owns the directory (its
# end would write its own colours over the reset).
#
# Usage: reset_colours.sh TAV_BINARY
set -u
tav=$(realpath "$1")
work=$(mktemp -d)
trap 'kill $holder 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

head -c 6271 /dev/urandom > TAVCO87.DAT
cp TAVCO87.DAT before
printf '\x70\x07\x0F\x07\x07\x70\x0F\x8F\x01\x70\xD8\xAF\x30\x07\x1B\x19\x03\x2A\x0E\x8F\x7B\x1F\xD8\xAF' > defaults

# Another instance holds the directory: nothing changes.
printf 'wait\nscreen reached.txt\npolls 2000000000\n' > hold
"$tav" --headless --script hold & holder=$!
for _ in $(seq 100); do [ -e reached.txt ] && break; sleep 0.05; done
"$tav" --reset-colours > out 2> err
status=$?
check "refused while another instance runs (status $status)" '[ $status = 1 ] && grep -q "another T.A.V." err'
check "the file is untouched while refused" 'cmp -s TAVCO87.DAT before'
kill $holder; wait $holder 2>/dev/null
cp TAVCO87.DAT before  # as the holder wrote it at its end

"$tav" --reset-colours > out 2> err
status=$?
check "done once it is free (status $status: $(cat err))" '[ $status = 0 ] && grep -q "defaults again" out'
check "the schemes are the defaults" 'cmp -s <(head -c 24 TAVCO87.DAT) defaults'
check "every other byte as it was" 'cmp -s <(tail -c +25 TAVCO87.DAT) <(tail -c +25 before)'
exit $fail
