#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The window on a virtual X display, closed as a window manager's close button does (the
# WM_DELETE_WINDOW message) or by SIGHUP, in the root menu, in a dialog and on the graphics
# screen of a drawing run: it ends as "Exit" does, with status 0, the settings file written and
# the farewell line on the text screen. A run-time I/O error at exit closes the window before
# its error line; a damaged settings file at start shows the desktop's message box.
#
#   window_close.sh TAV
#
# Exit status 77 (skipped) when the X tools are not installed.
set -eu
tav=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
. "$here/lib.sh"
need Xvfb xdotool xwininfo import compare python3

program=
test_cleanup() { [ -n "$program" ] && kill -KILL "$program" 2>/dev/null; }
failed=0
fail() { echo "FAILED $case: $*"; failed=$((failed + 1)); }

start_xvfb

for screen in menu dialog drawing; do
    for how in close HUP; do
        case="$screen-$how"
        dir="$work/$case"
        mkdir "$dir"
        cd "$dir"
        "$tav" --window --screen-at-exit exit.txt 2>stderr &
        program=$!
        window=$(window_of "$program") || { fail "no window"; cat stderr; kill -KILL "$program" 2>/dev/null || true; program=; continue; }
        sleep 0.5
        import -window "$window" before.png 2>/dev/null
        case $screen in
            dialog) xdotool key --window "$window" c ;;
            drawing) xdotool key --window "$window" d ;;
        esac
        sleep 0.5
        if [ $screen != menu ]; then
            # The window shows something else than the desktop now (the clock left out).
            import -window "$window" after.png 2>/dev/null
            [ "$(compare -metric AE 'before.png[720x380+0+0]' 'after.png[720x380+0+0]' null: 2>&1)" != 0 ] ||
                fail "the $screen screen never came"
        fi
        if [ $how = close ]; then python3 "$here/wm_delete_window.py" "$window"; else kill -HUP "$program"; fi
        for i in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
        if kill -0 "$program" 2>/dev/null; then fail "still running"; kill -KILL "$program" 2>/dev/null || true; fi
        status=0
        wait "$program" || status=$?
        program=
        faults=$(ended_as_exit . "$status" "$(head -n1 exit.txt 2>/dev/null)") || { fail "$faults"; cat stderr; }
        echo "done $case"
    done
done
# A run-time I/O error at exit: the window goes, then the error line, and status 1. A directory
# takes the settings file's name while the program runs (one there at start would end it at once).
case=fatal
dir="$work/$case"
mkdir -p "$dir"
cd "$dir"
"$tav" --window 2>stderr &
program=$!
window=$(window_of "$program") || true
sleep 0.5
mkdir TAVCO87.DAT
# The program ends on the key's press, so sending its release finds no window any more.
[ -n "$window" ] && { xdotool key --window "$window" Escape 2>/dev/null || true; }
for i in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$program" || status=$?
program=
[ "$status" = 1 ] || fail "exit status $status"
grep -qxF "T.A.V.: run-time I/O error 5 (file access denied) on file TAVCO87.DAT" stderr || { fail "no error line"; cat stderr; }
[ -d TAVCO87.DAT ] || fail "a settings file was written"
echo "done $case"

# A settings file too short to read at start: no window of the program's, but the desktop's
# message box with the error; closing it ends the program with the error line and status 1.
case=damaged
dir="$work/$case"
mkdir -p "$dir"
cd "$dir"
head -c 100 /dev/zero > TAVCO87.DAT
# The box names itself in UTF-8 only, which xdotool does not search: xwininfo finds it. It is
# listed from its creation on, before it is mapped, so it is clicked once it is viewable; a
# click the box did not take yet is given again. On a loaded machine a connection to the
# display now and then fails (the window's, or the box's): the start is tried again, three
# times in all.
box_geometry() {
    xwininfo -root -tree | grep '"T\.A\.V\.": ()' | while read -r id rest; do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' &&
            { printf '%s\n' "$rest" | grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*' | head -n1; break; }
    done
}
for attempt in 1 2 3; do
    "$tav" --window 2>stderr &
    program=$!
    box=
    for i in $(seq 100); do
        box=$(box_geometry || true)
        [ -n "$box" ] && grep -q "run-time I/O error" stderr && break
        box=
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    [ -z "$box" ] || break
    kill -KILL "$program" 2>/dev/null || true
    wait "$program" || true
done
[ -n "$box" ] || fail "no message box"
kill -0 "$program" 2>/dev/null || fail "the program did not wait for the message box"
if [ -n "$box" ]; then
    # Its OK button, centred 26 pixels above its bottom edge.
    w=${box%%x*}; rest=${box#*x}; h=${rest%%+*}; rest=${rest#*+}; x=${rest%%+*}; y=${rest#*+}
    for click in 1 2 3 4 5; do
        xdotool mousemove $((x + w / 2)) $((y + h - 26)) click 1
        for i in $(seq 20); do kill -0 "$program" 2>/dev/null || break 2; sleep 0.1; done
    done
fi
if kill -0 "$program" 2>/dev/null; then fail "the message box did not close"; kill -KILL "$program" 2>/dev/null || true; fi
status=0
wait "$program" || status=$?
program=
[ "$status" = 1 ] || fail "exit status $status"
grep -qxF "T.A.V.: run-time I/O error 100 (disk read error) on file TAVCO87.DAT" stderr || { fail "no error line"; cat stderr; }
[ "$(stat -c %s TAVCO87.DAT)" = 100 ] || fail "the settings file was changed"
echo "done $case"

[ $failed = 0 ] && echo "window close test passed"
[ $failed = 0 ]
