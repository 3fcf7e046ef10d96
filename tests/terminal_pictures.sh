#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A drawing in a terminal without graphics (tmux): the mosaic, turned back into a picture, is
# close to the real one. A sparse and a dense picture of the same system (after 20,000 and
# 220,000 steps, from the headless `shot`) are shown as the terminal front-end shows the graphics
# screen in an 80 x 25 pane; mosaic_fidelity plays the pane's captured cells on a terminal of its
# own, gives each cell the brightness its symbol and colours show, and compares it with the
# picture's mean brightness under that cell.
#
#   terminal_pictures.sh TAV SHOW_PICTURE MOSAIC_FIDELITY
#
# Exit status 77 (skipped) when tmux is not installed.
set -eu
tav=$1 show=$2 fidelity=$3
. "$(dirname "$0")/lib.sh"
need tmux
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAILED: $*"; exit 1; }
start_tmux tav-pictures

(cd "$work" && "$tav" --headless --script "$here/terminal_pictures.script" > /dev/null 2>&1) || fail "the headless run"
[ -s "$work/sparse.png" ] && [ -s "$work/dense.png" ] || fail "no pictures from the headless run"

# Shows $1 in a new pane and checks the figures: mean difference below $2, and the share of lit
# cells within 0.05 of the picture's.
check() {
    t new-session -d -s "$1" -x 80 -y 25 "env COLORTERM=truecolor '$show' '$work/$1.png'; sleep 600"
    for i in $(seq 50); do
        t capture-pane -p -e -N -t "$1" > "$work/$1.txt"
        grep -q '48;2' "$work/$1.txt" && break
        sleep 0.1
    done
    sleep 0.3  # the whole picture, not its first rows
    t capture-pane -p -e -N -t "$1" > "$work/$1.txt"
    # The 4:3 box of an 80 x 25 terminal: 66 x 25 cells from column 7.
    figures=$("$fidelity" "$work/$1.png" "$work/$1.txt" 80 25 7 0 66 25) || fail "mosaic_fidelity on $1"
    echo "$1: $figures"
    echo "$figures" | awk -v limit="$2" '{
        mean = $2; pictureLit = $6; shownLit = $8
        d = pictureLit - shownLit; if (d < 0) d = -d
        exit !(mean < limit && d < 0.05) }' || fail "the mosaic of the $1 picture is not close to it: $figures"
}

check sparse 3
check dense 10
echo "terminal pictures test passed"
