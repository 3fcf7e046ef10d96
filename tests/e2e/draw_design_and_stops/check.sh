# SPDX-License-Identifier: GPL-3.0-or-later
set -e
# Every run restores the text screen exactly, and the pictures were written.
cmp before-draw.txt after-key.txt
cmp before-draw.attrs after-key.attrs
for run in left zoom cycle; do
    cmp before-redraw.txt after-$run.txt
    cmp before-redraw.attrs after-$run.attrs
done
for shot in band trails redraw zoom-cursor zoom-band zoomed cycled; do test -s $shot.png; done
# The trails pixel for pixel, as looked at when they were recorded: the designed system, the
# zoomed redraw, and the cycled palette over it (fixed clock, so the same random palette).
picture() { convert "$1" rgb:- | cksum; }
[ "$(picture trails.png)" = "1302520431 1440000" ]
[ "$(picture zoomed.png)" = "401673890 1440000" ]
[ "$(picture cycled.png)" = "2798684929 1440000" ]
