#!/usr/bin/env python3
"""Synthesises every sound of the game into assets/Sounds (16-bit mono WAV, 22050 Hz).

Nothing is sampled: each sound is built here from oscillators (FM, additive partials, pitch
glides), filtered noise, envelopes and a small echo and reverb. Deterministic: the noise comes
from generators seeded by the sound's name, so running it again gives the same files.
Standard library only; the whole set takes well under a minute.

    python3 tools/sound/synth.py                 # writes every sound into assets/Sounds
    python3 tools/sound/synth.py OUT_DIR         # somewhere else
    python3 tools/sound/synth.py --only Jet Pick # just these
    python3 tools/sound/synth.py --check [DIR]   # levels, DC, edges and the music's loop seam

File names are the names the game plays ("Sounds/<Name>", found as .ogg or .wav). Effects peak
at -1 dBFS with their loudness held to one ceiling so none jumps out; the music peaks at -6 dBFS
under them. "Music" is one seamless loop: notes that ring past the end wrap round to the start,
the echo and reverb run over the loop twice and keep the second pass, and the file starts at a
zero crossing just before the first downbeat.
"""
import math
import os
import random
import struct
import sys
import wave
import zlib

SR = 22050
TAU = 2.0 * math.pi
EFFECT_PEAK_DB = -1.0
# A held whistle at that peak is far louder than a crack at the same peak: loudness is held to
# this ceiling too, measured as the RMS of the loudest 50 ms.
EFFECT_LOUDNESS_MAX_DB = -7.0
MUSIC_PEAK_DB = -6.0


def frames(seconds):
    return max(1, int(round(seconds * SR)))


def db(level):
    return 20.0 * math.log10(level) if level > 0 else -200.0


def rng_for(name):
    # str hash() changes per process; crc32 does not.
    return random.Random(zlib.crc32(name.encode()))


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---------------------------------------------------------------- shapes over time


def smooth(u):
    """Raised cosine 0..1 (zero slope at both ends, so ramps and glides never kink)."""
    return 0.5 - 0.5 * math.cos(math.pi * min(1.0, max(0.0, u)))


def contour(n, points, log=True):
    """A value per sample through (seconds, value) points, eased between them, held after the last.

    Interpolated in log space by default, so a frequency glides evenly in pitch."""
    out = [0.0] * n
    pts = [(frames(t) if t > 0 else 0, math.log(v) if log else v) for t, v in points]
    j = 0
    for i in range(n):
        while j + 1 < len(pts) and i >= pts[j + 1][0]:
            j += 1
        if j + 1 < len(pts):
            (a, va), (b, vb) = pts[j], pts[j + 1]
            v = va + (vb - va) * smooth((i - a) / max(1, b - a))
        else:
            v = pts[-1][1]
        out[i] = math.exp(v) if log else v
    return out


def envelope(n, attack, decay, release, sustain=0.0, hold=0.0):
    """Soft attack (raised cosine), optional hold, exponential decay towards `sustain`, and a
    raised-cosine release over the last `release` seconds that ends exactly at zero."""
    a, h, r = frames(attack), frames(hold), frames(release)
    out = [0.0] * n
    k = 1.0 / (decay * SR) if decay > 0 else 0.0
    for i in range(n):
        if i < a:
            v = smooth(i / a)
        elif i < a + h:
            v = 1.0
        else:
            v = sustain + (1.0 - sustain) * math.exp(-(i - a - h) * k)
        left = n - 1 - i
        if left < r:
            v *= smooth(left / r)
        out[i] = v
    return out


def vibrato(freqs, rate, depth, delay=0.0, decay=0.0, grow=0.0):
    """Frequency wobble: depth is a fraction of the pitch; it can fade in after `delay`, die away
    with time constant `decay`, or grow over `grow` seconds."""
    out = list(freqs)
    d = frames(delay) if delay > 0 else 0
    for i in range(len(out)):
        t = i / SR
        amt = depth
        if i < d:
            amt = 0.0
        elif delay > 0:
            amt *= smooth((i - d) / frames(0.15))
        if decay > 0:
            amt *= math.exp(-t / decay)
        if grow > 0:
            amt *= min(1.0, t / grow)
        out[i] *= 1.0 + amt * math.sin(TAU * rate * t)
    return out


# ---------------------------------------------------------------- sources


def const(n, v):
    return [float(v)] * n


def sine(freqs, phase=0.0):
    out = [0.0] * len(freqs)
    ph, k, sin = phase, TAU / SR, math.sin
    for i, f in enumerate(freqs):
        out[i] = sin(ph)
        ph += k * f
    return out


