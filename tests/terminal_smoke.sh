#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The terminal front-end in tmux: the program shows the same 25 rows of text as the headless
# `screen` of the same state, follows keys, leaves its farewell line in the terminal, ends as
# "Exit" does on SIGTERM, and waits on a terminal that is too small until it grows.
#
#   terminal_smoke.sh TAV
#
# The status line's clock (row 25 from column 51 on) shows the real time and is left out of the
# comparisons. Exit status 77 (skipped) when tmux is not installed.
set -eu
tav=$1
. "$(dirname "$0")/lib.sh"
need tmux
start_tmux tav-smoke
fail() { echo "FAILED: $*"; exit 1; }

mkdir "$work/headless"
(cd "$work/headless" && printf 'wait\nscreen start.txt\nkey Down\nkey Down\nwait\nscreen down2.txt\n' |
    "$tav" --headless --script - 2>/dev/null || [ $? -eq 3 ]) || fail "the headless run"

# The 25 rows as compared: trailing blanks dropped, the clock left out.
rows() { sed -e 's/ *$//' -e '25s/^\(.\{50\}\).*/\1/' "$1"; }

pane() { t capture-pane -p -t "$1" > "$work/pane.txt"; }

# Waits until the pane $1 shows the headless screen $2.
expect_screen() {
    rows "$work/headless/$2" > "$work/expected.txt"
    for i in $(seq 50); do
        pane "$1"
        rows "$work/pane.txt" | head -n 25 > "$work/shown.txt"
        cmp -s "$work/shown.txt" "$work/expected.txt" && return 0
        sleep 0.1
    done
    diff "$work/expected.txt" "$work/shown.txt" || true
    fail "the terminal does not show what the headless $2 shows"
}

# Waits until the pane $1 shows the text $2 somewhere, its history included.
expect_text() {
    for i in $(seq 50); do
        t capture-pane -p -S - -t "$1" > "$work/pane.txt"
        grep -qF -- "$2" "$work/pane.txt" && return 0
        sleep 0.1
    done
    cat "$work/pane.txt"
    fail "the terminal does not show: $2"
}

# Starts the program in a new session $1 of $2 x $3 cells; the shell around it keeps the pane
# open afterwards and notes the exit status.
start() {
    t new-session -d -s "$1" -x "$2" -y "$3" \
        "cd '$work/run' && '$tav' --terminal; echo \$? > '$work/status.$1'; sleep 600"
}

# Waits until the program in session $1 has ended; its exit status.
ended_with() {
    for i in $(seq 50); do
        [ -s "$work/status.$1" ] && { cat "$work/status.$1"; return 0; }
        sleep 0.1
    done
    echo "still running"
}

mkdir "$work/run"
start main 80 25
expect_screen main start.txt
t send-keys -t main Down Down
expect_screen main down2.txt
t send-keys -t main Escape
status=$(ended_with main)
pane main
faults=$(ended_as_exit "$work/run" "$status" "$(sed -n 1p "$work/pane.txt")") || { cat "$work/pane.txt"; fail "Esc in the root menu: $faults"; }
[ "$(sed -n 2p "$work/pane.txt")" = "" ] || { cat "$work/pane.txt"; fail "the farewell line is not left alone in the terminal"; }

# SIGTERM: the same end as "Exit".
rm "$work/run/TAVCO87.DAT"
start term 80 25
expect_screen term start.txt
kill -TERM "$(pgrep -P "$(t display -p -t term '#{pane_pid}')")"
status=$(ended_with term)
expect_text term "T.A.V.: BuonaNotte !"
faults=$(ended_as_exit "$work/run" "$status" "$(grep -m1 -F "T.A.V.: BuonaNotte !" "$work/pane.txt")") ||
    fail "SIGTERM: $faults"

# Too small: a message, then the program once the terminal is large enough.
start small 70 20
expect_text small "T.A.V. needs a terminal of at least 80 x 25."
expect_text small "This one is 70 x 20."
t resize-window -t small -x 80 -y 25
expect_screen small start.txt
t send-keys -t small Escape
status=$(ended_with small); [ "$status" = 0 ] || fail "the resized session: $status"
echo "terminal smoke test passed"
