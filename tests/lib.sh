# SPDX-License-Identifier: GPL-3.0-or-later
# What the shell tests share; each sources it:  . "$(dirname "$0")/lib.sh"
#
#   need TOOL...        skips the test (status 77) unless every tool is installed
#   $work               a fresh directory, removed at exit with all that start_xvfb and
#                       start_tmux started (a test's own test_cleanup, if it defines one, runs first)
#   start_xvfb [WxH]    a virtual X display of the test's own (Xvfb -displayfd), 1280x1024 unless
#                       given; sets DISPLAY. It does not reset when its last client leaves, so the
#                       next one can connect
#   start_tmux NAME     a tmux server of the test's own, kept until the test ends; t runs a
#                       tmux command on it
#   wait_for TEXT       waits up to 5 s until the tmux pane named by $case shows TEXT
#   window_of PID       the id of the program's window once it is mapped (waits up to 10 s: the
#                       machine may be busy with other suites)
#   ended_as_exit DIR STATUS LINE
#                       the program that ran in DIR ended as "Exit" does: STATUS is 0, the
#                       settings file is written whole, no half-written replacement is left, and
#                       LINE (the first row of the screen it left) is the farewell; prints each
#                       fault on a line of its own and fails when there is one

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
    done
}

work=$(mktemp -d)
lib_xvfb=
lib_tmux=
lib_cleanup() {
    if command -v test_cleanup >/dev/null 2>&1; then test_cleanup || true; fi
    [ -n "$lib_tmux" ] && tmux -L "$lib_tmux" kill-server 2>/dev/null
    [ -n "$lib_xvfb" ] && kill "$lib_xvfb" 2>/dev/null
    rm -rf "$work"
}
trap lib_cleanup EXIT

start_xvfb() {
    rm -f "$work/.display"
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$work/.display" 2>/dev/null &
    lib_xvfb=$!
    for i in $(seq 100); do [ -s "$work/.display" ] && break; sleep 0.1; done
    DISPLAY=:$(cat "$work/.display")
    export DISPLAY
}

# The server stays when its last session ends: a server on its way out accepts the next
# new-session and then leaves it unanswered ("server exited unexpectedly").
start_tmux() {
    lib_tmux="$1-$$"
    t start-server \; set -s exit-empty off
}
t() { tmux -L "$lib_tmux" "$@"; }

# Waits up to 5 s until the tmux pane named by $case shows the text $1.
wait_for() {
    for i in $(seq 50); do
        t capture-pane -p -t "$case" | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}

window_of() {
    for i in $(seq 100); do
        lib_window=$(xdotool search --pid "$1" 2>/dev/null | head -n1 || true)
        [ -n "$lib_window" ] && { echo "$lib_window"; return 0; }
        sleep 0.1
    done
    return 1
}

ended_as_exit() {
    lib_faults=0
    [ "$2" = 0 ] || { echo "exit status $2"; lib_faults=1; }
    [ "$(stat -c %s "$1/TAVCO87.DAT" 2>/dev/null)" = 6271 ] || { echo "no whole settings file"; lib_faults=1; }
    ! ls "$1" | grep -q '^TAVCO87\.DAT\.' || { echo "a settings replacement left behind"; lib_faults=1; }
    [ "$(printf '%s\n' "$3" | sed 's/ *$//')" = "T.A.V.: BuonaNotte !" ] || { echo "no farewell line: $3"; lib_faults=1; }
    return $lib_faults
}
