#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Designs the example systems in T.A.V. itself and keeps the good ones.

Every system is made the way a user makes one: a headless script opens "Change parameters",
types the parameters, chooses "Draw", places the suns and planets with clicks and launches
each planet with a drag, lets the drawing run for 50,000 steps, takes a picture and saves the
system with "Save". Nothing here writes a record by hand.

    make_examples.py search FAMILY [--count N]   tries N variations of one family and ranks them
    make_examples.py build                       designs EXAMPLES and writes examples/VUVUVA87.DAT
    make_examples.py show INDEX OUT.png          designs one example and writes its picture
    make_examples.py gallery                     renders the archive with `tav render` at 2x into
                                                 docs/gallery/ and writes the README's gallery

A variation is judged by its picture: how much of the screen its trails light (neither empty
nor noise), how far they spread, how many colours they show, and how few lit pixels stand
alone (speckle). The search only ranks; the pictures are looked at before one is kept.
"""

import argparse
import html
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
STEPS = 50000
RECORD_BYTES = 6206

# Video mode letters of the "Change resolution" chooser and their screens.
RESOLUTIONS = {
    "A": (320, 200), "C": (640, 350), "D": (640, 480), "E": (800, 600), "F": (1024, 768),
    "G": (320, 200), "I": (640, 480), "J": (800, 600), "K": (1024, 768),
}
FUNCTIONS = {"A": "Real", "B": "Easy", "C": "Tricky real", "D": "Tricky easy",
             "E": "1st Quick version", "F": "2nd Quick version"}


# ---- One design as a headless script ----

def design(note, function, mode, g, cap, rate, suns, planets, ratio=100, dt=1, lock="Y",
           clock="09:00:00", zoom=None):
    """A system as the user makes it. suns: pixel positions; planets: (position, drag), where
    drag is where the second click lands relative to the planet (the planet is launched the
    other way at half the pixel distance per component). clock: the time of the drawing run,
    which seeds the random start velocities of the suns (they matter when the suns are free).
    zoom: two pixel corners of a zoom window, picked after the run was stopped with the middle
    button (full draw functions only)."""
    return dict(note=note, function=function, mode=mode, g=g, cap=cap, rate=rate, ratio=ratio,
                dt=dt, lock=lock, suns=suns, planets=planets, clock=clock, zoom=zoom)


def number(x):
    text = repr(float(x))
    return text[:-2] if text.endswith(".0") else text


def script_for(d, shot=None, steps=STEPS, save=True):
    width, height = RESOLUTIONS[d["mode"]]
    lines = ["date 2026-12-24", "time " + d["clock"], "wait",
             # "Change parameters": G, the cap, the colour rate, the radius ratio, dt, the
             # lock, the draw function and the video mode (choosers move on), the note.
             "key C", "wait"]
    for value in (d["g"], d["cap"], d["rate"], d["ratio"], d["dt"]):
        lines += ["type " + number(value).upper(), "key Enter"]
    lines += ["type " + d["lock"], "key Enter", "type " + d["function"], "type " + d["mode"],
              "type " + d["note"], "key Enter", "key Enter", "wait", "key D", "wait"]
    at = [(width - 1) // 2, (height - 1) // 2]  # the cross-hair starts at the centre

    def move(x, y):
        x = min(max(int(x), 10), width - 11)
        y = min(max(int(y), 10), height - 11)
        lines.extend(["mouse %d %d" % (4 * (x - at[0]), 3 * (y - at[1])), "wait"])
        at[0], at[1] = x, y

    for x, y in d["suns"]:
        move(x, y)
        lines += ["click left", "wait"]
    lines += ["click right", "wait"]
    for (x, y), (dx, dy) in d["planets"]:
        move(x, y)
        lines += ["click left", "wait"]
        move(x + dx, y + dy)
        lines += ["click left", "wait"]
    lines += ["click right", "polls %d" % steps]
    if shot:
        lines.append("shot " + shot)
    if d.get("zoom"):
        # The middle button stops the run; two clicks pick the window, which is stored.
        lines += ["click middle", "wait"]
        at[0], at[1] = (width - 1) // 2, (height - 1) // 2
        for x, y in d["zoom"]:
            move(x, y)
            lines += ["click left", "wait"]
    else:
        lines += ["key Esc", "wait"]
    if save:
        lines += ["key S", "wait"]
    lines += ["key E"]
    return "\n".join(lines) + "\n"


def run_design(tav, d, directory, shot="picture.png", steps=STEPS):
    """Designs d in a fresh directory; returns the picture's path and the saved record."""
    os.makedirs(directory, exist_ok=True)
    for name in ("TAVCO87.DAT", "VUVUVA87.DAT"):
        if os.path.exists(os.path.join(directory, name)):
            os.unlink(os.path.join(directory, name))
    with open(os.path.join(directory, "script"), "w") as f:
        f.write(script_for(d, shot=shot, steps=steps))
    result = subprocess.run([tav, "--headless", "--script", "script"], cwd=directory,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    if result.returncode != 0:
        raise RuntimeError("tav ended with %d: %s" % (result.returncode, result.stderr.decode()))
    with open(os.path.join(directory, "VUVUVA87.DAT"), "rb") as f:
        record = f.read()
    if len(record) != RECORD_BYTES:
        raise RuntimeError("the archive holds %d bytes, not one record" % len(record))
    return os.path.join(directory, shot), record


# ---- Judging a picture ----

def read_indexed_png(path):
    """(width, height, rows of palette indices) of an indexed PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert colour == 3, "not an indexed picture"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        bpp = max(1, depth // 8)
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        if depth == 8:
            rows.append(bytes(line))
        else:
            per = 8 // depth
            mask = (1 << depth) - 1
            rows.append(bytes((line[x // per] >> ((per - 1 - x % per) * depth)) & mask
                              for x in range(width)))
    return width, height, rows


def judge(path):
    """Lit share, spread over 32-pixel tiles, distinct colours, and the share of lone pixels."""
    width, height, rows = read_indexed_png(path)
    lit = lone = 0
    colours, tiles = set(), set()
    for y in range(height):
        row = rows[y]
        for x in range(width):
            c = row[x]
            if not c:
                continue
            lit += 1
            colours.add(c)
            tiles.add((x // 32, y // 32))
            neighbours = 0
            for yy in (y - 1, y, y + 1):
                if 0 <= yy < height:
                    r = rows[yy]
                    for xx in (x - 1, x, x + 1):
                        if 0 <= xx < width and (xx, yy) != (x, y) and r[xx]:
                            neighbours += 1
            if neighbours == 0:
                lone += 1
    total_tiles = ((width + 31) // 32) * ((height + 31) // 32)
    share = lit / (width * height)
    spread = len(tiles) / total_tiles
    lone_share = lone / lit if lit else 1.0
    # Best between 3 % and 25 % lit; outside 1 % .. 45 % it does not count at all.
    if share < 0.01 or share > 0.45:
        fit = 0.0
    elif share < 0.03:
        fit = (share - 0.01) / 0.02
    elif share <= 0.25:
        fit = 1.0
    else:
        fit = (0.45 - share) / 0.20
    score = fit * spread * min(len(colours), 24) / 24 * (1 - lone_share) ** 2
    return dict(share=share, spread=spread, colours=len(colours), lone=lone_share, score=score)


# ---- The families the search varies ----

def tangential(centre, radius, angle_deg, g, factor, sense=1):
    """A planet at angle_deg on a circle around centre, launched along the circle."""
    a = math.radians(angle_deg)
    x = centre[0] + radius * math.cos(a)
    y = centre[1] + radius * math.sin(a)
    speed = (10000.0 * g / (radius * 100.0)) ** 0.5 * factor
    # Velocity along the tangent; the drag points the other way, twice as long in pixels.
    vx, vy = -math.sin(a) * speed * sense, math.cos(a) * speed * sense
    return (round(x), round(y)), (round(-2 * vx), round(-2 * vy))


def family(name, rng):
    """One random variation of a family of designs."""
    pick = rng.choice
    if name == "rosette":  # Real: one locked sun, one planet whose loops precess
        g = pick([2500, 5000, 10000])
        r = rng.randint(60, 150)
        w, h = RESOLUTIONS["I"]
        c = (w // 2, h // 2)
        return design("ROSETTE", "A", "I", g, pick([0.5, 1, 2, 5]), pick([0.3, 0.5, 1, 2]),
                      [c], [tangential(c, r, rng.randint(0, 359), g, rng.uniform(0.5, 1.3))])
    if name == "twosuns":  # Easy: two locked suns and planets between them
        g = pick([2500, 5000, 10000])
        w, h = RESOLUTIONS["D"]
        s = rng.randint(60, 140)
        suns = [(w // 2 - s, h // 2), (w // 2 + s, h // 2)]
        planets = [tangential((w // 2, h // 2), rng.randint(s + 20, s + 120), rng.randint(0, 359),
                              2 * g, rng.uniform(0.6, 1.2)) for _ in range(rng.randint(1, 3))]
        return design("TWO SUNS", "B", "D", g, pick([1, 2, 5]), pick([0.05, 0.1, 0.2, 0.5]),
                      suns, planets)
    if name == "trickyreal":  # Tricky real: a turned push
        g = pick([2500, 5000, 10000])
        w, h = RESOLUTIONS["J"]
        c = (w // 2, h // 2)
        planets = [tangential(c, rng.randint(60, 220), rng.randint(0, 359), g, rng.uniform(0.5, 1.2))
                   for _ in range(rng.randint(1, 3))]
        return design("TRICKY REAL", "C", "J", g, pick([0.2, 0.5, 1, 2]), pick([0.2, 0.5, 1, 2]),
                      [c], planets)
    if name == "trickyeasy":  # Tricky easy: three suns in a triangle
        g = pick([2500, 5000, 10000])
        w, h = RESOLUTIONS["J"]
        c = (w // 2, h // 2)
        s = rng.randint(80, 200)
        suns = [(round(c[0] + s * math.cos(math.radians(90 + 120 * k))),
                 round(c[1] + s * math.sin(math.radians(90 + 120 * k)))) for k in range(3)]
        planets = [tangential(c, rng.randint(20, s + 80), rng.randint(0, 359), 3 * g,
                              rng.uniform(0.5, 1.2)) for _ in range(rng.randint(1, 3))]
        return design("TRICKY EASY", "D", "J", g, pick([1, 2, 5]), pick([0.1, 0.2, 0.5, 1]),
                      suns, planets)
    if name == "quick1":  # 1st Quick version around one locked sun in the middle
        w, h = RESOLUTIONS["I"]
        planets = [((rng.randint(50, w - 50), rng.randint(50, h - 50)),
                    (rng.randint(-250, 250), rng.randint(-200, 200))) for _ in range(rng.randint(1, 4))]
        return design("QUICK ONE", "E", "I", pick([1e6, 1e7, 1e8, 1e9]), pick([10, 30, 100, 300]),
                      pick([0.002, 0.005, 0.01, 0.02]), [(w // 2, h // 2)], planets)
    if name == "quick2":
        w, h = RESOLUTIONS["I"]
        c = (w // 2, h // 2)
        g = pick([1e6, 1e7, 1e8])
        planets = []
        for _ in range(rng.randint(1, 3)):
            (x, y), (dx, dy) = tangential(c, rng.randint(60, 200), rng.randint(0, 359), g / 1e4,
                                          rng.uniform(0.5, 1.2))
            planets.append(((x, y), (dx, dy)))
        return design("QUICK TWO", "F", "I", g, pick([1, 2, 5, 20]), pick([0.2, 0.5, 1, 2]),
                      [c], planets)
    if name == "free1":
        # One free sun. The designer gives a sun the velocity (r1/10 - 100, r2/10 - 100) for two
        # random numbers seeded by the clock of the run; at these times both are 985 or more, so
        # the sun drifts at most 1.5 world units a step and its planets wind a tube round its path.
        g = pick([2500, 5000, 10000])
        w, h = RESOLUTIONS["J"]
        c = (w // 2 + 60, h // 2 + 30)
        planets = [tangential(c, rng.randint(50, 200), rng.randint(0, 359), g, rng.uniform(0.5, 1.2))
                   for _ in range(rng.randint(1, 3))]
        return design("FREE SUN", "A", "J", g, pick([0.5, 1, 2]), pick([0.2, 0.5, 1]), [c], planets, lock="N",
                      clock=pick(["08:03:43", "04:58:41", "17:03:14", "14:16:48"]))
    if name == "lowres":  # 320x200 in 16 colours
        g = pick([1000, 2500, 5000])
        w, h = RESOLUTIONS["A"]
        c = (w // 2, h // 2)
        planets = [tangential(c, rng.randint(25, 80), rng.randint(0, 359), g, rng.uniform(0.6, 1.2))
                   for _ in range(rng.randint(1, 2))]
        return design("LOW RES", "A", "A", g, pick([0.5, 1, 2]), pick([0.02, 0.05, 0.1, 0.2]), [c], planets)
    if name == "highres":  # 1024x768 in 256 colours
        g = pick([5000, 10000, 20000])
        w, h = RESOLUTIONS["K"]
        s = rng.randint(100, 250)
        suns = [(w // 2 - s, h // 2), (w // 2 + s, h // 2)]
        planets = [tangential((w // 2, h // 2), rng.randint(s + 20, s + 250), rng.randint(0, 359),
                              2 * g, rng.uniform(0.6, 1.2)) for _ in range(rng.randint(2, 4))]
        return design("HIGH RES", "A", "K", g, pick([1, 2, 5]), pick([0.1, 0.2, 0.5, 1]), suns, planets)
    if name == "sixteen":  # 800x600 in 16 colours
        g = pick([2500, 5000, 10000])
        w, h = RESOLUTIONS["E"]
        c = (w // 2, h // 2)
        planets = [tangential(c, rng.randint(60, 250), rng.randint(0, 359), g, rng.uniform(0.6, 1.2))
                   for _ in range(rng.randint(2, 4))]
        return design("SIXTEEN", "B", "E", g, pick([0.5, 1, 2]), pick([0.05, 0.1, 0.2]), [c], planets)
    raise SystemExit("no family " + name)


FAMILIES = ["rosette", "twosuns", "trickyreal", "trickyeasy", "quick1", "quick2", "free1",
            "lowres", "highres", "sixteen"]


# ---- The examples kept ----

EXAMPLES = [
    design("ROSETTE: ONE ORBIT TURNS AND TURNS INTO A FLOWER", "A", "I", 5000, 1, 1,
           [(320, 240)], [((340, 129), (-158, -28))]),
    design("TWO SUNS: PLANETS LOOP ROUND ONE SUN, THEN BOTH", "B", "D", 2500, 1, 0.1,
           [(183, 240), (457, 240)], [((398, 444), (85, -32)), ((473, 444), (56, -42)), ((487, 366), (49, -65))]),
    design("STAR: PLANETS DIVE THROUGH THE SUN, PETALS GROW", "C", "J", 5000, 0.2, 1,
           [(400, 300)], [((272, 243), (-26, 59)), ((485, 187), (-112, -84))]),
    design("THREE SUNS: EACH SUN GATHERS A HALO OF ITS OWN", "D", "J", 5000, 1, 0.5,
           [(400, 444), (275, 228), (525, 228)], [((377, 306), (112, 450)), ((301, 372), (67, 92))]),
    design("ZIGZAGS: HOPS IN THE TOP HALF; DRAW IT FIRST", "E", "I", 1e9, 100, 0.005,
           [(320, 240)], [((115, 399), (243, 28)), ((490, 331), (-122, 77)), ((499, 325), (-18, -195))]),
    design("DISC: PRESS C WHEN IT IS FULL, COLOURS CYCLE", "F", "I", 1e8, 5, 0.2,
           [(320, 240)], [((347, 89), (-178, -31))]),
    # 04:58:41 gives the free sun the start velocity (-1.1, -0.1): it drifts slowly left.
    design("TUBE: A FREE SUN DRIFTS, ITS PLANETS WIND ROUND", "A", "J", 2500, 1, 0.5,
           [(460, 330)], [((536, 257), (-71, -73)), ((646, 304), (-8, -60))], lock="N", clock="04:58:41"),
    design("LOW RES: 320X200 IN 16 COLOURS, FIVE PETALS", "A", "A", 5000, 1, 0.2,
           [(160, 100)], [((138, 125), (218, 196))]),
    design("HIGH RES: 1024X768, TWO SUNS SHARE THEIR PLANETS", "A", "K", 10000, 2, 0.1,
           [(302, 384), (722, 384)], [((248, 450), (36, 144)), ((373, 21), (-157, 60)), ((313, 217), (-108, 129))]),
    design("RING: 16 COLOURS, A BAND OF NEAR-CIRCLES", "B", "E", 10000, 1, 0.1,
           [(400, 300)], [((306, 445), (151, 98)), ((282, 197), (-88, 101))]),
    design("ZOOM: STOP WITH MIDDLE, CLICK 2 CORNERS, REDRAW", "C", "J", 5000, 0.2, 1,
           [(400, 300)], [((272, 243), (-26, 59)), ((485, 187), (-112, -84))],
           zoom=[(240, 180), (560, 420)]),
    design("TANGLE: IN QUICK TWO PLANETS PULL EACH OTHER", "F", "I", 1e8, 1, 1,
           [(320, 240)], [((360, 100), (-148, -42)), ((433, 175), (-57, -99))]),
    design("LOOPS: A FAST PLANET, A SLOWLY TURNING ELLIPSE", "A", "I", 10000, 0.5, 0.3,
           [(320, 240)], [((420, 249), (20, -225))]),
]


# ---- The gallery ----

def archive_records(path):
    """(note, draw function name, video mode letter, has a view window) of each record."""
    with open(path, "rb") as f:
        data = f.read()
    out = []
    for at in range(0, len(data) - RECORD_BYTES + 1, RECORD_BYTES):
        r = data[at:at + RECORD_BYTES]
        note = r[6156:6156 + r[6155]].decode("cp437")
        function = FUNCTIONS.get(chr(ord("A") + r[6153] - 1), "?")
        mode = chr(ord("A") + r[6152] - 1)
        out.append((note, function, mode))
    return out


def slug(note):
    name = note.split(":")[0].strip().lower()
    return "".join(c if c.isalnum() else "-" for c in name).strip("-")


def gallery(tav, archive, directory, readme):
    os.makedirs(directory, exist_ok=True)
    for old in os.listdir(directory):
        if old.endswith(".png"):
            os.unlink(os.path.join(directory, old))
    rows = []
    for code, (note, function, mode) in enumerate(archive_records(archive)):
        name = "%02d-%s.png" % (code, slug(note))
        subprocess.run([tav, "render", "--archive", archive, "--record", str(code), "--steps", str(STEPS),
                        "--scale", "2", "-o", os.path.join(directory, name)], check=True)
        width, height = RESOLUTIONS.get(mode, (0, 0))
        depth = 256 if mode >= "G" else 16
        rows.append((code, name, note, function, "%dx%dx%d" % (width, height, depth)))
        print("%2d %s" % (code, name))
    relative = os.path.relpath(directory, os.path.dirname(readme))
    lines = ["<!-- Written by `make gallery` from examples/VUVUVA87.DAT: edit examples/make_examples.py. -->",
             "<table>"]
    for first in range(0, len(rows), 2):
        lines.append("<tr>")
        for code, name, note, function, mode in rows[first:first + 2]:
            lines.append('<td valign="top"><img src="%s/%s" width="400" alt="%s"><br><b>%s</b><br>%s, %s (code %d)</td>'
                         % (relative, name, html.escape(note), html.escape(note), function, mode, code))
        lines.append("</tr>")
    lines += ["</table>", ""]
    with open(readme) as f:
        text = f.read()
    begin, end = "<!-- gallery -->\n", "<!-- /gallery -->"
    if begin not in text or end not in text:
        raise SystemExit("the README has no gallery markers")
    head, rest = text.split(begin, 1)
    tail = rest.split(end, 1)[1]
    with open(readme, "w") as f:
        f.write(head + begin + "\n".join(lines) + end + tail)


def find_tav(path):
    if path:
        return os.path.abspath(path)
    return os.path.join(ROOT, "build", "tav")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tav", help="the program (default: build/tav of this tree)")
    sub = parser.add_subparsers(dest="command", required=True)
    s = sub.add_parser("search")
    s.add_argument("family", choices=FAMILIES)
    s.add_argument("--count", type=int, default=40)
    s.add_argument("--seed", type=int, default=1)
    s.add_argument("--keep", default=None, help="directory for the pictures (default: a temporary one)")
    s.add_argument("--top", type=int, default=8)
    b = sub.add_parser("build")
    b.add_argument("--out", default=os.path.join(HERE, "VUVUVA87.DAT"))
    b.add_argument("--pictures", default=None, help="also keep each example's picture here")
    g = sub.add_parser("gallery")
    g.add_argument("--archive", default=os.path.join(HERE, "VUVUVA87.DAT"))
    g.add_argument("--out", default=os.path.join(ROOT, "docs", "gallery"))
    g.add_argument("--readme", default=os.path.join(ROOT, "README.md"))
    w = sub.add_parser("show")
    w.add_argument("index", type=int)
    w.add_argument("out")
    args = parser.parse_args()
    tav = find_tav(args.tav)

    if args.command == "search":
        keep = args.keep or tempfile.mkdtemp(prefix="tav-search-")
        rng = random.Random(args.seed)
        results = []
        for k in range(args.count):
            d = family(args.family, rng)
            picture, _ = run_design(tav, d, os.path.join(keep, "%03d" % k))
            results.append((judge(picture), k, d))
        results.sort(key=lambda r: -r[0]["score"])
        for j, k, d in results[:args.top]:
            print("%03d score %.3f lit %.1f%% spread %.2f colours %d lone %.2f" %
                  (k, j["score"], 100 * j["share"], j["spread"], j["colours"], j["lone"]))
            print("    " + repr(d))
        print("pictures in", keep)
    elif args.command == "build":
        records = []
        work = tempfile.mkdtemp(prefix="tav-examples-")
        try:
            for k, d in enumerate(EXAMPLES):
                picture, record = run_design(tav, d, os.path.join(work, "%02d" % k))
                j = judge(picture)
                print("%2d %-50s lit %5.1f%%  colours %3d" % (k, d["note"], 100 * j["share"], j["colours"]))
                if not 0.01 <= j["share"] <= 0.45:
                    raise SystemExit("example %d lights %.1f%% of its screen" % (k, 100 * j["share"]))
                if args.pictures:
                    os.makedirs(args.pictures, exist_ok=True)
                    shutil.copy(picture, os.path.join(args.pictures, "%02d.png" % k))
                records.append(record)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        with open(args.out, "wb") as f:
            f.write(b"".join(records))
        print("%d records in %s" % (len(records), args.out))
    elif args.command == "gallery":
        gallery(tav, args.archive, args.out, args.readme)
    elif args.command == "show":
        work = tempfile.mkdtemp(prefix="tav-show-")
        picture, _ = run_design(tav, EXAMPLES[args.index], work)
        shutil.copy(picture, args.out)
        shutil.rmtree(work, ignore_errors=True)
        print(judge(args.out))


if __name__ == "__main__":
    sys.exit(main())
