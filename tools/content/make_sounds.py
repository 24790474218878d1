#!/usr/bin/env python3
"""Synthesises every sound of the game into content/game/sounds/.

Standard library only. The output is deterministic (fixed random seed), so
running it again gives byte-identical files. Every file is 44.1 kHz, 16-bit,
mono WAV, normalised to a peak of -3 dBFS (the roll-over blip and the sounds that repeat while
the player paints or sweeps lower, see SOUNDS).

    python3 tools/content/make_sounds.py [output_dir]

A summary line per file (length, peak and RMS level) is printed at the end.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 44100
PEAK_DBFS = -3.0
TWO_PI = 2.0 * math.pi


# ---------------------------------------------------------------- building blocks

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(buf, sig, start_s, gain=1.0, wrap=False):
    """Adds sig into buf at start_s. With wrap the overflow goes to the start,
    which is what makes a loop seamless: tails ring on into the next pass."""
    start = int(round(start_s * RATE))
    n = len(buf)
    for i, v in enumerate(sig):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v * gain


def env_adsr(n, a, d, s, r, hold=None):
    """Linear ADSR envelope of n samples (a, d, r in seconds, s as level)."""
    a_n = max(1, int(a * RATE))
    d_n = max(1, int(d * RATE))
    r_n = max(1, int(r * RATE))
    if hold is None:
        hold_n = max(0, n - a_n - d_n - r_n)
    else:
        hold_n = int(hold * RATE)
    out = []
    for i in range(n):
        if i < a_n:
            e = i / a_n
        elif i < a_n + d_n:
            e = 1.0 - (1.0 - s) * (i - a_n) / d_n
        elif i < a_n + d_n + hold_n:
            e = s
        else:
            k = i - a_n - d_n - hold_n
            e = s * max(0.0, 1.0 - k / r_n)
        out.append(e)
    return out


def exp_decay(n, tau, attack=0.002):
    a_n = max(1, int(attack * RATE))
    return [(i / a_n if i < a_n else 1.0) * math.exp(-(i / RATE) / tau) for i in range(n)]


def tone(freq, seconds, partials=((1, 1.0),), tau=None, attack=0.004, vibrato=0.0,
         vib_rate=5.5, phase=0.0):
    """Additive tone. partials: (ratio, amplitude); higher partials decay faster."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, amp in partials:
        f = freq * ratio
        if f >= RATE / 2:
            continue
        p_tau = None if tau is None else tau / (1.0 + 0.6 * (ratio - 1.0))
        ph = phase
        for i in range(n):
            t = i / RATE
            fm = f * (1.0 + vibrato * math.sin(TWO_PI * vib_rate * t))
            ph += TWO_PI * fm / RATE
            e = 1.0 if p_tau is None else math.exp(-t / p_tau)
            out[i] += amp * e * math.sin(ph)
    a_n = max(1, int(attack * RATE))
    for i in range(min(a_n, n)):
        out[i] *= i / a_n
    # short fade at the very end so nothing clicks off
    f_n = min(n, int(0.005 * RATE))
    for i in range(f_n):
        out[n - 1 - i] *= i / f_n
    return out


