"""Level select: background, level choice cards (active and locked), padlock
pieces for the unlock animation, the unlock burst and the level badges."""

import math
import random

from svgkit import (Piece, PINK, ROSE, LILAC, MINT, PEACH, SKY, SUN, GREY, PLUM, WHITE,
                    rect, circle, ellipse, path, polygon, line, g, f,
                    d_roundrect, d_heart, d_star, d_round_star, d_circle)
import art_common as ac
from art_screens import cubic_point, glitter

FOLDER = 'level_select'
LEVEL_COLOURS = {1: ROSE, 2: LILAC, 3: MINT}
CARD_VB = (-115, -175, 230, 350)


def level_select_bg():
    p = Piece('level_select_bg', (0, 0, 800, 600), 'level select background: a little fashion stage with three spotlights',
              FOLDER)
    rng = random.Random(51)
    p.add(rect(0, 0, 800, 600, fill=p.lin([(0, '#cdb9ff'), (0.55, '#f0c8ee'), (1, '#ffd6e6')])))
    # backdrop drapes: soft vertical folds
    for i in range(20):
        x = i * 40
        p.add(rect(x, 0, 20, 470, fill=WHITE, fo=0.12))
    # spotlight beams, one on each card position
    for x in (160, 400, 640):
        p.add(polygon([(x - 26, 0), (x + 26, 0), (x + 120, 470), (x - 120, 470)], fill=WHITE, fo=0.16))
        p.add(polygon([(x - 14, 0), (x + 14, 0), (x + 70, 470), (x - 70, 470)], fill=WHITE, fo=0.12))
    # bunting along the top
    segs = [((0, 28), (130, 96), (270, 96), (400, 30)), ((400, 30), (530, 96), (670, 96), (800, 28))]
    cols = [ROSE, SUN, SKY, MINT, LILAC, PEACH]
    k = 0
    for (p0, p1, p2, p3) in segs:
        p.add(path(f'M{f(p0[0])} {f(p0[1])} C{f(p1[0])} {f(p1[1])} {f(p2[0])} {f(p2[1])} {f(p3[0])} {f(p3[1])}',
                   fill='none', stroke='#a9729b', sw=2.5))
        for i in range(8):
            t0, t1 = i / 8 + 0.01, (i + 1) / 8 - 0.01
            a = cubic_point(p0, p1, p2, p3, t0)
            b = cubic_point(p0, p1, p2, p3, t1)
            mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + 34
            light, mid, dark = cols[k % len(cols)]
            k += 1
            p.add(polygon([a, b, (mx, my)], fill=mid, stroke=dark, sw=2.5))
            p.add(circle((a[0] + b[0] + mx) / 3, (a[1] + b[1] + my) / 3 - 2, 3.5, fill=WHITE, fo=0.8))
    # stage floor
    p.add(path('M0 470 L800 470 L800 600 L0 600 Z', fill=p.lin([(0, '#ffd9c7'), (1, '#ffc2a8')])))
    for y in (500, 536, 572):
        p.add(line(0, y, 800, y, stroke='#eba88a', sw=2, cap=False, opacity=0.6))
    p.add(rect(0, 462, 800, 16, fill=p.lin([(0, '#fff0f6'), (1, '#ffd2e4')])))
    p.add(line(0, 462, 800, 462, stroke=ROSE[2], sw=2.5, cap=False, opacity=0.7))
    p.add(line(0, 478, 800, 478, stroke='#e59b7c', sw=2.5, cap=False))
    for x in (160, 400, 640):
        p.add(ellipse(x, 520, 120, 22, fill=WHITE, fo=0.35))
        p.add(ellipse(x, 520, 80, 14, fill=WHITE, fo=0.3))
    p.add(glitter(rng, 26, (10, 110, 790, 460), 4, 9))
    for x, y, s, pal in ((40, 180, 12, ROSE), (760, 200, 12, LILAC), (30, 420, 9, PEACH), (770, 420, 10, ROSE)):
        p.add(ac.heart(p, x, y, s, pal))
    return p


