#!/usr/bin/env python3
"""Writes the five stage backgrounds (540 x 960 SVG) of every world scene.

    python3 tools/art/backgrounds.py                    # all worlds, into assets/{World}Backgrounds
    python3 tools/art/backgrounds.py OUT_DIR [World3 ...]

Each world climbs the same five steps, its own theme and palette taken from its row in
tools/art/worlds.py: 1 the ground (the world's landscape), 2 the open sky (what flies there),
3 above the clouds, 4 dusk high up with the first stars, 5 space. World1 keeps the hand-tuned
recipes it started with (the menu shows its first picture); the others are drawn by the shared
recipes below.

Deterministic: every random choice comes from a seeded generator, so running it again gives
byte-identical files. Standard library only.

The pictures stay calm in the middle band (where the platforms are) and keep their detail near
the top and bottom edges. Only shapes that the game's SVG rasteriser draws are used: rects,
circles, ellipses, polygons, paths, and linear or radial gradients in user space.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import motifs  # noqa: E402
from motifs import band, ridge  # noqa: E402
from svgkit import at, mix  # noqa: E402
from worlds import WORLDS  # noqa: E402

W, H = 540, 960


def f(v):
    """Short number text: 12.0 -> '12', 3.14159 -> '3.1'."""
    s = "%.1f" % v
    return s[:-2] if s.endswith(".0") else s


def header(defs, body):
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
        "  <defs>\n%s  </defs>\n%s</svg>\n" % (W, H, W, H, "".join(defs), "".join(body))
    )


def linear(gid, stops, y1=0, y2=H, x1=0, x2=0):
    s = "".join(
        '      <stop offset="%s" stop-color="%s"%s/>\n'
        % (f(o) if o not in (0, 1) else str(o), c, "" if a is None else ' stop-opacity="%s"' % a)
        for o, c, a in stops
    )
    return (
        '    <linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">\n%s    </linearGradient>\n'
        % (gid, f(x1), f(y1), f(x2), f(y2), s)
    )


def radial(gid, cx, cy, r, stops):
    s = "".join(
        '      <stop offset="%s" stop-color="%s" stop-opacity="%s"/>\n' % (o, c, a) for o, c, a in stops
    )
    return (
        '    <radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">\n%s    </radialGradient>\n'
        % (gid, f(cx), f(cy), f(r), s)
    )


def sky(gid):
    return '  <rect x="0" y="0" width="%d" height="%d" fill="url(#%s)"/>\n' % (W, H, gid)


def glow(gid, cx, cy, r):
    return '  <circle cx="%s" cy="%s" r="%s" fill="url(#%s)"/>\n' % (f(cx), f(cy), f(r), gid)


def cloud(cx, cy, w, light, shade, rnd, lumps=5, flat=True):
    """A flat cartoon cloud: a shade layer a few px lower, then the light layer.

    Both layers are opaque, so overlapping lumps never show seams."""
    out = []
    h = w * 0.16
    rs = []
    for i in range(lumps):
        t = (i + 0.5) / lumps
        x = cx - w / 2 + t * w
        # biggest lumps in the middle
        r = h * (0.9 + 1.3 * math.sin(math.pi * t)) * rnd.uniform(0.85, 1.1)
        rs.append((x, cy - r * 0.35, r))
    for layer, col, dy in (("shade", shade, h * 0.45), ("light", light, 0)):
        out.append('  <g fill="%s">\n' % col)
        for x, y, r in rs:
            out.append('    <circle cx="%s" cy="%s" r="%s"/>\n' % (f(x), f(y + dy), f(r)))
        if flat:
            out.append(
                '    <rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>\n'
                % (f(cx - w / 2), f(cy - h * 0.2 + dy), f(w), f(h * 1.2), f(h * 0.6))
            )
        out.append("  </g>\n")
    return "".join(out)


def hills(y_base, amp, waves, phase, fill, stroke=None):
    """A band of rolling hills from y_base down to the bottom edge."""
    pts = []
    n = 48
    for i in range(n + 1):
        x = -20 + (W + 40) * i / n
        y = y_base - amp * (0.5 + 0.5 * math.sin(phase + waves * 2 * math.pi * i / n)) \
            - amp * 0.25 * math.sin(phase * 1.7 + 2.3 * waves * 2 * math.pi * i / n)
        pts.append((x, y))
    d = "M%s %s " % (f(pts[0][0]), f(pts[0][1]))
    d += " ".join("L%s %s" % (f(x), f(y)) for x, y in pts[1:])
    d += " L%d %d L-20 %d Z" % (W + 20, H + 5, H + 5)
    extra = '' if not stroke else ' stroke="%s" stroke-width="2.5" stroke-linejoin="round"' % stroke
    return '  <path d="%s" fill="%s"%s/>\n' % (d, fill, extra)


def sparkle(x, y, r, col, op):
    """Four-point twinkle."""
    q = r * 0.28
    pts = [(x, y - r), (x + q, y - q), (x + r, y), (x + q, y + q), (x, y + r), (x - q, y + q), (x - r, y), (x - q, y - q)]
    return '  <polygon points="%s" fill="%s" opacity="%s"/>\n' % (
        " ".join("%s,%s" % (f(a), f(b)) for a, b in pts), col, "%.2f" % op)


def stars(rnd, count, y0, y1, fade_to=None, big=0.06, calm=(380, 640), calm_factor=0.45,
          colours=("#ffffff", "#fff4e0", "#b8f2ff")):
    """Random stars; in the calm band they are fewer and dimmer."""
    out = []
    for _ in range(count):
        x = rnd.uniform(4, W - 4)
        y = rnd.uniform(y0, y1)
        op = rnd.uniform(0.25, 0.85)
        if fade_to is not None:
            op *= max(0.0, 1 - (y - y0) / (fade_to - y0))
        if calm[0] < y < calm[1]:
            if rnd.random() > calm_factor:
                continue
            op *= 0.6
        if op < 0.06:
            continue
        col = rnd.choice(colours)
        if rnd.random() < big:
            out.append(sparkle(x, y, rnd.uniform(4, 7), col, min(1.0, op + 0.15)))
        else:
            r = rnd.choice((0.8, 1.0, 1.2, 1.4, 1.8))
            out.append('  <circle cx="%s" cy="%s" r="%s" fill="%s" opacity="%.2f"/>\n' % (f(x), f(y), f(r), col, op))
    return "".join(out)


def bird(x, y, s, col, op):
    return ('  <path d="M%s %s Q%s %s %s %s Q%s %s %s %s" fill="none" stroke="%s" stroke-width="2" '
            'stroke-linecap="round" stroke-linejoin="round" opacity="%s"/>\n'
            % (f(x - s), f(y), f(x - s * 0.5), f(y - s * 0.6), f(x), f(y),
               f(x + s * 0.5), f(y - s * 0.6), f(x + s), f(y), col, op))


# ---------------------------------------------------------------------------
def world1_background1():
    """Dawn over rolling green hills, soft clouds, a warm low sun."""
    rnd = random.Random(101)
    defs = [
        linear("sky", [(0, "#93bde8", None), (0.45, "#c9c6ea", None), (0.72, "#f7cdd2", None), (1, "#ffe2b6", None)]),
        radial("sun", 380, 752, 260, [(0, "#fff4e0", 0.95), (0.12, "#ffe7a8", 0.8), (0.4, "#ffd9a0", 0.3), (1, "#ffd9a0", 0)]),
    ]
    b = [sky("sky"), glow("sun", 380, 752, 260)]
    b.append('  <circle cx="380" cy="752" r="46" fill="#fff1cf"/>\n')
    # clouds high up, away from the middle
    b.append(cloud(120, 130, 190, "#e6ecf8", "#c5d0ea", rnd))
    b.append(cloud(430, 215, 150, "#ebe6f6", "#cfc8e8", rnd, lumps=4))
    b.append(cloud(-10, 300, 120, "#ece4f2", "#d4c9e6", rnd, lumps=4))
    b.append(cloud(90, 700, 150, "#fbe3dc", "#efcfcf", rnd, lumps=4))
    # three layers of hills, far (hazy) to near
    b.append(hills(800, 55, 1.3, 0.4, "#b7d8c4"))
    b.append(hills(855, 60, 1.7, 2.2, "#8fc9a6"))
    b.append(hills(910, 50, 1.1, 4.0, "#6db98c"))
    # a few soft tree dots on the near hill
    for x, y, r in ((70, 885, 13), (96, 892, 9), (470, 872, 12), (492, 880, 8)):
        b.append('  <circle cx="%d" cy="%d" r="%d" fill="#4fa577"/>\n' % (x, y, r))
        b.append('  <circle cx="%d" cy="%d" r="%s" fill="#7fcc9f" opacity="0.6"/>\n' % (x - 3, y - 4, f(r * 0.45)))
    return header(defs, b)


def world1_background2():
    """Bright day sky among big cumulus clouds, birds far away."""
    rnd = random.Random(202)
    defs = [linear("sky", [(0, "#4f86c6", None), (0.55, "#79a9de", None), (1, "#a9d0f0", None)])]
    b = [sky("sky")]
    b.append(cloud(80, 120, 230, "#c9ddf3", "#a8c4e6", rnd, lumps=6))
    b.append(cloud(470, 60, 200, "#c4d9f1", "#a3c0e4", rnd))
    b.append(cloud(520, 330, 170, "#d2e4f6", "#b3cdea", rnd, lumps=4))
    b.append(cloud(20, 560, 160, "#d6e7f7", "#b7d0ec", rnd, lumps=4))
    # big bank of cumulus at the bottom
    b.append(cloud(140, 880, 330, "#e2eefa", "#c3d8ef", rnd, lumps=7))
    b.append(cloud(430, 900, 300, "#e8f2fb", "#c9dcf0", rnd, lumps=6))
    b.append('  <rect x="0" y="905" width="540" height="60" fill="#e8f2fb"/>\n')
    for x, y, s in ((300, 190, 7), (322, 176, 5), (340, 196, 6), (120, 300, 5), (136, 290, 4)):
        b.append(bird(x, y, s, "#2f5f9e", 0.5))
    return header(defs, b)


def world1_background3():
    """Late afternoon high above the clouds: a sea of clouds, golden light."""
    rnd = random.Random(303)
    defs = [
        linear("sky", [(0, "#5b7cc4", None), (0.45, "#a7a8d8", None), (0.75, "#f2c9a8", None), (1, "#ffd79a", None)]),
        radial("sun", 150, 770, 300, [(0, "#fff4e0", 0.9), (0.15, "#ffe3a0", 0.6), (0.5, "#ffd79a", 0.2), (1, "#ffd79a", 0)]),
    ]
    b = [sky("sky"), glow("sun", 150, 770, 300)]
    b.append('  <circle cx="150" cy="770" r="40" fill="#fff1cf"/>\n')
    # thin high wisps
    for x, y, w, op in ((380, 110, 170, 0.35), (120, 190, 130, 0.3), (470, 260, 100, 0.25)):
        b.append('  <rect x="%s" y="%s" width="%s" height="8" rx="4" fill="#fff4e0" opacity="%s"/>\n' % (f(x - w / 2), f(y), f(w), op))
        b.append('  <rect x="%s" y="%s" width="%s" height="6" rx="3" fill="#fff4e0" opacity="%s"/>\n' % (f(x - w / 2 + 30), f(y + 14), f(w * 0.6), op))
    # sea of clouds: rows of lumps, back rows warmer and dimmer
    rows = ((800, "#f4d2b4", "#e5b99e", 44), (850, "#f9dfc0", "#ecc6a6", 52), (905, "#fde9cc", "#f1d0b0", 60))
    for y, light, shade, r in rows:
        x = -30 + rnd.uniform(0, 30)
        lumps = []
        while x < W + 40:
            rr = r * rnd.uniform(0.75, 1.2)
            lumps.append((x, y + rnd.uniform(-10, 10), rr))
            x += rr * 1.3
        for col, dy in ((shade, 10), (light, 0)):
            b.append('  <g fill="%s">\n' % col)
            for lx, ly, lr in lumps:
                b.append('    <circle cx="%s" cy="%s" r="%s"/>\n' % (f(lx), f(ly + dy), f(lr)))
            b.append('    <rect x="-10" y="%s" width="%d" height="%d"/>\n' % (f(y + dy), W + 20, H - y + 10))
            b.append("  </g>\n")
    return header(defs, b)


def world1_background4():
    """Dusk in the upper sky: violet to pink, first stars, a thin moon."""
    rnd = random.Random(404)
    defs = [
        linear("sky", [(0, "#2b3f78", None), (0.4, "#5a4a9e", None), (0.75, "#a86aa8", None), (1, "#e39bb4", None)]),
        radial("moon", 420, 150, 90, [(0, "#fff4e0", 0.35), (1, "#fff4e0", 0)]),
    ]
    b = [sky("sky")]
    b.append(stars(rnd, 90, 10, 560, fade_to=620, big=0.08))
    # thin crescent: a bright disc with a sky-coloured disc over it; the glow
    # goes on top of both so the covering disc blends into the sky around it
    b.append('  <circle cx="420" cy="150" r="34" fill="#fff1cf"/>\n')
    b.append('  <circle cx="436" cy="138" r="31" fill="url(#sky)"/>\n')
    b.append(glow("moon", 420, 150, 90))
    # last pink clouds low down
    b.append(cloud(110, 860, 260, "#d98fb0", "#c47aa3", rnd, lumps=6))
    b.append(cloud(430, 900, 280, "#e6a3bb", "#d08cab", rnd, lumps=6))
    b.append('  <rect x="0" y="915" width="540" height="50" fill="#e6a3bb"/>\n')
    return header(defs, b)


def world1_background5():
    """Space: deep ink blue-black, many stars, a ringed planet, a nebula glow."""
    rnd = random.Random(505)
    defs = [
        linear("sky", [(0, "#0c1328", None), (0.6, "#141f3d", None), (1, "#1b2a49", None)]),
        radial("neb1", 120, 170, 220, [(0, "#8e5cf7", 0.32), (0.5, "#8e5cf7", 0.12), (1, "#8e5cf7", 0)]),
        radial("neb2", 240, 110, 150, [(0, "#ff7eb6", 0.22), (1, "#ff7eb6", 0)]),
        radial("neb3", 470, 840, 200, [(0, "#4f86c6", 0.2), (1, "#4f86c6", 0)]),
        radial("planet", 400, 800, 120, [(0, "#ffcf9a", 1), (0.6, "#e58a6b", 1), (1, "#8a4a6e", 1)]),
    ]
    b = [sky("sky"), glow("neb1", 120, 170, 220), glow("neb2", 240, 110, 150), glow("neb3", 470, 840, 200)]
    b.append(stars(rnd, 320, 5, H - 5, big=0.05))
    # ringed planet in the lower right corner; the ring's back half is drawn
    # first, the planet over it, then the front half of the ring
    cx, cy, r = 440, 850, 84
    ring = 'cx="0" cy="0" rx="150" ry="34"'
    b.append('  <g transform="translate(%d %d) rotate(-18)">\n' % (cx, cy))
    b.append('    <ellipse %s fill="none" stroke="#8d7fb8" stroke-width="10" opacity="0.55"/>\n' % ring)
    b.append("  </g>\n")
    b.append('  <circle cx="%d" cy="%d" r="%d" fill="url(#planet2)"/>\n' % (cx, cy, r))
    defs.append(radial("planet2", cx - 30, cy - 35, 130, [(0, "#ffcf9a", 1), (0.55, "#d97a6f", 1), (1, "#5e3a6e", 1)]))
    for dy, wdt, op in ((-30, 8, 0.25), (-6, 6, 0.2), (22, 9, 0.22)):
        half = math.sqrt(max(0, r * r - dy * dy)) - 4
        b.append('  <rect x="%s" y="%s" width="%s" height="%d" rx="%s" fill="#5e3a6e" opacity="%s"/>\n'
                 % (f(cx - half), f(cy + dy), f(2 * half), wdt, f(wdt / 2), op))
    b.append('  <g transform="translate(%d %d) rotate(-18)">\n' % (cx, cy))
    b.append('    <path d="M-150 0 A150 34 0 0 0 150 0" fill="none" stroke="#b3a6dc" stroke-width="10" opacity="0.75"/>\n')
    b.append('    <path d="M-150 0 A150 34 0 0 0 150 0" fill="none" stroke="#e6defa" stroke-width="2" opacity="0.6"/>\n')
    b.append("  </g>\n")
    # a small far moon
    b.append('  <circle cx="80" cy="760" r="16" fill="#4a5a86"/>\n')
    b.append('  <circle cx="75" cy="755" r="9" fill="#6d7eab" opacity="0.6"/>\n')
    return header(defs, b)


# ---------------------------------------------------------------------------
# The other worlds: the same five steps up, drawn from each world's row in worlds.py.
def sky_stops(colours):
    """Evenly spaced stops, or (offset, colour) pairs as given."""
    if isinstance(colours[0], tuple):
        return [(o, c, None) for o, c in colours]
    n = len(colours) - 1
    return [(i / n if 0 < i < n else i // n, c, None) for i, c in enumerate(colours)]


def sky_at(colours, y):
    offs = [o for o, _, _ in sky_stops(colours)]
    return at((offs, [c for _, c, _ in sky_stops(colours)]), y / H)


def tints(w, colours, y, k=None):
    """The light and shade colour of a cloud at height y: the sky there, whitened."""
    k = w["clouds"] if k is None else k
    base = sky_at(colours, y)
    return mix(base, "#ffffff", k), mix(base, "#ffffff", k * 0.55)


def mirrored(w, body):
    if not w.get("mirror"):
        return body
    return ['  <g transform="translate(%d 0) scale(-1 1)">\n' % W] + body + ["  </g>\n"]


def high_clouds(w, colours, rnd, b, spots):
    if w["clouds"] <= 0:
        return
    for cx, cy, cw, lumps in spots:
        light, shade = tints(w, colours, cy)
        b.append(cloud(cx, cy, cw, light, shade, rnd, lumps=lumps))


# ---- stage 1: the ground ---------------------------------------------------------------------
def ground_yard(w, rnd, b):
    b.append(hills(820, 50, 1.2, 0.9, "#bfe3c0"))
    b.append(hills(870, 55, 1.6, 2.6, "#8fd19e"))
    b.append(motifs.flag(470, 850, 120, "#ffffff", w["accent"]))
    b.append(motifs.hoop(130, 880, 28, "#ff6b6b", "#fff4e0"))
    b.append(hills(915, 38, 0.9, 4.4, "#6cc784"))
    b.append(motifs.fence(-10, W + 10, 930, "#fff4e0", "#e8d2ad"))
    b.append(motifs.trampoline(290, 952, 120, "#4f86c6", "#1b2a49", "#1b2a49"))
    for x, s in ((380, 0.9), (420, 0.75), (490, 0.85)):
        b.append(motifs.cone(x, 952, s, "#ff9f1c", "#ffffff"))


def ground_forest(w, rnd, b):
    b.append(hills(815, 40, 1.1, 0.3, "#a8d8c0"))
    for row, (base, hmin, hmax, col, shade, step) in enumerate((
            (840, 60, 90, "#7dbfa6", None, 30), (892, 80, 120, "#4f9a7e", "#3a7f68", 38), (958, 110, 160, "#2f7a5e", "#1f5a4a", 46))):
        x = -20 + rnd.uniform(0, step)
        while x < W + 30:
            b.append(motifs.pine(x, base + rnd.uniform(-6, 6), rnd.uniform(hmin, hmax), col, shade))
            x += step * rnd.uniform(0.8, 1.3)
        if row == 1:
            b.append('  <rect x="0" y="880" width="%d" height="90" fill="#4f9a7e"/>\n' % W)
    b.append('  <rect x="0" y="950" width="%d" height="12" fill="#2f7a5e"/>\n' % W)
    for x, y in ((60, 940), (170, 948), (390, 944), (500, 950)):
        b.append('  <circle cx="%d" cy="%d" r="3" fill="#ffd23f" opacity="0.8"/>\n' % (x, y))


def ground_desert(w, rnd, b):
    b.append(hills(820, 30, 0.8, 1.2, "#f6d6a8"))
    b.append(motifs.pyramid(380, 818, 150, "#f0c48a", "#d9a066"))
    b.append(motifs.pyramid(470, 826, 90, "#ecbc80", "#d29a62"))
    b.append(hills(870, 45, 1.1, 3.0, "#f0c080"))
    b.append(motifs.cactus(90, 880, 90, "#5fa86a", "#3d7f4e"))
    b.append(hills(925, 40, 0.7, 5.1, "#e4a862"))
    b.append(motifs.cactus(460, 950, 70, "#4f9a5e", "#2f7a4e"))
    for x, y in ((210, 940), (300, 952), (330, 935)):
        b.append('  <ellipse cx="%d" cy="%d" rx="9" ry="4" fill="#c98a4a"/>\n' % (x, y))


def ground_coast(w, rnd, b):
    b.append('  <rect x="0" y="800" width="%d" height="170" fill="#3a94d8"/>\n' % W)
    b.append('  <rect x="0" y="800" width="%d" height="14" fill="#6cb8e8"/>\n' % W)
    for y, op in ((826, 0.5), (850, 0.4), (876, 0.35)):
        b.append(motifs.waves(-20 + (y % 30), W + 20, y, "#dcf6ff", op, amp=3, length=40, width=2.5))
    b.append(motifs.sailboat(150, 818, 0.9, "#ff6b6b", "#ffffff", "#fff4e0"))
    b.append(motifs.lighthouse(450, 868, 150, "#ffffff", "#ff6b6b", "#ffd23f", "#6a7a8e"))
    b.append(band(ridge(-20, W + 20, 905, 30, 0.6, 1.0), H + 5, "#f6dca8"))
    b.append(motifs.waves(-20, W + 20, 902, "#ffffff", 0.8, amp=3, length=30, width=3))
    for x, y in ((80, 935), (250, 948), (330, 930)):
        b.append('  <polygon points="%s" fill="#ff9f1c"/>\n' % motifs.points(
            [(x + 7 * math.cos(a * math.pi / 5 - math.pi / 2) * (1 if a % 2 == 0 else 0.45), y + 7 * math.sin(a * math.pi / 5 - math.pi / 2) * (1 if a % 2 == 0 else 0.45)) for a in range(10)]))


def ground_snow(w, rnd, b):
    for x, pw, ph in ((90, 300, 210), (330, 360, 270), (520, 260, 190)):
        b.append(motifs.peak(x, 860, pw, ph, "#8ea8d0", "#6f8abc", "#f4f8ff"))
    b.append(hills(870, 40, 1.3, 1.7, "#e4eefa"))
    b.append(hills(920, 40, 0.9, 3.4, "#f6faff"))
    for x, y, h in ((60, 900, 80), (100, 910, 60), (420, 926, 90), (475, 934, 66)):
        b.append(motifs.pine(x, y, h, "#3f7a78", "#2f5a6e", snow="#ffffff"))


def ground_volcano(w, rnd, b):
    defs_glow = radial("lava", 300, 700, 300, [(0, "#ffb050", 0.55), (0.5, "#ff5a36", 0.2), (1, "#ff5a36", 0)])
    b.append('  <defs>\n%s  </defs>\n' % defs_glow)
    b.append(glow("lava", 300, 700, 300))
    # smoke rising from the crater, darker low down
    for i, (x, y, cw) in enumerate(((300, 660, 170), (270, 560, 200), (320, 250, 230), (230, 150, 260))):
        if 380 < y < 640:
            continue
        b.append(cloud(x, y, cw, "#6a4a5e", "#4e3448", rnd, lumps=5))
    b.append(motifs.volcano(300, 860, 420, 200, "#4a2e3a", "#351f2a", "#ff7a3a", "#ffd23f"))
    b.append(hills(880, 45, 1.3, 2.0, "#3a2230"))
    pts = ridge(-20, W + 20, 930, 30, 1.8, 4.2)
    b.append(band(pts, H + 5, "#2a1622"))
    for x0, y0 in ((80, 948), (400, 944)):
        b.append('  <path d="M%d %d Q%d %d %d %d Q%d %d %d %d" fill="none" stroke="#ff7a3a" stroke-width="5" stroke-linecap="round"/>\n'
                 % (x0, y0, x0 + 30, y0 - 12, x0 + 60, y0 - 2, x0 + 90, y0 + 8, x0 + 120, y0 - 6))


def ground_city(w, rnd, b):
    b.append('  <circle cx="420" cy="160" r="40" fill="%s"/>\n' % w["moon"])
    b.append('  <circle cx="408" cy="150" r="7" fill="#e8dcc0"/>\n  <circle cx="432" cy="176" r="5" fill="#e8dcc0"/>\n')
    x = -10
    while x < W:
        bw = rnd.uniform(40, 70)
        b.append(motifs.building(x, 880, bw, rnd.uniform(90, 170), "#3e3670", "#7a6aa8", rnd, lit_share=0.25))
        x += bw + rnd.uniform(-4, 6)
    x = -20
    while x < W:
        bw = rnd.uniform(55, 95)
        roof = rnd.choice((None, "antenna", "step"))
        b.append(motifs.building(x, 940, bw, rnd.uniform(80, 180), "#201a48", "#ffd23f", rnd, dark="#0a0e2a", roof=roof))
        x += bw + rnd.uniform(2, 10)
    b.append('  <rect x="0" y="936" width="%d" height="30" fill="#141036"/>\n' % W)
    for x in range(30, W, 120):
        b.append('  <rect x="%d" y="900" width="4" height="40" fill="#46406e"/>\n' % x)
        b.append('  <circle cx="%d" cy="900" r="6" fill="#ffe8b0"/>\n' % (x + 2))
        b.append('  <circle cx="%d" cy="900" r="16" fill="#ffe8b0" opacity="0.2"/>\n' % (x + 2))


def ground_moon(w, rnd, b):
    b.append(stars(rnd, 120, 5, 780, big=0.06))
    b.append(motifs.earth(400, 170, 58))
    b.append(hills(850, 40, 1.0, 1.5, "#5a5478"))
    b.append(hills(900, 40, 1.2, 3.3, "#8a84a8"))
    for x, y, r in ((90, 930, 40), (300, 948, 28), (470, 924, 34), (200, 910, 16)):
        b.append(motifs.crater(x, y, r, "#8a84a8", "#5e5880", "#a6a0c4"))
    # the little base the traveller set out from
    b.append('  <path d="M110 900 A42 42 0 0 1 194 900 Z" fill="#e6deff"/>\n')
    b.append('  <path d="M130 880 A24 24 0 0 1 160 868" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.7"/>\n')
    b.append('  <rect x="104" y="898" width="96" height="8" rx="4" fill="#b89cff"/>\n')
    b.append(motifs.flag(214, 906, 64, "#e6deff", w["accent"]))


def stage1(w):
    rnd = random.Random(w["seed"] * 100 + 1)
    colours = w["stages"][0]
    defs = [linear("sky", sky_stops(colours))]
    b = [sky("sky")]
    if w["ground"] not in ("volcano", "city", "moon"):
        defs.append(radial("sun", 380, 752, 260, [(0, "#fff4e0", 0.95), (0.12, "#ffe7a8", 0.8), (0.4, "#ffd9a0", 0.3), (1, "#ffd9a0", 0)]))
        b += [glow("sun", 380, 752, 260), '  <circle cx="380" cy="752" r="46" fill="%s"/>\n' % w["sun"]]
    high_clouds(w, colours, rnd, b, ((120, 130, 190, 5), (430, 215, 150, 4), (-10, 300, 120, 4), (90, 700, 150, 4)))
    globals()["ground_" + w["ground"]](w, rnd, b)
    return header(defs, mirrored(w, b))


# ---- stage 2: the open sky -------------------------------------------------------------------
def air(w, rnd, b):
    kind, acc = w["air"], w["accent"]
    spots = [(300, 190), (120, 300), (420, 320), (90, 720), (450, 760)]
    if kind == "kites":
        for (x, y), (c1, c2) in zip(spots[:4], (("#ff6b6b", "#ff9e9e"), ("#ffd23f", "#ffe58a"), (acc, "#ffc46b"), ("#4f86c6", "#8fb8e8"))):
            b.append(motifs.kite(x, y - 40, 0.9, c1, c2, "#ffffff"))
    elif kind == "leaves":
        for i in range(16):
            x, y = rnd.uniform(20, W - 20), rnd.choice((rnd.uniform(40, 350), rnd.uniform(660, 800)))
            b.append(motifs.leaf(x, y, rnd.uniform(0.9, 1.5), rnd.randint(0, 359), rnd.choice(("#7bc950", "#a8d860", "#ffb54d", "#5fb85a")), "#3d7f4e"))
    elif kind == "balloons":
        for (x, y, s), (c, st) in zip(((110, 180, 1.3), (430, 300, 1.0), (260, 720, 0.8)), (("#ff6b6b", "#ffd23f"), (acc, "#fff4e0"), ("#8e5cf7", "#ff9ec9"))):
            b.append(motifs.balloon(x, y, s, c, st))
    elif kind == "gulls":
        for x, y, s in ((300, 190, 10), (330, 170, 7), (356, 196, 8), (110, 300, 8), (130, 286, 6), (430, 720, 9)):
            b.append(bird(x, y, s, "#ffffff", 0.9))
    elif kind == "snowflakes":
        for i in range(40):
            y = rnd.choice((rnd.uniform(10, 370), rnd.uniform(650, 800)))
            b.append(motifs.snowflake(rnd.uniform(10, W - 10), y, rnd.uniform(4, 11), "#ffffff", "%.2f" % rnd.uniform(0.5, 0.95)))
    elif kind == "embers":
        for i in range(50):
            y = rnd.choice((rnd.uniform(10, 370), rnd.uniform(650, 830)))
            r = rnd.uniform(1.5, 4)
            c = rnd.choice(("#ffd23f", "#ff9f1c", "#ff5a36"))
            b.append('  <circle cx="%s" cy="%s" r="%s" fill="%s" opacity="0.25"/>\n' % (f(rnd.uniform(5, W - 5)), f(y), f(r * 2.6), c) if i % 3 == 0 else "")
            b.append('  <circle cx="%s" cy="%s" r="%s" fill="%s" opacity="%.2f"/>\n' % (f(rnd.uniform(5, W - 5)), f(y), f(r), c, rnd.uniform(0.6, 1)))
    elif kind == "planes":
        b.append(stars(rnd, 60, 5, 800, big=0.04))
        b.append(motifs.plane(420, 180, 1.1, "#e6deff", "#b8b0e0", trail="#ffffff"))
        b.append(motifs.plane(140, 740, 0.7, "#c8c0f0", "#9890c8", trail="#ffffff"))
    elif kind == "asteroids":
        b.append(stars(rnd, 200, 5, H - 5, big=0.05))
        for x, y, r in ((90, 150, 26), (160, 230, 12), (440, 120, 18), (480, 300, 30), (60, 720, 20), (440, 760, 14), (300, 250, 9)):
            b.append(motifs.asteroid(x, y, r, "#7a7498", "#5a5478", rnd))
    else:
        for x, y, s in ((300, 190, 7), (322, 176, 5), (340, 196, 6), (120, 300, 5), (136, 290, 4)):
            b.append(bird(x, y, s, "#2f5f9e", 0.5))


def bank(w, rnd, b, colours):
    kind = w["bank"]
    if kind == "canopy":
        for y, c, c2, r in ((860, "#5fb85a", "#4f9a4e", 46), (910, "#4f9a4e", "#3d7f40", 54)):
            x = -30
            while x < W + 40:
                rr = r * rnd.uniform(0.8, 1.2)
                b.append('  <circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(x), f(y + rnd.uniform(-8, 8)), f(rr), c))
                b.append('  <circle cx="%s" cy="%s" r="%s" fill="%s" opacity="0.6"/>\n' % (f(x - rr * 0.3), f(y - rr * 0.35), f(rr * 0.45), "#a8d860"))
                x += rr * 1.25
            b.append('  <rect x="0" y="%d" width="%d" height="%d" fill="%s"/>\n' % (y, W, H - y + 5, c2))
    elif kind == "peaks":
        for x, pw, ph in ((80, 260, 200), (300, 300, 250), (500, 240, 180)):
            b.append(motifs.peak(x, 900, pw, ph, "#7f9cc8", "#6580b4", "#f4f8ff"))
        light, shade = tints(w, colours, 900, 0.8)
        b.append(cloud(120, 900, 330, light, shade, rnd, lumps=7))
        b.append(cloud(440, 910, 300, light, shade, rnd, lumps=6))
        b.append('  <rect x="0" y="915" width="%d" height="50" fill="%s"/>\n' % (W, light))
    elif kind == "smoke":
        for x, y, cw in ((140, 880, 330), (430, 900, 300)):
            b.append(cloud(x, y, cw, "#5a3e52", "#402a3c", rnd, lumps=7))
        b.append('  <rect x="0" y="905" width="%d" height="60" fill="#5a3e52"/>\n' % W)
    elif kind == "towers":
        for x, bw, bh in ((40, 70, 190), (200, 60, 260), (330, 80, 150), (460, 66, 220)):
            b.append(motifs.building(x, H + 2, bw, bh, "#201a48", "#ffd23f", rnd, dark="#0a0e2a", roof="antenna"))
    elif kind == "horizon":
        defs = radial("limb", W / 2, 1500, 700, [(0, "#ff9ec9", 0), (0.86, "#8e5cf7", 0), (0.93, "#b89cff", 0.55), (1, "#b89cff", 0)])
        b.append('  <defs>\n%s  </defs>\n' % defs)
        b.append('  <circle cx="%d" cy="1500" r="700" fill="url(#limb)"/>\n' % (W // 2))
        b.append('  <circle cx="%d" cy="1500" r="640" fill="#2e2a5e"/>\n' % (W // 2))
        b.append('  <circle cx="%d" cy="1500" r="640" fill="none" stroke="#e6deff" stroke-width="3" opacity="0.5"/>\n' % (W // 2))
    else:
        light, shade = tints(w, colours, 880, 0.85)
        b.append(cloud(140, 880, 330, light, shade, rnd, lumps=7))
        light2, shade2 = tints(w, colours, 900, 0.9)
        b.append(cloud(430, 900, 300, light2, shade2, rnd, lumps=6))
        b.append('  <rect x="0" y="905" width="%d" height="60" fill="%s"/>\n' % (W, light2))


def stage2(w):
    rnd = random.Random(w["seed"] * 100 + 2)
    colours = w["stages"][1]
    defs = [linear("sky", sky_stops(colours))]
    b = [sky("sky")]
    high_clouds(w, colours, rnd, b, ((80, 120, 230, 6), (470, 60, 200, 5), (520, 330, 170, 4), (20, 560, 160, 4)))
    air(w, rnd, b)
    bank(w, rnd, b, colours)
    return header(defs, mirrored(w, b))


# ---- stage 3: above the clouds ---------------------------------------------------------------
def stage3(w):
    rnd = random.Random(w["seed"] * 100 + 3)
    colours = w["stages"][2]
    defs = [linear("sky", sky_stops(colours)),
            radial("sun", 150, 770, 300, [(0, "#fff4e0", 0.9), (0.15, "#ffe3a0", 0.6), (0.5, "#ffd79a", 0.2), (1, "#ffd79a", 0)])]
    b = [sky("sky")]
    space = w["clouds"] <= 0
    if space:
        b.append(stars(rnd, 160, 5, H - 5, big=0.05))
        defs.append(radial("giant", 150, 1130, 420, [(0, w["planet"][0], 1), (0.6, w["planet"][1], 1), (1, w["planet"][2], 1)]))
        b.append(motifs.planet_disc(150, 1130, 420, "giant", band_col=w["planet"][2]))
        for i in range(22):
            x = rnd.uniform(-10, W + 10)
            y = 760 + (x - W / 2) * -0.18 + rnd.uniform(-30, 30)
            b.append(motifs.asteroid(x, y, rnd.uniform(5, 16), "#8a84a8", "#5e5880", rnd))
        return header(defs, mirrored(w, b))
    b += [glow("sun", 150, 770, 300), '  <circle cx="150" cy="770" r="40" fill="%s"/>\n' % w["sun"]]
    for x, y, ww, op in ((380, 110, 170, 0.35), (120, 190, 130, 0.3), (470, 260, 100, 0.25)):
        b.append('  <rect x="%s" y="%s" width="%s" height="8" rx="4" fill="#fff4e0" opacity="%s"/>\n' % (f(x - ww / 2), f(y), f(ww), op))
        b.append('  <rect x="%s" y="%s" width="%s" height="6" rx="3" fill="#fff4e0" opacity="%s"/>\n' % (f(x - ww / 2 + 30), f(y + 14), f(ww * 0.6), op))
    if w["air"] == "balloons":
        b.append(motifs.balloon(440, 300, 0.9, "#ff6b6b", "#ffd23f"))
    if w["air"] == "planes":
        b.append(motifs.plane(400, 220, 0.9, "#e6deff", "#b8b0e0", trail="#ffffff"))
    if w["bank"] == "peaks":
        for x, pw, ph in ((420, 240, 230), (500, 160, 150)):
            b.append(motifs.peak(x, 820, pw, ph, "#8a98c8", "#6f7cb0", "#fdf6f4"))
    k = 0.25 + 0.5 * w["clouds"]
    bottom = sky_at(colours, H)
    rows = ((800, 44, 0.0), (850, 52, 0.12), (905, 60, 0.25))
    for y, r, warm in rows:
        light = mix(bottom, "#fff4e0", min(1, k + warm))
        shade = mix(bottom, sky_at(colours, 0), 0.25)
        x = -30 + rnd.uniform(0, 30)
        lumps = []
        while x < W + 40:
            rr = r * rnd.uniform(0.75, 1.2)
            lumps.append((x, y + rnd.uniform(-10, 10), rr))
            x += rr * 1.3
        for col, dy in ((shade, 10), (light, 0)):
            b.append('  <g fill="%s">\n' % col)
            for lx, ly, lr in lumps:
                b.append('    <circle cx="%s" cy="%s" r="%s"/>\n' % (f(lx), f(ly + dy), f(lr)))
            b.append('    <rect x="-10" y="%s" width="%d" height="%d"/>\n' % (f(y + dy), W + 20, H - y + 10))
            b.append("  </g>\n")
    return header(defs, mirrored(w, b))


# ---- stage 4: dusk high up -------------------------------------------------------------------
def stage4(w):
    rnd = random.Random(w["seed"] * 100 + 4)
    colours = w["stages"][3]
    defs = [linear("sky", sky_stops(colours)),
            radial("moon", 420, 150, 90, [(0, "#fff4e0", 0.35), (1, "#fff4e0", 0)])]
    b = [sky("sky")]
    if w["night"] == "aurora":
        b.append(motifs.aurora(W, 120, 70, "#5fe6c8", "#b89cff", 0.6))
        b.append(motifs.aurora(W, 700, 50, "#5fe6c8", "#5fb8f0", 2.1))
    b.append(stars(rnd, 110, 10, 620, fade_to=700, big=0.08))
    b.append('  <circle cx="420" cy="150" r="34" fill="%s"/>\n' % w["moon"])
    b.append('  <circle cx="436" cy="138" r="31" fill="url(#sky)"/>\n')
    b.append(glow("moon", 420, 150, 90))
    if w["night"] == "comet":
        b.append(motifs.comet(120, 250, 220, -30, "#ffffff", "#b89cff"))
        b.append(motifs.comet(380, 760, 120, -25, "#fff4e0", "#ff9ec9"))
    if w["night"] == "fireflies":
        for i in range(26):
            x, y = rnd.uniform(10, W - 10), rnd.choice((rnd.uniform(660, 860), rnd.uniform(60, 360)))
            b.append('  <circle cx="%s" cy="%s" r="7" fill="#e8ff80" opacity="0.18"/>\n' % (f(x), f(y)))
            b.append('  <circle cx="%s" cy="%s" r="2.2" fill="#f4ffc0" opacity="0.9"/>\n' % (f(x), f(y)))
    if w["ground"] == "city":
        b.append(motifs.plane(150, 300, 0.6, "#3e3670", "#2e2a5e"))
    low = sky_at(colours, H)
    if w["clouds"] > 0:
        light, shade = mix(low, "#ffffff", 0.12), mix(low, sky_at(colours, 0), 0.2)
        b.append(cloud(110, 860, 260, shade, mix(shade, "#000000", 0.08), rnd, lumps=6))
        b.append(cloud(430, 900, 280, light, shade, rnd, lumps=6))
        b.append('  <rect x="0" y="915" width="%d" height="50" fill="%s"/>\n' % (W, light))
    else:
        for x, y, r in ((80, 860, 30), (470, 820, 22), (300, 900, 14)):
            b.append(motifs.asteroid(x, y, r, "#4e4870", "#38325a", rnd))
    return header(defs, mirrored(w, b))


# ---- stage 5: space --------------------------------------------------------------------------
def stage5(w):
    rnd = random.Random(w["seed"] * 100 + 5)
    colours = w["stages"][4]
    n1, n2, n3 = w["nebula"]
    p = w["planet"]
    defs = [linear("sky", sky_stops(colours)),
            radial("neb1", 120, 170, 220, [(0, n1, 0.32), (0.5, n1, 0.12), (1, n1, 0)]),
            radial("neb2", 240, 110, 150, [(0, n2, 0.22), (1, n2, 0)]),
            radial("neb3", 470, 840, 200, [(0, n3, 0.2), (1, n3, 0)]),
            radial("planet", 410, 815, 130, [(0, p[0], 1), (0.55, p[1], 1), (1, p[2], 1)])]
    b = [sky("sky"), glow("neb1", 120, 170, 220), glow("neb2", 240, 110, 150), glow("neb3", 470, 840, 200)]
    b.append(stars(rnd, 320, 5, H - 5, big=0.05))
    if w["ground"] == "moon":
        # the last world looks out at a spiral of stars
        b.append('  <g transform="translate(150 200) rotate(-20)">\n')
        for k, (rx, ry, op) in enumerate(((90, 30, 0.2), (60, 20, 0.3), (30, 10, 0.5))):
            b.append('    <ellipse cx="0" cy="0" rx="%d" ry="%d" fill="%s" opacity="%s"/>\n' % (rx, ry, n1 if k < 2 else "#ffffff", op))
        b.append("  </g>\n")
    b.append(motifs.planet_disc(440, 850, 84, "planet", band_col=p[2], ring=w["ring"]))
    b.append('  <circle cx="80" cy="760" r="16" fill="%s"/>\n' % mix(p[2], "#8a9ac0", 0.5))
    b.append('  <circle cx="75" cy="755" r="9" fill="#ffffff" opacity="0.25"/>\n')
    return header(defs, mirrored(w, b))


GENERIC = (stage1, stage2, stage3, stage4, stage5)
WORLD1 = (world1_background1, world1_background2, world1_background3, world1_background4, world1_background5)


def pictures(world):
    """The five stage pictures of a world, as SVG text."""
    recipes = WORLD1 if world["scene"] == "World1" else GENERIC
    return [r(world) if recipes is GENERIC else r() for r in recipes]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets")
    only = set(sys.argv[2:])
    for world in WORLDS:
        if only and world["scene"] not in only:
            continue
        out = os.path.join(root, world["scene"] + "Backgrounds")
        os.makedirs(out, exist_ok=True)
        for i, svg in enumerate(pictures(world), 1):
            with open(os.path.join(out, "Background%d.svg" % i), "w") as fh:
                fh.write(svg)


if __name__ == "__main__":
    main()
