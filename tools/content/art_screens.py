"""Screens: preloader, title, credits and unit backgrounds, the logo, the mascot,
the loading bar, panels and plates."""

import math
import random

from svgkit import (Piece, PINK, ROSE, LILAC, MINT, PEACH, SKY, SUN, GREY, PLUM, WHITE,
                    rect, circle, ellipse, path, polygon, line, g, f,
                    d_circle, d_ellipse, d_roundrect, d_heart, d_star, d_sparkle, d_blob)
import art_common as ac


# ---------------------------------------------------------------- shared scenery

def bokeh(rng, n, area, rmin, rmax, colours, op=(0.12, 0.3)):
    x0, y0, x1, y1 = area
    out = []
    for _ in range(n):
        out.append(circle(rng.uniform(x0, x1), rng.uniform(y0, y1), rng.uniform(rmin, rmax),
                          fill=rng.choice(colours), fo=rng.uniform(*op)))
    return out


def cloud(cx, cy, s, fill=WHITE, opacity=1.0, outline=None):
    blobs = [(-0.9, 0.15, 0.45), (-0.4, -0.2, 0.6), (0.25, -0.35, 0.7), (0.85, 0.0, 0.5), (0.2, 0.2, 0.5),
             (-0.35, 0.25, 0.45)]
    out = []
    if outline:
        for bx, by, br in blobs:
            out.append(circle(cx + bx * s, cy + by * s, br * s + 2.5, fill=outline))
    for bx, by, br in blobs:
        out.append(circle(cx + bx * s, cy + by * s, br * s, fill=fill))
    out.append(ellipse(cx - 0.15 * s, cy - 0.3 * s, 0.4 * s, 0.16 * s, fill=WHITE, opacity=0.6))
    return [g(out, opacity=opacity if opacity < 1 else None)]


def cloud_hills(p, y, colour_top, colour_bottom, height=600, width=800, bumps=7, amp=28, rng=None):
    """Row of soft cloud bumps along the bottom of a screen."""
    rng = rng or random.Random(3)
    step = width / bumps
    d = f'M0 {f(height)} L0 {f(y)}'
    x = 0.0
    for i in range(bumps):
        a = amp * rng.uniform(0.7, 1.2)
        d += f' C{f(x + step * 0.1)} {f(y - a)} {f(x + step * 0.9)} {f(y - a)} {f(x + step)} {f(y)}'
        x += step
    d += f' L{f(width)} {f(height)} Z'
    return [path(d, fill=p.lin([(0, colour_top), (1, colour_bottom)]))]


def glitter(rng, n, area, rmin=4, rmax=9, opacity=(0.5, 0.95)):
    x0, y0, x1, y1 = area
    out = []
    for _ in range(n):
        out.extend(ac.twinkle(rng.uniform(x0, x1), rng.uniform(y0, y1), rng.uniform(rmin, rmax),
                              rng.uniform(*opacity)))
    return out


def cubic_point(p0, p1, p2, p3, t):
    u = 1 - t
    return (u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
            u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1])


def fairy_lights(p, segs, count_per_seg=6, colours=(ROSE, SUN, SKY, MINT, LILAC, PEACH)):
    out = []
    for (p0, p1, p2, p3) in segs:
        out.append(path(f'M{f(p0[0])} {f(p0[1])} C{f(p1[0])} {f(p1[1])} {f(p2[0])} {f(p2[1])} {f(p3[0])} {f(p3[1])}',
                        fill='none', stroke='#b7779b', sw=2.5))
    k = 0
    for (p0, p1, p2, p3) in segs:
        for i in range(count_per_seg):
            t = (i + 0.5) / count_per_seg
            x, y = cubic_point(p0, p1, p2, p3, t)
            light, mid, dark = colours[k % len(colours)]
            k += 1
            out.extend(ac.glow(x, y + 12, 16, light, rings=4, peak=0.55))
            out.append(rect(x - 3.5, y - 1, 7, 6, rx=1.5, fill='#e8c9da', stroke='#b7779b', sw=1.5))
            out.append(ellipse(x, y + 12, 6.5, 9, fill=mid, stroke=dark, sw=2))
            out.append(ellipse(x - 2, y + 9, 2, 3.5, fill=WHITE, opacity=0.8))
    return out


# ---------------------------------------------------------------- preloader

