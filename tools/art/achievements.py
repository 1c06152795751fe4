#!/usr/bin/env python3
"""Writes the twenty-three achievement pictures, Achievements/<name>: round medals, 200 x 200.

    python3 tools/art/achievements.py            # into assets/
    python3 tools/art/achievements.py OUT_DIR

Each medal is a gold rim round a coloured face with the thing the achievement counts drawn on it,
taken from the game's own sprites (the platform bounced on, the monster, the pick-up), a portal in
the world's own colour for each world's portal, a star for the points and a ticked list for the
quests. The same cream-and-ink look as the interface; deterministic, standard library only, and
only what the game's SVG rasteriser draws.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ui  # noqa: E402
import worlds  # noqa: E402
from svgkit import document, f, linear, mix, radial, sparkle  # noqa: E402

INK = ui.INK
W = H = 200
CX = CY = 100


def medal(face, rim=("#fff1a8", "#ffd23f", "#c99400"), burst=None):
    """The medal's defs and its rim and face; `face` is (light, dark) of the face."""
    defs = [linear("rim", [(0, rim[0], None), (0.5, rim[1], None), (1, rim[2], None)], 8, 192),
            linear("face", [(0, face[0], None), (1, face[1], None)], 26, 174),
            radial("shine", 78, 62, 70, [(0, "#ffffff", 0.45), (1, "#ffffff", 0)])]
    b = ['  <circle cx="%d" cy="%d" r="94" fill="%s" opacity="0.18"/>\n' % (CX + 3, CY + 5, INK),
         '  <circle cx="%d" cy="%d" r="92" fill="url(#rim)" stroke="%s" stroke-width="5"/>\n' % (CX, CY, INK)]
    # The rim's notches, like a coin's edge.
    for k in range(24):
        a = 2 * math.pi * k / 24
        b.append('  <circle cx="%s" cy="%s" r="3.2" fill="%s" opacity="0.55"/>\n'
                 % (f(CX + math.cos(a) * 84), f(CY + math.sin(a) * 84), rim[2]))
    b.append('  <circle cx="%d" cy="%d" r="74" fill="url(#face)" stroke="%s" stroke-width="4"/>\n' % (CX, CY, INK))
    if burst:
        for k in range(12):
            a0 = 2 * math.pi * k / 12
            a1 = a0 + math.pi / 12
            b.append('  <polygon points="%s,%s %s,%s %s,%s" fill="%s" opacity="0.25"/>\n'
                     % (f(CX), f(CY), f(CX + math.cos(a0) * 70), f(CY + math.sin(a0) * 70),
                        f(CX + math.cos(a1) * 70), f(CY + math.sin(a1) * 70), burst))
    return defs, b


def finish(defs, b):
    b.append('  <ellipse cx="82" cy="62" rx="46" ry="30" fill="url(#shine)"/>\n')
    return document(W, H, defs, b)


def sprite_medal(face, sprite, scale, dy=0, extra=None):
    defs, b = medal(face, burst="#ffffff")
    if extra:
        b.append(extra)
    b.append(ui.embed(sprite, CX, CY + dy, scale))
    return finish(defs, b)


def jumps_medal(face, platform):
    """A platform with the hero bouncing off it."""
    defs, b = medal(face, burst="#ffffff")
    b.append(ui.embed(platform, CX, CY + 38, 1.0))
    b.append(ui.embed("Players/Player", CX, CY - 12, 0.55))
    for dx in (-30, 30):
        b.append('  <path d="M%s %s Q%s %s %s %s" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>\n'
                 % (f(CX + dx), f(CY + 22), f(CX + dx * 1.3), f(CY + 8), f(CX + dx * 1.1), f(CY - 8)))
    return finish(defs, b)


def portal_medal(scene):
    accent = worlds.BY_SCENE[scene]["accent"]
    defs, b = medal((mix(accent, "#ffffff", 0.35), mix(accent, INK, 0.45)), burst="#ffffff")
    b.append(ui.embed("Effects/Portal", CX, CY, 0.9))
    b.append(ui.embed("Players/Player", CX + 4, CY + 4, 0.42, rotate=-20))
    return finish(defs, b)


def points_medal():
    defs, b = medal(("#ffe38a", "#ff9f1c"), burst="#ffffff")
    b.append(ui.star(CX, CY + 2, 56, "#fff4b0", stroke=INK))
    b.append(ui.star(CX, CY + 2, 36, "#ffd23f"))
    for x, y in ((52, 58), (150, 64), (146, 146)):
        b.append(sparkle(x, y, 8, "#ffffff", 0.9))
    return finish(defs, b)


def quests_medal():
    defs, b = medal(("#b8f2ff", "#4f86c6"), burst="#ffffff")
    b.append('  <rect x="62" y="48" width="76" height="104" rx="10" fill="#fffaf0" stroke="%s" stroke-width="4"/>\n' % INK)
    for i in range(3):
        y = 72 + i * 28
        b.append('  <path d="M72 %s L79 %s L90 %s" fill="none" stroke="#3ddc97" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>\n'
                 % (f(y), f(y + 7), f(y - 7)))
        b.append('  <rect x="98" y="%s" width="30" height="7" rx="3.5" fill="%s" opacity="0.6"/>\n' % (f(y - 3), INK))
    return finish(defs, b)


GREEN = ("#b6f5d2", "#2fa06a")
FILES = {
    "BrokenPlatformJumps": lambda: jumps_medal(("#f3d5a8", "#a86a3c"), "Platforms/Broken"),
    "GreenPlatformJumps": lambda: jumps_medal(GREEN, "Platforms/Green"),
    "MovedPlatformJumps": lambda: jumps_medal(("#bfe3ff", "#3a78c2"), "Platforms/Moved"),
    "SlimePlatformJumps": lambda: jumps_medal(("#e4ffb0", "#7bb02f"), "Platforms/Slime"),
    "TaperingPlatformJumps": lambda: jumps_medal(("#ffd6c2", "#d0643c"), "Platforms/Tapering"),
    "GlassPlatformJumps": lambda: jumps_medal(("#e6fbff", "#5fb8d0"), "Platforms/Glass"),
    "SlowPlatformJumps": lambda: jumps_medal(("#e6deff", "#7a62c8"), "Platforms/Slow"),
    "TransparentPlatformJumps": lambda: jumps_medal(("#f0f4ff", "#8a94b0"), "Platforms/Transparent"),
    "EnemyJumps": lambda: sprite_medal(("#ffc2c2", "#c23a3a"), "Enemies/Bat", 1.0, 4),
    "JetPacksTaken": lambda: sprite_medal(("#ffe0b0", "#e07a1c"), "Pickups/JetPack", 1.7, 2),
    "JumpBoostTaken": lambda: sprite_medal(("#d6f0ff", "#3a8ad0"), "Pickups/JumpBoots", 1.6, 2),
    "ShieldsTaken": lambda: sprite_medal(("#d8f8ff", "#2ec4d6"), "Pickups/Shield", 2.4, 0),
    "TotalPointsEarned": points_medal,
    "TotalQuestsCompleted": quests_medal,
}
for _w in worlds.WORLDS:
    FILES[_w["scene"] + "PortalJumps"] = (lambda s: lambda: portal_medal(s))(_w["scene"])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else ui.ASSETS
    for name, fn in FILES.items():
        ui._embeds[0] = 0
        path = os.path.join(out, "Achievements", name + ".svg")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as fh:
            fh.write(fn())


if __name__ == "__main__":
    main()
