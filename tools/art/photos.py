#!/usr/bin/env python3
"""Writes the photo of every world (480 x 360 SVG): the snapshot the traveller takes there.

    python3 tools/art/photos.py              # into assets/Photos/{World}.svg
    python3 tools/art/photos.py OUT_DIR

Each photo is a finished picture of its world's theme (worlds.py), with the game's hero in it,
drawn in the same flat style and palette as the stage backgrounds. Deterministic, standard
library only, and only shapes the game's SVG rasteriser draws.
"""
import math
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import motifs  # noqa: E402
from motifs import band, ridge  # noqa: E402
from svgkit import cloud, bird, document, f, linear, mix, radial, sparkle  # noqa: E402
from worlds import BY_SCENE  # noqa: E402

W, H = 480, 360


def sky(colours, gid="sky"):
    n = len(colours) - 1
    return linear(gid, [(i / n if 0 < i < n else i // n, c, None) for i, c in enumerate(colours)], 0, H)


def rect_fill(gid):
    return '  <rect x="0" y="0" width="%d" height="%d" fill="url(#%s)"/>\n' % (W, H, gid)


def hero(x, y, s, flip=False, tilt=0):
    """The game's hero from assets/Players/Player.svg, its foot at (x, y), s times its size."""
    src = open(os.path.join(HERE, "..", "..", "assets", "Players", "Player.svg")).read()
    inner = src[src.index(">", src.index("<svg")) + 1:src.rindex("</svg>")]
    inner = re.sub(r"<!--.*?-->\n?", "", inner)
    inner = inner.replace('id="body"', 'id="heroBody"').replace("url(#body)", "url(#heroBody)")
    inner = inner.replace('id="shoe"', 'id="heroShoe"').replace("url(#shoe)", "url(#heroShoe)")
    sx = -s if flip else s
    return '  <g transform="translate(%s %s) rotate(%d) scale(%s %s) translate(-40 -89)">\n%s  </g>\n' % (
        f(x), f(y), tilt, f(sx) if abs(sx) >= 0.1 else "%.2f" % sx, f(s) if s >= 0.1 else "%.2f" % s, inner)


def sun(b, defs, x, y, r, core):
    defs.append(radial("sunGlow", x, y, r * 4, [(0, "#fff4e0", 0.9), (0.2, "#ffe7a8", 0.6), (1, "#ffd9a0", 0)]))
    b.append('  <circle cx="%s" cy="%s" r="%s" fill="url(#sunGlow)"/>\n' % (f(x), f(y), f(r * 4)))
    b.append('  <circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(x), f(y), f(r), core))


def flowers(b, rnd, n, y0, y1, cols):
    for _ in range(n):
        x, y = rnd.uniform(0, W), rnd.uniform(y0, y1)
        r = rnd.uniform(2.2, 3.6)
        c = rnd.choice(cols)
        b.append('  <path d="M%s %s L%s %s" stroke="#3d9a5e" stroke-width="1.5"/>\n' % (f(x), f(y), f(x), f(y + 8)))
        for k in range(5):
            a = 2 * math.pi * k / 5
            b.append('  <circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(x + math.cos(a) * r), f(y + math.sin(a) * r), f(r * 0.75), c))
        b.append('  <circle cx="%s" cy="%s" r="%s" fill="#ffd23f"/>\n' % (f(x), f(y), f(r * 0.6)))


def stars(b, rnd, n, y1):
    for _ in range(n):
        x, y = rnd.uniform(0, W), rnd.uniform(0, y1)
        if rnd.random() < 0.06:
            b.append(sparkle(x, y, rnd.uniform(3, 5), "#ffffff", rnd.uniform(0.6, 0.95)))
        else:
            b.append('  <circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="%.2f"/>\n' % (f(x), f(y), f(rnd.choice((0.7, 1.0, 1.3))), rnd.uniform(0.3, 0.9)))


# ---------------------------------------------------------------------------------------------
def tutorial_world(w, rnd):
    defs = [sky(["#8fcbee", "#c6e5ef", "#fbe8c6"])]
    b = [rect_fill("sky")]
    sun(b, defs, 390, 90, 30, "#fff1cf")
    b.append(cloud(110, 70, 150, "#ffffff", "#d8ecf6", rnd))
    b.append(cloud(300, 130, 100, "#f6fbff", "#d8ecf6", rnd, lumps=4))
    b.append(motifs.kite(60, 150, 0.8, "#ff6b6b", "#ff9e9e", "#ffffff"))
    b.append(motifs.kite(440, 180, 0.6, "#ffd23f", "#ffe58a", "#ffffff"))
    b.append(hills(W, H, 250, 40, 1.1, 0.8, "#bfe3c0"))
    b.append(hills(W, H, 285, 35, 1.5, 2.4, "#8fd19e"))
    b.append(motifs.flag(410, 280, 110, "#ffffff", w["accent"]))
    b.append(motifs.hoop(70, 300, 24, "#ff6b6b", "#fff4e0"))
    b.append(motifs.slab(250, 120, 90, "#7ff0bd", "#2fb86e", "#15703f"))
    b.append(motifs.slab(360, 200, 70, "#7ff0bd", "#2fb86e", "#15703f"))
    b.append(hills(W, H, 318, 22, 0.8, 4.4, "#6cc784"))
    b.append(motifs.fence(-10, W + 10, 322, "#fff4e0", "#e8d2ad", gap=30, h=30))
    b.append(motifs.trampoline(220, 352, 130, "#4f86c6", "#1b2a49", "#1b2a49"))
    for x, s in ((340, 0.9), (372, 0.75), (440, 0.85)):
        b.append(motifs.cone(x, 352, s, "#ff9f1c", "#ffffff"))
    b.append('  <ellipse cx="220" cy="300" rx="20" ry="3" fill="#1b2a49" opacity="0.15"/>\n')
    b.append(hero(226, 232, 0.95, tilt=-8))
    for dx, dy in ((-34, -60), (30, -70), (-20, -95)):
        b.append(sparkle(226 + dx, 232 + dy, 6, "#ffd23f", 0.9))
    return defs, b


def world1(w, rnd):
    defs = [sky(["#8ab8e8", "#c9d6f0", "#ffe8c8"])]
    b = [rect_fill("sky")]
    sun(b, defs, 100, 80, 28, "#fff1cf")
    b.append(cloud(330, 60, 170, "#ffffff", "#dde6f6", rnd))
    b.append(cloud(60, 150, 110, "#f8f6ff", "#dcd8f0", rnd, lumps=4))
    for x, y, s in ((250, 100, 6), (268, 90, 4.5), (284, 104, 5)):
        b.append(bird(x, y, s, "#2f5f9e", 0.6))
    b.append(hills(W, H, 220, 45, 1.0, 0.4, "#b7d8c4"))
    # a windmill on the far hill
    x, y = 370, 196
    b.append(motifs.polygon([(x - 14, y + 10), (x + 14, y + 10), (x + 8, y - 50), (x - 8, y - 50)], "#fff4e0"))
    b.append(motifs.polygon([(x - 10, y - 50), (x + 10, y - 50), (x, y - 64)], "#ff6b6b"))
    b.append('  <rect x="%d" y="%d" width="8" height="12" rx="4" fill="#a0643a"/>\n' % (x - 4, y - 2))
    b.append('  <g transform="translate(%d %d) rotate(20)">\n' % (x, y - 48))
    for a in (0, 90, 180, 270):
        b.append('    <g transform="rotate(%d)"><rect x="-3" y="-46" width="6" height="44" fill="#e8d2ad"/><rect x="3" y="-44" width="12" height="34" fill="#ffffff"/></g>\n' % a)
    b.append("  </g>\n")
    b.append('  <circle cx="%d" cy="%d" r="4" fill="#a0643a"/>\n' % (x, y - 48))
    b.append(hills(W, H, 268, 50, 1.4, 2.2, "#8fc9a6"))
    for tx, ty, r in ((60, 240, 22), (110, 252, 16), (430, 262, 18)):
        b.append(motifs.round_tree(tx, ty, r, "#4fa577", "#7fcc9f", "#8a5a3a"))
    b.append(hills(W, H, 322, 40, 0.9, 4.0, "#6db98c"))
    flowers(b, rnd, 22, 300, 352, ("#ffffff", "#ff9ec9", "#ffd23f", "#b89cff"))
    b.append(hero(250, 318, 0.9))
    return defs, b


def world2(w, rnd):
    defs = [sky(["#8ccfc4", "#c9e8d0", "#f6ecb0"])]
    b = [rect_fill("sky")]
    sun(b, defs, 240, 110, 26, "#fffbe0")
    b.append(cloud(90, 60, 140, "#f4fbf4", "#cfe8dc", rnd))
    b.append(cloud(390, 50, 120, "#f4fbf4", "#cfe8dc", rnd, lumps=4))
    for base, hmin, hmax, col, shade, step in ((200, 60, 90, "#7dbfa6", None, 20), (236, 80, 110, "#4f9a7e", "#3a7f68", 28)):
        x = -10
        while x < W + 20:
            b.append(motifs.pine(x, base + rnd.uniform(-5, 5), rnd.uniform(hmin, hmax), col, shade))
            x += step * rnd.uniform(0.8, 1.3)
    # the lake and the forest mirrored in it
    b.append('  <rect x="0" y="234" width="%d" height="130" fill="#5fb8c8"/>\n' % W)
    x = -10
    while x < W + 20:
        h = rnd.uniform(40, 60)
        b.append(motifs.polygon([(x, 234 + h), (x + h * 0.23, 234), (x - h * 0.23, 234)], "#4f9aa8"))
        x += 28 * rnd.uniform(0.8, 1.3)
    for y, op in ((262, 0.6), (280, 0.45), (298, 0.35)):
        b.append(motifs.waves(-10, W + 10, y, "#dcf6ff", op, amp=2, length=30, width=2))
    b.append(band(ridge(-20, W + 20, 318, 20, 0.7, 1.3), H + 5, "#6cb870"))
    for tx, h in ((30, 150), (440, 170), (470, 120)):
        b.append(motifs.pine(tx, 362, h, "#2f7a5e", "#1f5a4a"))
    for mx, my, s in ((120, 340, 1.0), (140, 346, 0.7), (380, 336, 0.9)):
        b.append('  <rect x="%s" y="%s" width="%s" height="%s" rx="2" fill="#fff4e0"/>\n' % (f(mx - 3 * s), f(my - 10 * s), f(6 * s), f(12 * s)))
        b.append('  <path d="M%s %s A%s %s 0 0 1 %s %s Z" fill="#ff6b6b"/>\n' % (f(mx - 11 * s), f(my - 9 * s), f(11 * s), f(9 * s), f(mx + 11 * s), f(my - 9 * s)))
        b.append('  <circle cx="%s" cy="%s" r="%s" fill="#ffffff"/>\n' % (f(mx - 3 * s), f(my - 13 * s), f(2 * s)))
    b.append(hero(240, 336, 0.85, flip=True))
    for i in range(10):
        b.append(motifs.leaf(rnd.uniform(0, W), rnd.uniform(130, 230), 0.8, rnd.randint(0, 359), rnd.choice(("#a8d860", "#ffb54d")), "#3d7f4e"))
    return defs, b


def world3(w, rnd):
    defs = [sky(["#7ec0e6", "#d6dcd0", "#ffd09a"])]
    b = [rect_fill("sky")]
    sun(b, defs, 380, 120, 34, "#fff6d8")
    b.append(motifs.balloon(90, 70, 1.0, "#ff6b6b", "#ffd23f"))
    b.append(motifs.balloon(190, 110, 0.6, "#8e5cf7", "#ff9ec9"))
    b.append(hills(W, H, 220, 20, 0.7, 1.2, "#f6d6a8"))
    b.append(motifs.pyramid(330, 222, 170, "#f0c48a", "#d9a066"))
    b.append(motifs.pyramid(430, 226, 100, "#ecbc80", "#d29a62"))
    b.append(motifs.pyramid(250, 226, 70, "#f0c48a", "#d9a066"))
    b.append(hills(W, H, 268, 36, 1.0, 3.0, "#f0c080"))
    # a palm by a small oasis
    b.append('  <ellipse cx="90" cy="262" rx="60" ry="10" fill="#5fb8c8"/>\n')
    b.append('  <path d="M70 258 Q64 220 80 186" fill="none" stroke="#a0643a" stroke-width="7" stroke-linecap="round"/>\n')
    for a in (-150, -110, -60, -20, 20):
        b.append('  <g transform="translate(80 186) rotate(%d)"><path d="M0 0 Q22 -12 44 4 Q22 -2 0 0 Z" fill="#4f9a5e"/></g>\n' % a)
    b.append(motifs.cactus(420, 300, 80, "#5fa86a", "#3d7f4e"))
    b.append(hills(W, H, 330, 30, 0.6, 5.1, "#e4a862"))
    b.append(motifs.cactus(40, 352, 56, "#4f9a5e", "#2f7a4e"))
    b.append(hero(250, 322, 0.9))
    b.append('  <ellipse cx="250" cy="322" rx="24" ry="4" fill="#8a4a2a" opacity="0.25"/>\n')
    return defs, b


def world4(w, rnd):
    defs = [sky(["#5aa8e6", "#a6d8ee", "#fff0d4"])]
    b = [rect_fill("sky")]
    sun(b, defs, 110, 150, 26, "#fffaf0")
    b.append(cloud(340, 60, 170, "#ffffff", "#d6ebf8", rnd))
    b.append(cloud(80, 50, 100, "#ffffff", "#d6ebf8", rnd, lumps=4))
    for x, y, s in ((220, 110, 9), (244, 96, 7), (262, 116, 8)):
        b.append(bird(x, y, s, "#ffffff", 0.95))
    b.append('  <rect x="0" y="190" width="%d" height="180" fill="#3a94d8"/>\n' % W)
    b.append('  <rect x="0" y="190" width="%d" height="10" fill="#6cb8e8"/>\n' % W)
    b.append('  <rect x="60" y="196" width="100" height="4" rx="2" fill="#fffaf0" opacity="0.7"/>\n')
    for y, op in ((214, 0.5), (234, 0.4), (256, 0.35)):
        b.append(motifs.waves(-10 + (y % 20), W + 10, y, "#dcf6ff", op, amp=3, length=36, width=2.5))
    b.append(motifs.sailboat(200, 214, 0.8, "#ff6b6b", "#ffffff", "#fff4e0"))
    b.append('  <path d="M330 262 Q350 226 380 230 Q420 222 470 250 L480 270 L330 270 Z" fill="#6a7a8e"/>\n')
    b.append(motifs.lighthouse(410, 244, 150, "#ffffff", "#ff6b6b", "#ffd23f", "#56667a"))
    b.append(band(ridge(-20, W + 20, 290, 26, 0.5, 1.0), H + 5, "#f6dca8"))
    b.append(motifs.waves(-20, W + 20, 287, "#ffffff", 0.85, amp=3, length=28, width=3))
    # a beach umbrella, a towel and a sandcastle
    b.append('  <path d="M120 356 L132 262" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>\n')
    b.append('  <path d="M82 274 Q130 220 186 258 Z" fill="#ff6b6b"/>\n')
    b.append('  <path d="M120 246 Q134 244 150 250 L134 266 Z" fill="#ffffff"/>\n')
    b.append('  <rect x="150" y="330" width="70" height="18" rx="4" fill="#2ec4d6"/>\n<rect x="150" y="336" width="70" height="5" fill="#ffffff"/>\n')
    b.append('  <rect x="380" y="316" width="44" height="26" fill="#e8c88a"/>\n<rect x="390" y="300" width="24" height="16" fill="#e8c88a"/>\n')
    b.append('  <path d="M402 300 L402 284 L414 289 L402 294" fill="#ff6b6b" stroke="#a0643a" stroke-width="1.5"/>\n')
    b.append(hero(290, 340, 0.85, flip=True))
    return defs, b


def world5(w, rnd):
    defs = [sky(["#8ab8ea", "#cadcf2", "#f6f2f4"])]
    b = [rect_fill("sky")]
    sun(b, defs, 400, 70, 22, "#ffffff")
    for x, pw, ph in ((80, 260, 190), (250, 320, 250), (420, 260, 200)):
        b.append(motifs.peak(x, 250, pw, ph, "#8ea8d0", "#6f8abc", "#f4f8ff"))
    b.append(hills(W, H, 262, 30, 1.2, 1.7, "#e4eefa"))
    for x, y, h in ((40, 270, 60), (70, 276, 46), (440, 278, 64), (466, 282, 44)):
        b.append(motifs.pine(x, y, h, "#3f7a78", "#2f5a6e", snow="#ffffff"))
    # a log cabin, its window lit and its chimney smoking
    cx, cy = 320, 300
    b.append('  <rect x="%d" y="%d" width="90" height="52" fill="#a0643a"/>\n' % (cx - 45, cy - 50))
    for k in range(4):
        b.append('  <rect x="%d" y="%d" width="90" height="3" fill="#7a4a2a" opacity="0.6"/>\n' % (cx - 45, cy - 42 + k * 12))
    b.append('  <rect x="%d" y="%d" width="12" height="26" fill="#7a4a2a"/>\n' % (cx + 20, cy - 88))
    b.append(motifs.polygon([(cx - 56, cy - 48), (cx + 56, cy - 48), (cx, cy - 92)], "#7a4a2a"))
    b.append(motifs.polygon([(cx - 60, cy - 46), (cx - 20, cy - 70), (cx, cy - 96), (cx + 20, cy - 70), (cx + 60, cy - 46), (cx, cy - 84)], "#ffffff"))
    b.append('  <rect x="%d" y="%d" width="22" height="18" fill="#ffd23f"/>\n' % (cx - 32, cy - 34))
    b.append('  <rect x="%d" y="%d" width="18" height="30" fill="#5a3a22"/>\n' % (cx + 10, cy - 28))
    for k, (dx, dy, r) in enumerate(((26, -102, 8), (34, -118, 10), (28, -138, 12))):
        b.append('  <circle cx="%d" cy="%d" r="%d" fill="#ffffff" opacity="%.2f"/>\n' % (cx + dx, cy + dy, r, 0.8 - k * 0.2))
    b.append(hills(W, H, 330, 26, 0.8, 3.4, "#f6faff"))
    b.append(hero(150, 338, 0.85))
    for i in range(34):
        b.append(motifs.snowflake(rnd.uniform(0, W), rnd.uniform(0, 330), rnd.uniform(2.5, 5.5), "#ffffff", "%.2f" % rnd.uniform(0.6, 0.95)))
    return defs, b


def world6(w, rnd):
    defs = [sky(["#3a2a4e", "#7a4a66", "#e08060"]),
            radial("lava", 240, 120, 220, [(0, "#ffb050", 0.6), (0.5, "#ff5a36", 0.25), (1, "#ff5a36", 0)])]
    b = [rect_fill("sky"), '  <circle cx="240" cy="120" r="220" fill="url(#lava)"/>\n']
    for x, y, cw in ((240, 40, 220), (150, 70, 160), (340, 60, 180)):
        b.append(cloud(x, y, cw, "#5a3e52", "#402a3c", rnd))
    b.append(motifs.volcano(240, 280, 360, 190, "#4a2e3a", "#351f2a", "#ff7a3a", "#ffd23f"))
    # the eruption: a fountain of lava drops
    for i in range(18):
        a = math.radians(rnd.uniform(-150, -30))
        d = rnd.uniform(20, 80)
        x, y = 240 + math.cos(a) * d, 90 + math.sin(a) * d * 0.9
        b.append('  <circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(x), f(y), f(rnd.uniform(2.5, 6)), rnd.choice(("#ffd23f", "#ff9f1c", "#ff5a36"))))
    b.append('  <path d="M222 94 Q240 40 258 94 Z" fill="#ff9f1c"/>\n<path d="M232 94 Q240 62 248 94 Z" fill="#ffd23f"/>\n')
    b.append(hills(W, H, 300, 36, 1.3, 2.0, "#3a2230"))
    b.append(band(ridge(-20, W + 20, 336, 20, 1.6, 4.2), H + 5, "#2a1622"))
    b.append('  <path d="M0 350 Q60 332 120 346 Q200 360 260 340 Q330 322 400 344 Q440 354 480 340" fill="none" stroke="#ff7a3a" stroke-width="6" stroke-linecap="round"/>\n')
    b.append('  <path d="M0 350 Q60 332 120 346 Q200 360 260 340 Q330 322 400 344 Q440 354 480 340" fill="none" stroke="#ffd23f" stroke-width="2" stroke-linecap="round"/>\n')
    b.append('  <path d="M60 330 L80 300 L120 296 L140 330 Z" fill="#4a2e3a"/>\n')
    b.append(hero(100, 300, 0.7))
    for i in range(30):
        x, y = rnd.uniform(0, W), rnd.uniform(120, 320)
        b.append('  <circle cx="%s" cy="%s" r="%s" fill="#ffd23f" opacity="%.2f"/>\n' % (f(x), f(y), f(rnd.uniform(1, 2.4)), rnd.uniform(0.5, 0.95)))
    return defs, b


def world7(w, rnd):
    defs = [sky(["#141a44", "#3a3a7e", "#c8688a"])]
    b = [rect_fill("sky")]
    stars(b, rnd, 60, 170)
    b.append('  <circle cx="380" cy="70" r="30" fill="%s"/>\n' % w["moon"])
    b.append('  <circle cx="370" cy="62" r="5" fill="#e8dcc0"/>\n<circle cx="392" cy="80" r="4" fill="#e8dcc0"/>\n')
    b.append(motifs.plane(140, 60, 0.7, "#e6deff", "#b8b0e0", trail="#ffffff"))
    x = -10
    while x < W:
        bw = rnd.uniform(34, 60)
        b.append(motifs.building(x, 290, bw, rnd.uniform(70, 150), "#3e3670", "#7a6aa8", rnd, lit_share=0.25))
        x += bw + rnd.uniform(-4, 6)
    # a tall tower with a light on top
    b.append(motifs.polygon([(300, 290), (330, 290), (322, 90), (308, 90)], "#2e2860"))
    b.append('  <rect x="312" y="60" width="6" height="30" fill="#2e2860"/>\n<circle cx="315" cy="58" r="4" fill="#ff6b6b"/>\n<circle cx="315" cy="58" r="10" fill="#ff6b6b" opacity="0.3"/>\n')
    x = -20
    while x < W:
        bw = rnd.uniform(50, 84)
        b.append(motifs.building(x, 340, bw, rnd.uniform(70, 150), "#201a48", "#ffd23f", rnd, dark="#0a0e2a", roof=rnd.choice((None, "step", "antenna"))))
        x += bw + rnd.uniform(2, 10)
    # the rooftop the hero stands on
    b.append('  <rect x="150" y="310" width="180" height="60" fill="#141036"/>\n<rect x="146" y="304" width="188" height="8" rx="2" fill="#2e2860"/>\n')
    b.append('  <rect x="290" y="270" width="26" height="34" fill="#2e2860"/>\n<ellipse cx="303" cy="270" rx="16" ry="6" fill="#3e3670"/>\n')
    for x in range(20, W, 100):
        b.append('  <circle cx="%d" cy="352" r="10" fill="#ffe8b0" opacity="0.3"/>\n<circle cx="%d" cy="352" r="4" fill="#ffe8b0"/>\n' % (x, x))
    b.append(hero(220, 304, 0.85))
    return defs, b


def world8(w, rnd):
    defs = [sky(["#080818", "#1a1640", "#3a2e6a"]),
            radial("neb", 120, 90, 160, [(0, "#b89cff", 0.35), (1, "#b89cff", 0)]),
            radial("ringed", 360, 90, 70, [(0, "#fff0b0", 1), (0.55, "#ffb050", 1), (1, "#a04a2a", 1)])]
    b = [rect_fill("sky"), '  <circle cx="120" cy="90" r="160" fill="url(#neb)"/>\n']
    stars(b, rnd, 120, 260)
    b.append(motifs.planet_disc(360, 90, 44, "ringed", band_col="#a04a2a", ring=w["ring"]))
    b.append(motifs.earth(90, 70, 30))
    b.append(motifs.comet(220, 40, 90, -20, "#ffffff", "#b89cff"))
    b.append(hills(W, H, 270, 30, 1.0, 1.5, "#5a5478"))
    b.append(hills(W, H, 300, 30, 1.2, 3.3, "#8a84a8"))
    for x, y, r in ((60, 330, 34), (420, 340, 26), (300, 352, 18), (170, 316, 12)):
        b.append(motifs.crater(x, y, r, "#8a84a8", "#5e5880", "#a6a0c4"))
    b.append('  <path d="M340 300 A40 40 0 0 1 420 300 Z" fill="#e6deff"/>\n<rect x="334" y="298" width="92" height="8" rx="4" fill="#b89cff"/>\n')
    b.append('  <path d="M356 284 A22 22 0 0 1 384 270" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.7"/>\n')
    b.append(motifs.flag(440, 306, 56, "#e6deff", w["accent"]))
    # the hero floating in low gravity, a little dust under it
    b.append('  <ellipse cx="210" cy="318" rx="22" ry="4" fill="#1b2a49" opacity="0.25"/>\n')
    b.append(hero(210, 262, 0.85, tilt=12))
    for dx in (-26, -14, 18, 30):
        b.append('  <circle cx="%d" cy="%d" r="3" fill="#a6a0c4" opacity="0.7"/>\n' % (210 + dx, 312 - abs(dx) // 3))
    return defs, b


def hills(w, h, y, amp, waves, phase, fill):
    return motifs.hills(w, h, y, amp, waves, phase, fill)


RECIPES = {"TutorialWorld": tutorial_world, "World1": world1, "World2": world2, "World3": world3, "World4": world4,
           "World5": world5, "World6": world6, "World7": world7, "World8": world8}


def photo(scene):
    world = BY_SCENE[scene]
    defs, body = RECIPES[scene](world, random.Random(world["seed"] * 100 + 50))
    return document(W, H, defs, body)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets", "Photos")
    os.makedirs(out, exist_ok=True)
    for scene in RECIPES:
        with open(os.path.join(out, scene + ".svg"), "w") as fh:
            fh.write(photo(scene))


if __name__ == "__main__":
    main()