def preloader_bg():
    p = Piece('preloader_bg', (0, 0, 800, 600), 'preloader background, full screen', 'preloader')
    rng = random.Random(11)
    p.add(rect(0, 0, 800, 600, fill=p.lin([(0, '#d9c6ff'), (0.55, '#f6c6e6'), (1, '#ffd9e4')])))
    p.add(bokeh(rng, 26, (0, 0, 800, 520), 14, 60, [WHITE, '#ffe3f1', '#efe4ff'], (0.12, 0.3)))
    # soft rays from the centre, where the logo and bar sit
    for i in range(12):
        a0 = math.radians(i * 30)
        a1 = math.radians(i * 30 + 13)
        R = 700
        p.add(polygon([(400, 260), (400 + R * math.cos(a0), 260 + R * math.sin(a0)),
                       (400 + R * math.cos(a1), 260 + R * math.sin(a1))], fill=WHITE, fo=0.08))
    p.add(ac.glow(400, 260, 260, WHITE, rings=8, peak=0.35))
    p.add(cloud_hills(p, 520, '#ffffff', '#ffeaf3', rng=random.Random(5)))
    p.add(g(cloud_hills(p, 555, '#fff4f9', '#ffe0ee', rng=random.Random(9)), opacity=0.9))
    p.add(glitter(rng, 22, (20, 20, 780, 500)))
    for x, y, s, pal in ((70, 90, 14, ROSE), (720, 130, 18, LILAC), (120, 430, 12, PEACH), (690, 440, 15, ROSE),
                         (610, 60, 9, PINK), (200, 190, 8, LILAC)):
        p.add(ac.heart(p, x, y, s, pal))
    for x, y, r in ((160, 70, 14), (650, 230, 12), (60, 300, 10), (750, 330, 9)):
        p.add(ac.sparkle(p, x, y, r))
    return p


def loading_bar():
    vb = (-206, -26, 412, 56)
    frame = Piece('loading_bar_frame', vb, 'loading bar frame with its empty track (the fill goes on top)',
                  'preloader')
    frame.add(g(path(d_roundrect(-200, -22, 400, 44, 22), fill=PINK[2], opacity=0.28), transform='translate(0 4)'))
    frame.add(path(d_roundrect(-200, -22, 400, 44, 22), fill=frame.lin([(0, WHITE), (1, '#ffe8f2')]),
                   stroke=PINK[2], sw=4))
    frame.add(path(d_roundrect(-188, -12, 376, 24, 12), fill=frame.lin([(0, '#f3c9dc'), (1, '#fbe3ee')]),
                   stroke='#e7a6c4', sw=2))
    frame.add(path(d_roundrect(-184, -10, 368, 6, 3), fill='#d99ab8', opacity=0.35))
    for x in (-194, 194):
        frame.add(ac.twinkle(x, -15, 7, 0.9))

    fill = Piece('loading_bar_fill', vb, 'loading bar fill, same frame as loading_bar_frame: revealed by a mask',
                 'preloader')
    fill.add(path(d_roundrect(-188, -12, 376, 24, 12),
                  fill=fill.lin([(0, '#ff7fb6'), (0.5, '#f59ae0'), (1, '#b68cf5')], x1=0, y1=0, x2=1, y2=0),
                  stroke=ROSE[2], sw=2))
    x = -170
    while x < 160:
        fill.add(polygon([(x, -11), (x + 12, -11), (x + 2, 11), (x - 10, 11)], fill=WHITE, fo=0.22))
        x += 26
    fill.add(path(d_roundrect(-180, -9, 360, 7, 3.5), fill=WHITE, opacity=0.5))
    return [frame, fill]


