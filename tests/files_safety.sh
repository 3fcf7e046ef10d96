#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program cleans only what it made and always says when no lock guards its files:
#  - two instances that share a settings file through a link: the second one sees the first
#    (the lock is taken in the directory of the file the link leads to too) and ends untouched;
#  - at start, files that only look like its temporaries stay, beside a linked settings file too;
#  - something at TAVCO87.LCK that is no empty file of its own (a FIFO, a link, a user's file) is
#    left as it was and named, and the run goes on unguarded;
#  - --examples removes through the directory it made: a link put in that directory's place
#    leads nowhere the clean-up goes, and a relative TMPDIR leaves nothing behind;
#  - a headless script from an endless device is refused at 16 MiB.
#
# Usage: files_safety.sh TAV_BINARY
set -u
. "$(dirname "$0")/lib.sh"
tav=$(realpath "$1")
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
hold='wait\npolls 2000000000\n'

# ---- Two instances, one settings file through a link ----
mkdir -p "$work/a" "$work/b"
(cd "$work/b" && printf 'wait\nkey E\n' > exit.script && "$tav" --headless --script exit.script >/dev/null 2>&1)
mv "$work/b/TAVCO87.DAT" "$work/b/settings.dat"
ln -s ../b/settings.dat "$work/a/TAVCO87.DAT"
echo "mine" > "$work/b/settings.dat.backup"
echo "mine" > "$work/b/settings.dat.2026ab"
printf "$hold" > "$work/hold.script"
(cd "$work/b" && ln -s settings.dat TAVCO87.DAT && exec "$tav" --headless --script "$work/hold.script" >/dev/null 2>"$work/first.err") &
first=$!
for _ in $(seq 100); do [ -e "$work/b/TAVCO87.LCK" ] && break; sleep 0.05; done
(cd "$work/a" && "$tav" --headless --script "$work/hold.script" >/dev/null 2>"$work/second.err" </dev/null) &
second=$!
for _ in $(seq 100); do kill -0 $second 2>/dev/null || break; sleep 0.05; done
kill -0 $second 2>/dev/null && kill -HUP $second
status=0; wait $second || status=$?
check "the second instance sees the first through the link (status $status: $(cat "$work/second.err"))" \
    "[ $status = 1 ] && grep -q 'another T.A.V. (process $first) is using the files in $(cd "$work/b" && pwd -P)' '$work/second.err'"
kill -HUP $first
status=0; wait $first || status=$?
check "the first instance ends as Exit does (status $status: $(cat "$work/first.err"))" '[ $status = 0 ] && [ ! -s "$work/first.err" ]'
check "the settings are the first instance's, whole" '[ "$(stat -c %s "$work/b/settings.dat")" = 6271 ]'
check "look-alikes beside the linked file stay" \
    '[ "$(cat "$work/b/settings.dat.backup")" = mine ] && [ "$(cat "$work/b/settings.dat.2026ab")" = mine ]'

# ---- Something at the lock's name that is no lock file ----
printf 'wait\nkey E\n' > "$work/exit.script"
lock_case() {  # lock_case NAME MAKE WHAT
    local dir="$work/lock-$1"
    mkdir -p "$dir"
    echo "another user's file" > "$dir/victim"
    (cd "$dir" && eval "$2")
    local before
    before=$(cd "$dir" && stat -c '%F %s' TAVCO87.LCK)
    (cd "$dir" && "$tav" --headless --script "$work/exit.script" >/dev/null 2>"$dir/err" </dev/null)
    local status=$?
    check "$1: the run goes on (status $status)" '[ $status = 0 ]'
    check "$1: it is named ($(cat "$dir/err"))" "grep -q 'no lock guards the files in .*: TAVCO87.LCK there is $3, not a lock file of T.A.V.; it is left alone' '$dir/err'"
    check "$1: it is said once" '[ "$(grep -c "no lock guards" "$dir/err")" = 1 ]'
    check "$1: it is left as it was" '[ "$(cd "$dir" && stat -c "%F %s" TAVCO87.LCK)" = "$before" ] && [ "$(cat "$dir/victim")" = "another user'"'"'s file" ]'
}
lock_case fifo 'mkfifo TAVCO87.LCK' "a FIFO"
lock_case link 'ln -s victim TAVCO87.LCK' "a symbolic link"
lock_case file 'echo "my notes" > TAVCO87.LCK' "a file that is not empty"
check "file: the user's notes are kept" '[ "$(cat "$work/lock-file/TAVCO87.LCK")" = "my notes" ]'

# ---- --examples: the private directory swapped for a link while it runs ----
examples="$(dirname "$0")/../examples/VUVUVA87.DAT"
if [ -f "$examples" ]; then
    mkdir -p "$work/tmp" "$work/victimdir" "$work/user"
    echo "victim's settings" > "$work/victimdir/TAVCO87.DAT"
    echo "victim's archive" > "$work/victimdir/VUVUVA87.DAT"
    (cd "$work/user" && TMPDIR="$work/tmp" exec "$tav" --examples --headless --script "$work/hold.script" >/dev/null 2>"$work/examples.err") &
    pid=$!
    for _ in $(seq 100); do ls "$work/tmp"/tav-examples-*/TAVCO87.LCK >/dev/null 2>&1 && break; sleep 0.05; done
    private=$(ls -d "$work/tmp"/tav-examples-* | head -n1)
    mv "$private" "$work/moved"
    ln -s "$work/victimdir" "$private"
    kill -HUP $pid
    status=0; wait $pid || status=$?
    check "examples: an ordinary end (status $status)" '[ $status = 0 ]'
    check "examples: the victim's files stay" \
        '[ "$(cat "$work/victimdir/TAVCO87.DAT")" = "victim'"'"'s settings" ] && [ "$(cat "$work/victimdir/VUVUVA87.DAT")" = "victim'"'"'s archive" ]'
    check "examples: the link stays" '[ -L "$private" ]'
    check "examples: the directory it made is emptied" '[ -z "$(ls -A "$work/moved")" ]'
    # A relative TMPDIR: the private directory is made and removed all the same.
    mkdir -p "$work/user/rel"
    (cd "$work/user" && TMPDIR=rel "$tav" --examples --headless --script "$work/exit.script" >/dev/null 2>"$work/rel.err")
    status=$?
    check "examples, relative TMPDIR: an ordinary end (status $status: $(cat "$work/rel.err"))" '[ $status = 0 ]'
    check "examples, relative TMPDIR: nothing is left" '[ -z "$(ls -A "$work/user/rel")" ]'
fi

# ---- A headless script from an endless device ----
out=$( (ulimit -v 2000000; "$tav" --headless --script /dev/zero 2>&1 >/dev/null) )
status=$?
check "an endless script is refused (status $status: $out)" '[ $status = 2 ] && [ "$out" = "tav: the script /dev/zero is larger than 16 MiB" ]'

exit $fail
