#!/bin/sh
# The window on a virtual X display, closed as a window manager's close button does (the
# WM_DELETE_WINDOW message) or by SIGHUP, in the root menu, in a dialog and on the graphics
# screen of a drawing run: it ends as "Exit" does, with status 0, the settings file written and
# the farewell line on the text screen. A run-time I/O error at exit closes the window before
# its error line.
#
#   window_close.sh TAV
#
# Exit status 77 (skipped) when the X tools are not installed.
set -eu
tav=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
. "$here/lib.sh"
need Xvfb xdotool import compare python3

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
        window=$(window_of "$program") || { fail "no window"; kill -KILL "$program"; program=; continue; }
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
        if kill -0 "$program" 2>/dev/null; then fail "still running"; kill -KILL "$program"; fi
        status=0
        wait "$program" || status=$?
        program=
        faults=$(ended_as_exit . "$status" "$(head -n1 exit.txt 2>/dev/null)") || { fail "$faults"; cat stderr; }
        echo "done $case"
    done
done
# A run-time I/O error at exit: the window goes, then the error line, and status 1.
case=fatal
dir="$work/$case"
mkdir -p "$dir/TAVCO87.DAT"
cd "$dir"
"$tav" --window 2>stderr &
program=$!
window=$(window_of "$program") || true
sleep 0.5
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

[ $failed = 0 ] && echo "window close test passed"
[ $failed = 0 ]
