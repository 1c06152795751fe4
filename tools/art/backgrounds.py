#!/usr/bin/env python3
"""Writes the five World1 background pictures (540 x 960 SVG).

Deterministic: every random choice comes from a seeded generator, so running
it again gives byte-identical files. Standard library only.

    python3 tools/art/backgrounds.py            # writes into assets/World1Backgrounds
    python3 tools/art/backgrounds.py OUT_DIR

The pictures stay calm in the middle band (where the platforms are) and keep
their detail near the top and bottom edges. Only shapes that the game's SVG
rasteriser draws are used: rects, circles, ellipses, paths, and linear or
radial gradients in user space.
"""
import math
import os
import random
import sys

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
def background1():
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


def background2():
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


def background3():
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


def background4():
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


def background5():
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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "World1Backgrounds")
    os.makedirs(out, exist_ok=True)
    for i, fn in enumerate((background1, background2, background3, background4, background5), 1):
        with open(os.path.join(out, "Background%d.svg" % i), "w") as fh:
            fh.write(fn())


if __name__ == "__main__":
    main()
