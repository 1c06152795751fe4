#!/usr/bin/env python3
"""Writes the story and album art: the locked album page, the photo frame, the album and its
pages, the new-page icon, the radio and its message panel, the history page, the best-score card
and the tutorial's hint pictures.

    python3 tools/art/ui.py            # into assets/
    python3 tools/art/ui.py OUT_DIR

Same look as the rest of the interface (assets/Ui/Panel.svg): cream cards with an ink edge and a
soft shadow, glossy coloured parts, the hero and the game's own sprites in the hints (read from
assets/ and drawn in place). Deterministic, standard library only, and only what the game's SVG
rasteriser draws; the holes in frames are even-odd paths, not clip paths.
"""
import math
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
sys.path.insert(0, HERE)
import motifs  # noqa: E402
from svgkit import document, f, linear, polygon, radial, sparkle  # noqa: E402

INK = "#1b2a49"
CREAM = ("#fffaf0", "#fff4e0", "#f6e3c4")
EDGE = "#e8d2ad"
GOLD, GOLD_EDGE = "#ffd23f", "#c99400"

_embeds = [0]


def embed(path, x, y, s, rotate=0, centre=True):
    """The sprite at assets/`path`.svg drawn at (x, y) (its centre, or its top left), s times its size."""
    src = open(os.path.join(ASSETS, path + ".svg")).read()
    head = src[src.index("<svg"):src.index(">", src.index("<svg"))]
    w = float(re.search(r'width="([\d.]+)"', head).group(1))
    h = float(re.search(r'height="([\d.]+)"', head).group(1))
    inner = src[src.index(">", src.index("<svg")) + 1:src.rindex("</svg>")]
    inner = re.sub(r"<!--.*?-->\n?", "", inner)
    _embeds[0] += 1
    p = "e%d" % _embeds[0]
    for gid in re.findall(r'id="([^"]+)"', inner):
        inner = inner.replace('id="%s"' % gid, 'id="%s%s"' % (p, gid)).replace("url(#%s)" % gid, "url(#%s%s)" % (p, gid))
    ox, oy = (w / 2, h / 2) if centre else (0, 0)
    return '  <g transform="translate(%s %s) rotate(%s) scale(%s) translate(%s %s)">\n%s  </g>\n' % (
        f(x), f(y), f(rotate), "%.3g" % s, f(-ox), f(-oy), inner)


def card(x, y, w, h, r, gid, stroke=INK, width=5, shadow=True):
    out = []
    if shadow:
        out.append('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" opacity="0.12"/>\n' % (f(x + 8), f(y + 12), f(w), f(h), f(r), INK))
        out.append('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" opacity="0.16"/>\n' % (f(x + 4), f(y + 8), f(w), f(h), f(r), INK))
    out.append('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="url(#%s)" stroke="%s" stroke-width="%s"/>\n' % (f(x), f(y), f(w), f(h), f(r), gid, stroke, f(width)))
    return "".join(out)


def cream(gid, y0, y1):
    return linear(gid, [(0, CREAM[0], None), (0.6, CREAM[1], None), (1, CREAM[2], None)], y0, y1)


def rounded_rect_path(x, y, w, h, r):
    return ("M%s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z"
            % (f(x + r), f(y), f(x + w - r), f(y), f(x + w), f(y), f(x + w), f(y + r), f(x + w), f(y + h - r), f(x + w), f(y + h),
               f(x + w - r), f(y + h), f(x + r), f(y + h), f(x), f(y + h), f(x), f(y + h - r), f(x), f(y + r), f(x), f(y), f(x + r), f(y)))


def star(x, y, r, fill, stroke=None, points=5, inner=0.45):
    pts = []
    for k in range(points * 2):
        a = -math.pi / 2 + math.pi * k / points
        rr = r if k % 2 == 0 else r * inner
        pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr))
    extra = "" if not stroke else ' stroke="%s" stroke-width="2" stroke-linejoin="round"' % stroke
    return polygon(pts, fill, extra)