def sweep(f0, f1, seconds, curve=1.0, partials=((1, 1.0),)):
    """Tone whose pitch glides from f0 to f1 (exponentially, shaped by curve)."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, amp in partials:
        ph = 0.0
        for i in range(n):
            x = (i / max(1, n - 1)) ** curve
            f = f0 * (f1 / f0) ** x * ratio
            ph += TWO_PI * f / RATE
            out[i] += amp * math.sin(ph)
    # short fade at the end so a glide never stops on a click
    f_n = min(n, int(0.006 * RATE))
    for i in range(f_n):
        out[n - 1 - i] *= i / f_n
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def lowpass(sig, cutoff):
    """One-pole low-pass."""
    x = math.exp(-TWO_PI * cutoff / RATE)
    y = 0.0
    out = []
    for v in sig:
        y = (1.0 - x) * v + x * y
        out.append(y)
    return out


def highpass(sig, cutoff):
    lp = lowpass(sig, cutoff)
    return [a - b for a, b in zip(sig, lp)]


def bandpass(sig, f0, q):
    """RBJ biquad band-pass (constant peak gain)."""
    w0 = TWO_PI * f0 / RATE
    alpha = math.sin(w0) / (2.0 * q)
    b0, b1, b2 = alpha, 0.0, -alpha
    a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w0), 1.0 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in sig:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def apply(sig, envelope):
    return [a * b for a, b in zip(sig, envelope)]


def note_freq(name):
    """'A4' -> 440 Hz; sharps as '#'."""
    names = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}
    base = names[name[0]]
    rest = name[1:]
    if rest.startswith('#'):
        base += 1
        rest = rest[1:]
    elif rest.startswith('b'):
        base -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((base + (octave - 4) * 12) / 12.0)


def normalise(sig, peak_dbfs=PEAK_DBFS):
    peak = max(abs(v) for v in sig) or 1.0
    target = 10.0 ** (peak_dbfs / 20.0)
    g = target / peak
    return [v * g for v in sig]


def dc_block(sig):
    mean = sum(sig) / len(sig)
    return [v - mean for v in sig]


def write_wav(path, sig):
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for v in sig:
            s = int(round(max(-1.0, min(1.0, v)) * 32767))
            frames += struct.pack('<h', s)
        w.writeframes(bytes(frames))


def levels(sig):
    peak = max(abs(v) for v in sig)
    rms = math.sqrt(sum(v * v for v in sig) / len(sig))
    db = lambda x: 20.0 * math.log10(x) if x > 0 else float('-inf')
    return db(peak), db(rms)


# ---------------------------------------------------------------- instruments

BELL = ((1, 1.0), (2.0, 0.35), (3.01, 0.18), (4.2, 0.08))
MUSIC_BOX = ((1, 1.0), (2.0, 0.22), (3.0, 0.08), (5.04, 0.05))
GLASS = ((1, 1.0), (2.76, 0.35), (5.40, 0.18), (8.93, 0.07))


def pluck(freq, seconds, tau, partials=MUSIC_BOX):
    return tone(freq, seconds, partials, tau=tau, attack=0.003)


def pad(freq, seconds):
    """Soft, slightly detuned pad with slow attack and release."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for detune, amp in ((1.0, 0.5), (1.004, 0.35), (0.996, 0.35), (2.0, 0.12), (3.0, 0.04)):
        f = freq * detune
        ph = random.random() * TWO_PI
        step = TWO_PI * f / RATE
        for i in range(n):
            ph += step
            out[i] += amp * math.sin(ph)
    e = env_adsr(n, 0.25, 0.2, 0.8, 0.5)
    return apply(out, e)


def soft_kick(seconds=0.25):
    n = int(seconds * RATE)
    out = []
    ph = 0.0
    for i in range(n):
        t = i / RATE
        f = 45.0 + 70.0 * math.exp(-t / 0.03)
        ph += TWO_PI * f / RATE
        out.append(math.sin(ph) * math.exp(-t / 0.08))
    return out


def shaker(rng, seconds=0.07):
    n = int(seconds * RATE)
    s = highpass(noise(seconds, rng), 6000)
    return apply(s, exp_decay(n, 0.018, attack=0.004))


# ---------------------------------------------------------------- the sounds

def make_click(rng):
    # a rounded pop: quick upward glide plus a tiny breath of noise
    body = sweep(700, 1400, 0.07, curve=0.6, partials=((1, 1.0), (2, 0.2)))
    body = apply(body, exp_decay(len(body), 0.018, attack=0.001))
    snap = apply(bandpass(noise(0.07, rng), 3000, 1.2), exp_decay(len(body), 0.004, attack=0.0005))
    out = [a + 0.35 * b for a, b in zip(body, snap)]
    return out + silence(0.02)


