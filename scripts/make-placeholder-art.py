#!/usr/bin/env python3
"""Writes vantrel's stand-in artwork into app/resources/.

The application icon (two 256 x 256 RGBA PNGs, the same picture; each carries a "Theme" text
entry so the two files can be told apart), the two name lockups (SVG: the mark as an embedded
PNG bitmap, the product word as outline paths, and in the second file a tagline path below
them) and the logo mark's pictures under logos/ (three snail line drawings, 16 pictures each:
see logo_pictures). The shapes are simple geometry drawn with signed distances, so the script
needs nothing beyond the Python standard library and always writes the same bytes.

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


# ---------------------------------------------------------------------------------------------
# The logo mark's pictures: three line drawings of a snail (shell left, head and feelers up on
# the right), each as 16 pictures of 1024 x 1024 straight-alpha RGBA:
#   draftN-white/-ink/-gray1/-gray2/-gray3  the drawing in one colour (every pixel carries the
#                                           colour, the drawing is the alpha; all five share it)
#   draftN-fill                             white: the drawing with every gap the outside cannot
#                                           reach filled in
#   draftN-outline-allK, -outline-outK      white: the drawing's mask grown by RING_PX[K-1]
#                                           pixels, less the mask itself; "all" grows every line
#                                           (inner gaps too), "out" grows the filled drawing, so
#                                           its band runs round the outside only
# The strokes are capsules, so the drawing's signed distance is exact outside the ink and
# growing the mask is a shift of that distance.

LOGO_SIDE = 1024
LOGO_MARGIN = 35          # the ink stops this far from the left and right edges
RING_PX = (5, 10, 14, 20, 27)
LOGO_COLOURS = (("white", (0xFF, 0xFF, 0xFF)), ("ink", (0x1B, 0x1B, 0x20)),
                ("gray1", (0x3B, 0x3F, 0x47)), ("gray2", (0x5C, 0x61, 0x6B)),
                ("gray3", (0x8B, 0x90, 0x9A)))


def cubic_points(p0, p1, p2, p3, n):
    pts = []
    for k in range(n + 1):
        t = k / n
        u = 1 - t
        pts.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return pts


def spiral_at(cx, cy, r0, r1, turns, a0, theta):
    r = r0 - (r0 - r1) * theta / (turns * 2 * math.pi)
    return (cx + r * math.cos(a0 - theta), cy + r * math.sin(a0 - theta))


def spiral_points(cx, cy, r0, r1, turns, a0, n):
    span = turns * 2 * math.pi
    return [spiral_at(cx, cy, r0, r1, turns, a0, span * k / n) for k in range(n + 1)]


def snail(draft):
    """The drawing as (polylines, dots): each polyline a list of points drawn with the line
    radius, each dot (x, y, r) a filled disc; in a loose frame that logo_sdf fits to the
    picture."""
    cx, cy, rs = 420.0, 560.0, 290.0
    turns = {1: 2.25, 2: 1.6, 3: 2.4}[draft]
    inner = {1: 40.0, 2: 70.0, 3: 40.0}[draft]
    lines = [spiral_points(cx, cy, rs, inner, turns, math.radians(200), 220)]
    # The body: tail, foot, the rounded front of the head and the back of the neck.
    tail = (60.0, 862.0)
    front = (905.0, 884.0)
    head = (780.0, 300.0)
    lines.append(cubic_points(tail, (150, 905), (700, 905), front, 40))
    lines.append(cubic_points(front, (990, 868), (968, 330), head, 40))
    lines.append(cubic_points(head, (700, 300), (690, 450), (706, 545), 24))
    lines.append(cubic_points(tail, (110, 840), (160, 800), (212, 768), 16))
    # Feelers, each ending in a ball.
    lines.append(cubic_points((770, 306), (745, 250), (720, 190), (700, 122), 16))
    lines.append(cubic_points((806, 312), (830, 250), (845, 190), (862, 132), 16))
    dots = [(700, 122, 30), (862, 132, 30)]
    if draft != 2:
        dots.append((846, 420, 20))   # the eye
    if draft == 3:
        # Ribs across the outer turns of the shell: the closed cells between them.
        for k in range(11):
            theta = 2 * math.pi * (k + 0.5) / 11
            a = spiral_at(cx, cy, rs, inner, turns, math.radians(200), theta)
            b = spiral_at(cx, cy, rs, inner, turns, math.radians(200), theta + 2 * math.pi)
            lines.append([a, b])
    return lines, dots


def logo_sdf(draft):
    """Signed distance in pixels (negative inside) from every pixel centre to the drawing, as
    one flat list, row by row; clamped at CAP outside."""
    radius = {1: 13.0, 2: 19.0, 3: 15.0}[draft]
    lines, dots = snail(draft)
    xs = [p[0] for line in lines for p in line] + [d[0] - d[2] + radius for d in dots] \
        + [d[0] + d[2] - radius for d in dots]
    lo, hi = min(xs) - radius, max(xs) + radius
    scale = (LOGO_SIDE - 2 * LOGO_MARGIN) / (hi - lo)
    ox = LOGO_MARGIN - lo * scale
    oy = (LOGO_SIDE - 1024 * scale) / 2
    r = radius * scale

    def fit(p):
        return (p[0] * scale + ox, p[1] * scale + oy)

    cap = float(RING_PX[-1] + 4)
    n = LOGO_SIDE
    sd = [cap] * (n * n)

    def stamp(x0, y0, x1, y1, dist):
        i0, i1 = max(0, int(x0 - cap - 1)), min(n - 1, int(x1 + cap + 1))
        j0, j1 = max(0, int(y0 - cap - 1)), min(n - 1, int(y1 + cap + 1))
        for j in range(j0, j1 + 1):
            py = j + 0.5
            base = j * n
            for i in range(i0, i1 + 1):
                d = dist(i + 0.5, py)
                if d < sd[base + i]:
                    sd[base + i] = d

    for line in lines:
        pts = [fit(p) for p in line]
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            dx, dy = bx - ax, by - ay
            ll = dx * dx + dy * dy or 1e-9

            def seg(px, py, ax=ax, ay=ay, dx=dx, dy=dy, ll=ll):
                t = ((px - ax) * dx + (py - ay) * dy) / ll
                t = 0.0 if t < 0 else (1.0 if t > 1 else t)
                return math.hypot(px - ax - t * dx, py - ay - t * dy) - r
            stamp(min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r, seg)
    for dx_, dy_, dr in dots:
        (qx, qy), rr = fit((dx_, dy_)), dr * scale

        def disc(px, py, qx=qx, qy=qy, rr=rr):
            return math.hypot(px - qx, py - qy) - rr
        stamp(qx - rr, qy - rr, qx + rr, qy + rr, disc)
    return sd


def cover(d):
    return 0.0 if d >= 0.5 else (1.0 if d <= -0.5 else 0.5 - d)


def outside_reached(sd):
    """Pixels of the ground (not ink) that the picture's edge reaches through ground pixels."""
    n = LOGO_SIDE
    seen = bytearray(n * n)
    stack = []
    for k in list(range(n)) + list(range(n * (n - 1), n * n)) + list(range(0, n * n, n)) \
            + list(range(n - 1, n * n, n)):
        if sd[k] > 0 and not seen[k]:
            seen[k] = 1
            stack.append(k)
    while stack:
        k = stack.pop()
        i = k % n
        for m in (k - n, k + n, k - 1 if i > 0 else -1, k + 1 if i < n - 1 else -1):
            if 0 <= m < n * n and not seen[m] and sd[m] > 0:
                seen[m] = 1
                stack.append(m)
    return seen


