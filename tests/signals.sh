#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM and SIGHUP end the real program as "Exit" does, from every kind of screen (the zoom
# selection and the palette cycling after a drawing run included): the
# settings file is written whole, no half-written replacement is left, the farewell line is on the screen
# and the exit status is 0. Each run holds on a long `polls` once it has written reached.txt;
# the signal is sent when that file appears.
#
# Usage: signals.sh TAV_BINARY
set -u
tav=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
hold="screen reached.txt
polls 2000000000"

design="wait
key D
wait
click left
wait
click right
wait
mouse 0 -300
wait
click left
wait
mouse -800 0
wait
click left
wait
click right"

declare -A scripts=(
  [menu]="wait
$hold"
  [dialog]="wait
key C
wait
$hold"
  [browser]="wait
key S
wait
key L
wait
$hold"
  [palette]="wait
key O
key D
wait
key Enter
wait
$hold"
  [about]="wait
key O
key A
wait
$hold"
  [designer]="wait
key D
wait
click left
wait
$hold"
  [drawing]="$design
$hold"
  [zoom]="$design
polls 1000
click middle
wait
$hold"
  [cycling]="$design
polls 1000
key C
polls 1000
$hold"
)

passed=0
failed=0
for screen in menu dialog browser palette about designer drawing zoom cycling; do
  for sig in TERM HUP; do
    name="$screen/$sig"
    dir="$work/${screen}-$sig"
    mkdir "$dir"
    printf '%s\n' "${scripts[$screen]}" > "$dir/script"
    (cd "$dir" && exec "$tav" --headless --script script --screen-at-exit exit.txt \
        >"$dir/.stdout" 2>"$dir/.stderr" </dev/null) &
    pid=$!
    for _ in $(seq 100); do [ -s "$dir/reached.txt" ] && break; sleep 0.05; done
    ok=1
    if [ ! -s "$dir/reached.txt" ]; then echo "$name: the screen was never reached"; ok=0; fi
    kill -"$sig" "$pid"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    if kill -0 "$pid" 2>/dev/null; then echo "$name: still running after SIG$sig"; kill -KILL "$pid"; ok=0; fi
    wait "$pid"
    status=$?
    if ! faults=$(ended_as_exit "$dir" "$status" "$(head -n1 "$dir/exit.txt" 2>/dev/null)"); then
      echo "$faults" | sed "s#^#$name: #"; sed 's/^/  stderr: /' "$dir/.stderr"; ok=0
    fi
    if [ $ok = 1 ]; then passed=$((passed + 1)); echo "ok $name"
    else failed=$((failed + 1)); echo "FAILED $name"; sed 's/^/  script: /' "$dir/script"; fi
  done
done
echo "$passed passed, $failed failed"
[ $failed = 0 ]
