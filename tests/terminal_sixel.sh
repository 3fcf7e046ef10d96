#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A drawing in a terminal with sixel: xterm's VT340 under a virtual X display shows the sparse
# picture of terminal_pictures.script at pixel detail. The screenshot's picture (found as what is
# not xterm's white background) is compared with the headless `shot` scaled to the same size:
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

# The picture's box: what is not white, once it stops changing.
last=
for i in $(seq 50); do
    sleep 0.2
    import -window "$window" "$work/screen.png"
    box=$(convert "$work/screen.png" -bordercolor white -border 1 -fuzz 10% -trim -format '%w %h %X %Y' info:)
    [ "$box" = "$last" ] && break
    last=$box
done
set -- $box
# The box holds the 4:3 picture from its top left, and black up to the next whole cell.
height=$2 width=$(( $2 * 4 / 3 )) left=$(( ${3#+} - 1 )) top=$(( ${4#+} - 1 ))
[ "$height" -ge 240 ] || fail "no picture on the screen ($box)"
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
