"""The shapes the world pictures are made of: ground, trees, buildings, things in the air.

Each function returns SVG text in the flat style of the game's art: opaque fills, a lighter or
darker second layer for shading, rounded joins, no outlines on far things. Positions are in the
picture's own pixels; `s` scales a motif. Standard library only.
"""
import math

from svgkit import f, mix, path_through, points, polygon


def ridge(x0, x1, y_base, amp, waves, phase, n=48):
    """Points of a rolling line from x0 to x1 around y_base (up to amp above it)."""
    pts = []
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        y = y_base - amp * (0.5 + 0.5 * math.sin(phase + waves * 2 * math.pi * i / n)) \
            - amp * 0.25 * math.sin(phase * 1.7 + 2.3 * waves * 2 * math.pi * i / n)
        pts.append((x, y))
    return pts


def band(pts, bottom, fill, extra=""):
    """The area under a line of points down to y = bottom."""
    d = path_through(pts) + " L%s %s L%s %s Z" % (f(pts[-1][0]), f(bottom), f(pts[0][0]), f(bottom))
    return '  <path d="%s" fill="%s"%s/>\n' % (d, fill, extra)


def hills(w, h, y_base, amp, waves, phase, fill):
    return band(ridge(-20, w + 20, y_base, amp, waves, phase), h + 5, fill)


def jagged(x0, x1, y_base, rnd, step=(30, 70), rise=(40, 120)):
    """A mountain line: alternate peaks and saddles."""
    pts = [(x0, y_base - rnd.uniform(*rise) * 0.4)]
    x = x0
    up = True
    while x < x1:
        x += rnd.uniform(*step)
        y = y_base - (rnd.uniform(*rise) if up else rnd.uniform(0, rise[0] * 0.6))
        pts.append((min(x, x1), y))
        up = not up
    return pts


# ---- ground things ----------------------------------------------------------------------------
def pine(x, y, h, col, shade=None, snow=None):
    """A fir: three stacked triangles on a short trunk; y is the foot of the trunk."""
    w = h * 0.46
    out = ['  <rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>\n' % (f(x - h * 0.04), f(y - h * 0.14), f(h * 0.08), f(h * 0.15), shade or col)]
    for i, (t, ww) in enumerate(((0.1, 1.0), (0.38, 0.8), (0.62, 0.58))):
        top = y - h * (0.42 + t)
        base = y - h * (0.1 + t * 0.9)
        half = w * ww / 2
        out.append(polygon([(x, top), (x + half, base), (x - half, base)], col))
        if shade:
            out.append(polygon([(x, top), (x + half, base), (x + half * 0.25, base)], shade, ' opacity="0.5"'))
        if snow:
            sh = (base - top) * 0.32
            out.append(polygon([(x, top - 1), (x + half * 0.36, top + sh), (x + half * 0.12, top + sh * 0.8),
                                (x - half * 0.1, top + sh * 1.05), (x - half * 0.36, top + sh)], snow))
    return "".join(out)


def round_tree(x, y, r, col, light, trunk):
    """A round broadleaf tree; y is the ground under it."""
    return ('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (f(x - r * 0.14), f(y - r * 1.1), f(r * 0.28), f(r * 1.1), f(r * 0.1), trunk)
            + '  <circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(x), f(y - r * 1.55), f(r), col)
            + '  <circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(x - r * 0.55), f(y - r * 1.2), f(r * 0.62), col)
            + '  <circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(x + r * 0.6), f(y - r * 1.25), f(r * 0.58), col)
            + '  <circle cx="%s" cy="%s" r="%s" fill="%s" opacity="0.7"/>\n' % (f(x - r * 0.3), f(y - r * 1.85), f(r * 0.42), light))


def cactus(x, y, h, col, dark):
    """A saguaro with two arms; y is its foot."""
    t = h * 0.16
    arm = lambda sx, ay, ah: ('  <path d="M%s %s L%s %s Q%s %s %s %s L%s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"/>\n'
                             % (f(x), f(ay), f(x + sx * h * 0.2), f(ay), f(x + sx * h * 0.27), f(ay), f(x + sx * h * 0.27), f(ay - h * 0.07),
                                f(x + sx * h * 0.27), f(ay - ah), col, f(t * 0.8)))
    return (arm(-1, y - h * 0.45, h * 0.3) + arm(1, y - h * 0.6, h * 0.28)
            + '  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (f(x - t / 2), f(y - h), f(t), f(h), f(t / 2), col)
            + '  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" opacity="0.5"/>\n' % (f(x + t * 0.1), f(y - h + t * 0.3), f(t * 0.22), f(h - t * 0.6), f(t * 0.11), dark))