def fm(freqs, ratio, index):
    """Two-operator FM: a sine carrier whose phase a sine at `ratio` times the pitch bends by
    `index` radians (a list, so the brightness can move). Index 0 is a pure sine."""
    n = len(freqs)
    idx = index if isinstance(index, list) else [float(index)] * n
    out = [0.0] * n
    pc = pm = 0.0
    k, sin = TAU / SR, math.sin
    for i in range(n):
        f = freqs[i]
        out[i] = sin(pc + idx[i] * sin(pm))
        pc += k * f
        pm += k * f * ratio
    return out


def partials(freqs, partial_table, rng=None):
    """Additive tone: partial_table is (frequency ratio, amplitude, decay seconds); each partial starts at a
    random phase when rng is given (so stacked partials do not all peak on the first sample)."""
    n = len(freqs)
    out = [0.0] * n
    k, sin = TAU / SR, math.sin
    for ratio, amp, tau in partial_table:
        ph = rng.random() * TAU if rng else 0.0
        decay = math.exp(-1.0 / (tau * SR))
        g = amp
        for i in range(n):
            out[i] += g * sin(ph)
            ph += k * freqs[i] * ratio
            g *= decay
    return out


def modes(n, partial_table, rng):
    """Fixed resonances given in Hz as (frequency, amplitude, decay seconds): wood, steel."""
    return partials(const(n, 1.0), partial_table, rng)


def noise(n, rng):
    r = rng.random
    return [2.0 * r() - 1.0 for _ in range(n)]


# ---------------------------------------------------------------- filters and effects


def svf(x, cutoff, q=0.707, mode="lp"):
    """Zero-delay state-variable filter (stable at any cutoff, so cutoff and q may be lists that
    sweep). 'bp' is scaled to unity gain at its centre."""
    n = len(x)
    cl = isinstance(cutoff, list)
    ql = isinstance(q, list)
    out = [0.0] * n
    ic1 = ic2 = 0.0
    tan, pi = math.tan, math.pi
    limit = SR * 0.45
    g = tan(pi * min(cutoff, limit) / SR) if not cl else 0.0
    k = 1.0 / q if not ql else 0.0
    for i in range(n):
        if cl:
            g = tan(pi * min(cutoff[i], limit) / SR)
        if ql:
            k = 1.0 / q[i]
        a1 = 1.0 / (1.0 + g * (g + k))
        a2 = g * a1
        a3 = g * a2
        v0 = x[i]
        v3 = v0 - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if mode == "lp":
            out[i] = v2
        elif mode == "bp":
            out[i] = k * v1
        else:
            out[i] = v0 - k * v1 - v2
    return out


def lowpass1(x, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / SR)
    y = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y += a * (v - y)
        out[i] = y
    return out


def dc_block(x, r=0.995):
    out = [0.0] * len(x)
    px = py = 0.0
    for i, v in enumerate(x):
        py = v - px + r * py
        px = v
        out[i] = py
    return out


def pad(x, seconds):
    return x + [0.0] * frames(seconds)


def echo(x, delay, feedback, wet, tail=0.0, tone=3500.0):
    """Repeats every `delay` seconds, each `feedback` quieter and a little darker."""
    y = pad(x, tail) if tail > 0 else list(x)
    d = frames(delay)
    n = len(y)
    w = [0.0] * n
    a = 1.0 - math.exp(-TAU * tone / SR)
    lp = 0.0
    for i in range(d, n):
        lp += a * (y[i - d] + feedback * w[i - d] - lp)
        w[i] = lp
    return [y[i] + wet * w[i] for i in range(n)]


# Comb and all-pass lengths of a small room, at 22050 Hz (mutually prime so they do not ring).
_COMBS = (557, 593, 641, 677, 709, 743)
_ALLPASS = (277, 219, 167, 113)


def reverb(x, wet, room=0.72, damp=0.35, tail=0.0, size=1.0):
    """Schroeder reverb: parallel damped combs into serial all-passes, mixed under the dry sound."""
    y = pad(x, tail) if tail > 0 else list(x)
    n = len(y)
    acc = [0.0] * n
    for length in _COMBS:
        d = max(1, int(length * size))
        buf = [0.0] * d
        j = 0
        store = 0.0
        for i in range(n):
            o = buf[j]
            store = o * (1.0 - damp) + store * damp
            buf[j] = y[i] + store * room
            acc[i] += o
            j += 1
            if j == d:
                j = 0
    for length in _ALLPASS:
        d = max(1, int(length * size))
        buf = [0.0] * d
        j = 0
        for i in range(n):
            b = buf[j]
            v = acc[i]
            buf[j] = v + b * 0.5
            acc[i] = b - v
            j += 1
            if j == d:
                j = 0
    g = wet / len(_COMBS)
    return [y[i] + g * acc[i] for i in range(n)]


# ---------------------------------------------------------------- mixing helpers


def mul(*signals):
    n = min(len(s) for s in signals)
    out = list(signals[0][:n])
    for s in signals[1:]:
        for i in range(n):
            out[i] *= s[i]
    return out


