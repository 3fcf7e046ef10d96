#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The mouse in the window under a real X server: the cross-hair stands under the pointer (both
# axes, at a window size that scales the picture by 1.25), the first click of the designer
# places a sun there, a drawing run grows at its pace, Ctrl+F12 changes the pace, a click whose
# press and release come at once stops the run, and the title says what the mouse and keys do
# at each stage.
#
#   window_pointer.sh TAV
set -eu
. "$(dirname "$0")/lib.sh"
need Xvfb xdotool xprop import convert python3
tav=$1
fail() { echo "FAILED: $*"; cat "$work/stderr" 2>/dev/null; exit 1; }

start_xvfb
mkdir "$work/run"
cd "$work/run"
"$tav" --window 2>"$work/stderr" &
program=$!
test_cleanup() { kill "$program" 2>/dev/null || true; }
window=$(window_of "$program") || fail "no window appeared"
xdotool windowsize --sync "$window" 1000 750 || xdotool windowsize "$window" 1000 750
xdotool windowfocus "$window"

title() { xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//'; }
# Waits until the title holds $1.
expect_title() {
    for i in $(seq 50); do
        case "$(title)" in *"$1"*) return 0 ;; esac
        sleep 0.1
    done
    fail "the title never said \"$1\"; it says \"$(title)\""
}
shot() { import -window "$window" "$work/$1" 2>/dev/null; }
# The centre of the cross-hair in the shot $1: the column and the row with the most lit pixels.
cross_hair() {
    convert "$work/$1" -colorspace gray -threshold 50% -depth 8 gray:- | python3 -c "
import sys
w, h = 1000, 750
d = sys.stdin.buffer.read()
rows = [sum(1 for x in range(w) if d[y * w + x]) for y in range(h)]
cols = [sum(1 for y in range(h) if d[y * w + x]) for x in range(w)]
print(cols.index(max(cols)), rows.index(max(rows)))"
}
lit() { convert "$work/$1" -colorspace gray -threshold 5% -format '%[fx:round(mean*w*h)]' info:; }

expect_title "pace 2000 steps/s"
xdotool key d
expect_title "click places a sun"

# 800 x 600 shown at 1.25: window pixel (250, 500) shows the picture's pixel (200, 400),
# (750, 125) shows (600, 100).
for point in "250 500" "750 125"; do
    xdotool mousemove --window "$window" $point
    sleep 0.3
    shot cross.png
    [ "$(cross_hair cross.png)" = "$point" ] || fail "pointer at $point, cross-hair at $(cross_hair cross.png)"
done

# The first click places a sun under the pointer.
xdotool mousemove --window "$window" 250 500
sleep 0.2
xdotool click --delay 0 1
sleep 0.2
xdotool mousemove --window "$window" 750 125
sleep 0.3
shot sun.png
[ "$(convert "$work/sun.png" -crop 11x11+245+495 -colorspace gray -threshold 50% -format '%[fx:round(mean*w*h)]' info:)" -gt 0 ] ||
    fail "the first click placed no sun"

xdotool click 3
expect_title "click places a planet"
xdotool mousemove --window "$window" 500 200 click 1
expect_title "click launches the planet"
xdotool mousemove --window "$window" 600 200 click 1
expect_title "click places a planet"
xdotool click 3
expect_title "click or a key stops - step"
sleep 0.5
shot grow1.png
sleep 0.5
shot grow2.png
[ "$(lit grow2.png)" -gt "$(lit grow1.png)" ] || fail "the trails did not grow: $(lit grow1.png), then $(lit grow2.png) lit"

xdotool key ctrl+F12
expect_title "pace 5000 steps/s"

# A click whose press and release come together stops the run.
xdotool click --delay 0 1
for i in $(seq 50); do
    case "$(title)" in *drawing*) sleep 0.1 ;; *) break ;; esac
done
case "$(title)" in *drawing*) fail "the click did not stop the run" ;; esac

xdotool key Escape
status=0
wait "$program" || status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "window pointer test passed"
