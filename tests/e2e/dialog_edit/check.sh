# SPDX-License-Identifier: GPL-3.0-or-later
# The settings file left at exit holds the parameters the dialog showed when it was saved.
python3 - <<'PY'
import struct, sys
from fractions import Fraction
b = open("TAVCO87.DAT", "rb").read()
assert len(b) == 6271, len(b)
def real(offset):
    mantissa, sign_exponent = struct.unpack("<QH", b[offset:offset + 10])
    e = (sign_exponent & 0x7FFF) - 16383 - 63
    v = Fraction(mantissa) * (Fraction(2) ** e)
    return -v if sign_exponent & 0x8000 else v
def near(v, text):  # within one unit of the 64-bit significand
    want = Fraction(text)
    return abs(v - want) <= abs(want) / 2**63
checks = [
    ("g", near(real(6086), "6.67E-11")),
    ("maxPlanetVelocity", real(6106) == 2000),
    ("colorRate", near(real(6116), "0.002")),
    ("radiusRatio", real(6096) == 5),
    ("dt", real(6166) == Fraction(1, 2)),
    ("videoMode", b[6176] == 9),
    ("drawFunction", b[6177] == 6),
    ("lockSuns", b[6178] == ord("N")),
    ("note", b[6179] == 12 and b[6180:6192] == b"MOON AND SUN"),
]
bad = [name for name, ok in checks if not ok]
if bad:
    print("settings file differs in", ", ".join(bad))
    sys.exit(1)
PY