def make_hover(rng):
    # lighter and higher than the click, so moving across buttons is gentle
    s = tone(note_freq('E6'), 0.09, ((1, 1.0), (2, 0.15)), tau=0.025, attack=0.003)
    s2 = tone(note_freq('B6'), 0.09, ((1, 0.6),), tau=0.02, attack=0.003)
    out = silence(0.12)
    mix_into(out, s, 0.0)
    mix_into(out, s2, 0.025, 0.6)
    return out


def make_clickitem(rng):
    # bubbly "bloop" with a little wobble: picking a dress or a colour
    s = sweep(420, 980, 0.16, curve=0.7, partials=((1, 1.0), (2, 0.25), (3, 0.08)))
    n = len(s)
    wob = [1.0 + 0.25 * math.sin(TWO_PI * 28 * i / RATE) for i in range(n)]
    s = apply(apply(s, wob), env_adsr(n, 0.004, 0.05, 0.5, 0.09))
    spark = tone(note_freq('C7'), 0.12, ((1, 1.0),), tau=0.03)
    out = silence(0.22)
    mix_into(out, s, 0.0)
    mix_into(out, spark, 0.07, 0.25)
    return out


def make_cling(rng):
    # a small glass bell: one step finished
    out = silence(1.3)
    mix_into(out, tone(note_freq('E6'), 1.3, GLASS, tau=0.35), 0.0)
    mix_into(out, tone(note_freq('B6'), 1.1, GLASS, tau=0.25), 0.06, 0.5)
    return out


def make_success(rng):
    # rising arpeggio, then a shimmering chord and a sprinkle of sparkles
    out = silence(2.4)
    arp = ['C5', 'E5', 'G5', 'C6']
    for k, name in enumerate(arp):
        mix_into(out, tone(note_freq(name), 0.9, BELL, tau=0.35), 0.11 * k, 0.8)
    chord_t = 0.46
    for name in ('C5', 'E5', 'G5', 'C6', 'E6'):
        mix_into(out, tone(note_freq(name), 1.9, BELL, tau=0.7, vibrato=0.003), chord_t, 0.45)
    for name in ('C4', 'G4'):
        mix_into(out, pad(note_freq(name), 1.6), chord_t, 0.25)
    for k in range(9):
        f = note_freq('C7') * 2 ** (rng.choice([0, 2, 4, 7, 9, 12]) / 12.0)
        mix_into(out, tone(f, 0.3, GLASS, tau=0.06), chord_t + 0.08 + k * 0.09, 0.18)
    return out


def make_clock(rng):
    # tick-tock, two beats a second, two seconds long: loops cleanly
    out = silence(2.0)
    for k in range(4):
        f = 2400 if k % 2 == 0 else 1800
        n = int(0.06 * RATE)
        click = tone(f, 0.06, ((1, 1.0), (1.5, 0.4), (2.7, 0.2)), tau=0.008, attack=0.0005)
        tick_noise = apply(bandpass(noise(0.06, rng), f * 1.6, 2.0), exp_decay(n, 0.004, attack=0.0003))
        tick = [a + 0.5 * b for a, b in zip(click, tick_noise)]
        mix_into(out, tick, 0.5 * k + 0.01)
    return out


def make_scissors(rng):
    # two snips: a short metallic scrape that ends in a bright "shnk"
    out = silence(0.75)
    for t0 in (0.02, 0.36):
        n = int(0.2 * RATE)
        scrape = bandpass(noise(0.2, rng), 5200, 3.0)
        e = [0.25 * (i / n) ** 2 for i in range(n)]
        mix_into(out, apply(scrape, e), t0)
        cut = bandpass(noise(0.08, rng), 3800, 1.5)
        mix_into(out, apply(cut, exp_decay(len(cut), 0.012, attack=0.0005)), t0 + 0.2, 1.0)
        ring = tone(3150, 0.18, ((1, 1.0), (1.49, 0.6), (2.31, 0.3)), tau=0.03, attack=0.0005)
        mix_into(out, ring, t0 + 0.2, 0.35)
    return out