def add_into(dst, src, at=0.0, gain=1.0, wrap=False):
    """Mixes src into dst starting `at` seconds in (or at a sample index when `at` is an int);
    with wrap, whatever runs past the end comes back in at the start (loops)."""
    o = at if isinstance(at, int) else frames(at) if at > 0 else 0
    n = len(dst)
    for i, v in enumerate(src):
        j = o + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += gain * v
    return dst


def scale(x, g):
    return [v * g for v in x]


def grain(rng, length, centre, q, decay):
    """A tiny burst of band-passed noise (a crumb, a drop)."""
    n = frames(length)
    return mul(svf(noise(n, rng), centre, q, "bp"), envelope(n, 0.0015, decay, 0.002))


def loudness(x):
    """RMS of the loudest 50 ms window (stepped by 10 ms)."""
    w, hop = frames(0.05), frames(0.01)
    best = 0.0
    for s in range(0, max(1, len(x) - w + 1), hop):
        seg = x[s : s + w]
        best = max(best, sum(v * v for v in seg) / len(seg))
    return math.sqrt(best)


def finish(x, peak_db=EFFECT_PEAK_DB, loudness_max_db=EFFECT_LOUDNESS_MAX_DB, fade_in=0.003, fade_out=0.012):
    """Removes DC, softens both ends to zero, and sets the level: the peak at `peak_db` unless the
    loudness would then pass `loudness_max_db`."""
    y = dc_block(x)
    n = len(y)
    a, r = frames(fade_in), frames(fade_out)
    for i in range(min(a, n)):
        y[i] *= smooth(i / a)
    for i in range(min(r, n)):
        y[n - 1 - i] *= smooth(i / r)
    g = 10 ** (peak_db / 20) / max(abs(v) for v in y)
    g = min(g, 10 ** (loudness_max_db / 20) / loudness(y))
    return scale(y, g)


# ---------------------------------------------------------------- the effects


def green_platform(rng):
    # A round spring: a sine and a gentle FM layer glide up a little over an octave, with a fast
    # wobble that dies away like a spring settling.
    n = frames(0.26)
    f = contour(n, [(0, 190), (0.075, 430), (0.26, 455)])
    f = vibrato(f, 19.0, 0.045, decay=0.09)
    body = sine(f)
    shine = fm(f, 1.0, [1.4 * math.exp(-i / (0.05 * SR)) + 0.2 for i in range(n)])
    sub = sine([v * 0.5 for v in f])
    tone = [0.62 * a + 0.3 * b + 0.18 * c for a, b, c in zip(body, shine, sub)]
    return mul(tone, envelope(n, 0.006, 0.1, 0.06))


def broken_platform(rng):
    # A dry wooden snap: a band-passed noise crack ringing a few inharmonic wood modes, a second
    # smaller crack as the board splits, then a tail of falling crumbs.
    n = frames(0.5)
    out = [0.0] * n
    for at, amp, shift in ((0.0, 1.0, 1.0), (0.028, 0.6, 1.09)):
        m = frames(0.16)
        crack = mul(svf(noise(m, rng), 2300.0 * shift, 1.1, "bp"), envelope(m, 0.0015, 0.011, 0.004))
        wood = modes(
            m,
            [(390 * shift, 0.55, 0.045), (930 * shift, 0.35, 0.03), (1710 * shift, 0.25, 0.02), (2830 * shift, 0.15, 0.012)],
            rng,
        )
        wood = mul(wood, envelope(m, 0.0015, 1.0, 0.01))
        add_into(out, [c + w for c, w in zip(crack, wood)], at, amp)
    for k in range(26):
        u = k / 26.0
        at = 0.05 + 0.4 * u ** 1.5 + rng.random() * 0.012
        amp = 0.32 * (1.0 - u) ** 1.4 * (0.5 + 0.5 * rng.random())
        add_into(out, grain(rng, 0.012, 500 + 2200 * rng.random(), 2.5, 0.0035), at, amp)
    return out


def slime_platform(rng):
    # A wet squelch: noise through a narrow band that swells and wobbles, a low wobbling "blub",
    # and a few bubbles popping (sines that shoot up in pitch).
    n = frames(0.42)
    swell = [smooth(i / frames(0.04)) * math.exp(-i / (0.11 * SR)) for i in range(n)]
    centre = [260 + 1000 * s * (1.0 + 0.35 * math.sin(TAU * 13 * i / SR)) for i, s in enumerate(swell)]
    squish = mul(svf(noise(n, rng), centre, 4.5, "bp"), envelope(n, 0.008, 0.12, 0.06))
    f = contour(n, [(0, 92), (0.1, 135), (0.42, 118)])
    f = vibrato(f, 11.0, 0.22)
    blub = mul(fm(f, 1.0, 1.1), envelope(n, 0.012, 0.14, 0.06))
    out = [0.9 * a + 0.55 * b for a, b in zip(squish, blub)]
    for at, amp, f0 in ((0.045, 0.32, 380), (0.12, 0.26, 520), (0.21, 0.18, 450)):
        m = frames(0.05)
        bub = mul(sine(contour(m, [(0, f0), (0.03, f0 * 2.4)])), envelope(m, 0.003, 0.016, 0.006))
        add_into(out, bub, at, amp)
    return out