def pyramid(x, y, w, light, shade):
    h = w * 0.62
    return (polygon([(x, y - h), (x + w / 2, y), (x - w / 2, y)], light)
            + polygon([(x, y - h), (x + w / 2, y), (x + w * 0.12, y)], shade))


def peak(x, y, w, h, rock, shade, snow):
    """A mountain with a snow cap and a shaded right flank."""
    out = [polygon([(x, y - h), (x + w / 2, y), (x - w / 2, y)], rock),
           polygon([(x, y - h), (x + w / 2, y), (x + w * 0.08, y)], shade)]
    if snow:
        c = 0.34
        out.append(polygon([(x, y - h), (x + w / 2 * c, y - h * (1 - c)), (x + w * 0.08, y - h * (1 - c * 0.7)),
                            (x - w * 0.04, y - h * (1 - c * 1.1)), (x - w * 0.1, y - h * (1 - c * 0.75)), (x - w / 2 * c, y - h * (1 - c))], snow))
    return "".join(out)


def volcano(x, y, w, h, rock, shade, lava, glow):
    top = w * 0.14
    out = [polygon([(x - top, y - h), (x + top, y - h), (x + w / 2, y), (x - w / 2, y)], rock),
           polygon([(x + top * 0.2, y - h), (x + top, y - h), (x + w / 2, y), (x + w * 0.1, y)], shade)]
    # lava spilling from the crater in two tongues
    out.append('  <path d="M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" fill="%s"/>\n'
               % (f(x - top), f(y - h), f(x - top * 0.8), f(y - h * 0.7), f(x - top * 1.6), f(y - h * 0.45),
                  f(x - top * 0.6), f(y - h * 0.55), f(x - top * 0.1), f(y - h * 0.8), f(x), f(y - h), f(x - top), f(y - h), lava))
    out.append('  <path d="M%s %s Q%s %s %s %s Q%s %s %s %s Z" fill="%s"/>\n'
               % (f(x + top * 0.3), f(y - h), f(x + top * 1.3), f(y - h * 0.55), f(x + top * 1.1), f(y - h * 0.3),
                  f(x + top * 0.5), f(y - h * 0.6), f(x + top), f(y - h), lava))
    out.append('  <ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>\n' % (f(x), f(y - h), f(top * 1.05), f(top * 0.3), glow))
    return "".join(out)