def padlock(x, y, s):
    """A golden padlock centred on (x, y)."""
    return ('  <path d="M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s" fill="none" stroke="#8a94b0" stroke-width="%s" stroke-linecap="round"/>\n'
            % (f(x - 24 * s), f(y), f(x - 24 * s), f(y - 22 * s), f(24 * s), f(24 * s), f(x + 24 * s), f(y - 22 * s), f(x + 24 * s), f(y), f(11 * s))
            + '  <path d="M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s" fill="none" stroke="#d8dff0" stroke-width="%s" stroke-linecap="round"/>\n'
            % (f(x - 24 * s), f(y), f(x - 24 * s), f(y - 22 * s), f(24 * s), f(24 * s), f(x + 24 * s), f(y - 22 * s), f(x + 24 * s), f(y), f(4 * s))
            + '  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="%s"/>\n'
            % (f(x - 40 * s), f(y - 6 * s), f(80 * s), f(64 * s), f(12 * s), GOLD, GOLD_EDGE, f(4 * s))
            + '  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#fff4b0" opacity="0.7"/>\n' % (f(x - 32 * s), f(y), f(64 * s), f(10 * s), f(5 * s))
            + '  <circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(x), f(y + 20 * s), f(8 * s), INK)
            + '  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (f(x - 3.5 * s), f(y + 22 * s), f(7 * s), f(20 * s), f(3 * s), INK))


def question(x, y, s, col, op):
    """A question mark drawn as strokes (the rasteriser draws no text)."""
    return ('  <path d="M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" opacity="%s"/>\n'
            % (f(x - 10 * s), f(y - 14 * s), f(x - 9 * s), f(y - 26 * s), f(x + 2 * s), f(y - 26 * s), f(x + 13 * s), f(y - 25 * s), f(x + 11 * s), f(y - 12 * s),
               f(x + 9 * s), f(y - 4 * s), f(x), f(y + 2 * s), col, f(6 * s), op)
            + '  <circle cx="%s" cy="%s" r="%s" fill="%s" opacity="%s"/>\n' % (f(x), f(y + 14 * s), f(3.8 * s), col, op))


# ---- the album -------------------------------------------------------------------------------
def secret_achievements():
    """A locked album page, the size of a photo: a night that hides the picture, and a padlock."""
    rnd = random.Random(77)
    W, H = 480, 360
    defs = [linear("sky", [(0, "#1b2a49", None), (0.7, "#243b6b", None), (1, "#34528e", None)], 0, H),
            radial("halo", 240, 180, 150, [(0, "#b8f2ff", 0.3), (1, "#b8f2ff", 0)])]
    b = ['  <rect x="0" y="0" width="%d" height="%d" fill="url(#sky)"/>\n' % (W, H)]
    for _ in range(70):
        b.append('  <circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="%.2f"/>\n' % (f(rnd.uniform(0, W)), f(rnd.uniform(0, 250)), f(rnd.choice((0.8, 1.1, 1.5))), rnd.uniform(0.2, 0.7)))
    b.append(motifs.hills(W, H, 270, 40, 1.1, 0.6, "#2b4170"))
    b.append(motifs.hills(W, H, 310, 34, 1.5, 2.4, "#223660"))
    for x, y, s, op in ((80, 110, 1.4, 0.35), (400, 90, 1.1, 0.3), (410, 260, 1.6, 0.25), (70, 270, 1.0, 0.25)):
        b.append(question(x, y, s, "#b8f2ff", op))
    b.append('  <circle cx="240" cy="180" r="150" fill="url(#halo)"/>\n')
    b.append(padlock(240, 190, 1.25))
    for x, y in ((170, 120), (320, 130), (300, 255)):
        b.append(sparkle(x, y, 7, "#fff4e0", 0.85))
    return document(W, H, defs, b)


def photo_frame():
    """A white instant-photo frame; the photo (480 x 360) shows through the hole at (20, 20)."""
    W, H = 520, 450
    defs = [linear("paper", [(0, "#ffffff", None), (1, "#f1ece2", None)], 0, H)]
    hole = rounded_rect_path(20, 20, 480, 360, 4)
    outer = rounded_rect_path(3, 3, 514, 440, 12)
    b = ['  <path d="%s" fill="%s" opacity="0.16" transform="translate(4 6)"/>\n' % (outer, INK)]
    b.append('  <path d="%s %s" fill="url(#paper)" fill-rule="evenodd" stroke="%s" stroke-width="3"/>\n' % (outer, hole, INK))
    b.append('  <path d="%s" fill="none" stroke="%s" stroke-width="2" opacity="0.35"/>\n' % (hole, INK))
    # photo corners and a strip of tape
    for cx, cy, sx, sy in ((20, 20, 1, 1), (500, 20, -1, 1), (20, 380, 1, -1), (500, 380, -1, -1)):
        b.append(polygon([(cx - sx * 4, cy - sy * 4), (cx + sx * 34, cy - sy * 4), (cx - sx * 4, cy + sy * 34)], "#ff9f1c", ' stroke="#c96a00" stroke-width="1.5" stroke-linejoin="round"'))
    b.append('  <g transform="translate(260 8) rotate(-4)">\n    <rect x="-60" y="-14" width="120" height="30" fill="#fff4b0" opacity="0.85"/>\n'
             '    <path d="M-60 -14 L-54 -8 L-60 -2 L-54 4 L-60 10 L-60 16" fill="none" stroke="#e8d2ad" stroke-width="1.5"/>\n  </g>\n')
    for x in (220, 245, 270, 295):
        b.append('  <circle cx="%d" cy="414" r="4" fill="%s"/>\n' % (x + 5, EDGE))
    return document(W, H, defs, b)


def album():
    """The album's open page: a blue linen cover around a cream page, rings along the left."""
    W, H = 500, 660
    defs = [linear("cover", [(0, "#4f86c6", None), (1, "#243b6b", None)], 0, H), cream("page", 30, 640)]
    b = ['  <rect x="10" y="16" width="484" height="640" rx="30" fill="%s" opacity="0.18"/>\n' % INK]
    b.append('  <rect x="4" y="4" width="484" height="640" rx="30" fill="url(#cover)" stroke="%s" stroke-width="5"/>\n' % INK)
    for k in range(0, 640, 14):
        b.append('  <rect x="14" y="%d" width="464" height="2" fill="#ffffff" opacity="0.05"/>\n' % (10 + k))
    b.append('  <rect x="40" y="28" width="428" height="592" rx="18" fill="url(#page)" stroke="%s" stroke-width="3"/>\n' % INK)
    b.append('  <rect x="52" y="40" width="404" height="568" rx="12" fill="none" stroke="%s" stroke-width="2.5"/>\n' % EDGE)
    b.append('  <rect x="40" y="28" width="30" height="592" rx="10" fill="%s" opacity="0.08"/>\n' % INK)
    for y in range(70, 620, 62):
        b.append('  <rect x="18" y="%d" width="44" height="14" rx="7" fill="#c8d2e6" stroke="%s" stroke-width="2.5"/>\n' % (y, INK))
        b.append('  <rect x="22" y="%d" width="22" height="4" rx="2" fill="#ffffff" opacity="0.8"/>\n' % (y + 3))
    b.append(star(254, 584, 12, GOLD, GOLD_EDGE))
    b.append(star(214, 588, 7, GOLD, GOLD_EDGE))
    b.append(star(294, 588, 7, GOLD, GOLD_EDGE))
    return document(W, H, defs, b)


def album_page():
    """One leaf of the album, turned over by the page-turn animation."""
    W, H = 220, 600
    defs = [linear("leaf", [(0, "#e6d3b0", None), (0.12, "#fff4e0", None), (0.85, "#fffaf0", None), (1, "#f1e2c6", None)], 0, W, x1=0, x2=W)]
    defs[0] = defs[0].replace('y1="0" x2="0" y2="220"', 'y1="0" x2="220" y2="0"')
    b = ['  <rect x="2" y="2" width="216" height="596" rx="10" fill="url(#leaf)" stroke="%s" stroke-width="3"/>\n' % INK]
    b.append('  <rect x="14" y="14" width="192" height="572" rx="8" fill="none" stroke="%s" stroke-width="2"/>\n' % EDGE)
    return document(W, H, defs, b)


def icon_new_page():
    """A fresh story page with a star badge: a new history page is waiting."""
    W, H = 96, 96
    defs = [cream("pg", 8, 88)]
    b = ['  <path d="M20 10 L58 10 L76 28 L76 86 L20 86 Z" fill="%s" opacity="0.2" transform="translate(3 4)"/>\n' % INK,
         '  <path d="M20 10 L58 10 L76 28 L76 86 L20 86 Z" fill="url(#pg)" stroke="%s" stroke-width="4" stroke-linejoin="round"/>\n' % INK,
         '  <path d="M58 10 L58 28 L76 28" fill="#e8d2ad" stroke="%s" stroke-width="4" stroke-linejoin="round"/>\n' % INK]
    for y, w in ((40, 40), (52, 44), (64, 32)):
        b.append('  <rect x="29" y="%d" width="%d" height="5" rx="2.5" fill="%s"/>\n' % (y, w, "#c9b48e"))
    b.append('  <circle cx="72" cy="72" r="18" fill="#ff6b6b" stroke="%s" stroke-width="3.5"/>\n' % INK)
    b.append(star(72, 72, 10, "#ffffff"))
    b.append('  <path d="M62 62 Q66 58 71 58" stroke="#ffffff" stroke-width="2.5" stroke-linecap="round" fill="none" opacity="0.6"/>\n')
    return document(W, H, defs, b)


# ---- radio and story -------------------------------------------------------------------------
def radio_body(x, y, s):
    """A hand radio with its antenna, centred on (x, y)."""
    return ('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (f(x + 10 * s), f(y - 52 * s), f(6 * s), f(30 * s), f(3 * s), INK)
            + '  <circle cx="%s" cy="%s" r="%s" fill="#ff6b6b" stroke="%s" stroke-width="%s"/>\n' % (f(x + 13 * s), f(y - 54 * s), f(5 * s), INK, f(2 * s))
            + '  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ff9f1c" stroke="%s" stroke-width="%s"/>\n' % (f(x - 22 * s), f(y - 26 * s), f(44 * s), f(64 * s), f(10 * s), INK, f(3.5 * s))
            + '  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ffc46b" opacity="0.8"/>\n' % (f(x - 17 * s), f(y - 22 * s), f(8 * s), f(54 * s), f(4 * s))
            + '  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#b8f2ff" stroke="%s" stroke-width="%s"/>\n' % (f(x - 14 * s), f(y - 18 * s), f(28 * s), f(16 * s), f(3 * s), INK, f(2.5 * s))
            + "".join('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" opacity="0.7"/>\n' % (f(x - 12 * s), f(y + (6 + 6 * k) * s), f(24 * s), f(3 * s), f(1.5 * s), INK) for k in range(4)))


def radio_icon():
    W, H = 120, 120
    b = ['  <ellipse cx="52" cy="114" rx="28" ry="5" fill="%s" opacity="0.2"/>\n' % INK, radio_body(50, 78, 1.1)]
    tip = (50 + 13 * 1.1, 78 - 54 * 1.1)
    for r, op in ((13, 0.95), (23, 0.7), (33, 0.45)):
        p0 = (tip[0] + r * math.cos(math.radians(-35)), tip[1] + r * math.sin(math.radians(-35)))
        p1 = (tip[0] + r * math.cos(math.radians(45)), tip[1] + r * math.sin(math.radians(45)))
        for col, wd in (("#ffffff", 6), ("#4f86c6", 3)):
            b.append('  <path d="M%s %s A%s %s 0 0 1 %s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" opacity="%s"/>\n'
                     % (f(p0[0]), f(p0[1]), f(r), f(r), f(p1[0]), f(p1[1]), col, wd, op))
    return document(W, H, [], b)


def radio_panel():
    """The radio message's panel: a cream card for the message, a blue band with the radio at its top."""
    W, H = 480, 300
    defs = [cream("card", 40, 290), linear("band", [(0, "#79a9de", None), (1, "#4f86c6", None)], 8, 64)]
    b = [card(6, 10, 460, 280, 30, "card")]
    b.append('  <path d="M6 40 Q6 10 36 10 L436 10 Q466 10 466 40 L466 64 L6 64 Z" fill="url(#band)" stroke="%s" stroke-width="5" stroke-linejoin="round"/>\n' % INK)
    b.append('  <path d="M40 18 L300 18" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.6"/>\n')
    b.append('  <rect x="18" y="76" width="436" height="200" rx="20" fill="none" stroke="%s" stroke-width="2.5"/>\n' % EDGE)
    b.append('  <circle cx="56" cy="48" r="34" fill="#fff4e0" stroke="%s" stroke-width="4"/>\n' % INK)
    b.append(radio_body(54, 58, 0.62))
    for k, op in enumerate((0.9, 0.6, 0.35)):
        b.append('  <rect x="%d" y="%d" width="8" height="%d" rx="4" fill="#ffffff" opacity="%s"/>\n' % (400 + k * 16, 46 - k * 8, 10 + k * 8, op))
    b.append('  <circle cx="376" cy="37" r="6" fill="#3ddc97" stroke="%s" stroke-width="2.5"/>\n' % INK)
    b.append('  <circle cx="226" cy="272" r="4" fill="%s"/>\n  <circle cx="246" cy="272" r="4" fill="%s"/>\n  <circle cx="266" cy="272" r="4" fill="%s"/>\n' % (EDGE, EDGE, EDGE))
    return document(W, H, defs, b)


def history_page():
    """A page of the travel diary: parchment with ruled lines, a ribbon and corner flourishes."""
    W, H = 460, 600
    defs = [linear("parch", [(0, "#fff8e6", None), (0.5, "#fbecd0", None), (1, "#f1d9b0", None)], 0, H)]
    b = [card(6, 6, 440, 580, 22, "parch", width=4)]
    b.append('  <rect x="22" y="22" width="408" height="548" rx="14" fill="none" stroke="#d9bf8e" stroke-width="2.5"/>\n')
    for y in range(140, 540, 40):
        b.append('  <rect x="44" y="%d" width="364" height="2" fill="#e2c9a0" opacity="0.8"/>\n' % y)
    for cx, cy, sx, sy in ((34, 34, 1, 1), (418, 34, -1, 1), (34, 558, 1, -1), (418, 558, -1, -1)):
        b.append('  <path d="M%s %s Q%s %s %s %s M%s %s Q%s %s %s %s" fill="none" stroke="#c99a5a" stroke-width="3" stroke-linecap="round"/>\n'
                 % (f(cx), f(cy + sy * 40), f(cx), f(cy), f(cx + sx * 40), f(cy), f(cx + sx * 8), f(cy + sy * 22), f(cx + sx * 8), f(cy + sy * 8), f(cx + sx * 22), f(cy + sy * 8)))
        b.append('  <circle cx="%s" cy="%s" r="3.5" fill="#c99a5a"/>\n' % (f(cx + sx * 14), f(cy + sy * 14)))
    b.append('  <path d="M360 0 L396 0 L396 86 L378 72 L360 86 Z" fill="#ff6b6b" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % INK)
    b.append('  <path d="M368 4 L368 70" stroke="#ffb0b0" stroke-width="3" stroke-linecap="round"/>\n')
    b.append(star(226, 96, 10, GOLD, GOLD_EDGE))
    b.append('  <rect x="120" y="94" width="70" height="4" rx="2" fill="#d9bf8e"/>\n  <rect x="262" y="94" width="70" height="4" rx="2" fill="#d9bf8e"/>\n')
    return document(W, H, defs, b)


def best_score_card():
    """A world's best-score card: the world's photo goes in the slot on the left, the score on the right."""
    W, H = 460, 170
    defs = [cream("card", 8, 160), linear("slot", [(0, "#c8d2e6", None), (1, "#a8b4d0", None)], 18, 150)]
    b = [card(6, 6, 440, 152, 24, "card", width=4)]
    b.append('  <rect x="18" y="18" width="172" height="129" rx="10" fill="url(#slot)" stroke="%s" stroke-width="3"/>\n' % INK)
    b.append(motifs.hills(172, 129, 110, 16, 1.0, 1.0, "#8fa0c4").replace("-20", "22").replace("M22", "M22") if False else "")
    b.append('  <path d="M22 120 Q60 96 100 114 Q140 130 186 104 L186 143 L22 143 Z" fill="#8fa0c4"/>\n')
    b.append('  <circle cx="150" cy="52" r="12" fill="#fff4e0" opacity="0.8"/>\n')
    b.append('  <rect x="206" y="106" width="222" height="34" rx="17" fill="#f6e3c4" stroke="%s" stroke-width="2.5"/>\n' % EDGE)
    return document(W, H, defs, b)


def trophy():
    """A little trophy, shown on a best-score card once the world has a best score."""
    b = []
    b.append('  <path d="M14 6 L50 6 L48 28 Q46 42 32 44 Q18 42 16 28 Z" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % (GOLD, GOLD_EDGE))
    b.append('  <path d="M14 12 Q4 12 6 22 Q8 30 18 32 M50 12 Q60 12 58 22 Q56 30 46 32" fill="none" stroke="%s" stroke-width="3"/>\n' % GOLD_EDGE)
    b.append('  <rect x="28" y="44" width="8" height="10" fill="%s"/>\n  <rect x="20" y="54" width="24" height="8" rx="3" fill="%s" stroke="%s" stroke-width="2"/>\n' % (GOLD_EDGE, GOLD, GOLD_EDGE))
    b.append('  <rect x="20" y="10" width="6" height="18" rx="3" fill="#fff4b0" opacity="0.8"/>\n')
    return document(64, 64, [], b)


# ---- tutorial hints --------------------------------------------------------------------------
def hint_disc(defs, b, top, bottom):
    defs.append(linear("disc", [(0, top, None), (1, bottom, None)], 10, 230))
    b.append('  <circle cx="124" cy="126" r="112" fill="%s" opacity="0.18"/>\n' % INK)
    b.append('  <circle cx="120" cy="120" r="112" fill="url(#disc)" stroke="%s" stroke-width="5"/>\n' % INK)
    b.append('  <path d="M52 52 Q84 22 128 20" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.5"/>\n')


def curved_arrow(cx, cy, r, a0, a1, col, width=7):
    """An arc from angle a0 to a1 (degrees) with an arrow head at a1."""
    p0 = (cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)))
    p1 = (cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)))
    sweep = 1 if a1 > a0 else 0
    t = math.radians(a1)
    d = 1 if a1 > a0 else -1
    tx, ty = -math.sin(t) * d, math.cos(t) * d  # direction of travel at the end
    nx, ny = math.cos(t), math.sin(t)
    head = [(p1[0] + tx * 14, p1[1] + ty * 14), (p1[0] + nx * 10, p1[1] + ny * 10), (p1[0] - nx * 10, p1[1] - ny * 10)]
    return ('  <path d="M%s %s A%s %s 0 0 %d %s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>\n'
            % (f(p0[0]), f(p0[1]), f(r), f(r), sweep, f(p1[0]), f(p1[1]), col, f(width))
            + polygon(head, col, ' stroke="%s" stroke-width="3" stroke-linejoin="round"' % col))


