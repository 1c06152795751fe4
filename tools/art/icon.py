#!/usr/bin/env python3
"""Writes the game's desktop icon (256 x 256 SVG): the hero standing on a grass platform in the
morning sky of World1, on a rounded square.

The hero and the platform are the game's own sprites, taken from assets/ as they are, so the
icon follows the art when it changes. Deterministic and standard library only.

    python3 tools/art/icon.py            # writes dist/orvanta.svg
    python3 tools/art/icon.py OUT.svg

The build rasterises it to the 256 x 256 PNG with the game's own rasteriser, so it keeps to the
same shapes the sprites use.
"""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SIZE = 256


def inner(path, prefix):
    """The drawing inside a sprite's <svg> element, its ids (and the references to them) prefixed
    so that two sprites' gradients cannot clash, comments dropped."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    body = text[text.index(">", text.index("<svg")) + 1 : text.rindex("</svg>")]
    body = re.sub(r"<!--.*?-->\n?", "", body, flags=re.S)
    body = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (prefix, m.group(1)), body)
    body = re.sub(r"url\(#([^)]+)\)", lambda m: "url(#%s%s)" % (prefix, m.group(1)), body)
    lines = [line.strip() for line in body.splitlines() if line.strip()]
    return "\n".join("    " + line for line in lines)


def icon():
    player = inner(os.path.join(ROOT, "assets", "Players", "Player.svg"), "hero-")
    platform = inner(os.path.join(ROOT, "assets", "Platforms", "Green.svg"), "grass-")
    # The platform (110 x 28) at 1.7 times; the hero (80 x 90) at 1.8 times, its soles on the grass.
    return """<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">
  <defs>
    <linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="8" x2="0" y2="248">
      <stop offset="0" stop-color="#93bde8"/>
      <stop offset="0.55" stop-color="#c9c6ea"/>
      <stop offset="0.8" stop-color="#f7cdd2"/>
      <stop offset="1" stop-color="#ffe2b6"/>
    </linearGradient>
  </defs>
  <rect x="8" y="8" width="240" height="240" rx="52" fill="url(#sky)"/>
  <g fill="#e6ecf8">
    <circle cx="52" cy="66" r="17"/>
    <circle cx="74" cy="58" r="23"/>
    <circle cx="98" cy="67" r="15"/>
    <rect x="36" y="66" width="76" height="17" rx="8.5"/>
    <circle cx="196" cy="104" r="12"/>
    <circle cx="212" cy="98" r="16"/>
    <rect x="182" y="104" width="50" height="12" rx="6"/>
  </g>
  <g transform="translate(34.5 184) scale(1.7)">
{platform}
  </g>
  <g transform="translate(56 30) scale(1.8)">
{player}
  </g>
</svg>
""".format(s=SIZE, platform=platform, player=player)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "dist", "orvanta.svg")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write(icon())


if __name__ == "__main__":
    main()
