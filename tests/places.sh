#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the files go: `tav --data-dir DIR` works in DIR (made with its parents when missing)
# while the names of a script stay relative to where it was started; `--desktop` is the
# desktop's data directory, $XDG_DATA_HOME/tav or ~/.local/share/tav; without either the
# current directory, as always.
#
# Usage: places.sh TAV_BINARY
set -u
tav=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
printf 'wait\nkey S\nwait\nscreen menu.txt\nkey E\n' > "$work/script"

mkdir "$work/start"
(cd "$work/start" && "$tav" --data-dir deeper/data --headless --script ../script --screen-at-exit end.txt 2> "$work/errors")
check "an ordinary end with --data-dir ($(cat "$work/errors"))" '[ $? = 0 ]'
check "the settings and the archive in the data directory" \
    '[ -s "$work/start/deeper/data/TAVCO87.DAT" ] && [ $(stat -c %s "$work/start/deeper/data/VUVUVA87.DAT") = 6206 ]'
check "the script's files where it was started" '[ -s "$work/start/menu.txt" ] && grep -q BuonaNotte "$work/start/end.txt"'
check "nothing else there" '[ "$(ls "$work/start" | tr "\n" " ")" = "deeper end.txt menu.txt " ]'
(cd "$work/start" && "$tav" --data-dir deeper/data --headless --script ../script 2> "$work/errors")
check "a second run saves into the same archive" '[ $(stat -c %s "$work/start/deeper/data/VUVUVA87.DAT") = 12412 ]'

touch "$work/a-file"
"$tav" --data-dir "$work/a-file/data" --headless --script "$work/script" 2> "$work/errors"
status=$?
check "a data directory that cannot be made: status 2 and a word" \
    '[ $status = 2 ] && grep -q "cannot make the directory $work/a-file/data" "$work/errors"'

mkdir -p "$work/home" "$work/elsewhere"
(cd "$work/elsewhere" && env -u XDG_DATA_HOME HOME="$work/home" "$tav" --desktop --headless --script ../script 2> "$work/errors")
check "--desktop: ~/.local/share/tav ($(cat "$work/errors"))" '[ -s "$work/home/.local/share/tav/VUVUVA87.DAT" ]'
(cd "$work/elsewhere" && HOME="$work/home" XDG_DATA_HOME="$work/xdg" "$tav" --desktop --headless --script ../script 2> "$work/errors")
check "--desktop: \$XDG_DATA_HOME/tav" '[ -s "$work/xdg/tav/VUVUVA87.DAT" ] && [ -s "$work/elsewhere/menu.txt" ]'
check "the current directory keeps only the script's screens" '[ "$(ls "$work/elsewhere" | tr "\n" " ")" = "menu.txt " ]'

mkdir "$work/plain"
(cd "$work/plain" && "$tav" --headless --script ../script 2> "$work/errors")
check "without them the current directory" '[ -s "$work/plain/TAVCO87.DAT" ] && [ -s "$work/plain/VUVUVA87.DAT" ]'

exit $fail
