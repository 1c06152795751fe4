"""Small SVG writing helpers the art generators share (standard library only).

Only what the game's SVG rasteriser draws: rects, circles, ellipses, polygons, paths, groups with
transforms, and linear or radial gradients in user space. No text, no <use>, no clip paths.
"""
import math


def f(v):
    """Short number text: 12.0 -> '12', 3.14159 -> '3.1'."""
    s = "%.1f" % v
    if s == "-0.0":
        return "0"
    return s[:-2] if s.endswith(".0") else s


def document(w, h, defs, body):
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
        "  <defs>\n%s  </defs>\n%s</svg>\n" % (w, h, w, h, "".join(defs), "".join(body))
    )


def linear(gid, stops, y1, y2, x1=0, x2=0):
    """stops: (offset, colour, opacity or None)."""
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


# ---- colours ----------------------------------------------------------------------------------
def rgb(c):
    return tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))


def hexc(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    """The colour t of the way from a to b."""
    ra, rb = rgb(a), rgb(b)
    return hexc(*(x + (y - x) * t for x, y in zip(ra, rb)))


def at(stops, t):
    """The colour of a gradient (evenly listed colours at the given offsets) at t in 0..1."""
    offs, cols = stops
    t = max(0.0, min(1.0, t))
    for i in range(1, len(offs)):
        if t <= offs[i]:
            span = offs[i] - offs[i - 1]
            return mix(cols[i - 1], cols[i], 0 if span == 0 else (t - offs[i - 1]) / span)
    return cols[-1]


# ---- shapes -----------------------------------------------------------------------------------
def points(pts):
    return " ".join("%s,%s" % (f(a), f(b)) for a, b in pts)


def polygon(pts, fill, extra=""):
    return '  <polygon points="%s" fill="%s"%s/>\n' % (points(pts), fill, extra)


def path_through(pts):
    return "M%s %s " % (f(pts[0][0]), f(pts[0][1])) + " ".join("L%s %s" % (f(x), f(y)) for x, y in pts[1:])


def sparkle(x, y, r, col, op):
    """Four-point twinkle."""
    q = r * 0.28
    pts = [(x, y - r), (x + q, y - q), (x + r, y), (x + q, y + q), (x, y + r), (x - q, y + q), (x - r, y), (x - q, y - q)]
    return '  <polygon points="%s" fill="%s" opacity="%s"/>\n' % (points(pts), col, "%.2f" % op)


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
    for col, dy in ((shade, h * 0.45), (light, 0)):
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


def bird(x, y, s, col, op, width=2):
    return ('  <path d="M%s %s Q%s %s %s %s Q%s %s %s %s" fill="none" stroke="%s" stroke-width="%s" '
            'stroke-linecap="round" stroke-linejoin="round" opacity="%s"/>\n'
            % (f(x - s), f(y), f(x - s * 0.5), f(y - s * 0.6), f(x), f(y),
               f(x + s * 0.5), f(y - s * 0.6), f(x + s), f(y), col, f(width), op))