def mascot():
    p = Piece('preloader_mascot', (-62, -58, 124, 116), 'preloader mascot: a smiling heart with a bow', 'preloader')
    s = 50
    p.add(g(path(d_heart(0, 2, s), fill=ROSE[2], opacity=0.25), transform='translate(0 5)'))
    p.add(path(d_heart(0, 2, s), fill=p.rad([(0, '#ffe0ee'), (0.6, ROSE[1]), (1, '#f0448d')], cx=0.4, cy=0.35, r=0.7),
               stroke=ROSE[2], sw=4))
    p.add(ellipse(-24, -18, 11, 6, fill=WHITE, opacity=0.75, extra='transform="rotate(-35 -24 -18)"'))
    # face
    for x in (-15, 15):
        p.add(ellipse(x, 6, 6, 8, fill=PLUM))
        p.add(circle(x - 2, 3, 2.6, fill=WHITE))
        p.add(circle(x + 2, 9, 1.2, fill=WHITE))
    p.add(ellipse(-27, 18, 7, 4, fill='#ff4f93', fo=0.45))
    p.add(ellipse(27, 18, 7, 4, fill='#ff4f93', fo=0.45))
    p.add(path('M-8 20 C-4 27 4 27 8 20', fill='none', stroke=PLUM, sw=3))
    # bow on the left lobe
    bx, by = -26, -34
    p.add(path(f'M{bx} {by} C{bx - 14} {by - 14} {bx - 22} {by + 2} {bx - 8} {by + 6} Z', fill=LILAC[1], stroke=LILAC[2], sw=2.5))
    p.add(path(f'M{bx} {by} C{bx + 6} {by - 18} {bx + 20} {by - 8} {bx + 8} {by + 4} Z', fill=LILAC[1], stroke=LILAC[2], sw=2.5))
    p.add(circle(bx, by, 4.5, fill=LILAC[0], stroke=LILAC[2], sw=2.5))
    p.add(ac.sparkle(p, 42, -40, 9))
    p.add(ac.sparkle(p, -50, 22, 6))
    return p


def preloader_play():
    out = []
    for look in ac.LOOKS:
        p = Piece(f'preloader_play_{look}', (-64, -64, 128, 128), f'big round play button of the preloader ({look})',
                  'preloader')
        if look != 'pressed':
            p.add(ac.glow(0, 0, 62, WHITE, rings=5, peak=0.45 if look == 'hover' else 0.3))
        p.add(ac.round_button(p, 46, ROSE, look, ac.icon_play(38, ROSE[2])))
        out.append(p)
    return out


# ---------------------------------------------------------------- title

def title_logo():
    p = Piece('title_logo', (-290, -140, 580, 280), 'game logo "Zenthra Makeover", lettering as paths', 'title')
    colours = [ROSE, LILAC, SKY, MINT, SUN, PEACH, PINK]
    # soft cloud behind the lettering so it reads on any background
    p.add(g([path(d_blob([(-260, -40), (-200, -110), (-60, -125), (80, -120), (230, -105), (275, -20),
                          (250, 60), (170, 125), (0, 128), (-170, 125), (-255, 60)]),
                  fill=WHITE, fo=0.55)]))
    letters, w = ac.lettering(p, 'Zenthra', 100, colours, outline=PLUM, weight=0.27, tilt=3, bounce=3,
                              cx=0, baseline=12, tracking=12)
    p.add(letters)
    # ribbon with "Makeover"
    rib = []
    light, mid, dark = LILAC
    rib.append(path('M-205 52 L-170 48 L-170 112 L-205 116 L-188 84 Z', fill=dark, stroke=PLUM, sw=3.5))
    rib.append(path('M205 52 L170 48 L170 112 L205 116 L188 84 Z', fill=dark, stroke=PLUM, sw=3.5))
    rib.append(path('M-178 40 C-80 30 80 30 178 40 L178 104 C80 94 -80 94 -178 104 Z',
                    fill=p.lin([(0, '#d7c1ff'), (1, mid)]), stroke=PLUM, sw=4))
    rib.append(path('M-168 48 C-80 39 80 39 168 48 L168 56 C80 47 -80 47 -168 56 Z', fill=WHITE, opacity=0.45))
    p.add(rib)
    mk, _ = ac.lettering(p, 'Makeover', 40, [(WHITE, WHITE, WHITE)], outline=PLUM, weight=0.24, tilt=0,
                         cx=0, baseline=88, tracking=10, shine=False, shadow=False)
    p.add(mk)
    # sparkles and hearts around
    p.add(ac.sparkle(p, -262, -88, 16))
    p.add(ac.sparkle(p, 258, -96, 12))
    p.add(ac.sparkle(p, 236, 118, 10, PINK))
    p.add(ac.sparkle(p, -118, -116, 9))
    p.add(ac.heart(p, -246, 30, 13, ROSE))
    p.add(ac.heart(p, 262, 10, 11, LILAC))
    p.add(ac.twinkle(60, -112, 8))
    p.add(ac.twinkle(-30, 128, 7))
    return p