def alpha_png(colour, alpha):
    n = LOGO_SIDE
    rows = []
    for j in range(n):
        row = bytearray(bytes(colour) + b"\x00") * n
        row[3::4] = alpha[j * n:(j + 1) * n]
        rows.append(row)
    return png_bytes(n, n, rows)


def to_bytes(values):
    return bytes(int(round(255 * v)) for v in values)


def logo_pictures(draft):
    """The 16 (file name, PNG bytes) pairs of one drawing."""
    sd = logo_sdf(draft)
    ink = [cover(d) for d in sd]
    ink_b = to_bytes(ink)
    reached = outside_reached(sd)
    fill = [1.0 if (not reached[k] and sd[k] > 0) else ink[k] for k in range(len(sd))]
    out = []
    for word, colour in LOGO_COLOURS:
        out.append((f"draft{draft}-{word}.png", alpha_png(colour, ink_b)))
    white = (0xFF, 0xFF, 0xFF)
    out.append((f"draft{draft}-fill.png", alpha_png(white, to_bytes(fill))))
    for k, grow in enumerate(RING_PX, start=1):
        grown = [cover(d - grow) for d in sd]
        every = [max(0.0, g - a) for g, a in zip(grown, ink)]
        outer = [max(0.0, g - f) if reached[i] else 0.0
                 for i, (g, f) in enumerate(zip(grown, fill))]
        out.append((f"draft{draft}-outline-all{k}.png", alpha_png(white, to_bytes(every))))
        out.append((f"draft{draft}-outline-out{k}.png", alpha_png(white, to_bytes(outer))))
    return out

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "app", "resources")
    write_atomic(os.path.join(out, "icon-256.png"), icon_png("dark"))
    write_atomic(os.path.join(out, "icon-light-256.png"), icon_png("light"))
    mark = base64.b64encode(mark_png(582, 550)).decode("ascii")
    write_atomic(os.path.join(out, "logos", "vantrel-lockup.svg"), lockup_svg(1270, mark, False))
    write_atomic(os.path.join(out, "logos", "vantrel-lockup-tagline.svg"), lockup_svg(1780, mark, True))
    for draft in (1, 2, 3):
        for name, data in logo_pictures(draft):
            write_atomic(os.path.join(out, "logos", name), data)


if __name__ == "__main__":
    main()