def moved_platform(rng):
    # A mechanical bounce: a metallic double click (high inharmonic FM, "clack-clack"), a hollow
    # odd-harmonic tone that hops up, and a faint ring of spring steel.
    n = frames(0.32)
    out = [0.0] * n
    for at, amp, fc, ratio in ((0.0, 0.55, 2600.0, 1.414), (0.048, 0.38, 2150.0, 1.53)):
        m = frames(0.04)
        idx = [4.0 * math.exp(-i / (0.006 * SR)) for i in range(m)]
        click = mul(fm(const(m, fc), ratio, idx), envelope(m, 0.001, 0.008, 0.004))
        add_into(out, click, at, amp)
    f = contour(n, [(0, 300), (0.05, 590), (0.32, 600)])
    hollow = fm(f, 2.0, [1.3 * math.exp(-i / (0.06 * SR)) + 0.35 for i in range(n)])
    tone = mul(hollow, envelope(n, 0.004, 0.075, 0.05))
    ring = mul(modes(n, [(1870, 0.1, 0.11), (2935, 0.07, 0.08)], rng), envelope(n, 0.003, 1.0, 0.05))
    return [o + 0.7 * t + r for o, t, r in zip(out, tone, ring)]


def tapering_platform(rng):
    # A bounce that narrows: the pitch bends down while the FM brightness closes to a pure sine,
    # and a breath of noise follows it through a band that gets ever narrower.
    n = frames(0.36)
    f = contour(n, [(0, 760), (0.3, 290), (0.36, 280)])
    idx = contour(n, [(0, 2.4), (0.3, 0.05)], log=False)
    tone = mul(fm(f, 1.0, idx), envelope(n, 0.005, 0.15, 0.07))
    q = contour(n, [(0, 1.5), (0.3, 14.0)])
    breath = mul(svf(noise(n, rng), [2 * v for v in f], q, "bp"), envelope(n, 0.006, 0.08, 0.07))
    return [0.8 * a + 0.22 * b for a, b in zip(tone, breath)]


def glass_platform(rng):
    # A glassy ping: inharmonic partials with slightly detuned pairs that beat (the shimmer), a
    # short tinkle of higher pings after it, and a touch of room.
    n = frames(0.62)
    out = mul(
        partials(
            const(n, 1480.0),
            [(1.0, 0.45, 0.32), (1.003, 0.3, 0.28), (2.76, 0.28, 0.11), (2.766, 0.16, 0.1), (5.4, 0.14, 0.045)],
            rng,
        ),
        envelope(n, 0.0015, 1.0, 0.08),
    )
    for at, amp, f0 in ((0.06, 0.32, 2637), (0.11, 0.26, 3136), (0.165, 0.2, 2349), (0.235, 0.14, 3520)):
        m = frames(0.2)
        ping = mul(partials(const(m, f0), [(1.0, 1.0, 0.07), (2.76, 0.3, 0.03)], rng), envelope(m, 0.0015, 1.0, 0.03))
        add_into(out, ping, at, amp)
    return reverb(out, 0.45, room=0.7, damp=0.25, tail=0.13, size=0.8)


def slow_platform(rng):
    # A lazy "bwoop": a low voice slowly rising and sagging back, its filter opening and closing
    # like a mouth, with a slow drowsy vibrato.
    n = frames(0.7)
    f = contour(n, [(0, 108), (0.14, 150), (0.45, 172), (0.7, 136)])
    f = vibrato(f, 4.5, 0.018, delay=0.1)
    voice = fm(f, 1.0, 1.6)
    cut = contour(n, [(0, 260), (0.2, 1500), (0.45, 900), (0.7, 330)])
    voice = svf(voice, cut, 1.6, "lp")
    return mul(voice, envelope(n, 0.04, 0.4, 0.14))


def transparent_platform(rng):
    # A ghostly breath: airy noise whose band drifts up and back, and a faint open-fifth chime
    # with a slow waver, all in a larger, softer room.
    n = frames(0.62)
    centre = contour(n, [(0, 700), (0.28, 2800), (0.62, 1700)])
    air = mul(svf(noise(n, rng), centre, 1.3, "bp"), envelope(n, 0.14, 0.3, 0.22, hold=0.04))
    out = scale(air, 0.4)
    m = frames(0.55)
    for f0, amp in ((1046.5, 0.32), (1568.0, 0.22), (2093.0, 0.08)):
        chime = mul(sine(vibrato(const(m, f0), 5.5, 0.006)), envelope(m, 0.025, 0.18, 0.16))
        add_into(out, chime, 0.05, amp)
    return reverb(out, 0.7, room=0.78, damp=0.45, tail=0.25, size=1.3)