def make_shower(rng):
    # steady spray of water with a few droplets; fades in and out
    secs = 3.0
    n = int(secs * RATE)
    hiss = lowpass(bandpass(noise(secs, rng), 4200, 0.6), 7000)
    body = lowpass(noise(secs, rng), 900)
    # slow random flutter so the spray feels alive
    flutter = []
    level, target = 1.0, 1.0
    for i in range(n):
        if i % 2205 == 0:
            target = 0.75 + 0.25 * rng.random()
        level += (target - level) * 0.0015
        flutter.append(level)
    spray = [0.8 * a + 0.6 * b for a, b in zip(hiss, body)]
    spray = apply(apply(spray, flutter), env_adsr(n, 0.25, 0.1, 1.0, 0.6))
    out = list(spray)
    for _ in range(26):
        t0 = rng.uniform(0.2, secs - 0.5)
        f = rng.uniform(900, 2200)
        drop = sweep(f, f * 1.8, 0.05, curve=0.5)
        drop = apply(drop, exp_decay(len(drop), 0.012, attack=0.001))
        mix_into(out, drop, t0, 0.12)
    return out


def make_cream(rng):
    # foamy lather: soft scrubbing strokes and little bubble pops
    secs = 1.6
    out = silence(secs)
    for k in range(4):
        t0 = 0.05 + 0.38 * k
        n = int(0.3 * RATE)
        rub = lowpass(bandpass(noise(0.3, rng), 1500 + 300 * (k % 2), 0.8), 3500)
        e = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
        mix_into(out, apply(rub, e), t0, 0.7)
    for _ in range(14):
        t0 = rng.uniform(0.05, secs - 0.15)
        f = rng.uniform(500, 1300)
        pop = sweep(f, f * 2.2, 0.04, curve=0.4)
        pop = apply(pop, exp_decay(len(pop), 0.01, attack=0.001))
        mix_into(out, pop, t0, 0.35)
    return out


def fade_tail(sig, seconds=0.01):
    """Fades the last samples out, so that a sound cut at its length never ends on a click."""
    n = min(len(sig), int(seconds * RATE))
    out = list(sig)
    for i in range(n):
        out[len(out) - 1 - i] *= i / n
    return out


def bubble_pop(f, seconds=0.06, tau=0.014):
    """One small bubble popping up: a quick upward glide with a hint of its octave."""
    s = sweep(f, f * 2.4, seconds, curve=0.35, partials=((1, 1.0), (2, 0.15)))
    return apply(s, exp_decay(len(s), tau, attack=0.0015))


def make_swish(rng):
    # a soft make-up brush stroke: breathy noise that brightens in the middle of the stroke and
    # swells in and out with no edge, so strokes played one after another run into each other
    secs = 0.32
    n = int(secs * RATE)
    src = noise(secs, rng)
    low = bandpass(src, 1700, 0.7)
    high = bandpass(src, 4300, 0.9)
    out = []
    for i in range(n):
        x = i / (n - 1)
        bright = math.sin(math.pi * x)
        e = math.sin(math.pi * x ** 0.8) ** 2
        out.append(e * ((1.0 - 0.55 * bright) * low[i] + 0.55 * bright * high[i]))
    return lowpass(out, 7500) + silence(0.02)


def make_pop(rng):
    # bubbles coming up under the sponge: three soft pops, unevenly spaced and pitched
    out = silence(0.3)
    for t0, f, gain in ((0.0, 620, 1.0), (0.075, 860, 0.65), (0.165, 530, 0.85)):
        mix_into(out, bubble_pop(f * rng.uniform(0.95, 1.05)), t0, gain)
    return out


