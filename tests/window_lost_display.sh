#!/bin/sh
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
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb=
program=
cleanup() {
    [ -n "$program" ] && kill -KILL "$program" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAILED $case: $*"; failed=$((failed + 1)); }

for screen in menu designer; do
    case="$screen"
    dir="$work/$case"
    mkdir "$dir"
    cd "$dir"
    # A display of its own for each case: it is killed under the window.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
    xvfb=$!
    for i in $(seq 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
    DISPLAY=:$(cat "$dir/display")
    export DISPLAY
    "$tav" --window --screen-at-exit exit.txt 2>stderr &
    program=$!
    window=
    for i in $(seq 50); do
        window=$(xdotool search --pid "$program" 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { fail "no window"; kill -KILL "$program"; program=; continue; }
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
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    xvfb=
    for i in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$program" 2>/dev/null; then fail "still running"; kill -KILL "$program"; fi
    status=0
    wait "$program" || status=$?
    program=
    [ "$status" = 0 ] || fail "exit status $status"
    grep -qxF "T.A.V.: the connection to the X display was lost; the program ended as Exit does" stderr ||
        { fail "no line on stderr"; cat stderr; }
    [ "$(stat -c %s TAVCO87.DAT 2>/dev/null)" = 6271 ] || fail "no whole settings file"
    # The note (settings offset 6179: its length byte, then the characters, kept in capitals).
    note=$(dd if=TAVCO87.DAT bs=1 skip=6180 count="$(od -An -tu1 -j6179 -N1 TAVCO87.DAT | tr -d ' ')" 2>/dev/null)
    [ "$note" = "$(echo "lost $screen" | tr a-z A-Z)" ] || fail "the note in the settings is '$note'"
    head -n1 exit.txt 2>/dev/null | grep -q '^T\.A\.V\.: BuonaNotte !' || fail "no farewell line"
    echo "done $case"
done
[ $failed = 0 ]