def card(level, locked):
    pal = GREY if locked else LEVEL_COLOURS[level]
    light, mid, dark = pal
    state = 'locked' if locked else 'active'
    purpose = (f'level {level} choice card, {state}: 190 x 290 card; the girl (about 150 x 220) stands in its '
               f'window centred at 0,0; the badge goes at 0,-140')
    if locked:
        purpose += '; the padlock comes from the unlock animation pieces, placed at 0,0'
    p = Piece(f'level_choice_{level}_{state}', CARD_VB, purpose, FOLDER)
    if not locked:
        for grow, op in ((22, 0.16), (15, 0.2), (8, 0.28)):
            p.add(path(d_roundrect(-95 - grow, -140 - grow, 190 + 2 * grow, 290 + 2 * grow, 28 + grow),
                       fill=ac.lighten(mid, 0.3), fo=op))
    p.add(g(path(d_roundrect(-95, -140, 190, 290, 28), fill=dark, opacity=0.3), transform='translate(0 6)'))
    p.add(path(d_roundrect(-95, -140, 190, 290, 28), fill=p.lin([(0, ac.lighten(light, 0.2)), (1, mid)]),
               stroke=dark, sw=5))
    p.add(path(d_roundrect(-87, -132, 174, 274, 22), fill='none', stroke=WHITE, sw=2.5, opacity=0.7))
    # window where the girl stands
    win_fill = p.lin([(0, WHITE), (1, ac.lighten(light, 0.3) if not locked else '#e7e3ea')])
    p.add(path(d_roundrect(-78, -116, 156, 232, 20), fill=win_fill, stroke=dark, sw=3))
    if locked:
        for y in range(-100, 112, 24):
            p.add(line(-70, y, 70, y + 10, stroke=WHITE, sw=5, opacity=0.35))
    else:
        p.add(polygon([(-30, -116), (30, -116), (70, 110), (-70, 110)], fill=WHITE, fo=0.35))
        p.add(ellipse(0, 100, 54, 10, fill=dark, opacity=0.18))
    # three little hearts along the bottom, in the card's own colour: gold stars would read as a
    # score that a level not yet played has not earned
    for x in (-34, 0, 34):
        if locked:
            p.add(path(d_heart(x, 134, 8), fill=GREY[0], stroke=GREY[2], sw=2))
        else:
            p.add(ac.heart(p, x, 134, 8, pal))
    # hearts on the top corners
    for sx in (-1, 1):
        if locked:
            p.add(path(d_heart(sx * 80, -124, 9), fill=GREY[1], stroke=GREY[2], sw=2))
        else:
            p.add(ac.heart(p, sx * 80, -124, 10, ROSE if level != 1 else LILAC))
    if not locked:
        p.add(ac.sparkle(p, 100, -150, 13))
        p.add(ac.sparkle(p, -104, 40, 10))
        p.add(ac.sparkle(p, 98, 120, 8, PINK))
        p.add(ac.twinkle(-96, -158, 7))
    else:
        p.add(path(d_roundrect(-95, -140, 190, 290, 28), fill=WHITE, fo=0.25))
    return p


def padlock_parts():
    vb = (-50, -82, 100, 134)
    light, mid, dark = SUN

    def lock_body(p):
        out = [g(path(d_roundrect(-28, -18, 56, 44, 12), fill=dark, opacity=0.3), transform='translate(0 4)'),
               path(d_roundrect(-28, -18, 56, 44, 12), fill=p.lin([(0, '#fff0a8'), (0.5, mid), (1, '#f2b526')]),
                    stroke=dark, sw=4),
               path(d_roundrect(-22, -13, 44, 8, 4), fill=WHITE, opacity=0.55),
               path(d_heart(0, 2, 9), fill=PLUM),
               rect(-2.5, 4, 5, 12, rx=2.5, fill=PLUM)]
        for x in (-20, 20):
            out.append(circle(x, 16, 2.5, fill='#f7c948', stroke=dark, sw=1.5))
        return out

    def shackle(p):
        d = 'M-16 -14 L-16 -34 C-16 -58 16 -58 16 -34 L16 -14'
        return [path(d, fill='none', stroke='#8c8498', sw=15),
                path(d, fill='none', stroke='#e9e4f0', sw=9),
                path('M-13 -36 C-13 -50 -4 -54 4 -53', fill='none', stroke=WHITE, sw=3, opacity=0.9)]

    open_tf = 'translate(0 -14) rotate(-32 16 -14)'
    out = []
    p = Piece('padlock_body', vb, 'padlock body alone (heart keyhole); shares its frame with the other padlock pieces',
              FOLDER)
    p.add(lock_body(p))
    out.append(p)
    p = Piece('padlock_shackle_closed', vb, 'padlock shackle, shut; goes behind padlock_body', FOLDER)
    p.add(shackle(p))
    out.append(p)
    p = Piece('padlock_shackle_open', vb, 'padlock shackle, lifted and swung open; goes behind padlock_body', FOLDER)
    p.add(g(shackle(p), transform=open_tf))
    out.append(p)
    p = Piece('padlock_closed', vb, 'whole padlock, shut: first key of the unlock animation', FOLDER)
    p.add(shackle(p))
    p.add(lock_body(p))
    out.append(p)
    p = Piece('padlock_open', vb, 'whole padlock, open: second key of the unlock animation', FOLDER)
    p.add(g(shackle(p), transform=open_tf))
    p.add(lock_body(p))
    p.add(ac.twinkle(30, -40, 9))
    p.add(ac.twinkle(-30, -58, 6))
    out.append(p)
    return out