def make_rinse(rng):
    # the shower washing bubbles away: a short swoosh of water and a few bursting bubbles
    secs = 0.5
    n = int(secs * RATE)
    wash = lowpass(bandpass(noise(secs, rng), 1100, 0.6), 3000)
    e = [min(1.0, i / (0.06 * RATE)) * math.exp(-max(0.0, i / RATE - 0.06) / 0.16) for i in range(n)]
    out = [0.8 * v for v in apply(wash, e)]
    for t0, f in ((0.03, 1500), (0.11, 1950), (0.21, 1300)):
        burst = sweep(f, f * 1.6, 0.035, curve=0.5)
        burst = apply(burst, exp_decay(len(burst), 0.008, attack=0.0008))
        fizz = highpass(noise(0.05, rng), 5000)
        fizz = apply(fizz, exp_decay(len(fizz), 0.01, attack=0.0005))
        mix_into(out, burst, t0, 0.5)
        mix_into(out, fizz, t0, 0.25)
    return fade_tail(out, 0.04)


def make_wipe(rng):
    # a damp sponge wiping across her face and back: two low, grainy rubs
    secs = 0.44
    out = silence(secs)
    for k, (t0, f) in enumerate(((0.0, 850), (0.21, 1150))):
        part = 0.22
        n = int(part * RATE)
        rub = lowpass(bandpass(noise(part, rng), f, 0.9), 2600)
        # the sponge's grain: the level wavers a little, smoothly
        grain, level, target = [], 1.0, 1.0
        for i in range(n):
            if i % 300 == 0:
                target = 0.6 + 0.4 * rng.random()
            level += (target - level) * 0.02
            grain.append(level)
        e = [math.sin(math.pi * i / n) ** 1.5 for i in range(n)]
        mix_into(out, apply(apply(rub, grain), e), t0, 1.0 if k == 0 else 0.8)
    return out


def make_sparkle(rng):
    # glitter from the wand: three glassy twinkles over a faint high shimmer
    secs = 0.5
    out = silence(secs)
    n = int(0.4 * RATE)
    shimmer = apply(highpass(noise(0.4, rng), 7000), env_adsr(n, 0.05, 0.1, 0.5, 0.2))
    mix_into(out, shimmer, 0.0, 0.12)
    for k, name in enumerate(('B6', 'E7', 'G#7')):
        mix_into(out, tone(note_freq(name), 0.3, GLASS, tau=0.06), 0.02 + 0.08 * k, 0.5 - 0.1 * k)
    return fade_tail(out)


def make_mask_set(rng):
    # the face mask sets (a 2.2 s animation at 30 frames a second): two cucumber slices land on
    # her eyes (frames 14 and 18), the little clock ticks round, a chime when it has gone round
    out = silence(2.4)
    for t0, f in ((0.43, 300), (0.57, 360)):
        plop = sweep(f * 1.8, f, 0.09, curve=0.5, partials=((1, 1.0), (2, 0.2)))
        plop = apply(plop, exp_decay(len(plop), 0.025, attack=0.002))
        squish = lowpass(noise(0.06, rng), 1800)
        squish = apply(squish, exp_decay(len(squish), 0.012, attack=0.001))
        mix_into(out, plop, t0, 0.8)
        mix_into(out, squish, t0, 0.3)
    for k in range(6):
        f = 2600 if k % 2 == 0 else 2000
        tick = tone(f, 0.04, ((1, 1.0), (1.5, 0.3)), tau=0.006, attack=0.0005)
        mix_into(out, tick, 0.62 + 0.2 * k, 0.22)
    mix_into(out, tone(note_freq('G6'), 0.6, GLASS, tau=0.18), 1.72, 0.55)
    mix_into(out, tone(note_freq('C7'), 0.55, GLASS, tau=0.15), 1.8, 0.45)
    return out


