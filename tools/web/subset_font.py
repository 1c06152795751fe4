#!/usr/bin/env python3
"""Cuts a font down to the characters of the given text files (the game's localisation table and
sources), plus printable ASCII, for the web build's data file.

usage: subset_font.py FONT OUT [--ranges 0100-024F,0400-04FF] TEXT-FILE...
--ranges keeps whole blocks too (hexadecimal code points), for text the player may bring in.
"""
import sys

from fontTools import subset


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    font, out, texts = argv[1], argv[2], argv[3:]
    chars = {chr(c) for c in range(0x20, 0x7F)}
    if len(texts) >= 2 and texts[0] == "--ranges":
        for r in texts[1].split(","):
            lo, _, hi = r.partition("-")
            chars.update(chr(c) for c in range(int(lo, 16), int(hi or lo, 16) + 1))
        texts = texts[2:]
    # Full-width forms and CJK punctuation the wrapper or a translator may put in.
    chars.update(chr(c) for c in range(0x3000, 0x3040))
    chars.update(chr(c) for c in range(0xFF00, 0xFFF0))
    for path in texts:
        with open(path, encoding="utf-8", errors="replace") as f:
            chars.update(f.read())
    chars = {c for c in chars if c.isprintable() or c == "\u3000"}
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False  # the glyphs are drawn large on high-density screens
    f = subset.load_font(font, options)
    s = subset.Subsetter(options)
    s.populate(text="".join(sorted(chars)))
    s.subset(f)
    subset.save_font(f, out, options)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
