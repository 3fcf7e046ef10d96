#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The terminal front-end in tmux, ended by SIGTERM or SIGHUP from a dialog, the archive browser,
# the palette editor, the system designer and a drawing run: it ends as "Exit" does (status 0,
# the settings file written, the farewell line left in the terminal) and gives the terminal
# back in the modes it found it in. A run-time I/O error at exit gives the terminal back too,
# with the error line below it and status 1. A terminal that goes away ends it like a signal.
#
#   terminal_endings.sh TAV
#
# Exit status 77 (skipped) when tmux is not installed.
set -eu
tav=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
need tmux
start_tmux tav-endings
failed=0
fail() { echo "FAILED $case: $*"; failed=$((failed + 1)); }

# SGR mouse reports: a click of button $1 at cell ($2, $3), and motion to a cell.
click() { t send-keys -t "$case" -l "$(printf '\033[<%d;%d;%dM\033[<%d;%d;%dm' "$1" "$2" "$3" "$1" "$2" "$3")"; sleep 0.2; }
move() { t send-keys -t "$case" -l "$(printf '\033[<35;%d;%dM' "$1" "$2")"; sleep 0.2; }

for screen in dialog browser palette designer drawing; do
    for sig in TERM HUP; do
        case="$screen-$sig"
        dir="$work/$case"
        mkdir "$dir"
        # The shell around the program keeps the pane open and notes the terminal's modes before
        # and after, and the exit status.
        t new-session -d -s "$case" -x 80 -y 25 \
            "cd '$dir' && stty -g > before; '$tav' --terminal; echo \$? > status; stty -g > after; sleep 600"
        wait_for "Root Menu" || fail "the root menu never came"
        case $screen in
            dialog) t send-keys -t "$case" c; wait_for "Save parameters" || fail "no dialog" ;;
            browser) t send-keys -t "$case" s; sleep 0.3; t send-keys -t "$case" l; wait_for "Esc Exit" || fail "no browser" ;;
            palette) t send-keys -t "$case" o; sleep 0.3; t send-keys -t "$case" d; sleep 0.3; t send-keys -t "$case" Enter
                     wait_for "Change colors" || fail "no palette editor" ;;
            designer) t send-keys -t "$case" d; sleep 0.5 ;;
            drawing) t send-keys -t "$case" d; sleep 0.5
                     click 0 40 13; click 2 40 13; move 40 8; click 0 40 8; move 30 8; click 0 30 8; click 2 30 8
                     sleep 0.5 ;;
        esac
        pid=$(pgrep -P "$(t display -p -t "$case" '#{pane_pid}')" -x tav || true)
        [ -n "$pid" ] || { fail "the program is not running"; continue; }
        kill -"$sig" "$pid"
        for i in $(seq 50); do [ -s "$dir/after" ] && break; sleep 0.1; done
        t capture-pane -p -t "$case" > "$dir/pane.txt"
        faults=$(ended_as_exit "$dir" "$(cat "$dir/status" 2>/dev/null || echo none)" "$(sed -n 1p "$dir/pane.txt")") ||
            { fail "$faults"; sed -n 1,3p "$dir/pane.txt"; }
        # The designed sun and planet are stored (settings byte 24 + 6060: lastBody, 3 by default).
        if [ $screen = drawing ]; then
            [ "$(od -An -tu1 -j6084 -N1 "$dir/TAVCO87.DAT" | tr -d ' ')" = 1 ] || fail "no planet was designed"
        fi
        cmp -s "$dir/before" "$dir/after" || fail "the terminal's modes were not given back"
        [ "$(t display -p -t "$case" '#{alternate_on}#{mouse_any_flag}')" = 00 ] || fail "the alternate screen or the mouse reports are still on"
        t kill-session -t "$case"
        echo "done $case"
    done
done
# The settings cannot be written: a directory has taken the name of the settings file while
# the program ran (one there at start would end it at once).
case=fatal
dir="$work/$case"
mkdir -p "$dir"
t new-session -d -s "$case" -x 80 -y 25 \
    "cd '$dir' && stty -g > before; '$tav' --terminal; echo \$? > status; stty -g > after; sleep 600"
wait_for "Root Menu" || fail "the root menu never came"
mkdir "$dir/TAVCO87.DAT"
t send-keys -t "$case" Escape
for i in $(seq 50); do [ -s "$dir/after" ] && break; sleep 0.1; done
[ "$(cat "$dir/status" 2>/dev/null)" = 1 ] || fail "exit status $(cat "$dir/status" 2>/dev/null || echo none)"
cmp -s "$dir/before" "$dir/after" || fail "the terminal's modes were not given back"
wait_for "T.A.V.: run-time I/O error 5 (file access denied) on file TAVCO87.DAT" || fail "no error line"
[ "$(t display -p -t "$case" '#{alternate_on}#{mouse_any_flag}')" = 00 ] || fail "the alternate screen or the mouse reports are still on"
[ -d "$dir/TAVCO87.DAT" ] || fail "a settings file was written"
echo "done $case"

# The terminal goes away under a shell that ignores SIGHUP, so none reaches the program: the
# hang-up of its input ends it as a closed window does.
case=hangup
dir="$work/$case"
mkdir "$dir"
t new-session -d -s "$case" -x 80 -y 25 "trap '' HUP; cd '$dir' && '$tav' --terminal; echo \$? > status"
wait_for "Root Menu" || fail "the root menu never came"
t send-keys -t "$case" c
wait_for "Save parameters" || fail "no dialog"
pid=$(pgrep -P "$(t display -p -t "$case" '#{pane_pid}')" -x tav || true)
t kill-session -t "$case"
for i in $(seq 50); do [ -s "$dir/status" ] && break; sleep 0.1; done
[ "$(cat "$dir/status" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$dir/status" 2>/dev/null || echo none)"
[ "$(stat -c %s "$dir/TAVCO87.DAT" 2>/dev/null)" = 6271 ] || fail "no whole settings file"
[ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null || { fail "still running without its terminal"; kill -KILL "$pid"; }
echo "done $case"

[ $failed = 0 ] && echo "terminal ending test passed"
[ $failed = 0 ]