def title_bg():
    p = Piece('title_bg', (0, 0, 800, 600), 'title screen background: a dreamy pink bedroom-salon', 'title')
    rng = random.Random(21)
    # wall and wallpaper stripes with small hearts
    p.add(rect(0, 0, 800, 446, fill=p.lin([(0, '#ffe9f3'), (1, '#ffd3e6')])))
    for i in range(14):
        x = i * 60
        p.add(rect(x, 0, 30, 446, fill=WHITE, fo=0.35))
        for j in range(8):
            p.add(path(d_heart(x + 45, 40 + j * 58 + (i % 2) * 29, 5), fill='#ffb8d5', fo=0.7))
    p.add(ac.glow(400, 200, 330, WHITE, rings=8, peak=0.45))
    # moulding at the top
    p.add(rect(0, 0, 800, 16, fill='#fff6fa'))
    p.add(line(0, 16, 800, 16, stroke='#eca3c3', sw=3, cap=False))

    # window with sky, rainbow and clouds
    win = 'M40 360 L40 190 C40 134 85 100 140 100 C195 100 240 134 240 190 L240 360 Z'
    p.add(path(win, fill=p.lin([(0, '#a9dcff'), (0.7, '#dff3ff'), (1, '#fff0f7')])))
    for k, (col, r) in enumerate((('#ff9ec7', 118), ('#ffd28f', 106), ('#fff3a6', 94), ('#b9f0d5', 82),
                                  ('#b7dcff', 70), ('#d9c4ff', 58))):
        p.add(path(f'M{f(140 - r)} 330 C{f(140 - r)} {f(330 - r * 1.33)} {f(140 + r)} {f(330 - r * 1.33)} {f(140 + r)} 330',
                   fill='none', stroke=col, sw=12, cap=False, opacity=0.85))
    p.add(cloud(84, 312, 30))
    p.add(cloud(200, 318, 26))
    p.add(cloud(110, 170, 20, opacity=0.9))
    p.add(path('M140 100 L140 360 M40 232 L240 232', fill='none', stroke=WHITE, sw=9, cap=False))
    p.add(path(win, fill='none', stroke=WHITE, sw=14))
    p.add(path(win, fill='none', stroke='#e79abf', sw=3))
    p.add(path('M47 360 L47 190 C47 140 88 107 140 107 C192 107 233 140 233 190 L233 360', fill='none',
               stroke='#e79abf', sw=2, opacity=0.7))
    p.add(rect(26, 352, 228, 18, rx=8, fill=WHITE, stroke='#e79abf', sw=3))
    # small pot plant on the sill
    p.add(path('M196 352 L200 326 L230 326 L234 352 Z', fill=PEACH[1], stroke=PEACH[2], sw=3))
    for a, h in ((-30, 26), (0, 32), (30, 26)):
        x2 = 215 + math.sin(math.radians(a)) * h
        y2 = 326 - math.cos(math.radians(a)) * h
        p.add(ellipse((215 + x2) / 2, (326 + y2) / 2, 7, h / 2 + 2, fill=MINT[1], stroke=MINT[2], sw=2.5,
                      extra=f'transform="rotate({a} {f((215 + x2) / 2)} {f((326 + y2) / 2)})"'))
    p.add(circle(215, 300, 5, fill=ROSE[1], stroke=ROSE[2], sw=2))

    # curtain rod and tied-back drapes
    p.add(line(18, 86, 262, 86, stroke=SUN[2], sw=7))
    p.add(line(18, 86, 262, 86, stroke=SUN[1], sw=3.5))
    for x in (14, 266):
        p.add(circle(x, 86, 8, fill=SUN[1], stroke=SUN[2], sw=2.5))
    for side in (-1, 1):
        cx = 140 + side * 118
        inner = cx - side * 40
        d = (f'M{f(cx + side * 20)} 84 L{f(inner)} 84 C{f(inner - side * 6)} 160 {f(cx - side * 2)} 230 {f(cx - side * 8)} 262 '
             f'C{f(cx - side * 14)} 300 {f(cx - side * 30)} 350 {f(cx - side * 30)} 392 L{f(cx + side * 24)} 392 '
             f'C{f(cx + side * 20)} 340 {f(cx + side * 16)} 300 {f(cx + side * 18)} 262 C{f(cx + side * 22)} 200 '
             f'{f(cx + side * 24)} 140 {f(cx + side * 20)} 84 Z')
        p.add(path(d, fill=p.lin([(0, '#e7d8ff'), (1, LILAC[1])], x1=0, y1=0, x2=1, y2=0), stroke=LILAC[2], sw=3.5))
        p.add(path(f'M{f(cx)} 96 C{f(cx - side * 4)} 180 {f(cx - side * 8)} 230 {f(cx - side * 10)} 262',
                   fill='none', stroke=WHITE, sw=4, opacity=0.5))
        p.add(path(f'M{f(cx - side * 8)} 276 C{f(cx - side * 14)} 320 {f(cx - side * 18)} 350 {f(cx - side * 18)} 388',
                   fill='none', stroke=LILAC[2], sw=2, opacity=0.5))
        # tie with a heart
        p.add(ellipse(cx - side * 6, 264, 20, 8, fill=ROSE[1], stroke=ROSE[2], sw=3))
        p.add(ac.heart(p, cx - side * 6, 266, 8, ROSE))

    # fairy lights along the top
    p.add(fairy_lights(p, [((0, 24), (130, 80), (270, 80), (400, 26)), ((400, 26), (530, 80), (670, 80), (800, 24))]))

    # vanity mirror with bulbs, and the table
    mx, my = 660, 215
    p.add(ac.glow(mx, my, 170, '#fff6c8', rings=6, peak=0.35))
    p.add(path(d_ellipse(mx, my, 98, 122), fill=p.lin([(0, '#ffd2e6'), (1, ROSE[1])]), stroke=ROSE[2], sw=4))
    p.add(path(d_ellipse(mx, my, 78, 102), fill=p.lin([(0, '#e4f4ff'), (0.6, '#d3d8ff'), (1, '#f1dcff')]),
               stroke='#d77fa9', sw=3))
    p.add(polygon([(mx - 40, my - 80), (mx - 18, my - 90), (mx - 62, my + 20), (mx - 72, my - 6)], fill=WHITE, fo=0.55))
    p.add(polygon([(mx + 6, my - 96), (mx + 18, my - 98), (mx - 50, my + 70), (mx - 56, my + 56)], fill=WHITE, fo=0.35))
    for i in range(14):
        a = math.radians(-90 + i * 360 / 14)
        bx, by = mx + 88 * math.cos(a), my + 112 * math.sin(a)
        p.add(ac.glow(bx, by, 13, '#fff7b0', rings=3, peak=0.6))
        p.add(circle(bx, by, 6.5, fill='#fffbe0', stroke=SUN[2], sw=2))
        p.add(circle(bx - 2, by - 2, 2, fill=WHITE))
    p.add(ac.heart(p, mx, my - 126, 14, ROSE))

    # table with drawers
    p.add(rect(540, 332, 250, 20, rx=8, fill=p.lin([(0, '#fff3f8'), (1, '#ffd9ea')]), stroke=ROSE[2], sw=3.5))
    p.add(rect(552, 352, 226, 92, rx=6, fill=p.lin([(0, '#ffe3ef'), (1, '#ffc9df')]), stroke=ROSE[2], sw=3.5))
    for dx in (558, 668):
        p.add(rect(dx, 362, 104, 34, rx=6, fill='#fff0f6', stroke=ROSE[2], sw=2.5))
        p.add(rect(dx, 402, 104, 34, rx=6, fill='#fff0f6', stroke=ROSE[2], sw=2.5))
        p.add(ac.heart(p, dx + 52, 379, 6, ROSE, gloss=False))
        p.add(ac.heart(p, dx + 52, 419, 6, ROSE, gloss=False))
    # things on the table
    p.add(rect(560, 298, 24, 34, rx=7, fill=LILAC[1], stroke=LILAC[2], sw=2.5))
    p.add(rect(566, 288, 12, 10, rx=2, fill=SUN[1], stroke=SUN[2], sw=2))
    p.add(rect(564, 304, 6, 18, rx=3, fill=WHITE, opacity=0.5))
    p.add(path('M598 332 C590 316 596 302 608 300 C620 302 626 316 618 332 Z', fill=MINT[1], stroke=MINT[2], sw=2.5))
    p.add(circle(608, 294, 6, fill=ROSE[1], stroke=ROSE[2], sw=2))
    p.add(rect(742, 306, 14, 26, rx=3, fill=GREY[1], stroke=GREY[2], sw=2))
    p.add(path('M743 306 L743 292 C743 288 755 284 755 290 L755 306 Z', fill=ROSE[1], stroke=ROSE[2], sw=2))
    p.add(ellipse(768, 322, 14, 10, fill=PEACH[1], stroke=PEACH[2], sw=2.5))
    p.add(rect(756, 308, 24, 8, rx=4, fill=PEACH[0], stroke=PEACH[2], sw=2))

    # skirting board and floor
    p.add(rect(0, 446, 800, 154, fill=p.lin([(0, '#ffe6d6'), (1, '#ffd2bd')])))
    for y in (478, 516, 560):
        p.add(line(0, y, 800, y, stroke='#f2b99c', sw=2, cap=False, opacity=0.7))
    for row, y0, y1 in ((0, 446, 478), (1, 478, 516), (2, 516, 560), (3, 560, 600)):
        for k in range(6):
            x = (k * 150 + row * 70) % 800 + 20
            p.add(line(x, y0, x, y1, stroke='#f2b99c', sw=2, cap=False, opacity=0.7))
    p.add(rect(0, 436, 800, 16, fill=WHITE))
    p.add(line(0, 436, 800, 436, stroke='#eca3c3', sw=2.5, cap=False))
    p.add(line(0, 452, 800, 452, stroke='#e7b49c', sw=2.5, cap=False))

    # fluffy round rug
    for i in range(36):
        a = math.radians(i * 10)
        p.add(circle(400 + 262 * math.cos(a), 540 + 52 * math.sin(a), 14, fill='#ff9cc6', stroke=ROSE[2], sw=2.5))
    p.add(ellipse(400, 540, 262, 52, fill='#ff9cc6'))
    p.add(ellipse(400, 540, 228, 40, fill='#ffc4dd', stroke='#f37fb0', sw=2))
    p.add(ellipse(400, 540, 170, 27, fill='#ffd9e9', stroke='#f59cc2', sw=2))
    for x in (290, 400, 510):
        p.add(path(d_heart(x, 540, 9), fill='#ff8fbe', fo=0.8))

    p.add(glitter(rng, 14, (280, 60, 540, 300), 4, 8, (0.5, 0.9)))
    return p