def phone(x, y, s, angle, screen="#79a9de"):
    return ('  <g transform="translate(%s %s) rotate(%d)">\n' % (f(x), f(y), angle)
            + '    <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="%s"/>\n' % (f(-30 * s), f(-52 * s), f(60 * s), f(104 * s), f(12 * s), INK, INK, f(3 * s))
            + '    <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (f(-24 * s), f(-42 * s), f(48 * s), f(80 * s), f(5 * s), screen)
            + '    <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ffffff" opacity="0.5"/>\n' % (f(-8 * s), f(44 * s), f(16 * s), f(4 * s), f(2 * s))
            + "  </g>\n")


def hint_tilt():
    defs, b = [], []
    hint_disc(defs, b, "#a9d0f0", "#79a9de")
    b.append(curved_arrow(120, 150, 92, 200, 240, "#ffffff"))
    b.append(curved_arrow(120, 150, 92, -20, -60, "#ffffff"))
    b.append(phone(120, 150, 1.1, -18))
    b.append(embed("Players/Player", 120, 140, 0.42, rotate=-18))
    b.append(embed("Platforms/Green", 120, 176, 0.32, rotate=-18))
    return document(240, 240, defs, b)


def hint_bounce():
    defs, b = [], []
    hint_disc(defs, b, "#bfe3c0", "#6db98c")
    b.append('  <path d="M60 176 Q96 40 150 120" fill="none" stroke="#ffffff" stroke-width="5" stroke-dasharray="1 12" stroke-linecap="round"/>\n')
    for x, y in ((66, 156), (76, 128), (90, 102), (106, 86), (124, 84), (140, 98)):
        b.append('  <circle cx="%d" cy="%d" r="4" fill="#ffffff"/>\n' % (x, y))
    b.append(embed("Platforms/Green", 70, 190, 0.8))
    b.append(embed("Platforms/Green", 170, 140, 0.8))
    b.append(embed("Players/Player", 155, 95, 0.7))
    for dx in (-18, 0, 18):
        b.append('  <path d="M%d 206 L%d 214" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>\n' % (70 + dx, 70 + dx * 1.3))
    return document(240, 240, defs, b)


