#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The window on a virtual X display: it starts, keys sent with xdotool move through the root
# menu and leave it, and what the window shows, its Ctrl+F5 PNG and the headless `shot` of the
# same state agree. Closing by SIGTERM ends the program as "Exit" does.
#
#   window_smoke.sh TAV
#
# The status line's clock (row 25 from column 51 on) shows the real time in the window and is left
# out of the comparisons. Exit status 77 (skipped) when the X tools are not installed.
set -eu
tav=$1
. "$(dirname "$0")/lib.sh"
need Xvfb xdotool import convert compare

program=
test_cleanup() { [ -n "$program" ] && kill "$program" 2>/dev/null; }
fail() { echo "FAILED: $*"; exit 1; }

start_xvfb

# The same states, headless.
mkdir "$work/headless"
(cd "$work/headless" && printf 'wait\nshot start.png\nkey Down\nkey Down\nwait\nshot down2.png\n' |
    "$tav" --headless --script - 2>/dev/null || [ $? -eq 3 ]) || fail "the headless run"

# Compares the 720 x 400 picture $1 with the headless shot $2, leaving out the clock.
same_picture() {
    [ "$(compare -metric AE "$1[720x384+0+0]" "$2[720x384+0+0]" null: 2>&1)" = 0 ] &&
        [ "$(compare -metric AE "$1[450x16+0+384]" "$2[450x16+0+384]" null: 2>&1)" = 0 ]
}

# What the window shows, brought back to 720 x 400 by taking the centre of each scaled pixel.
window_picture() {
    import -window "$window" "$work/window.png" 2>/dev/null &&
        convert "$work/window.png" -sample '720x400!' "$work/$1"
}

# Waits until the window shows the headless shot $1.
expect_window() {
    for i in $(seq 50); do
        window_picture shown.png && same_picture "$work/shown.png" "$work/headless/$1" && return 0
        sleep 0.1
    done
    fail "the window does not show what the headless $1 shows"
}

mkdir "$work/window"
cd "$work/window"
"$tav" --window --screen-at-exit exit.txt &
program=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^T\.A\.V\.' | head -n 1)
[ -n "$window" ] || fail "no window appeared"
xdotool windowfocus "$window"
expect_window start.png

xdotool key Down Down
expect_window down2.png

xdotool key ctrl+F5
for i in $(seq 50); do [ -s tav0001.png ] && break; sleep 0.1; done
[ -s tav0001.png ] || fail "Ctrl+F5 saved no tav0001.png"
same_picture tav0001.png "$work/headless/down2.png" || fail "the Ctrl+F5 PNG differs from the headless shot"

xdotool key Escape
status=0
wait "$program" || status=$?
program=
faults=$(ended_as_exit . "$status" "$(head -n1 exit.txt 2>/dev/null)") || fail "Esc in the root menu: $faults"

# SIGTERM ends the program as "Exit" does: the settings file is written.
rm TAVCO87.DAT exit.txt
"$tav" --window --screen-at-exit exit.txt &
program=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^T\.A\.V\.' | head -n 1)
[ -n "$window" ] || fail "no window appeared the second time"
expect_window start.png
kill -TERM "$program"
status=0
wait "$program" || status=$?
program=
faults=$(ended_as_exit . "$status" "$(head -n1 exit.txt 2>/dev/null)") || fail "SIGTERM: $faults"
echo "window smoke test passed"
