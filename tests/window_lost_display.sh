#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The X server killed under the window, in the root menu after a parameter was changed and on
# the graphics screen of the system designer: the program ends as "Exit" does (status 0, the farewell
# line on the text screen, the settings file written with the session's note in it), with one
# line on stderr that says the display was lost.
#
#   window_lost_display.sh TAV
#
# Exit status 77 (skipped) when the X tools are not installed.
set -eu
tav=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
need Xvfb xdotool

program=
test_cleanup() { [ -n "$program" ] && kill -KILL "$program" 2>/dev/null; }
failed=0
fail() { echo "FAILED $case: $*"; failed=$((failed + 1)); }

for screen in menu designer; do
    case="$screen"
    dir="$work/$case"
    mkdir "$dir"
    cd "$dir"
    # A display of its own for each case: it is killed under the window.
    start_xvfb
    "$tav" --window --screen-at-exit exit.txt 2>stderr &
    program=$!
    window=$(window_of "$program") || { fail "no window"; cat stderr; kill -KILL "$program" 2>/dev/null || true; program=; continue; }
    sleep 0.5
    # The note, changed in the parameters dialog and kept: it must reach the settings file.
    xdotool key --window "$window" c
    sleep 0.4
    xdotool key --window "$window" Up Up
    xdotool type --window "$window" "lost $screen"
    xdotool key --window "$window" Return Return
    sleep 0.4
    if [ $screen = designer ]; then
        xdotool key --window "$window" d  # the graphics screen of the designer
        sleep 0.5
    fi
    kill "$lib_xvfb"
    wait "$lib_xvfb" 2>/dev/null || true
    lib_xvfb=
    for i in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$program" 2>/dev/null; then fail "still running"; kill -KILL "$program" 2>/dev/null || true; fi
    status=0
    wait "$program" || status=$?
    program=
    faults=$(ended_as_exit . "$status" "$(head -n1 exit.txt 2>/dev/null)") || fail "$faults"
    grep -qxF "T.A.V.: the connection to the X display was lost; the program ended as Exit does" stderr ||
        { fail "no line on stderr"; cat stderr; }
    # The note (settings offset 6179: its length byte, then the characters, kept in capitals).
    note=$(dd if=TAVCO87.DAT bs=1 skip=6180 count="$(od -An -tu1 -j6179 -N1 TAVCO87.DAT | tr -d ' ')" 2>/dev/null)
    [ "$note" = "$(echo "lost $screen" | tr a-z A-Z)" ] || fail "the note in the settings is '$note'"
    echo "done $case"
done
[ $failed = 0 ]
