#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The terminal front-end in tmux:
#  - under an interactive shell with job control, SIGTSTP gives the terminal back (normal modes, no alternate screen, no mouse reports) and
#    the shell sees the job stopped; after `fg` the whole screen is drawn again and keys act at
#    once; Esc then ends the program as "Exit" does, the terminal's modes as they were;
#  - SIGSTOP and SIGCONT from outside: the terminal taken again all the same;
#  - Ctrl-Z typed is a key for the program, which goes on;
#  - a mouse report with coordinates no int holds changes nothing and breaks nothing (a
#    sanitizer build stays silent).
#
#   terminal_stop.sh TAV
#
# Exit status 77 (skipped) when tmux or bash is not installed.
set -eu
tav=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
need tmux bash
start_tmux tav-stop
failed=0
fail() { echo "FAILED $case: $*"; failed=$((failed + 1)); }

modes() { t display -p -t "$case" '#{alternate_on}#{mouse_any_flag}'; }
# Types a command line into the pane's shell.
type_line() { t send-keys -t "$case" -l "$1"; t send-keys -t "$case" Enter; }

# The program in $dir under a shell in the pane; $program is its process id. With "job-control"
# an interactive bash runs it as a job of its own, otherwise a plain sh waits for it.
start() {
    dir="$work/$case"
    mkdir "$dir"
    if [ "${1:-}" = job-control ]; then
        t new-session -d -s "$case" -x 80 -y 25 "cd '$dir' && PS1='$ ' exec bash --norc --noprofile -i"
        sleep 0.3
        type_line "stty -g > before"
        # Alone on its line: bash goes on with the rest of a line once a job of it stops.
        type_line "'$tav' --terminal 2> stderr"
    else
        t new-session -d -s "$case" -x 80 -y 25 \
            "cd '$dir' && stty -g > before; '$tav' --terminal 2> stderr; echo \$? > status; stty -g > after; sleep 600"
    fi
    wait_for "Root Menu" || fail "the root menu never came"
    program=$(pgrep -P "$(t display -p -t "$case" '#{pane_pid}')" | head -n1)
    [ -n "$program" ] || fail "the program is not running"
}

# Esc in the root menu, then what an ordinary end leaves.
end_and_check() {
    t send-keys -t "$case" Escape
    if [ "${1:-}" = job-control ]; then
        for i in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
        type_line "echo \$? > status; stty -g > after"
    fi
    for i in $(seq 50); do [ -s "$dir/after" ] && break; sleep 0.1; done
    [ ! -s "$dir/stderr" ] || { fail "it wrote to stderr:"; sed 's/^/    /' "$dir/stderr" | head -n 20; }
    cmp -s "$dir/before" "$dir/after" || fail "the terminal's modes were not given back"
    [ "$(modes)" = 00 ] || fail "the alternate screen or the mouse reports are still on"
    wait_for "T.A.V.: BuonaNotte !" || true
    faults=$(ended_as_exit "$dir" "$(cat "$dir/status" 2>/dev/null || echo none)" \
        "$(t capture-pane -p -t "$case" | grep -m1 -F "T.A.V.: BuonaNotte !")") || fail "$faults"
}

# Keys act at once (no Enter needed): C opens the parameters, Esc closes them again.
keys_act() {
    t send-keys -t "$case" c
    wait_for "Save parameters" || fail "a typed key did not reach the program ($1)"
    t send-keys -t "$case" Escape
    sleep 0.3
}

# ---- SIGTSTP, then fg ----
case=tstp
start job-control
kill -TSTP "$program"
wait_for "Stopped" || fail "the shell never saw the job stop"
[ "$(modes)" = 00 ] || fail "stopped: the alternate screen or the mouse reports are still on"
type_line "stty -g > stopped; clear"
sleep 0.3
cmp -s "$dir/before" "$dir/stopped" || fail "stopped: the terminal is not in the modes it was found in"
type_line "fg"
wait_for "Root Menu" || fail "the screen was not drawn again after fg"
[ "$(modes)" = 11 ] || fail "after fg: the alternate screen or the mouse reports are not back ($(modes))"
keys_act "after fg"
end_and_check job-control
echo "done $case"

# ---- SIGSTOP and SIGCONT from outside, no shell taking part ----
case=stop-cont
start
kill -STOP "$program"
sleep 0.3
kill -CONT "$program"
sleep 0.3
keys_act "after SIGCONT"
end_and_check
echo "done $case"

# ---- Ctrl-Z typed is a key ----
case=ctrl-z
start
t send-keys -t "$case" C-z
sleep 0.5
kill -0 "$program" 2>/dev/null || fail "Ctrl-Z ended the program"
[ "$(ps -o stat= -p "$program" | cut -c1)" != T ] || fail "Ctrl-Z stopped the program"
! t capture-pane -p -t "$case" | grep -qF "Stopped" || fail "the shell saw the job stop"
keys_act "after Ctrl-Z"
end_and_check
echo "done $case"

# ---- A mouse report with coordinates no int holds ----
case=huge-report
start
t send-keys -t "$case" -l "$(printf '\033[<35;2147483647;2147483647M\033[<35;1;1M\033[<64;-2147483649;99999999999999999999M\033[<0;99999999999999999999;1m')"
sleep 0.5
kill -0 "$program" 2>/dev/null || fail "the report ended the program"
keys_act "after the report"
end_and_check
echo "done $case"

[ $failed = 0 ]
