# SPDX-License-Identifier: GPL-3.0-or-later
set -e
# Every run gives the text screen back as it was.
for f in easy trickyreal trickyeasy quick1 quick2; do cmp after-real.txt after-$f.txt; done
# The trails pixel for pixel, as looked at when they were recorded (with correctly rounded
# sine, cosine and arctangent; tests/draw/draw_reference_test.cpp checks every step of this system,
# longer than this run draws, against a reference with MPFR's trigonometry):
# spirals for Real and Tricky real, one closed orbit for Easy and Tricky easy, the pull to the
# corner of Quick 1 and the straight line of Quick 2 (its pull has no mass: 1E4 / 1E8).
picture() { convert "$1" rgb:- | cksum; }
[ "$(picture real.png)" = "2049551369 921600" ]
[ "$(picture easy.png)" = "802624500 921600" ]
[ "$(picture trickyreal.png)" = "1755955139 921600" ]
[ "$(picture trickyeasy.png)" = "802624500 921600" ]
[ "$(picture quick1.png)" = "1576701470 921600" ]
[ "$(picture quick2.png)" = "2700413742 921600" ]
