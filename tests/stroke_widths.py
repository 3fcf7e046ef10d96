#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the strokes of the About box's grey letters as the window shows them.

    stroke_widths.py SOURCE.ppm WINDOW.ppm

SOURCE is the 720 x 400 text picture (the headless `shot`), WINDOW a screenshot of the whole
window showing the same screen. The picture's box is found as the bounding box of the window's
non-black pixels. For every picture row of the letters "Delivered & nursed by:", "1 Example
Orbit" and "00000 Nowhere, Example Land" (cells 19..77 of rows 6, 9 and 10, light grey on black),
each run of lit pixels with at least two unlit pixels on either side is one stroke; its width in the window is the sum of the coverage
(green / 0xAA) of the window pixels under it, on a window row that lies inside that picture row.
A stroke n pixels wide should be n x (box width / 720) window pixels wide at any size.

Prints the box, the scale across, the number of strokes, the widths found for one-pixel strokes
and the largest deviation; exits 1 when the deviation exceeds 0.05 window pixels, or, at a whole
multiple, when any window pixel of the box differs from the picture pixel under it (but for
rows 13, 15 and 25: the free space, the blinking "press any key" and the clock change).
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum, separated by white space
        while data[at : at + 1].isspace():
            at += 1
        start = at
        while not data[at : at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1 :]
    return width, height, pixels


def main():
    sw, sh, src = read_ppm(sys.argv[1])
    ww, wh, win = read_ppm(sys.argv[2])
    assert (sw, sh) == (720, 400), "the source is no 720 x 400 text picture"

    def s_green(x, y):
        return src[(y * sw + x) * 3 + 1]

    def w_rgb(x, y):
        i = (y * ww + x) * 3
        return win[i], win[i + 1], win[i + 2]

    lit_rows = [y for y in range(wh) if any(any(w_rgb(x, y)) for x in range(0, ww, 3))]
    lit_cols = [x for x in range(ww) if any(any(w_rgb(x, y)) for y in range(0, wh, 3))]
    bx, by = lit_cols[0], lit_rows[0]
    bw, bh = lit_cols[-1] - bx + 1, lit_rows[-1] - by + 1
    fx, fy = bw / sw, bh / sh

    deviation, strokes, one_pixel = 0.0, 0, set()
    for sy in [y for row in (6, 9, 10) for y in range((row - 1) * 16, row * 16)]:
        # A window row inside picture row sy.
        y = -(-sy * bh // sh)
        if (y + 1) * sh > (sy + 1) * bh:
            continue
        lit = [s_green(x, sy) > 0 for x in range(sw)]
        x = 18 * 9
        while x < 77 * 9:
            if not lit[x]:
                x += 1
                continue
            a = x
            while lit[x]:
                x += 1
            b = x  # the stroke is [a, b)
            if not any(lit[a - 2 : a]) and not any(lit[b : b + 2]):
                lo, hi = int(a * fx), -(-b * bw // sw)
                width = sum(w_rgb(bx + wx, by + y)[1] for wx in range(lo, hi)) / 0xAA
                deviation = max(deviation, abs(width - (b - a) * fx))
                strokes += 1
                if b - a == 1:
                    one_pixel.add(round(width, 2))
    print(
        f"box {bw}x{bh} at {bx},{by}; {fx:.4f} across; {strokes} strokes; "
        f"one-pixel strokes {sorted(one_pixel)} wide; largest deviation {deviation:.3f} px"
    )
    failed = strokes == 0 or deviation > 0.05
    if bw % sw == 0 and bh % sh == 0:
        kx, ky = bw // sw, bh // sh
        differ = 0
        for y in range(bh):
            if (y // ky) // 16 + 1 in (13, 15, 25):
                continue
            for x in range(bw):
                i = ((y // ky) * sw + x // kx) * 3
                differ += w_rgb(bx + x, by + y) != (src[i], src[i + 1], src[i + 2])
        print(f"whole multiple {kx} x {ky}: {differ} window pixels differ from the picture")
        failed = failed or differ > 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
