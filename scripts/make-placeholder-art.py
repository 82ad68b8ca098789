#!/usr/bin/env python3
"""Writes vantrel's stand-in artwork into app/resources/.

The application icon (two 256 x 256 RGBA PNGs, the same picture; each carries a "Theme" text
entry so the two files can be told apart) and the two name lockups (SVG: the mark as an embedded
PNG bitmap, the product word as outline paths, and in the second file a tagline path below
them). The shapes are simple geometry drawn with signed distances, so the script needs nothing
beyond the Python standard library and always writes the same bytes.

Usage: scripts/make-placeholder-art.py [resources folder]
"""
import base64
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------------
# PNG writing

def png_bytes(width, height, rows, texts=()):
    """rows: list of bytearrays of RGBA bytes (straight alpha), one per row."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    for key, value in texts:
        out += chunk(b"tEXt", key.encode("latin-1") + b"\x00" + value.encode("latin-1"))
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    out += chunk(b"IEND", b"")
    return out


def write_atomic(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)

# ---------------------------------------------------------------------------------------------
# Shapes as signed distances (negative inside), in the units of the caller.

def sd_circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def sd_ring(px, py, cx, cy, outer, inner):
    d = math.hypot(px - cx, py - cy)
    return max(d - outer, inner - d)


def sd_capsule(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = min(1.0, max(0.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def sd_round_rect(px, py, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r

# The mark in its own units: 1162.6 wide and 1100 high (it sits at y 80 in the lockup). An
# antenna (a ball on a short stem) above a ring with a dot in its middle; the antenna stands
# apart from the ring so it can be coloured on its own.
MARK_W, MARK_H = 1162.6, 1100.0


def mark_distance(x, y):
    antenna = min(sd_circle(x, y, 575, 60, 50), sd_capsule(x, y, 575, 60, 575, 230, 30))
    ring = sd_ring(x, y, 581, 700, 395, 285)
    dot = sd_circle(x, y, 581, 700, 150)
    return min(antenna, ring, dot)


def coverage(distance_in_pixels):
    return min(1.0, max(0.0, 0.5 - distance_in_pixels))


def mark_png(width, height):
    unit = MARK_W / width  # design units per pixel
    rows = []
    for j in range(height):
        row = bytearray()
        y = (j + 0.5) * MARK_H / height
        for i in range(width):
            x = (i + 0.5) * MARK_W / width
            a = coverage(mark_distance(x, y) / unit)
            row += bytes((0, 0, 0, int(round(a * 255))))
        rows.append(row)
    return png_bytes(width, height, rows)


def icon_png(theme):
    size = 256
    tile = (0x1D, 0x3A, 0x35)
    art = (0xE6, 0xE6, 0xEA)
    # The mark scaled to 176 pixels high, centred on the tile.
    scale = 176.0 / MARK_H
    ox = (size - MARK_W * scale) / 2
    oy = (size - MARK_H * scale) / 2
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            px, py = i + 0.5, j + 0.5
            tile_a = coverage(sd_round_rect(px, py, 4, 4, 252, 252, 56))
            art_a = coverage(mark_distance((px - ox) / scale, (py - oy) / scale) * scale)
            art_a *= tile_a
            rgb = [t + (a - t) * art_a for t, a in zip(tile, art)]
            row += bytes([int(round(c)) for c in rgb] + [int(round(tile_a * 255))])
        rows.append(row)
    return png_bytes(size, size, rows, texts=(("Theme", theme),))

# ---------------------------------------------------------------------------------------------
# The word "vantrel" as outlines: blocky letters of rectangles (all drawn clockwise, so their
# overlaps fill) and one polygon for the v. Baseline 1180, x-height 560, ascenders 300.

BASE, XH, ASC, STROKE, LW = 1180, 560, 300, 120, 380


def rect(x0, y0, x1, y1):
    return f"M{x0:g} {y0:g}H{x1:g}V{y1:g}H{x0:g}Z"


def letter_paths():
    s, w, x_mid = STROKE, LW, 800
    letters = {
        "v": lambda x: (f"M{x:g} {XH}H{x + 125:g}L{x + 190:g} {BASE - 190}L{x + 255:g} {XH}"
                        f"H{x + w:g}L{x + 255:g} {BASE}H{x + 125:g}Z"),
        "a": lambda x: "".join([rect(x, XH, x + w, XH + s), rect(x + w - s, XH, x + w, BASE),
                                rect(x, x_mid, x + w, x_mid + s), rect(x, x_mid, x + s, BASE),
                                rect(x, BASE - s, x + w, BASE)]),
        "n": lambda x: "".join([rect(x, XH, x + s, BASE), rect(x, XH, x + w, XH + s),
                                rect(x + w - s, XH, x + w, BASE)]),
        "t": lambda x: "".join([rect(x + 80, ASC, x + 200, BASE), rect(x, XH, x + w - 60, XH + s),
                                rect(x + 80, BASE - s, x + w - 40, BASE)]),
        "r": lambda x: "".join([rect(x, XH, x + s, BASE), rect(x, XH, x + w - 20, XH + s),
                                rect(x + w - 20 - s, XH, x + w - 20, XH + 220)]),
        "e": lambda x: "".join([rect(x, XH, x + w, XH + s), rect(x, XH, x + s, BASE),
                                rect(x + w - s, XH, x + w, x_mid + s), rect(x, x_mid, x + w, x_mid + s),
                                rect(x, BASE - s, x + w, BASE)]),
        "l": lambda x: "".join([rect(x + 100, ASC, x + 220, BASE), rect(x + 100, BASE - s, x + w, BASE)]),
    }
    x = 1380
    paths = []
    for ch in "vantrel":
        paths.append(f'<path d="{letters[ch](x)}"/>')
        x += 480
    return paths


def tagline_path():
    # Five word-shaped bars standing in for the tagline's lettering.
    x, parts = 1380, []
    for width in (560, 340, 800, 460, 620):
        parts.append(rect(x, 1420, x + width, 1600))
        x += width + 120
    return f'<path id="tagline" d="{"".join(parts)}"/>'


def lockup_svg(height, mark_b64, with_tagline):
    lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4707.3 {height}">',
        f'<image href="data:image/png;base64,{mark_b64}" x="0" y="80" width="1162.6" height="1100"/>',
    ]
    lines += letter_paths()
    if with_tagline:
        lines.append(tagline_path())
    lines.append("</svg>")
    return ("\n".join(lines) + "\n").encode("ascii")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "app", "resources")
    write_atomic(os.path.join(out, "icon-256.png"), icon_png("dark"))
    write_atomic(os.path.join(out, "icon-light-256.png"), icon_png("light"))
    mark = base64.b64encode(mark_png(582, 550)).decode("ascii")
    write_atomic(os.path.join(out, "logos", "vantrel-lockup.svg"), lockup_svg(1270, mark, False))
    write_atomic(os.path.join(out, "logos", "vantrel-lockup-tagline.svg"), lockup_svg(1780, mark, True))


if __name__ == "__main__":
    main()
