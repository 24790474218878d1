"""Screen transitions. Each one covers the whole 800 x 600 screen when it is
fully in; the pieces are tweened in by a start animation and out by an end
animation.

1. Curtains: curtain_left and curtain_right (420 x 600 each, overlapping 40 px
   in the middle when shut) slide in from the sides; curtain_valance is the
   pelmet along the top.
2. Heart: heart_wipe grows from the centre of the screen; it covers the screen
   from scale 3.6 up (4 to be safe) when centred at 400,300.
3. Bubbles: bubble_wave (1400 x 600) sweeps from right to left; its solid core
   spans x 300 to 1100, so placed at x = -300 it covers the screen.
"""

import math
import random

from svgkit import (Piece, PINK, ROSE, LILAC, MINT, PEACH, SKY, SUN, PLUM, WHITE,
                    rect, circle, ellipse, path, polygon, line, g, f, d_heart, d_circle)
import art_common as ac

FOLDER = 'transitions'


def curtain_items(p):
    light, mid, dark = ROSE
    out = [rect(0, 0, 420, 600, fill=mid)]
    fold = p.lin([(0, '#e9488e'), (0.35, '#ffa6cc'), (0.55, '#ffc2dc'), (1, '#ee5b9b')], x1=0, y1=0, x2=1, y2=0)
    w = 70
    for i in range(6):
        x = i * w
        d = (f'M{f(x)} 0 L{f(x + w)} 0 L{f(x + w)} 560 C{f(x + w * 0.75)} 572 {f(x + w * 0.25)} 572 {f(x)} 560 Z')
        out.append(path(d, fill=fold))
        out.append(line(x + w * 0.5, 10, x + w * 0.5, 540, stroke=WHITE, sw=3, opacity=0.25))
        out.append(line(x + 1, 0, x + 1, 560, stroke=dark, sw=2, opacity=0.35, cap=False))
    # hem band with a row of hearts
    out.append(rect(0, 556, 420, 44, fill=p.lin([(0, '#fff0f6'), (1, '#ffd3e6')])))
    out.append(line(0, 556, 420, 556, stroke=dark, sw=3, cap=False))
    for i in range(8):
        out.extend(ac.heart(p, 26 + i * 52, 578, 9, ROSE, sw=2))
    # trim on the leading edge
    out.append(rect(396, 0, 24, 600, fill=p.lin([(0, '#fff6c8'), (1, SUN[1])], x1=0, y1=0, x2=1, y2=0)))
    out.append(line(396, 0, 396, 600, stroke=SUN[2], sw=2.5, cap=False))
    for y in range(20, 600, 40):
        out.append(circle(408, y, 5, fill=WHITE, stroke=SUN[2], sw=1.5))
    out.extend(ac.glow(240, 260, 200, WHITE, rings=5, peak=0.15))
    return out


def curtains():
    out = []
    p = Piece('curtain_left', (0, 0, 420, 600),
              'left stage curtain, 420 x 600, origin top-left: shut at x = 0, open at x = -420', FOLDER)
    p.add(curtain_items(p))
    out.append(p)
    p = Piece('curtain_right', (0, 0, 420, 600),
              'right stage curtain, 420 x 600, origin top-left: shut at x = 380, open at x = 800', FOLDER)
    p.add(g(curtain_items(p), transform='translate(420 0) scale(-1 1)'))
    out.append(p)

    p = Piece('curtain_valance', (0, 0, 800, 120),
              'curtain pelmet along the top, 800 x 120, origin top-left (y = 0 in, y = -120 out)', FOLDER)
    light, mid, dark = LILAC
    n = 10
    w = 80
    d = 'M0 0 L800 0 L800 70'
    for i in range(n):
        x1 = 800 - i * w
        x0 = x1 - w
        d += f' C{f(x1 - 6)} 112 {f(x0 + 6)} 112 {f(x0)} 70'
    d += ' Z'
    p.add(g(path(d, fill=dark, opacity=0.3), transform='translate(0 6)'))
    p.add(path(d, fill=p.lin([(0, '#d9c4ff'), (1, mid)]), stroke=dark, sw=4))
    p.add(rect(0, 0, 800, 26, fill=p.lin([(0, '#f1e8ff'), (1, '#d6c2ff')])))
    p.add(line(0, 26, 800, 26, stroke=dark, sw=3, cap=False))
    trim = 'M0 62'
    for i in range(n):
        x0 = i * w
        trim += f' C{f(x0 + 6)} 100 {f(x0 + w - 6)} 100 {f(x0 + w)} 62'
    p.add(path(trim, fill='none', stroke=SUN[1], sw=5))
    p.add(path(trim, fill='none', stroke=WHITE, sw=1.5, opacity=0.8))
    for i in range(n):
        cx = i * w + w / 2
        p.add(line(cx, 91, cx, 104, stroke=SUN[2], sw=2))
        p.add(circle(cx, 108, 7, fill=SUN[1], stroke=SUN[2], sw=2))
        p.add(circle(cx - 2, 106, 2, fill=WHITE))
    for i in range(n - 1):
        p.add(ac.heart(p, (i + 1) * w, 46, 8, ROSE, sw=2))
    out.append(p)
    return out