def hint_tap():
    defs, b = [], []
    hint_disc(defs, b, "#d6c8f6", "#8e7ad0")
    b.append(embed("Enemies/Blob", 120, 52, 0.5))
    b.append(embed("Effects/Bullet", 120, 98, 1.2))
    b.append('  <path d="M120 112 L120 124" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.6"/>\n')
    for r, op in ((22, 0.9), (34, 0.55), (46, 0.3)):
        b.append('  <circle cx="120" cy="170" r="%d" fill="none" stroke="#ffffff" stroke-width="4" opacity="%s"/>\n' % (r, op))
    # a finger tapping the screen
    b.append('  <path d="M112 232 L112 174 Q112 162 122 162 Q132 162 132 174 L132 196 Q146 192 150 204 L154 232 Z" fill="#ffd2b0" stroke="%s" stroke-width="4" stroke-linejoin="round"/>\n' % INK)
    b.append('  <path d="M116 176 Q116 168 122 168" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.7"/>\n')
    b.append('  <rect x="115" y="166" width="14" height="9" rx="4" fill="#fff0e6" stroke="%s" stroke-width="2"/>\n' % INK)
    return document(240, 240, defs, b)


def hint_pickup():
    defs, b = [], []
    hint_disc(defs, b, "#ffe58a", "#ff9f1c")
    b.append(embed("Pickups/JetPack", 160, 90, 1.3))
    for x, y, r in ((196, 52, 9), (128, 56, 7), (198, 130, 6)):
        b.append(sparkle(x, y, r, "#ffffff", 0.95))
    b.append(embed("Players/Player", 84, 150, 0.95))
    b.append('  <path d="M118 118 L136 104" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>\n')
    b.append(polygon([(142, 98), (128, 100), (138, 112)], "#ffffff"))
    return document(240, 240, defs, b)


