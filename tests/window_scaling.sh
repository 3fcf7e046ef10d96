#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's picture stays crisp at any size: on a virtual X display the About box is opened
# and the window set to 2160 x 1600 (three times 720 across, four times 400 down), 1000 x 750 and
# 1517 x 1138; at each size the letters' strokes are measured against the headless shot of the
# same screen (tests/stroke_widths.py): every stroke as wide as the scale says, to 0.05 window
# pixels, and at the whole multiple every pixel exact.
#
#   window_scaling.sh TAV
#
# Exit status 77 (skipped) when the X tools are not installed.
set -eu
tav=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
need Xvfb xdotool import convert identify python3

program=
test_cleanup() { [ -n "$program" ] && { kill "$program" 2>/dev/null; wait "$program" 2>/dev/null; }; }
fail() {
    echo "FAILED: $*"
    if [ -n "$program" ] && ! kill -0 "$program" 2>/dev/null; then
        status=0
        wait "$program" || status=$?
        program=
        echo "the program had ended with status $status: $(cat "$work/program.err" 2>/dev/null)"
    fi
    exit 1
}

start_xvfb 2240x1680

mkdir "$work/headless" "$work/window"
(cd "$work/headless" && printf 'wait\nkey O\nwait\nkey A\nwait\nshot about.png\n' | "$tav" --headless --script - 2>/dev/null || [ $? -eq 3 ]) ||
    fail "the headless run"
convert "$work/headless/about.png" -depth 8 "ppm:$work/source.ppm"

cd "$work/window"
"$tav" --window 2>"$work/program.err" &
program=$!
window=$(window_of "$program") || fail "no window appeared"
xdotool windowfocus "$window"
xdotool key o a  # "Options", "About": a box the mouse does not change

for size in 2160x1600 1000x750 1517x1138; do
    width=${size%x*}
    height=${size#*x}
    # The window shows the new size once a frame has been drawn for it. (The size is asked for
    # again until it holds: a window that has only just appeared may still set its own.)
    measured=
    for i in $(seq 20); do
        xdotool windowmove "$window" 0 0 windowsize "$window" "$width" "$height" 2>/dev/null ||
            fail "the window is gone"  # all of it on the screen
        sleep 0.2
        import -window "$window" "$work/shown.png" 2>/dev/null || continue
        [ "$(identify -format %wx%h "$work/shown.png")" = "$size" ] || continue
        convert "$work/shown.png" -depth 8 "ppm:$work/shown.ppm"
        if python3 "$here/stroke_widths.py" "$work/source.ppm" "$work/shown.ppm" >"$work/measure"; then
            measured=yes
            break
        fi
    done
    echo "$size: $(cat "$work/measure" 2>/dev/null)"
    [ -n "$measured" ] || fail "uneven strokes at $size"
done

kill "$program"
wait "$program" || true
program=