def building(x, y, w, h, col, lit, rnd, dark=None, roof=None, lit_share=0.45):
    """A block with rows of windows, some lit; y is its foot."""
    out = ['  <rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>\n' % (f(x), f(y - h), f(w), f(h + 2), col)]
    if roof == "antenna":
        out.append('  <rect x="%s" y="%s" width="3" height="%s" fill="%s"/>\n' % (f(x + w / 2 - 1.5), f(y - h - h * 0.18), f(h * 0.18), col))
        out.append('  <circle cx="%s" cy="%s" r="3" fill="#ff6b6b"/>\n' % (f(x + w / 2), f(y - h - h * 0.18)))
    elif roof == "step":
        out.append('  <rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>\n' % (f(x + w * 0.2), f(y - h - 14), f(w * 0.6), "15", col))
    if dark:
        out.append('  <rect x="%s" y="%s" width="%s" height="%s" fill="%s" opacity="0.45"/>\n' % (f(x + w * 0.72), f(y - h), f(w * 0.28), f(h + 2), dark))
    cols = max(1, int((w - 8) // 12))
    rows = max(1, int((h - 14) // 16))
    gx = (w - cols * 6) / (cols + 1)
    for r in range(rows):
        for c in range(cols):
            if rnd.random() < lit_share:
                out.append('  <rect x="%s" y="%s" width="6" height="8" fill="%s"/>\n' % (f(x + gx + c * (6 + gx)), f(y - h + 10 + r * 16), lit))
    return "".join(out)


def lighthouse(x, y, h, body, stripe, lamp, rock):
    w0, w1 = h * 0.2, h * 0.13
    out = ['  <ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>\n' % (f(x), f(y), f(h * 0.3), f(h * 0.09), rock)]
    out.append(polygon([(x - w0 / 2, y), (x + w0 / 2, y), (x + w1 / 2, y - h * 0.78), (x - w1 / 2, y - h * 0.78)], body))
    for t in (0.2, 0.5):
        a, b = t, t + 0.14
        wa, wb = w0 + (w1 - w0) * a / 0.78, w0 + (w1 - w0) * b / 0.78
        out.append(polygon([(x - wa / 2, y - h * a), (x + wa / 2, y - h * a), (x + wb / 2, y - h * b), (x - wb / 2, y - h * b)], stripe))
    out.append('  <rect x="%s" y="%s" width="%s" height="%s" rx="2" fill="%s"/>\n' % (f(x - w1 * 0.4), f(y - h * 0.92), f(w1 * 0.8), f(h * 0.14), lamp))
    out.append(polygon([(x - w1 * 0.6, y - h * 0.92), (x + w1 * 0.6, y - h * 0.92), (x, y - h)], stripe))
    out.append('  <rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>\n' % (f(x - w1 * 0.65), f(y - h * 0.8), f(w1 * 1.3), f(h * 0.03), stripe))
    return "".join(out)


def sailboat(x, y, s, hull, sail, sail2):
    return (polygon([(x - 22 * s, y - 6 * s), (x + 22 * s, y - 6 * s), (x + 15 * s, y + 2 * s), (x - 15 * s, y + 2 * s)], hull)
            + polygon([(x - 1 * s, y - 44 * s), (x - 1 * s, y - 9 * s), (x - 20 * s, y - 9 * s)], sail)
            + polygon([(x + 2 * s, y - 40 * s), (x + 2 * s, y - 9 * s), (x + 17 * s, y - 9 * s)], sail2))


def waves(x0, x1, y, col, op, amp=4, length=36, width=3):
    d = "M%s %s" % (f(x0), f(y))
    x = x0
    while x < x1:
        d += " Q%s %s %s %s" % (f(x + length / 4), f(y - amp), f(x + length / 2), f(y))
        d += " Q%s %s %s %s" % (f(x + length * 3 / 4), f(y + amp), f(x + length), f(y))
        x += length
    return '  <path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" opacity="%s"/>\n' % (d, col, f(width), op)


def fence(x0, x1, y, col, shade, gap=34, h=34):
    out = ['  <rect x="%s" y="%s" width="%s" height="6" rx="3" fill="%s"/>\n' % (f(x0), f(y - h * 0.75), f(x1 - x0), shade),
           '  <rect x="%s" y="%s" width="%s" height="6" rx="3" fill="%s"/>\n' % (f(x0), f(y - h * 0.35), f(x1 - x0), shade)]
    x = x0 + 6
    while x < x1:
        out.append(polygon([(x, y + 4), (x, y - h + 6), (x + 5, y - h), (x + 10, y - h + 6), (x + 10, y + 4)], col))
        x += gap
    return "".join(out)


def flag(x, y, h, pole, cloth, wave=1):
    return ('  <rect x="%s" y="%s" width="4" height="%s" rx="2" fill="%s"/>\n' % (f(x - 2), f(y - h), f(h), pole)
            + '  <circle cx="%s" cy="%s" r="4" fill="%s"/>\n' % (f(x), f(y - h), pole)
            + '  <path d="M%s %s Q%s %s %s %s Q%s %s %s %s L%s %s Q%s %s %s %s Q%s %s %s %s Z" fill="%s"/>\n'
            % (f(x + 2), f(y - h + 4), f(x + 14 * wave), f(y - h - 2), f(x + 26 * wave), f(y - h + 4), f(x + 36 * wave), f(y - h + 10), f(x + 46 * wave), f(y - h + 6),
               f(x + 46 * wave), f(y - h + 30), f(x + 36 * wave), f(y - h + 34), f(x + 26 * wave), f(y - h + 28), f(x + 14 * wave), f(y - h + 22), f(x + 2), f(y - h + 28), cloth))


def cone(x, y, s, col, stripe):
    return (polygon([(x - 10 * s, y), (x + 10 * s, y), (x + 2.5 * s, y - 24 * s), (x - 2.5 * s, y - 24 * s)], col)
            + polygon([(x - 6.6 * s, y - 10 * s), (x + 6.6 * s, y - 10 * s), (x + 5 * s, y - 16 * s), (x - 5 * s, y - 16 * s)], stripe)
            + '  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (f(x - 13 * s), f(y - 3 * s), f(26 * s), f(4 * s), f(2 * s), col))


def slab(x, y, w, top, body, edge):
    """A training platform like the game's own: a rounded bar with a lighter cap."""
    h = w * 0.17
    return ('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="2.5"/>\n'
            % (f(x - w / 2), f(y - h / 2), f(w), f(h), f(h / 2), body, edge)
            + '  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (f(x - w / 2 + 3), f(y - h / 2 + 1.5), f(w - 6), f(h * 0.4), f(h * 0.2), top))


def crater(x, y, rx, col, shade, rim):
    ry = rx * 0.32
    return ('  <ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>\n' % (f(x), f(y), f(rx + 3), f(ry + 2), rim)
            + '  <ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>\n' % (f(x), f(y), f(rx), f(ry), shade)
            + '  <ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>\n' % (f(x + rx * 0.12), f(y + ry * 0.2), f(rx * 0.8), f(ry * 0.65), col))


def planet_disc(cx, cy, r, gid, band_col=None, ring=None, ring_tilt=-18):
    """A lit sphere (gradient gid) with soft bands and an optional ring around it."""
    out = []
    if ring:
        out.append('  <g transform="translate(%s %s) rotate(%d)">\n' % (f(cx), f(cy), ring_tilt))
        out.append('    <ellipse cx="0" cy="0" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="%s" opacity="0.55"/>\n' % (f(r * 1.8), f(r * 0.4), ring, f(r * 0.12)))
        out.append("  </g>\n")
    out.append('  <circle cx="%s" cy="%s" r="%s" fill="url(#%s)"/>\n' % (f(cx), f(cy), f(r), gid))
    if band_col:
        for dy, wdt, op in ((-0.36, 0.1, 0.25), (-0.07, 0.07, 0.2), (0.26, 0.11, 0.22)):
            y = dy * r
            half = math.sqrt(max(0, r * r - y * y)) - 4
            out.append('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" opacity="%s"/>\n'
                       % (f(cx - half), f(cy + y), f(2 * half), f(wdt * r), f(wdt * r / 2), band_col, op))
    if ring:
        out.append('  <g transform="translate(%s %s) rotate(%d)">\n' % (f(cx), f(cy), ring_tilt))
        out.append('    <path d="M%s 0 A%s %s 0 0 0 %s 0" fill="none" stroke="%s" stroke-width="%s" opacity="0.8"/>\n'
                   % (f(-r * 1.8), f(r * 1.8), f(r * 0.4), f(r * 1.8), ring, f(r * 0.12)))
        out.append('    <path d="M%s 0 A%s %s 0 0 0 %s 0" fill="none" stroke="#ffffff" stroke-width="%s" opacity="0.45"/>\n'
                   % (f(-r * 1.8), f(r * 1.8), f(r * 0.4), f(r * 1.8), f(r * 0.025)))
        out.append("  </g>\n")
    return "".join(out)


def earth(cx, cy, r):
    """A small blue home planet with two continents and a cloud streak."""
    return ('  <circle cx="%s" cy="%s" r="%s" fill="#3a94d8"/>\n' % (f(cx), f(cy), f(r))
            + '  <path d="M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" fill="#3ddc97"/>\n'
            % (f(cx - r * 0.7), f(cy - r * 0.3), f(cx - r * 0.3), f(cy - r * 0.85), f(cx + r * 0.1), f(cy - r * 0.45),
               f(cx - r * 0.05), f(cy + r * 0.1), f(cx - r * 0.35), f(cy + r * 0.3), f(cx - r * 0.75), f(cy + r * 0.2), f(cx - r * 0.7), f(cy - r * 0.3))
            + '  <path d="M%s %s Q%s %s %s %s Q%s %s %s %s Z" fill="#3ddc97"/>\n'
            % (f(cx + r * 0.25), f(cy + r * 0.2), f(cx + r * 0.8), f(cy + r * 0.05), f(cx + r * 0.6), f(cy + r * 0.6),
               f(cx + r * 0.3), f(cy + r * 0.75), f(cx + r * 0.25), f(cy + r * 0.2))
            + '  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ffffff" opacity="0.6"/>\n' % (f(cx - r * 0.6), f(cy - r * 0.05), f(r * 0.9), f(r * 0.1), f(r * 0.05))
            + '  <path d="M%s %s A%s %s 0 0 0 %s %s A%s %s 0 0 1 %s %s Z" fill="#1b2a49" opacity="0.3"/>\n'
            % (f(cx + r * 0.2), f(cy - r * 0.98), f(r), f(r), f(cx + r * 0.2), f(cy + r * 0.98), f(r * 0.8), f(r), f(cx + r * 0.2), f(cy - r * 0.98)))


# ---- things in the air ------------------------------------------------------------------------
def kite(x, y, s, col, col2, tail):
    pts = [(x, y - 26 * s), (x + 17 * s, y), (x, y + 30 * s), (x - 17 * s, y)]
    out = [polygon(pts, col), polygon([(x, y - 26 * s), (x + 17 * s, y), (x, y), ], col2),
           polygon([(x, y), (x - 17 * s, y), (x, y + 30 * s)], col2)]
    d = "M%s %s Q%s %s %s %s Q%s %s %s %s" % (f(x), f(y + 30 * s), f(x - 14 * s), f(y + 50 * s), f(x), f(y + 66 * s), f(x + 14 * s), f(y + 82 * s), f(x - 2 * s), f(y + 100 * s))
    out.append('  <path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>\n' % (d, tail, f(2 * s)))
    for t, (bx, by) in enumerate(((x - 7 * s, y + 52 * s), (x + 6 * s, y + 77 * s))):
        out.append(polygon([(bx - 5 * s, by - 4 * s), (bx + 5 * s, by + 4 * s), (bx + 5 * s, by - 4 * s), (bx - 5 * s, by + 4 * s)], col if t else col2))
    return "".join(out)


def balloon(x, y, s, col, stripe, basket="#a0643a"):
    r = 26 * s
    out = ['  <path d="M%s %s L%s %s M%s %s L%s %s" stroke="#6b4a2e" stroke-width="%s"/>\n'
           % (f(x - r * 0.55), f(y + r * 0.85), f(x - r * 0.22), f(y + r * 1.5), f(x + r * 0.55), f(y + r * 0.85), f(x + r * 0.22), f(y + r * 1.5), f(1.4 * s))]
    out.append('  <path d="M%s %s A%s %s 0 1 1 %s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" fill="%s"/>\n'
               % (f(x - r), f(y), f(r), f(r), f(x + r), f(y), f(x + r * 0.95), f(y + r * 0.55), f(x + r * 0.35), f(y + r * 1.05),
                  f(x - r * 0.35), f(y + r * 1.05), f(x - r * 0.95), f(y + r * 0.55), f(x - r), f(y), col))
    out.append('  <path d="M%s %s Q%s %s %s %s Q%s %s %s %s Z" fill="%s"/>\n'
               % (f(x), f(y - r), f(x - r * 0.55), f(y), f(x - r * 0.2), f(y + r * 1.0), f(x + r * 0.1), f(y), f(x), f(y - r), stripe))
    out.append('  <path d="M%s %s Q%s %s %s %s Q%s %s %s %s Z" fill="%s"/>\n'
               % (f(x + r * 0.45), f(y - r * 0.88), f(x + r * 0.25), f(y), f(x + r * 0.3), f(y + r * 1.0), f(x + r * 0.8), f(y), f(x + r * 0.45), f(y - r * 0.88), stripe))
    out.append('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (f(x - r * 0.26), f(y + r * 1.45), f(r * 0.52), f(r * 0.38), f(r * 0.08), basket))
    return "".join(out)


def leaf(x, y, s, angle, col, vein):
    return ('  <g transform="translate(%s %s) rotate(%d)">\n' % (f(x), f(y), angle)
            + '    <path d="M0 %s Q%s 0 0 %s Q%s 0 0 %s Z" fill="%s"/>\n' % (f(-10 * s), f(8 * s), f(10 * s), f(-8 * s), f(-10 * s), col)
            + '    <path d="M0 %s L0 %s" stroke="%s" stroke-width="%s" stroke-linecap="round"/>\n' % (f(-8 * s), f(12 * s), vein, f(1.3 * s))
            + "  </g>\n")


def snowflake(x, y, r, col, op):
    d = ""
    for k in range(3):
        a = math.pi / 3 * k
        dx, dy = math.cos(a) * r, math.sin(a) * r
        d += "M%s %s L%s %s " % (f(x - dx), f(y - dy), f(x + dx), f(y + dy))
        for sgn in (-1, 1):
            bx, by = x + sgn * dx * 0.6, y + sgn * dy * 0.6
            for b in (-1, 1):
                a2 = a + b * math.pi / 4
                d += "M%s %s L%s %s " % (f(bx), f(by), f(bx + sgn * math.cos(a2) * r * 0.35), f(by + sgn * math.sin(a2) * r * 0.35))
    return '  <path d="%s" stroke="%s" stroke-width="%s" stroke-linecap="round" fill="none" opacity="%s"/>\n' % (d.strip(), col, f(max(1.2, r * 0.16)), op)


def plane(x, y, s, body, wing, trail=None):
    out = []
    if trail:
        out.append('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" opacity="0.45"/>\n' % (f(x - 200 * s), f(y - 2 * s), f(170 * s), f(4 * s), f(2 * s), trail))
    out.append('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (f(x - 30 * s), f(y - 5 * s), f(60 * s), f(10 * s), f(5 * s), body))
    out.append(polygon([(x - 2 * s, y), (x + 8 * s, y), (x - 8 * s, y + 18 * s), (x - 16 * s, y + 18 * s)], wing))
    out.append(polygon([(x - 2 * s, y), (x + 6 * s, y), (x - 6 * s, y - 14 * s), (x - 12 * s, y - 14 * s)], wing))
    out.append(polygon([(x - 26 * s, y - 3 * s), (x - 20 * s, y - 3 * s), (x - 28 * s, y - 16 * s), (x - 33 * s, y - 16 * s)], wing))
    out.append('  <circle cx="%s" cy="%s" r="%s" fill="#ff6b6b"/>\n' % (f(x - 30 * s), f(y - 15 * s), f(2.5 * s)))
    return "".join(out)


def asteroid(x, y, r, col, shade, rnd):
    pts = []
    n = 9
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * rnd.uniform(0.78, 1.08)
        pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr))
    out = [polygon(pts, col)]
    out.append('  <circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(x + r * 0.25), f(y - r * 0.2), f(r * 0.26), shade))
    out.append('  <circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(x - r * 0.35), f(y + r * 0.3), f(r * 0.16), shade))
    return "".join(out)


def comet(x, y, length, angle, head, tail):
    return ('  <g transform="translate(%s %s) rotate(%d)">\n' % (f(x), f(y), angle)
            + '    <path d="M0 -7 L%s -1 L%s 1 L0 7 Z" fill="%s" opacity="0.55"/>\n' % (f(length), f(length), tail)
            + '    <path d="M0 -4 L%s 0 L0 4 Z" fill="#ffffff" opacity="0.7"/>\n' % f(length * 0.6)
            + '    <circle cx="0" cy="0" r="7" fill="%s"/>\n' % head
            + "  </g>\n")


def aurora(w, y, amp, col, col2, phase):
    """Two soft curtains of light across the sky."""
    out = []
    for k, (c, op, off) in enumerate(((col, 0.28, 0), (col2, 0.22, 40))):
        top = ridge(-20, w + 20, y + off, amp, 1.2, phase + k, n=24)
        bottom = [(x, yy + 70 + 20 * math.sin(i * 0.7)) for i, (x, yy) in enumerate(reversed(top))]
        d = path_through(top + bottom) + " Z"
        out.append('  <path d="%s" fill="%s" opacity="%s"/>\n' % (d, c, op))
    return "".join(out)


def trampoline(x, y, w, mat, frame, legs):
    """A round trampoline seen from the side; y is the ground under its legs."""
    top = y - w * 0.28
    out = []
    for lx in (x - w * 0.36, x - w * 0.1, x + w * 0.14, x + w * 0.38):
        out.append('  <path d="M%s %s Q%s %s %s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>\n'
                   % (f(lx), f(top), f(lx - w * 0.04), f((top + y) / 2), f(lx + w * 0.02), f(y), legs, f(w * 0.035)))
    out.append('  <ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>\n' % (f(x), f(top), f(w / 2), f(w * 0.1), frame))
    out.append('  <ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>\n' % (f(x), f(top - w * 0.01), f(w * 0.44), f(w * 0.07), mat))
    return "".join(out)


def hoop(x, y, r, col, stand):
    """A ring on a post to jump through; y is the ground."""
    return ('  <rect x="%s" y="%s" width="%s" height="%s" rx="2" fill="%s"/>\n' % (f(x - 2.5), f(y - r * 2.6), "5", f(r * 2.6), stand)
            + '  <circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"/>\n' % (f(x), f(y - r * 2.6), f(r), col, f(r * 0.2))
            + '  <path d="M%s %s A%s %s 0 0 1 %s %s" fill="none" stroke="#ffffff" stroke-width="%s" stroke-linecap="round" opacity="0.6"/>\n'
            % (f(x - r * 0.7), f(y - r * 3.1), f(r), f(r), f(x + r * 0.1), f(y - r * 3.58), f(r * 0.07)))