def heart_wipe():
    p = Piece('heart_wipe', (-212, -196, 424, 392),
              'heart that grows from the middle of the screen: 400 px wide at scale 1, centre 0,0; '
              'covers 800 x 600 from scale 3.6 up (use 4) when centred at 400,300', FOLDER)
    light, mid, dark = ROSE
    p.add(path(d_heart(0, 0, 200), fill=p.rad([(0, '#ffd3e6'), (0.6, '#ff93c3'), (1, mid)], cx=0.5, cy=0.45, r=0.6),
               stroke=dark, sw=6))
    p.add(path(d_heart(0, 6, 150), fill='none', stroke=WHITE, sw=5, opacity=0.45))
    p.add(path(d_heart(0, 12, 100), fill='none', stroke=WHITE, sw=4, opacity=0.35))
    p.add(path(d_heart(0, 18, 52), fill=WHITE, fo=0.3))
    p.add(ellipse(-100, -78, 42, 20, fill=WHITE, opacity=0.55, extra='transform="rotate(-35 -100 -78)"'))
    for x, y, r in ((-60, -20, 14), (70, -60, 10), (40, 60, 12), (-30, 90, 8), (100, 10, 7)):
        p.add(ac.twinkle(x, y, r, 0.85))
    return p


def bubble_wave():
    p = Piece('bubble_wave', (0, 0, 1400, 600),
              'wave of bubbles, 1400 x 600, origin top-left; solid from x 300 to 1100: at x = -300 it covers the screen '
              '(sweep it from x = 800 to -300, then on to -1400)', FOLDER)
    rng = random.Random(61)
    # core and scalloped edges are one path, so one gradient runs over all of it
    core = p.lin([(0, '#c4e6ff'), (0.5, '#dcd2ff'), (1, '#ffd3ec')])
    ys = [0, 90, 200, 290, 400, 500, 600]
    d = 'M300 600'
    for y1, y0 in zip(reversed(ys[1:]), reversed(ys[:-1])):
        h = y1 - y0
        d += f' C{f(300 - h * 0.9)} {f(y1 - h * 0.1)} {f(300 - h * 0.9)} {f(y0 + h * 0.1)} 300 {f(y0)}'
    d += ' L1100 0'
    ys2 = [0, 110, 200, 310, 400, 510, 600]
    for y0, y1 in zip(ys2[:-1], ys2[1:]):
        h = y1 - y0
        d += f' C{f(1100 + h * 0.9)} {f(y0 + h * 0.1)} {f(1100 + h * 0.9)} {f(y1 - h * 0.1)} 1100 {f(y1)}'
    d += ' Z'
    p.add(path(d, fill=core))
    # rims of the big bumps
    for edge, direction in ((300, -1), (1100, 1)):
        y = -20
        while y < 640:
            r = rng.uniform(40, 70)
            p.add(circle(edge + direction * r * 0.9, y, r, fill='#e2dcff', fo=0.9, stroke='#a992e6', sw=3, so=0.7))
            p.add(ellipse(edge + direction * r * 0.9 - r * 0.35, y - r * 0.4, r * 0.28, r * 0.15, fill=WHITE, opacity=0.9))
            y += r * 1.5
    # loose bubbles leading and trailing
    pals = [SKY, PINK, LILAC, MINT]
    for edge, direction in ((300, -1), (1100, 1)):
        for _ in range(26):
            r = rng.uniform(8, 34)
            x = edge + direction * rng.uniform(90, 290)
            y = rng.uniform(10, 590)
            p.add(ac.bubble(p, x, y, r, rng.choice(pals)))
    # shimmer inside the core
    for _ in range(30):
        r = rng.uniform(14, 60)
        x, y = rng.uniform(320, 1080), rng.uniform(20, 580)
        p.add(circle(x, y, r, fill=WHITE, fo=0.12, stroke=WHITE, sw=2.5, so=0.45))
        p.add(ellipse(x - r * 0.35, y - r * 0.4, r * 0.25, r * 0.13, fill=WHITE, opacity=0.7))
    p.add(ac.heart(p, 700, 300, 40, ROSE))
    for x, y in ((620, 230), (790, 360), (680, 400)):
        p.add(ac.sparkle(p, x, y, 14))
    return p


def pieces():
    return curtains() + [heart_wipe(), bubble_wave()]