def make_music(rng):
    """Sixteen seconds of a gentle music-box tune, 120 bpm, eight bars of 4/4.

    Every voice is mixed with wrap-around, so the release of the last notes
    rings into the first beat: the file loops without a seam."""
    bpm = 120.0
    beat = 60.0 / bpm
    bars = 8
    length = bars * 4 * beat
    out = silence(length)

    # F major: F - Dm - Bb - C, twice; the second time ends on a lifted C.
    chords = [
        ('F3', ['F4', 'A4', 'C5']),
        ('D3', ['D4', 'F4', 'A4']),
        ('A#2', ['D4', 'F4', 'A#4']),
        ('C3', ['E4', 'G4', 'C5']),
        ('F3', ['F4', 'A4', 'C5']),
        ('D3', ['D4', 'F4', 'A4']),
        ('A#2', ['D4', 'F4', 'A#4']),
        ('C3', ['E4', 'G4', 'A#4']),
    ]
    # melody: (bar, beat position, note, length in beats)
    melody = [
        (0, 0, 'C6', 1), (0, 1, 'A5', 1), (0, 2, 'F5', 1), (0, 3, 'A5', 1),
        (1, 0, 'D6', 1.5), (1, 1.5, 'C6', 0.5), (1, 2, 'A5', 2),
        (2, 0, 'A#5', 1), (2, 1, 'D6', 1), (2, 2, 'F6', 1), (2, 3, 'D6', 1),
        (3, 0, 'C6', 1), (3, 1, 'G5', 1), (3, 2, 'E5', 1), (3, 2.5, 'F5', 0.5), (3, 3, 'G5', 1),
        (4, 0, 'C6', 1), (4, 1, 'A5', 1), (4, 2, 'F5', 1), (4, 3, 'C6', 1),
        (5, 0, 'F6', 1.5), (5, 1.5, 'E6', 0.5), (5, 2, 'D6', 1), (5, 3, 'A5', 1),
        (6, 0, 'A#5', 1), (6, 1, 'C6', 1), (6, 2, 'D6', 1), (6, 3, 'F6', 1),
        (7, 0, 'E6', 1), (7, 1, 'D6', 0.5), (7, 1.5, 'C6', 0.5), (7, 2, 'G5', 1), (7, 3, 'A#5', 1),
    ]

    # pad chords, a bar each
    for bar, (_, notes) in enumerate(chords):
        for name in notes:
            mix_into(out, pad(note_freq(name), 4 * beat + 0.3), bar * 4 * beat, 0.10, wrap=True)

    # soft plucked bass on beats 1 and 3, a passing fifth on beat 3
    for bar, (root, _) in enumerate(chords):
        f = note_freq(root)
        mix_into(out, tone(f, 1.2, ((1, 1.0), (2, 0.3), (3, 0.1)), tau=0.35, attack=0.006),
                 bar * 4 * beat, 0.42, wrap=True)
        mix_into(out, tone(f * 1.5, 1.0, ((1, 1.0), (2, 0.3)), tau=0.3, attack=0.006),
                 bar * 4 * beat + 2 * beat, 0.3, wrap=True)

    # music-box melody with a quiet echo an eighth later
    for bar, pos, name, _ in melody:
        t0 = bar * 4 * beat + pos * beat
        f = note_freq(name)
        mix_into(out, pluck(f, 1.6, 0.45), t0, 0.30, wrap=True)
        mix_into(out, pluck(f, 1.6, 0.45), t0 + beat * 0.75, 0.09, wrap=True)

    # arpeggiated sparkle in eighth notes, very quiet
    for bar, (_, notes) in enumerate(chords):
        seq = [notes[0], notes[1], notes[2], notes[1]] * 2
        for k, name in enumerate(seq):
            f = note_freq(name) * 2
            mix_into(out, tone(f, 0.5, GLASS, tau=0.12), bar * 4 * beat + k * beat / 2, 0.05, wrap=True)

    # light rhythm: soft kick on 1 and 3, shaker on the off-beats
    for bar in range(bars):
        for b in range(4):
            t0 = bar * 4 * beat + b * beat
            if b in (0, 2):
                mix_into(out, soft_kick(), t0, 0.35, wrap=True)
            mix_into(out, shaker(rng), t0 + beat / 2, 0.06, wrap=True)
    return out