def title_girl_placeholder():
    return []


# ---------------------------------------------------------------- credits

def credits_bg():
    p = Piece('credits_bg', (0, 0, 800, 600), 'credits screen background (the framed panel is credits_panel)', 'credits')
    rng = random.Random(31)
    p.add(rect(0, 0, 800, 600, fill=p.lin([(0, '#bfe4ff'), (0.6, '#dcd0ff'), (1, '#f7d2f0')])))
    p.add(bokeh(rng, 22, (0, 0, 800, 560), 16, 56, [WHITE, '#e9f6ff', '#f4e8ff'], (0.15, 0.35)))
    p.add(cloud(110, 110, 44, opacity=0.85))
    p.add(cloud(700, 80, 36, opacity=0.85))
    p.add(cloud(680, 470, 40, opacity=0.7))
    p.add(cloud_hills(p, 540, WHITE, '#f4ecff', rng=random.Random(8)))
    for _ in range(26):
        x, y = rng.uniform(10, 790), rng.uniform(10, 590)
        kind = rng.random()
        pal = rng.choice([ROSE, LILAC, SKY, MINT, SUN, PEACH])
        if kind < 0.4:
            p.add(path(d_heart(x, y, rng.uniform(5, 9)), fill=pal[1], fo=0.8))
        elif kind < 0.7:
            p.add(path(d_star(x, y, rng.uniform(5, 9), 3.2), fill=pal[1], fo=0.8))
        else:
            w = rng.uniform(8, 14)
            p.add(rect(x, y, w, w * 0.45, rx=2, fill=pal[1], fo=0.8,
                       extra=f'transform="rotate({f(rng.uniform(0, 180))} {f(x)} {f(y)})"'))
    p.add(glitter(rng, 18, (10, 10, 790, 590)))
    return p