def enemy(rng):
    # A comic squash: a low thump that drops in pitch, a soft splat of low noise, and a cork-like
    # "bloop" that jumps up in pitch right after.
    n = frames(0.32)
    thump = mul(sine(contour(n, [(0, 190), (0.09, 55)])), envelope(n, 0.002, 0.06, 0.05))
    splat = mul(lowpass1(lowpass1(noise(n, rng), 1100), 1100), envelope(n, 0.002, 0.028, 0.05))
    out = [0.9 * a + 1.6 * b for a, b in zip(thump, splat)]
    m = frames(0.16)
    bloop = mul(fm(contour(m, [(0, 330), (0.04, 1250)]), 1.0, 0.6), envelope(m, 0.002, 0.035, 0.03))
    return add_into(out, bloop, 0.028, 0.6)


def boots(rng):
    # A punchy spring "thwang": a kick of low thump, then a bright FM twang that leaps two octaves
    # and shakes with a strong spring wobble, doubled a hair apart for body.
    n = frames(0.46)
    thump = mul(sine(contour(n, [(0, 150), (0.06, 58)])), envelope(n, 0.002, 0.05, 0.05))
    f = contour(n, [(0, 165), (0.05, 520), (0.12, 700), (0.46, 760)])
    f = vibrato(f, 24.0, 0.06, decay=0.15)
    idx = [2.8 * math.exp(-i / (0.08 * SR)) + 0.5 for i in range(n)]
    twang = [a + 0.6 * b for a, b in zip(fm(f, 1.0, idx), fm([v * 1.006 for v in f], 2.0, 0.6))]
    twang = mul(twang, envelope(n, 0.003, 0.16, 0.08))
    return [0.8 * a + 0.7 * b for a, b in zip(thump, twang)]


def pick(rng):
    # A bright pick-up: two quick bell-ish FM notes a fourth apart (B5 then E6), with an echo.
    n = frames(0.24)
    out = [0.0] * n
    for at, note, length in ((0.0, 83, 0.09), (0.065, 88, 0.17)):
        m = frames(length)
        f = const(m, midi(note))
        idx = [1.3 * math.exp(-i / (0.03 * SR)) + 0.15 for i in range(m)]
        tone = [a + 0.12 * b for a, b in zip(fm(f, 1.0, idx), sine([2 * v for v in f]))]
        add_into(out, mul(tone, envelope(m, 0.003, 0.07, 0.03)), at)
    return echo(out, 0.085, 0.3, 0.28, tail=0.22)


def jet(rng):
    # A jet pack lighting up: noise through a resonant low-pass sweeping up (the roar rising), a
    # brown rumble beneath with a combustion flutter, and a faint turbine whine climbing too.
    n = frames(0.8)
    cut = contour(n, [(0, 320), (0.6, 3000), (0.8, 3300)])
    roar = svf(noise(n, rng), cut, 1.5, "lp")
    rumble = lowpass1(lowpass1(noise(n, rng), 160), 160)
    r = max(abs(v) for v in rumble)
    flutter = [1.0 + 0.18 * math.sin(TAU * 23 * i / SR) for i in range(n)]
    whine = fm(contour(n, [(0, 320), (0.75, 980)]), 1.0, 0.8)
    body = [0.8 * a + 0.9 * (b / r) * c + 0.09 * w for a, b, c, w in zip(roar, rumble, flutter, whine)]
    swell = contour(n, [(0, 0.55), (0.6, 1.0)], log=False)
    return mul(body, swell, envelope(n, 0.08, 1.0, 0.24))


def falling(rng):
    # A slide whistle down: a near-pure whistle falling two octaves with a vibrato that deepens as
    # it sinks (the sad, comic part), and breath noise following the pitch.
    n = frames(0.9)
    f = contour(n, [(0, 1450), (0.15, 1250), (0.88, 340)])
    f = vibrato(f, 6.0, 0.028, grow=0.7)
    whistle = [a + 0.07 * b for a, b in zip(sine(f), sine([2 * v for v in f]))]
    breath = svf(noise(n, rng), f, 7.0, "bp")
    return mul([0.9 * a + 0.22 * b for a, b in zip(whistle, breath)], envelope(n, 0.03, 1.2, 0.14))