def unlock_burst():
    out = []
    p = Piece('unlock_burst', (-112, -112, 224, 224),
              'golden burst of rays with sparkles: third key of the unlock animation (scale it up and fade it out)',
              FOLDER)
    p.add(ac.glow(0, 0, 110, '#fff3b0', rings=6, peak=0.6))
    for i in range(16):
        # wedges from the centre: wide at the outer end, like a cartoon burst
        a = math.radians(i * 22.5)
        w = math.radians(6.5)
        r1 = 104 if i % 2 == 0 else 82
        col = SUN[1] if i % 2 == 0 else WHITE
        p.add(polygon([(0, 0), (r1 * math.cos(a - w), r1 * math.sin(a - w)), (r1 * math.cos(a + w), r1 * math.sin(a + w))],
                      fill=col, fo=0.85, stroke=SUN[2], sw=1.5, so=0.5))
    p.add(circle(0, 0, 28, fill=p.rad([(0, WHITE), (0.6, '#fff6c0'), (1, SUN[1])]), stroke=SUN[2], sw=3))
    p.add(ac.sparkle(p, 0, 0, 20))
    for i in range(6):
        a = math.radians(i * 60 + 30)
        p.add(ac.sparkle(p, 66 * math.cos(a), 66 * math.sin(a), 9, [SUN, PINK, LILAC][i % 3]))
    out.append(p)

    p = Piece('unlock_ring', (-100, -100, 200, 200), 'white ring of light with hearts: scale it out from the padlock',
              FOLDER)
    p.add(circle(0, 0, 90, fill='none', stroke=WHITE, sw=10, opacity=0.5))
    p.add(circle(0, 0, 90, fill='none', stroke=WHITE, sw=4, opacity=0.9))
    for i in range(8):
        a = math.radians(i * 45)
        p.add(ac.heart(p, 90 * math.cos(a), 90 * math.sin(a), 8, [ROSE, LILAC, PEACH, PINK][i % 4]))
    out.append(p)
    return out


def badge(n):
    light, mid, dark = LEVEL_COLOURS[n]
    p = Piece(f'level_badge_{n}', (-42, -42, 84, 96), f'rosette badge with the number {n}, 76 px round, centre at 0,0',
              FOLDER)
    # ribbon tails
    for sx in (-1, 1):
        p.add(path(f'M{f(sx * 6)} 14 L{f(sx * 24)} 50 L{f(sx * 14)} 46 L{f(sx * 8)} 54 L{f(sx * -6)} 20 Z',
                   fill=mid, stroke=dark, sw=3))
    p.add(path(d_round_star(0, 0, 38, 31, n=14, soft=0.6), fill=p.lin([(0, '#fff4b0'), (1, SUN[1])]), stroke=SUN[2], sw=3))
    p.add(circle(0, 0, 27, fill=p.lin([(0, ac.lighten(light, 0.2)), (1, mid)]), stroke=dark, sw=3.5))
    p.add(path('M-18 -12 C-12 -22 12 -22 18 -12 C10 -17 -10 -17 -18 -12 Z', fill=WHITE, opacity=0.55))
    num, _ = ac.flat_lettering(str(n), 30, WHITE, weight=0.24, cx=0, baseline=15, outline=ac.darken(dark, 0.25))
    p.add(num)
    return p


def pieces():
    out = [level_select_bg()]
    for n in (1, 2, 3):
        out.append(card(n, False))
        out.append(card(n, True))
    out += padlock_parts()
    out += unlock_burst()
    for n in (1, 2, 3):
        out.append(badge(n))
    return out
