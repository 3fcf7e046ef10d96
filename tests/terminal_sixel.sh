#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A drawing in a terminal with sixel: xterm's VT340 under a virtual X display shows the sparse
# picture of terminal_pictures.script at pixel detail. The screenshot's picture (found in the
# terminal's cells, what is not xterm's white background) is compared with the headless `shot` scaled to the same size:
# the mean difference per pixel must stay under 1 %, which a picture shifted by a pixel or by a
# scroll, sheared or shown as a mosaic does not (4 % for a pixel's shift).
#
#   terminal_sixel.sh TAV SHOW_PICTURE
#
# Exit status 77 (skipped) without Xvfb, xterm, xdotool or ImageMagick.
set -eu
tav=$1 show=$2
. "$(dirname "$0")/lib.sh"
need Xvfb xterm xdotool import convert compare identify
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAILED: $*"; exit 1; }

(cd "$work" && "$tav" --headless --script "$here/terminal_pictures.script" > /dev/null 2>&1) || fail "the headless run"
start_xvfb
xterm -ti vt340 -bg white -geometry 80x25+0+0 -e "$show" "$work/sparse.png" &
xterm=$!
test_cleanup() { kill "$xterm" 2>/dev/null; }
window=$(window_of "$xterm") || fail "no xterm window"

# The terminal's 80 x 25 cells: what is not white (the program clears them to black), once the
# picture on them stops changing.
last=
for i in $(seq 50); do
    sleep 0.2
    import -window "$window" "$work/screen.png"
    cells=$(convert "$work/screen.png" -bordercolor white -border 1 -fuzz 10% -trim -format '%w %h %X %Y' info:)
    sum=$(md5sum < "$work/screen.png")
    [ "$sum" = "$last" ] && break
    last=$sum
done
set -- $cells
# The picture's box in them, as the program lays it: the width of the cells, or the height of
# all rows but the last, whichever leaves less, at 4:3; centred in whole cells.
cell_width=$(( $1 / 80 )) cell_height=$(( $2 / 25 ))
width=$(( 80 * cell_width )) height=$(( width * 3 / 4 ))
[ "$height" -le $(( 24 * cell_height )) ] || { height=$(( 24 * cell_height )); width=$(( height * 4 / 3 )); }
box_columns=$(( (width + cell_width - 1) / cell_width )) box_rows=$(( (height + cell_height - 1) / cell_height ))
left=$(( ${3#+} - 1 + (80 - box_columns) / 2 * cell_width )) top=$(( ${4#+} - 1 + (25 - box_rows) / 2 * cell_height ))
[ "$height" -ge 240 ] || fail "no picture on the screen ($cells)"
convert "$work/screen.png" -crop "${width}x${height}+${left}+${top}" +repage "$work/shown.png"
# The terminal is sent the brightest pixel of each area a pixel covers, in its own colour: the
# picture's maximum over areas of the shrinking's size, sampled.
source_width=$(identify -format '%w' "$work/sparse.png")
area=$(( (source_width + width - 1) / width ))
convert "$work/sparse.png" -statistic Maximum "${area}x${area}" -filter Point -resize "${width}x${height}!" "$work/wanted.png"
difference=$(compare -metric MAE "$work/shown.png" "$work/wanted.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
echo "sixel in xterm: ${width} x ${height} pixels, mean difference $difference"
awk -v d="$difference" 'BEGIN { exit !(d < 0.01) }' || fail "xterm does not show the picture: mean difference $difference"
echo "terminal sixel test passed"