def task(rng):
    # A completed quest: a rising C major arpeggio (C6 E6 G6 C7) of glockenspiel-like FM bells,
    # each with a quiet inharmonic partial, in a bright room.
    n = frames(0.72)
    out = [0.0] * n
    for k, note in enumerate((84, 88, 91, 96)):
        m = frames(0.49)
        f = const(m, midi(note))
        idx = [1.5 * math.exp(-i / (0.05 * SR)) for i in range(m)]
        bell = [a + 0.08 * b for a, b in zip(fm(f, 2.0, idx), sine([2.76 * v for v in f]))]
        add_into(out, mul(bell, envelope(m, 0.002, 0.14, 0.2)), 0.075 * k, 0.55 + 0.1 * k)
    return reverb(out, 0.5, room=0.74, damp=0.3, tail=0.1)


# ---------------------------------------------------------------- the music loop

BPM = 120
BEAT = SR * 60 // BPM  # 11025 samples: every note lands on a whole sample
BARS = 16

# One chord per bar: (bass root, chord tones), C major. A: I vi IV V, A': I vi ii V, B: IV V iii vi,
# A'': IV I ii V, whose V turns back into the first bar.
C, Am, F, G, Dm, Em = (
    (48, (60, 64, 67)),
    (45, (57, 60, 64)),
    (41, (57, 60, 65)),
    (43, (55, 59, 62)),
    (50, (57, 62, 65)),
    (40, (55, 59, 64)),
)
CHORDS = [C, Am, F, G, C, Am, Dm, G, F, G, Em, Am, F, C, Dm, G]

# Melody per bar as (beat, beats, note); E5 = 76.
MELODY = [
    [(0, 1, 76), (1, 0.5, 79), (1.5, 0.5, 76), (2, 1, 84), (3, 1, 79)],
    [(0, 1.5, 81), (1.5, 0.5, 79), (2, 1, 76), (3, 1, 72)],
    [(0, 1, 77), (1, 0.5, 81), (1.5, 0.5, 77), (2, 1, 84), (3, 1, 81)],
    [(0, 1.5, 79), (1.5, 0.5, 77), (2, 1, 74), (3, 1, 71)],
    [(0, 1, 76), (1, 0.5, 79), (1.5, 0.5, 76), (2, 1, 84), (3, 0.5, 86), (3.5, 0.5, 84)],
    [(0, 1.5, 81), (1.5, 0.5, 83), (2, 1, 84), (3, 1, 81)],
    [(0, 0.5, 77), (0.5, 0.5, 76), (1, 0.5, 74), (1.5, 0.5, 77), (2, 1, 81), (3, 1, 77)],
    [(0, 1, 79), (1, 0.5, 71), (1.5, 0.5, 74), (2, 1.5, 79)],
    [(0, 1.5, 84), (1.5, 0.5, 81), (2, 1, 77), (3, 1, 81)],
    [(0, 1.5, 83), (1.5, 0.5, 79), (2, 1, 74), (3, 1, 79)],
    [(0, 1, 79), (1, 1, 83), (2, 1, 76), (3, 0.5, 79), (3.5, 0.5, 81)],
    [(0, 2.5, 81), (2.5, 0.5, 79), (3, 1, 76)],
    [(0, 1, 77), (1, 0.5, 81), (1.5, 0.5, 84), (2, 1, 81), (3, 1, 77)],
    [(0, 1, 76), (1, 0.5, 79), (1.5, 0.5, 84), (2, 1, 79), (3, 1, 76)],
    [(0, 0.5, 74), (0.5, 0.5, 77), (1, 0.5, 81), (1.5, 0.5, 77), (2, 1, 86), (3, 1, 84)],
    [(0, 1.5, 83), (1.5, 0.5, 81), (2, 1, 79), (3, 1, 74)],
]


def lead_note(freq, seconds):
    # A soft, flute-like lead: mild FM that mellows after the attack, a vibrato that arrives late.
    n = frames(seconds + 0.08)
    f = vibrato(const(n, freq), 5.2, 0.005, delay=0.18)
    idx = [0.5 + 0.5 * math.exp(-i / (0.06 * SR)) for i in range(n)]
    tone = [a + 0.1 * b for a, b in zip(fm(f, 1.0, idx), sine([2 * v for v in f]))]
    return mul(tone, envelope(n, 0.014, 0.5, 0.08, sustain=0.6))


def bass_note(freq, seconds):
    # A round plucked bass: FM that starts bright and settles, over a sub sine.
    n = frames(seconds)
    f = const(n, freq)
    idx = [1.8 * math.exp(-i / (0.05 * SR)) + 0.5 for i in range(n)]
    tone = [a + 0.5 * b for a, b in zip(fm(f, 1.0, idx), sine(f))]
    return mul(tone, envelope(n, 0.005, 0.22, 0.035, sustain=0.25))