def hint_portal():
    defs, b = [], []
    hint_disc(defs, b, "#6a4ab0", "#243b6b")
    rnd = random.Random(5)
    for _ in range(20):
        b.append('  <circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="%.2f"/>\n' % (f(rnd.uniform(40, 200)), f(rnd.uniform(40, 200)), f(rnd.choice((1, 1.4, 2))), rnd.uniform(0.3, 0.8)))
    b.append(embed("Effects/Portal", 132, 104, 1.15))
    b.append(embed("Players/Player", 88, 160, 0.5, rotate=-25))
    b.append(curved_arrow(132, 104, 70, 150, 200, "#ffffff", width=5))
    return document(240, 240, defs, b)


FILES = {
    "Achievements/SecretAchievements": secret_achievements,
    "Ui/PhotoFrame": photo_frame,
    "Ui/Album": album,
    "Ui/AlbumPage": album_page,
    "Ui/IconNewPage": icon_new_page,
    "Ui/Radio": radio_icon,
    "Ui/RadioPanel": radio_panel,
    "Ui/HistoryPage": history_page,
    "Ui/BestScoreCard": best_score_card,
    "Ui/Trophy": trophy,
    "Ui/HintTilt": hint_tilt,
    "Ui/HintBounce": hint_bounce,
    "Ui/HintTap": hint_tap,
    "Ui/HintPickup": hint_pickup,
    "Ui/HintPortal": hint_portal,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else ASSETS
    for name, fn in FILES.items():
        _embeds[0] = 0
        path = os.path.join(out, name + ".svg")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as fh:
            fh.write(fn())


if __name__ == "__main__":
    main()