USES = {
    'Click': 'press of any three-look button: a rounded pop',
    'Hover': 'roll-over blip, softer (not in the loader list: asked for by name only)',
    'clickitem': 'picking a dress-up item or category: a bubbly bloop',
    'Cling': 'a finished step: a small glass bell',
    'Success': 'a level unlocks: rising arpeggio, shimmering chord and sparkles',
    'Clocksound': 'clock ticking during a long treatment animation; loops cleanly (2 s)',
    'Foarfece': 'scissors: two snips',
    'shower': 'shower spray with droplets, fades in and out',
    'cream': 'cream, shampoo, bubbles or brush: soft scrubbing and bubble pops',
    'Music': 'background music: a gentle music-box tune in F major at 120 bpm; loops seamlessly',
    'Swish': 'the make-up brush painting (a treatment sound clip asks for it): a soft breathy swish',
    'Pop': 'bath bubbles coming up under the sponge: three soft pops',
    'Rinse': 'bubbles washed away by the shower: a swoosh of water and bursting bubbles',
    'Wipe': 'a damp sponge wiping the face or the mask off: two grainy rubs',
    'Sparkle': 'glitter painted with the wand: glassy twinkles over a high shimmer',
    'MaskSet': 'the face mask setting: two cucumber plops, a ticking clock, a chime',
}

SOUNDS = [
    # file base name = the class name the game's sound loader registers
    ('Click', make_click, PEAK_DBFS),
    ('Hover', make_hover, -9.0),   # quieter: it plays on every roll-over
    ('clickitem', make_clickitem, PEAK_DBFS),
    ('Cling', make_cling, PEAK_DBFS),
    ('Success', make_success, PEAK_DBFS),
    ('Clocksound', make_clock, PEAK_DBFS),
    ('Foarfece', make_scissors, PEAK_DBFS),
    ('shower', make_shower, PEAK_DBFS),
    ('cream', make_cream, PEAK_DBFS),
    ('Music', make_music, PEAK_DBFS),
    # played again and again while the player paints or sweeps: kept softer
    ('Swish', make_swish, -9.0),
    ('Pop', make_pop, -6.0),
    ('Rinse', make_rinse, -6.0),
    ('Wipe', make_wipe, -8.0),
    ('Sparkle', make_sparkle, -8.0),
    ('MaskSet', make_mask_set, PEAK_DBFS),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', '..', 'content', 'game', 'sounds')
    out_dir = os.path.normpath(out_dir)
    os.makedirs(out_dir, exist_ok=True)
    report = []
    for name, fn, peak_dbfs in SOUNDS:
        random.seed(name)
        rng = random.Random(name)
        sig = normalise(dc_block(fn(rng)), peak_dbfs)
        path = os.path.join(out_dir, name + '.wav')
        write_wav(path, sig)
        peak, rms = levels(sig)
        report.append((name, len(sig) / RATE, peak, rms, os.path.getsize(path)))
    lines = ['# Game sounds', '',
             'Made by `tools/content/make_sounds.py` (Python standard library only); run it again to',
             'remake them. All are 44.1 kHz, 16-bit, mono WAV. Levels as measured by the script.', '',
             '| file | length | peak | RMS | use |', '|---|---|---|---|---|']
    for name, secs, peak, rms, size in report:
        print(f'{name + ".wav":16s} {secs:6.2f} s  peak {peak:6.2f} dBFS  rms {rms:6.2f} dBFS  {size / 1024:7.1f} KiB')
        lines.append(f'| `{name}.wav` | {secs:.2f} s | {peak:.1f} dBFS | {rms:.1f} dBFS | {USES[name]} |')
    with open(os.path.join(out_dir, 'INDEX.md'), 'w') as fh:
        fh.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