def keys_note(freq, seconds):
    # A soft electric-piano stab: FM at 1:1 with a quieter bell pair at 1:4 for the tine.
    n = frames(seconds)
    f = const(n, freq)
    body = fm(f, 1.0, [1.0 * math.exp(-i / (0.09 * SR)) + 0.1 for i in range(n)])
    tine = fm([4 * v for v in f], 1.0, 0.3)
    te = [math.exp(-i / (0.025 * SR)) for i in range(n)]
    tone = [a + 0.08 * b * e for a, b, e in zip(body, tine, te)]
    return mul(tone, envelope(n, 0.004, 0.16, 0.04))


def pad_note(freq, seconds, rng):
    # A warm pad: two sines a few cents apart (slow beating) and a soft octave, fading in and out.
    n = frames(seconds)
    tone = partials(const(n, freq), [(1.0, 0.5, 1e9), (1.0035, 0.5, 1e9), (2.0, 0.15, 1e9)], rng)
    return mul(tone, envelope(n, 0.35, 1.0, 0.45, sustain=1.0))


def sparkle_note(freq):
    n = frames(0.3)
    f = const(n, freq)
    bell = fm(f, 2.0, [1.0 * math.exp(-i / (0.04 * SR)) for i in range(n)])
    return mul(bell, envelope(n, 0.002, 0.1, 0.08))


def kick(rng):
    n = frames(0.22)
    return mul(sine(contour(n, [(0, 140), (0.06, 50)])), envelope(n, 0.002, 0.08, 0.06))


def snare(rng):
    # Gentle: more a soft clap than a crack.
    n = frames(0.2)
    body = svf(noise(n, rng), 1800.0, 0.8, "bp")
    tone = sine(contour(n, [(0, 230), (0.04, 180)]))
    return mul([a + 0.4 * b for a, b in zip(body, tone)], envelope(n, 0.0015, 0.045, 0.05))


def hat(rng):
    n = frames(0.06)
    return mul(svf(noise(n, rng), 6500.0, 0.8, "hp"), envelope(n, 0.001, 0.016, 0.02))


def at(bar, beat):
    """Sample index of a beat in the loop."""
    return int(round((bar * 4 + beat) * BEAT))


def music(rng):
    total = BEAT * 4 * BARS
    dry = [0.0] * total
    lead = [0.0] * total
    for bar, (root, tones) in enumerate(CHORDS):
        # Bass: root, octave, fifth and octave in a skipping eighth pattern.
        fifth = root + 7
        for beat, beats, note, vel in (
            (0, 0.75, root, 1.0),
            (1, 0.5, root + 12, 0.7),
            (1.5, 0.5, root, 0.8),
            (2, 0.75, fifth, 0.9),
            (3, 0.5, root + 12, 0.7),
            (3.5, 0.5, fifth, 0.75),
        ):
            add_into(dry, bass_note(midi(note), beats * 0.5 * 0.95), at(bar, beat), 0.29 * vel, wrap=True)
        # Keys: off-beat stabs of the chord (the bounce), the last one of the bar lighter.
        for beat in (0.5, 1.5, 2.5, 3.5):
            vel = 0.8 if beat == 3.5 else 1.0
            for t in tones:
                add_into(dry, keys_note(midi(t), 0.2), at(bar, beat), 0.13 * vel, wrap=True)
        # Pad: the chord held under everything, an octave lower and quiet.
        for t in tones:
            add_into(dry, pad_note(midi(t - 12), 2.3, rng), at(bar, 0), 0.045, wrap=True)
        # Drums: soft kick on 1 and 3, clap on 2 and 4, hats on the eighths (off-beats louder),
        # and sixteenth hats to lead into each new section.
        for beat in (0, 2):
            add_into(dry, kick(rng), at(bar, beat), 0.4, wrap=True)
        for beat in (1, 3):
            add_into(dry, snare(rng), at(bar, beat), 0.2, wrap=True)
        hats = [k * 0.5 for k in range(8)]
        if bar % 4 == 3:
            hats = [k * 0.5 for k in range(6)] + [3.0, 3.25, 3.5, 3.75]
        for beat in hats:
            add_into(dry, hat(rng), at(bar, beat), 0.07 if beat % 1 else 0.045, wrap=True)
        # The middle section gets a quiet glockenspiel arpeggio an octave above the chord.
        if 8 <= bar < 12:
            arp = [tones[0], tones[1], tones[2], tones[0] + 12, tones[2], tones[1], tones[0] + 12, tones[2]]
            for k, t in enumerate(arp):
                add_into(lead, sparkle_note(midi(t + 12)), at(bar, k * 0.5), 0.05, wrap=True)
        for beat, beats, note in MELODY[bar]:
            add_into(lead, lead_note(midi(note), beats * 0.5 * 0.92), at(bar, beat), 0.26, wrap=True)
    # Effects run over the loop twice and keep the second pass: the tails of the end then ring on
    # into the start exactly as they would when it loops.
    lead2 = echo(lead + lead, 0.375, 0.32, 0.3, tone=2500.0)[total:]
    mixed = [a + b for a, b in zip(dry, lead2)]
    wet = reverb(mixed + mixed, 0.5, room=0.76, damp=0.4)[total:]
    wet = dc_block(wet + wet)[total:]
    # Start the file at a quiet zero crossing just before the first downbeat, so the first play
    # begins from silence and the downbeat stays on the beat (within 8 ms).
    best, best_v = 0, abs(wet[-1]) + abs(wet[0])
    for k in range(1, frames(0.008)):
        i = total - k
        v = abs(wet[i - 1]) + abs(wet[i])
        if wet[i - 1] * wet[i] <= 0 and v < best_v:
            best, best_v = i, v
    looped = wet[best:] + wet[:best]
    g = 10 ** (MUSIC_PEAK_DB / 20) / max(abs(v) for v in looped)
    return scale(looped, g)