def framed_panel(p, w, h, frame=PINK, ribbon=LILAC, ribbon_w=300):
    out = []
    light, mid, dark = frame
    out.append(g(path(d_roundrect(-w / 2, -h / 2, w, h, 36), fill=dark, opacity=0.25), transform='translate(0 7)'))
    # scalloped rim: a ring of beads just inside the edge
    n_top = int(w // 30)
    n_side = int(h // 30)
    beads = []
    for i in range(n_top + 1):
        x = -w / 2 + 28 + i * (w - 56) / n_top
        beads += [(x, -h / 2 + 4), (x, h / 2 - 4)]
    for i in range(1, n_side):
        y = -h / 2 + 28 + i * (h - 56) / n_side
        beads += [(-w / 2 + 4, y), (w / 2 - 4, y)]
    for x, y in beads:
        out.append(circle(x, y, 13, fill=mid, stroke=dark, sw=3))
    out.append(path(d_roundrect(-w / 2 + 4, -h / 2 + 4, w - 8, h - 8, 32), fill=p.lin([(0, light), (1, mid)]),
                    stroke=dark, sw=3))
    out.append(path(d_roundrect(-w / 2 + 22, -h / 2 + 22, w - 44, h - 44, 22),
                    fill=p.lin([(0, '#fffdfe'), (1, '#fff2f8')]), stroke=dark, sw=3))
    # dotted inner border
    for i in range(int((w - 80) // 16) + 1):
        x = -w / 2 + 40 + i * 16
        out.append(circle(x, -h / 2 + 34, 2, fill=mid))
        out.append(circle(x, h / 2 - 34, 2, fill=mid))
    for i in range(int((h - 80) // 16) + 1):
        y = -h / 2 + 40 + i * 16
        out.append(circle(-w / 2 + 34, y, 2, fill=mid))
        out.append(circle(w / 2 - 34, y, 2, fill=mid))
    for sx in (-1, 1):
        for sy in (-1, 1):
            out.extend(ac.heart(p, sx * (w / 2 - 14), sy * (h / 2 - 14), 15, ROSE))
    if ribbon:
        out.extend(ribbon_plate(p, 0, -h / 2 + 4, ribbon_w, 54, ribbon))
    return out


def ribbon_plate(p, cx, cy, w, h, palette):
    light, mid, dark = palette
    tail = h * 0.55
    out = [
        path(f'M{f(cx - w / 2 - tail)} {f(cy - h * 0.2)} L{f(cx - w / 2 + 10)} {f(cy - h * 0.2)} L{f(cx - w / 2 + 10)} {f(cy + h * 0.65)} '
             f'L{f(cx - w / 2 - tail)} {f(cy + h * 0.65)} L{f(cx - w / 2 - tail * 0.55)} {f(cy + h * 0.22)} Z',
             fill=dark, stroke=ac.darken(dark, 0.25), sw=3),
        path(f'M{f(cx + w / 2 + tail)} {f(cy - h * 0.2)} L{f(cx + w / 2 - 10)} {f(cy - h * 0.2)} L{f(cx + w / 2 - 10)} {f(cy + h * 0.65)} '
             f'L{f(cx + w / 2 + tail)} {f(cy + h * 0.65)} L{f(cx + w / 2 + tail * 0.55)} {f(cy + h * 0.22)} Z',
             fill=dark, stroke=ac.darken(dark, 0.25), sw=3),
        path(d_roundrect(cx - w / 2, cy - h / 2, w, h, 14), fill=p.lin([(0, light), (1, mid)]), stroke=dark, sw=4),
        path(d_roundrect(cx - w / 2 + 12, cy - h / 2 + 6, w - 24, h * 0.25, h * 0.12), fill=WHITE, opacity=0.5),
    ]
    return out


def credits_panel():
    p = Piece('credits_panel', (-300, -240, 600, 480),
              'credits panel, 560 x 400 with a bead frame and a title ribbon at the top (ribbon centre at 0,-196)',
              'credits')
    p.add(framed_panel(p, 560, 400))
    return p


def panel_box():
    p = Piece('panel_box', (-170, -130, 340, 260), 'small framed panel 300 x 220 for messages', 'ui')
    p.add(framed_panel(p, 300, 220, frame=LILAC, ribbon=None))
    return p


def caption_plate():
    out = []
    for pid, pal in (('caption_plate', ROSE), ('caption_plate_lilac', LILAC), ('caption_plate_mint', MINT)):
        p = Piece(pid, (-200, -42, 400, 84), 'ribbon caption plate, 300 x 60 face plus tails; text goes in the middle', 'ui')
        p.add(ribbon_plate(p, 0, -2, 300, 60, pal))
        out.append(p)
    return out


def tool_panel():
    out = []
    p = Piece('tool_panel', (-370, -64, 740, 128), 'tool tray 720 x 110 for tool buttons along the bottom', 'ui')
    p.add(g(path(d_roundrect(-360, -55, 720, 110, 30), fill=LILAC[2], opacity=0.25), transform='translate(0 6)'))
    p.add(path(d_roundrect(-360, -55, 720, 110, 30), fill=p.lin([(0, '#f7f0ff'), (1, '#dccbff')]), stroke=LILAC[2], sw=4))
    p.add(path(d_roundrect(-344, -43, 688, 86, 22), fill=p.lin([(0, '#fdfbff'), (1, '#efe6ff')]), stroke='#c4a9f2', sw=2.5))
    p.add(path(d_roundrect(-330, -40, 660, 16, 8), fill=WHITE, opacity=0.7))
    for x in (-340, 340):
        p.add(ac.heart(p, x, -50, 11, ROSE))
    out.append(p)

    p = Piece('tool_slot', (-44, -44, 88, 88), 'round slot 80 px where one tool sits on the tray', 'ui')
    p.add(circle(0, 0, 38, fill=p.lin([(0, '#efe4ff'), (1, WHITE)]), stroke='#c4a9f2', sw=3))
    p.add(circle(0, 0, 31, fill='none', stroke=WHITE, sw=3, opacity=0.8))
    out.append(p)
    return out


# ---------------------------------------------------------------- unit screens

def unit_bg():
    p = Piece('unit_bg', (0, 0, 800, 600), 'calm spa background for the treatment, make-up and dress-up screens', 'ui')
    rng = random.Random(41)
    p.add(rect(0, 0, 800, 600, fill=p.lin([(0, '#eef7ff'), (0.6, '#f6ecff'), (1, '#ffeef6')])))
    # tiled lower wall
    p.add(rect(0, 330, 800, 270, fill=p.lin([(0, '#dff8ee'), (1, '#c9f1e2')])))
    for row in range(6):
        for col in range(17):
            x = col * 50 - (25 if row % 2 else 0)
            p.add(rect(x + 3, 336 + row * 46, 44, 40, rx=8, fill=WHITE, fo=0.45, stroke='#a8e3cd', sw=1.5))
    p.add(rect(0, 322, 800, 14, fill=WHITE))
    p.add(line(0, 322, 800, 322, stroke='#b9a6e8', sw=2.5, cap=False))
    p.add(line(0, 336, 800, 336, stroke='#8fd6bb', sw=2.5, cap=False))
    # soft light and floating bubbles on the wall
    p.add(ac.glow(400, 220, 320, WHITE, rings=8, peak=0.5))
    for _ in range(14):
        x, y, r = rng.uniform(20, 780), rng.uniform(20, 300), rng.uniform(8, 22)
        p.add(circle(x, y, r, fill=WHITE, fo=0.35, stroke='#c7b8f0', sw=1.5, so=0.6))
        p.add(ellipse(x - r * 0.35, y - r * 0.4, r * 0.3, r * 0.16, fill=WHITE, opacity=0.9))
    # two little shelves with towels and bottles, at the sides
    for sx in (70, 730):
        p.add(rect(sx - 56, 196, 112, 10, rx=5, fill='#fff7fb', stroke=LILAC[2], sw=2.5))
        p.add(rect(sx - 48, 168, 40, 28, rx=8, fill=PINK[1], stroke=PINK[2], sw=2.5))
        p.add(line(sx - 48, 180, sx - 8, 180, stroke=WHITE, sw=2, opacity=0.7))
        p.add(rect(sx + 6, 160, 16, 36, rx=5, fill=MINT[1], stroke=MINT[2], sw=2.5))
        p.add(rect(sx + 10, 150, 8, 10, rx=2, fill=SUN[1], stroke=SUN[2], sw=2))
        p.add(rect(sx + 28, 170, 16, 26, rx=5, fill=SKY[1], stroke=SKY[2], sw=2.5))
    p.add(glitter(rng, 10, (20, 20, 780, 300), 4, 8, (0.4, 0.8)))
    return p


def pieces():
    out = [preloader_bg()]
    out += loading_bar()
    out.append(mascot())
    out += preloader_play()
    out.append(title_logo())
    out.append(title_bg())
    out.append(credits_bg())
    out.append(credits_panel())
    out.append(panel_box())
    out += caption_plate()
    out += tool_panel()
    out.append(unit_bg())
    return out
