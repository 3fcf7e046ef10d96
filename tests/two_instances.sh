#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two instances started in one directory at the same moment, both then ended by SIGHUP at the
# same moment (a closed tmux session, a logout), TRIALS times: one owns the directory's files
# and ends as "Exit" does; the other says which directory and which process own them and ends
# with status 1 before it touches anything. TAVCO87.DAT is always the whole record of the one
# that ran (its note), and no run-time I/O error, temporary or lock file is left.
#
# Usage: two_instances.sh TAV_BINARY [TRIALS]
set -u
tav=$(realpath "$1")
trials=${2:-100}

# Each instance writes its own note into the parameters (kept in capitals), then holds on a
# long `polls`.
script() {
  printf 'wait\nkey C\nwait\nkey Up\nkey Up\ntype %s\nkey Enter\nkey Enter\nwait\nscreen reached-%s.txt\npolls 2000000000\n' "$1" "$1"
}

# The note stored in a settings file: its length byte at offset 6179, then the characters.
note_of() {
  local length
  length=$(od -An -tu1 -j6179 -N1 "$1" | tr -d ' ')
  dd if="$1" bs=1 skip=6180 count="$length" 2>/dev/null
}

passed=0
failed=0
for trial in $(seq "$trials"); do
  dir=$(cd "$(mktemp -d)" && pwd -P)
  script first > "$dir/first.script"
  script second > "$dir/second.script"
  (cd "$dir" && exec "$tav" --headless --script first.script >/dev/null 2>"$dir/first.err" </dev/null) &
  first=$!
  (cd "$dir" && exec "$tav" --headless --script second.script >/dev/null 2>"$dir/second.err" </dev/null) &
  second=$!
  # Each has reached its hold or has ended already.
  for _ in $(seq 200); do
    { [ -s "$dir/reached-first.txt" ] || ! kill -0 $first 2>/dev/null; } &&
      { [ -s "$dir/reached-second.txt" ] || ! kill -0 $second 2>/dev/null; } && break
    sleep 0.02
  done
  kill -HUP $first $second 2>/dev/null
  status_first=0; wait $first || status_first=$?
  status_second=0; wait $second || status_second=$?

  why=""
  if [ "$status_first" = 0 ] && [ "$status_second" = 1 ]; then
    winner=first; winner_pid=$first; loser=second
  elif [ "$status_second" = 0 ] && [ "$status_first" = 1 ]; then
    winner=second; winner_pid=$second; loser=first
  else
    winner=""; why="exit statuses $status_first and $status_second"
  fi
  if [ -n "$winner" ]; then
    expected="T.A.V.: another T.A.V. (process $winner_pid) is using the files in $dir; this one ends without touching them."
    [ "$(cat "$dir/$loser.err")" = "$expected" ] || why="$why; the second instance said: $(cat "$dir/$loser.err")"
    [ ! -s "$dir/$winner.err" ] || why="$why; the owner said: $(cat "$dir/$winner.err")"
    [ ! -e "$dir/reached-$loser.txt" ] || why="$why; the second instance ran"
    [ "$(stat -c %s "$dir/TAVCO87.DAT" 2>/dev/null)" = 6271 ] || why="$why; no whole settings file"
    [ "$(note_of "$dir/TAVCO87.DAT" 2>/dev/null)" = "$(echo $winner | tr a-z A-Z)" ] || why="$why; the note is not the owner's"
  fi
  ! ls "$dir" | grep -q '^TAVCO87\.DAT\.' || why="$why; a settings replacement was left behind"
  [ ! -e "$dir/TAVCO87.LCK" ] || why="$why; the lock file was left behind"
  if [ -z "$why" ]; then
    passed=$((passed + 1))
    rm -rf "$dir"
  else
    failed=$((failed + 1))
    echo "trial $trial FAILED: ${why#; } (kept in $dir)"
  fi
done
echo "$passed passed, $failed failed"
[ $failed = 0 ]