SOUNDS = {
    "GreenPlatform": green_platform,
    "BrokenPlatform": broken_platform,
    "SlimePlatform": slime_platform,
    "MovedPlatform": moved_platform,
    "TaperingPlatform": tapering_platform,
    "GlassPlatform": glass_platform,
    "SlowPlatform": slow_platform,
    "TransparentPlatform": transparent_platform,
    "Enemy": enemy,
    "Boots": boots,
    "Pick": pick,
    "Jet": jet,
    "Falling": falling,
    "Task": task,
    "Music": music,
}


# ---------------------------------------------------------------- files


def write_wav(path, samples):
    ints = [max(-32767, min(32767, int(round(v * 32767)))) for v in samples]
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(struct.pack("<%dh" % len(ints), *ints))


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getnchannels() == 1 and w.getsampwidth() == 2, path
        raw = w.readframes(w.getnframes())
        rate = w.getframerate()
    return [v / 32768.0 for v in struct.unpack("<%dh" % (len(raw) // 2), raw)], rate


def render(name):
    x = SOUNDS[name](rng_for(name))
    return x if name == "Music" else finish(x)


def check(folder):
    """Prints what a listener would check: length, levels, DC, and that each effect starts and ends
    at silence (the first 0.5 ms and last 5 ms), or how the loop's last sample meets its first.
    Returns False when something is off."""
    ok = True
    total = 0
    print(
        "%-20s %7s %7s %7s %7s %8s %7s %7s %8s"
        % ("sound", "seconds", "peak", "rms", "loud50", "dc", "head", "tail", "bytes")
    )
    for name in SOUNDS:
        path = os.path.join(folder, name + ".wav")
        if not os.path.exists(path):
            print("%-20s missing" % name)
            ok = False
            continue
        x, rate = read_wav(path)
        size = os.path.getsize(path)
        total += size
        n = len(x)
        peak = max(abs(v) for v in x)
        rms = math.sqrt(sum(v * v for v in x) / n)
        dc = sum(x) / n
        head = max(abs(v) for v in x[: int(0.0005 * rate)])
        tail = max(abs(v) for v in x[-int(0.005 * rate) :])
        print(
            "%-20s %7.3f %7.1f %7.1f %7.1f %8.5f %7.4f %7.4f %8d"
            % (name, n / rate, db(peak), db(rms), db(loudness(x)), dc, head, tail, size)
        )
        if rate != SR or abs(dc) > 0.002 or peak > 0.95:
            ok = False
        if name == "Music":
            steps = sorted(abs(x[i] - x[i - 1]) for i in range(1, n))
            seam = abs(x[0] - x[-1])
            print(
                "  loop seam: last %.5f -> first %.5f (jump %.5f; median step %.5f, 99th %.5f);"
                " slope before %.5f, after %.5f"
                % (x[-1], x[0], seam, steps[n // 2], steps[int(n * 0.99)], x[-1] - x[-2], x[1] - x[0])
            )
            if seam > steps[int(n * 0.99)]:
                ok = False
        elif head > 0.1 or tail > 0.01 or abs(x[0]) > 0.001 or abs(x[-1]) > 0.001:
            ok = False
    print("total %d bytes (%.2f MB)" % (total, total / 1048576.0))
    return ok


def main():
    args = sys.argv[1:]
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.normpath(os.path.join(here, "..", "..", "assets", "Sounds"))
    if args and args[0] == "--check":
        sys.exit(0 if check(args[1] if len(args) > 1 else default) else 1)
    only = None
    if "--only" in args:
        i = args.index("--only")
        only = args[i + 1 :]
        args = args[:i]
        unknown = [n for n in only if n not in SOUNDS]
        if unknown:
            sys.exit("unknown sound: " + ", ".join(unknown))
    out = args[0] if args else default
    os.makedirs(out, exist_ok=True)
    for name in only or SOUNDS:
        write_wav(os.path.join(out, name + ".wav"), render(name))
        print("wrote", os.path.join(out, name + ".wav"))


if __name__ == "__main__":
    main()
