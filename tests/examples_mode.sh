#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `tav --examples`: the program runs on a private copy of the example archive, so "Load" lists
# the examples, and nothing it writes (the settings at exit, "Save", "F1 Expand") reaches the
# user's directory or the examples themselves while it runs. At the end the records saved in the
# copy (by "Save", or changed by "F1 Expand") are added to the archive of the directory the user
# started in, and standard error says so. Pictures and screens of a script still land in the
# directory the user started in; the private directory is gone afterwards, unless the OS shell
# left a file of the user's in it, which is kept and named, or the records could not be added.
#
# Usage: examples_mode.sh TAV_BINARY EXAMPLE_ARCHIVE
set -u
tav=$(realpath "$1")
examples=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR" "$work/user"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

# The user's own files: bytes no run of the program would write.
head -c 6271 /dev/urandom > "$work/user/TAVCO87.DAT"
head -c 12412 /dev/urandom > "$work/user/VUVUVA87.DAT"
cp "$work/user/TAVCO87.DAT" "$work/user/VUVUVA87.DAT" "$work/"
cp "$examples" "$work/examples-before"
records=$(( $(stat -c %s "$examples") / 6206 ))

cat > "$work/script" <<'SCRIPT'
wait
key L
wait
screen list.txt
key Down
key Enter
wait
key R
polls 2000
shot early.png
polls 20000
shot later.png
key Esc
wait
key S
wait
key L
wait
key F1
wait
key Up
key Up
type EDITED
key Down
key Enter
wait
screen edited.txt
key Esc
wait
key E
SCRIPT
(cd "$work/user" && "$tav" --examples --headless --script "$work/script" --screen-at-exit end.txt 2> "$work/errors")
status=$?
check "an ordinary end (status $status: $(cat "$work/errors"))" '[ $status = 0 ]'
check "the user's settings are untouched" 'cmp -s "$work/user/TAVCO87.DAT" "$work/TAVCO87.DAT"'
check "the user's archive keeps its records" 'cmp -s -n 12412 "$work/user/VUVUVA87.DAT" "$work/VUVUVA87.DAT"'
check "and gains the two saved in the examples" '[ $(stat -c %s "$work/user/VUVUVA87.DAT") = $((12412 + 2 * 6206)) ]'
check "the edited example first, then the one Save added" \
    'tail -c 12412 "$work/user/VUVUVA87.DAT" | head -c 6206 | grep -q EDITED && cmp -s <(tail -c 6206 "$work/user/VUVUVA87.DAT") <(tail -c +$((6206 + 1)) "$examples" | head -c 6206)'
check "standard error says how many and where" \
    'grep -qx "T.A.V.: 2 records saved in the examples were added to $work/user/VUVUVA87.DAT as records 2 to 3." "$work/errors"'
check "the examples are untouched" 'cmp -s "$examples" "$work/examples-before"'
check "\"Load\" lists the $records examples" 'grep -q "Systems saved (1-$records)" "$work/user/list.txt"'
check "F1 edited the private copy" 'grep -q "EDITED" "$work/user/edited.txt"'
check "the farewell in the user's directory" 'grep -q "BuonaNotte" "$work/user/end.txt"'
check "the picture grew" '[ -s "$work/user/early.png" ] && [ -s "$work/user/later.png" ] && ! cmp -s "$work/user/early.png" "$work/user/later.png"'
check "the private directory is gone" '[ -z "$(ls -A "$TMPDIR")" ]'
check "nothing else in the user's directory" '[ "$(ls "$work/user" | tr "\n" " ")" = "TAVCO87.DAT VUVUVA87.DAT early.png edited.txt end.txt later.png list.txt " ]'

# A run that saves nothing adds nothing and says nothing; one whose records cannot be added
# (the start directory's archive cannot be written) keeps the copy and names it.
mkdir "$work/plain"
printf 'wait\nkey E\n' > "$work/plain-script"
(cd "$work/plain" && "$tav" --examples --headless --script "$work/plain-script" 2> "$work/errors")
check "nothing saved: nothing added" '[ -z "$(ls -A "$work/plain")" ] && [ ! -s "$work/errors" ]'
mkdir -p "$work/locked/VUVUVA87.DAT"  # a directory where the archive would be: no one can write it
printf 'wait\nkey S\nwait\nkey E\n' > "$work/save-script"
(cd "$work/locked" && "$tav" --examples --headless --script "$work/save-script" 2> "$work/errors")
kept=$(ls -d "$TMPDIR"/tav-examples-* 2>/dev/null)
check "records that cannot be added are kept with the copy, and named" \
    '[ -n "$kept" ] && grep -q "could not be added" "$work/errors" && grep -q "kept in $kept/VUVUVA87.DAT" "$work/errors" && [ $(stat -c %s "$kept/VUVUVA87.DAT") = $(( $(stat -c %s "$examples") + 6206 )) ]'
rm -rf "$TMPDIR"/tav-examples-*

# A file the OS shell leaves in the private directory keeps it; the program's own files go.
cat > "$work/leave.sh" <<'SHELL'
#!/bin/sh
echo mine > mine.txt
SHELL
chmod +x "$work/leave.sh"
printf 'wait\nkey O\nkey O\nwait\nkey Esc\nwait\nkey E\n' > "$work/shell-script"
(cd "$work/user" && COMSPEC="$work/leave.sh" "$tav" --examples --headless --script "$work/shell-script" 2> "$work/errors")
status=$?
kept=$(ls -d "$TMPDIR"/tav-examples-* 2>/dev/null)
check "an ordinary end after the shell (status $status)" '[ $status = 0 ]'
check "the directory with the user's file is kept and named" '[ -n "$kept" ] && grep -q "$kept is kept" "$work/errors"'
check "only the user's file is left in it" '[ "$(ls -A "$kept")" = "mine.txt" ]'

exit $fail
