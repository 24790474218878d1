"""The girl: layered pieces that share one frame, 220 x 420 centred on 0,0
(viewBox -110 -210 220 420), so stacking them at the same position assembles
her. Stacking order, bottom to top: hair_back, body, dress, head, eyes, mouth,
hair_front, hair_bow."""

from svgkit import (Piece, PINK, ROSE, LILAC, MINT, PEACH, SKY, SUN, SKIN, HAIR, PLUM, WHITE,
                    rect, circle, ellipse, path, polygon, line, g, f, d_heart)
import art_common as ac

FOLDER = 'character'
VB = (-110, -210, 220, 420)

def _hair_back_d():
    # right half from the crown down to the curled tips, then mirrored
    right = [('C', (52, -206), (90, -174), (92, -122)),
             ('C', (94, -84), (84, -56), (92, -30)),
             ('C', (98, -14), (102, 8), (92, 24)),
             ('C', (87, 33), (75, 35), (69, 28)),
             ('C', (76, 22), (78, 13), (72, 9)),
             ('C', (70, 20), (62, 25), (55, 19)),
             ('C', (60, 10), (58, -2), (52, -10)),
             ('C', (46, -22), (40, -30), (30, -30))]
    d = 'M0 -206'
    for _, a, b, c in right:
        d += f' C{f(a[0])} {f(a[1])} {f(b[0])} {f(b[1])} {f(c[0])} {f(c[1])}'
    d += ' L-30 -30'
    # walk the same curve back on the left side
    pts_ = [(0, -206)] + [seg[3] for seg in right]
    for i in range(len(right) - 1, -1, -1):
        _, a, b, c = right[i]
        start = pts_[i]
        d += f' C{f(-b[0])} {f(b[1])} {f(-a[0])} {f(a[1])} {f(-start[0])} {f(start[1])}'
    return d + ' Z'


HAIR_BACK_D = _hair_back_d()

FACE_D = 'M0 -182 C36 -182 58 -156 58 -122 C58 -90 36 -62 0 -62 C-36 -62 -58 -90 -58 -122 C-58 -156 -36 -182 0 -182 Z'

DRESS_D = ('M-32 -44 L-16 -50 C-10 -40 10 -40 16 -50 L32 -44 C34 -20 30 0 26 14 '
           'C44 40 64 70 76 96 C62 104 50 96 38 102 C26 108 14 100 0 104 C-14 100 -26 108 -38 102 '
           'C-50 96 -62 104 -76 96 C-64 70 -44 40 -26 14 C-30 0 -34 -20 -32 -44 Z')

TORSO_D = 'M-30 -46 C-34 -20 -30 0 -26 20 L-30 84 L30 84 L26 20 C30 0 34 -20 30 -46 C14 -52 -14 -52 -30 -46 Z'
SHORTS_D = 'M-28 44 L28 44 L33 92 L4 92 L0 80 L-4 92 L-33 92 Z'


def _fringe_d():
    d = ('M-62 -80 C-70 -110 -68 -150 -54 -172 C-38 -196 -14 -204 4 -204 C32 -204 58 -190 65 -160 '
         'C71 -134 69 -104 62 -80 C56 -96 52 -122 47 -150')
    xs = [47, 25, 3, -20, -45]
    for a, b in zip(xs, xs[1:]):
        w = b - a
        d += f' C{f(a + w * 0.1)} {f(-134)} {f(a + w * 0.8)} {f(-132)} {f(b)} -150'
    d += ' C-51 -124 -56 -100 -62 -80 Z'
    return d


FRINGE_D = _fringe_d()

LEGS = [('M-17 80 L-19 176'), ('M17 80 L19 176')]
ARMS = [('M-35 -36 C-46 -10 -53 14 -55 36'), ('M35 -36 C46 -10 53 14 55 36')]
# the title girl waves with her left hand (on the right of the picture)
WAVE_ARMS = [ARMS[0], 'M35 -38 C56 -42 74 -54 82 -78']
WAVE_HAND = (84, -86)


def hair_back(p, mono=None):
    if mono:
        return [path(HAIR_BACK_D, fill=mono[0], stroke=mono[1], sw=4)]
    light, mid, dark = HAIR
    out = [path(HAIR_BACK_D, fill=p.lin([(0, mid), (1, ac.darken(mid, 0.1))]), stroke=dark, sw=4)]
    for d in ('M-80 -110 C-84 -70 -78 -40 -84 -4 C-86 8 -84 16 -80 22', 'M80 -110 C84 -70 78 -40 84 -4 C86 8 84 16 80 22',
              'M-70 -60 C-72 -40 -66 -20 -66 8', 'M70 -60 C72 -40 66 -20 66 8'):
        out.append(path(d, fill='none', stroke=dark, sw=2.5, opacity=0.45))
    return out


def body(p, mono=None, wave=False):
    out = []
    arms = WAVE_ARMS if wave else ARMS
    hands = [(-55, 40), WAVE_HAND] if wave else [(-55, 40), (55, 40)]
    if mono:
        for d in LEGS + arms:
            out.append(path(d, fill='none', stroke=mono[1], sw=24))
        for d in LEGS + arms:
            out.append(path(d, fill='none', stroke=mono[0], sw=18))
        for hx, hy in hands:
            out.append(circle(hx, hy, 10, fill=mono[0], stroke=mono[1], sw=3))
        for sx in (-1, 1):
            out.append(ellipse(sx * 22, 186, 17, 9, fill=mono[0], stroke=mono[1], sw=3))
        out.append(path(TORSO_D, fill=mono[0], stroke=mono[1], sw=3))
        out.append(rect(-11, -74, 22, 30, fill=mono[0], stroke=mono[1], sw=3))
        return out
    light, mid, dark = SKIN
    # legs and arms are round-ended strokes: a dark rim under the skin colour
    for d in LEGS + arms:
        out.append(path(d, fill='none', stroke=dark, sw=22))
    for d in LEGS + arms:
        out.append(path(d, fill='none', stroke=mid, sw=16.5))
    for d in ('M-14 86 L-16 170', 'M20 86 L21 170'):
        out.append(path(d, fill='none', stroke=light, sw=5, opacity=0.8))
    for hx, hy in hands:
        out.append(circle(hx, hy, 9.5, fill=mid, stroke=dark, sw=3))
        out.append(path(f'M{f(hx - 4)} {f(hy + 4)} C{f(hx - 2)} {f(hy + 7)} {f(hx + 2)} {f(hy + 7)} {f(hx + 4)} {f(hy + 4)}',
                        fill='none', stroke=dark, sw=1.8, opacity=0.7))
    if wave:
        # little motion marks beside the waving hand
        for d in ('M98 -100 C102 -94 103 -88 102 -82', 'M106 -106 C112 -97 113 -88 111 -79'):
            out.append(path(d, fill='none', stroke=dark, sw=2.5, opacity=0.7))
    # shoes: round ballet flats with a tiny bow
    for sx in (-1, 1):
        out.append(ellipse(sx * 22, 187, 18, 9.5, fill=p.lin([(0, '#ff9fc8'), (1, ROSE[1])]), stroke=ROSE[2], sw=3))
        out.append(ellipse(sx * 18, 183, 7, 3, fill=WHITE, opacity=0.6))
        out.append(circle(sx * 22, 180, 3.5, fill=WHITE, stroke=ROSE[2], sw=1.8))
    # neck with a soft shade under the chin
    out.append(rect(-11, -74, 22, 30, fill=mid, stroke=dark, sw=3))
    out.append(ellipse(0, -66, 11, 5, fill=dark, opacity=0.3))
    # base outfit: a camisole and shorts, so she is always dressed
    out.append(path(TORSO_D, fill=p.lin([(0, '#fff7fb'), (1, '#ffe4f0')]), stroke='#e39cbd', sw=3))
    out.append(path('M-16 -49 C-10 -40 10 -40 16 -49', fill='none', stroke='#e39cbd', sw=2.5))
    out.append(path(SHORTS_D, fill=p.lin([(0, LILAC[0]), (1, LILAC[1])]), stroke=LILAC[2], sw=3))
    return out


def dress(p, mono=None):
    if mono:
        return [path(DRESS_D, fill=mono[0], stroke=mono[1], sw=4)]
    light, mid, dark = ROSE
    out = [path(DRESS_D, fill=p.lin([(0, '#ffc8e0'), (0.45, '#ff9ccb'), (1, mid)]), stroke=dark, sw=4)]
    # polka dots on the skirt
    for x, y in ((-36, 52), (-12, 40), (14, 50), (38, 44), (-52, 80), (-24, 74), (2, 70), (28, 78), (54, 80),
                 (-10, 92), (16, 94), (-40, 94), (42, 96)):
        out.append(circle(x, y, 3.6, fill=WHITE, fo=0.75))
    # frill near the hem
    out.append(path('M-70 88 C-60 94 -50 86 -38 92 C-26 98 -14 90 0 94 C14 90 26 98 38 92 C50 86 60 94 70 88',
                    fill='none', stroke=WHITE, sw=3.5, opacity=0.65))
    # fold lines
    for d in ('M-14 24 C-22 50 -30 74 -34 98', 'M14 24 C22 50 30 74 34 98'):
        out.append(path(d, fill='none', stroke=dark, sw=2, opacity=0.35))
    # bodice heart and collar
    out.append(path(d_heart(0, -22, 7), fill=WHITE, stroke=dark, sw=2))
    for sx in (-1, 1):
        out.append(path(f'M0 -41 C{f(sx * 4)} -34 {f(sx * 16)} -34 {f(sx * 18)} -48 C{f(sx * 12)} -44 {f(sx * 6)} -42 0 -41 Z',
                        fill=WHITE, stroke=dark, sw=2.5))
    # waist ribbon with a bow
    out.append(path('M-27 8 C-10 11 10 11 27 8 L26 20 C10 23 -10 23 -26 20 Z', fill=LILAC[1], stroke=LILAC[2], sw=2.5))
    out.append(path('M0 14 C-8 4 -20 6 -16 16 C-13 24 -4 20 0 14 Z', fill=LILAC[0], stroke=LILAC[2], sw=2.5))
    out.append(path('M0 14 C8 4 20 6 16 16 C13 24 4 20 0 14 Z', fill=LILAC[0], stroke=LILAC[2], sw=2.5))
    out.append(path('M-2 16 L-8 32 M2 16 L8 32', fill='none', stroke=LILAC[2], sw=3.5))
    out.append(path('M-2 16 L-8 32 M2 16 L8 32', fill='none', stroke=LILAC[1], sw=1.8))
    out.append(circle(0, 14, 3.8, fill=LILAC[1], stroke=LILAC[2], sw=2))
    # puffed sleeves
    for sx in (-1, 1):
        out.append(ellipse(sx * 35, -37, 14, 12, fill=p.lin([(0, '#ffd3e6'), (1, '#ff9ccb')]), stroke=dark, sw=3.5))
        out.append(path(f'M{f(sx * 24)} -30 C{f(sx * 30)} -25 {f(sx * 42)} -25 {f(sx * 47)} -31', fill='none',
                        stroke=WHITE, sw=2.5, opacity=0.8))
        out.append(ellipse(sx * 31, -42, 5, 3, fill=WHITE, opacity=0.6))
    # shine on the bodice
    out.append(path('M-24 -30 C-26 -16 -24 -4 -20 6', fill='none', stroke=WHITE, sw=3, opacity=0.55))
    return out


def head(p, mono=None):
    if mono:
        return [ellipse(sx * 55, -112, 9, 12, fill=mono[0], stroke=mono[1], sw=3) for sx in (-1, 1)] + \
               [path(FACE_D, fill=mono[0], stroke=mono[1], sw=4)]
    light, mid, dark = SKIN
    out = []
    for sx in (-1, 1):
        out.append(ellipse(sx * 55, -112, 9, 12, fill=mid, stroke=dark, sw=3))
        out.append(path(f'M{f(sx * 54)} -118 C{f(sx * 58)} -114 {f(sx * 58)} -108 {f(sx * 54)} -105', fill='none',
                        stroke=dark, sw=2, opacity=0.6))
    out.append(path(FACE_D, fill=p.rad([(0, '#fff1e8'), (0.65, light), (1, mid)], cx=0.5, cy=0.45, r=0.6),
                    stroke=dark, sw=4))
    out.append(ellipse(-34, -90, 11, 6.5, fill='#ff8fb5', fo=0.45))
    out.append(ellipse(34, -90, 11, 6.5, fill='#ff8fb5', fo=0.45))
    out.append(circle(-38, -92, 1.8, fill=WHITE, opacity=0.8))
    out.append(circle(30, -92, 1.8, fill=WHITE, opacity=0.8))
    out.append(path('M-2.5 -97 C-1 -94.5 2 -94.5 3.5 -97', fill='none', stroke=dark, sw=2.5))
    return out


def eyes(p, mono=None):
    if mono:
        return []
    out = []
    iris = p.lin([(0, '#3b1f4a'), (0.55, '#6b3f8f'), (1, '#a77bd6')])
    for side in (-1, 1):
        x0, y0 = side * 24, -112
        out.append(ellipse(x0, y0, 12.5, 15, fill=iris, stroke=PLUM, sw=2))
        out.append(ellipse(x0, y0 + 2, 6, 7.5, fill='#2a1030'))
        out.append(ellipse(x0, y0 + 8, 7, 3.5, fill='#d2b4f5', opacity=0.55))
        out.append(circle(x0 - 4.5, y0 - 6, 4.6, fill=WHITE))
        out.append(circle(x0 + 5, y0 + 5, 2.1, fill=WHITE))
        # upper lid and a lash flick on the outer corner
        out.append(path(f'M{f(x0 - 14)} {f(y0 - 5)} C{f(x0 - 9)} {f(y0 - 19)} {f(x0 + 9)} {f(y0 - 19)} {f(x0 + 14)} {f(y0 - 5)}',
                        fill='none', stroke=PLUM, sw=4.2))
        ox = x0 + side * 13
        out.append(path(f'M{f(ox)} {f(y0 - 8)} L{f(ox + side * 6)} {f(y0 - 13)}', fill='none', stroke=PLUM, sw=3))
        out.append(path(f'M{f(ox - side * 2)} {f(y0 - 12)} L{f(ox + side * 2)} {f(y0 - 18)}', fill='none', stroke=PLUM, sw=2.6))
        # brow
        out.append(path(f'M{f(x0 - 9)} {f(y0 - 27)} C{f(x0 - 4)} {f(y0 - 31)} {f(x0 + 4)} {f(y0 - 31)} {f(x0 + 9)} {f(y0 - 28)}',
                        fill='none', stroke=HAIR[2], sw=3))
    return out


def mouth(p, mono=None):
    if mono:
        return []
    return [
        path('M-9 -84 C-6 -73 6 -73 9 -84 C3 -82 -3 -82 -9 -84 Z', fill='#d94a7a', stroke='#9c2a55', sw=2.5),
        ellipse(0, -78, 4, 2.3, fill='#ff9ab8'),
    ]


def hair_front(p, mono=None):
    if mono:
        return [path(FRINGE_D, fill=mono[0], stroke=mono[1], sw=4)]
    light, mid, dark = HAIR
    out = [path(FRINGE_D, fill=p.lin([(0, '#c27d4c'), (1, mid)]), stroke=dark, sw=4)]
    # strands and the shine band
    for d in ('M25 -150 C28 -170 22 -188 8 -198', 'M3 -150 C2 -170 -6 -186 -20 -196',
              'M-20 -150 C-24 -166 -32 -178 -42 -184', 'M56 -100 C60 -120 60 -146 52 -168',
              'M-56 -100 C-60 -124 -58 -148 -48 -166'):
        out.append(path(d, fill='none', stroke=dark, sw=2.2, opacity=0.45))
    out.append(path('M-44 -178 C-22 -194 20 -196 44 -180', fill='none', stroke=light, sw=7, opacity=0.75))
    out.append(path('M-30 -186 C-18 -191 -8 -193 2 -193', fill='none', stroke=WHITE, sw=3, opacity=0.7))
    return out


def hair_bow(p, mono=None):
    if mono:
        return []
    light, mid, dark = ROSE
    cx, cy = 44, -184
    fill = p.lin([(0, '#ffb3d4'), (1, mid)])
    items = [
        path(f'M{cx} {cy} C{cx - 8} {cy + 14} {cx - 6} {cy + 22} {cx - 12} {cy + 28} L{cx - 4} {cy + 26} L{cx} {cy + 32} '
             f'C{cx + 2} {cy + 22} {cx + 4} {cy + 12} {cx} {cy} Z', fill=mid, stroke=dark, sw=2.5),
        path(f'M{cx} {cy} C{cx - 12} {cy - 22} {cx - 34} {cy - 14} {cx - 24} {cy + 4} C{cx - 18} {cy + 12} {cx - 8} {cy + 6} {cx} {cy} Z',
             fill=fill, stroke=dark, sw=3),
        path(f'M{cx} {cy} C{cx + 10} {cy - 24} {cx + 34} {cy - 18} {cx + 26} {cy + 2} C{cx + 20} {cy + 12} {cx + 8} {cy + 6} {cx} {cy} Z',
             fill=fill, stroke=dark, sw=3),
        ellipse(cx - 17, cy - 8, 5, 2.6, fill=WHITE, opacity=0.7, extra=f'transform="rotate(-30 {cx - 17} {cy - 8})"'),
        ellipse(cx + 17, cy - 10, 5, 2.6, fill=WHITE, opacity=0.7, extra=f'transform="rotate(20 {cx + 17} {cy - 10})"'),
        circle(cx, cy, 6, fill=light, stroke=dark, sw=2.5),
    ]
    return [g(items, transform=f'rotate(12 {cx} {cy})')]


LAYERS = [
    ('hair_back', hair_back, 'hair behind the head and shoulders (bottom layer)'),
    ('body', body, 'skin: neck, arms, legs, shoes, with a camisole and shorts'),
    ('dress', dress, 'pink party dress with puffed sleeves, collar and a lilac bow'),
    ('head', head, 'face shape, ears, cheeks and nose'),
    ('eyes', eyes, 'eyes with lashes and brows'),
    ('mouth', mouth, 'open smile'),
    ('hair_front', hair_front, 'fringe and side locks over the face'),
    ('hair_bow', hair_bow, 'pink bow on the hair (top layer)'),
]


def composite(p, wave=False):
    items = []
    for pid, fn, _ in LAYERS:
        items.extend(fn(p, wave=True) if (wave and pid == 'body') else fn(p))
    return items


def pieces():
    out = []
    for pid, fn, purpose in LAYERS:
        p = Piece(pid, VB, f'girl layer: {purpose}; 220 x 420 frame shared by all girl layers', FOLDER)
        p.add(fn(p))
        out.append(p)

    p = Piece('girl_full', VB, 'the whole girl in one piece (all layers stacked), 220 x 420', FOLDER)
    p.add(composite(p))
    out.append(p)

    p = Piece('title_girl', (-150, -230, 300, 460), 'decorative girl for the title screen, waving sparkles', 'title')
    p.add(ac.glow(0, 20, 150, WHITE, rings=6, peak=0.35))
    p.add(ellipse(0, 198, 70, 10, fill=PLUM, opacity=0.15))
    p.add(composite(p, wave=True))
    p.add(ac.sparkle(p, -96, -150, 14))
    p.add(ac.sparkle(p, 112, -140, 11, PINK))
    p.add(ac.sparkle(p, -86, 70, 9, LILAC))
    p.add(ac.heart(p, 92, 40, 12, ROSE))
    p.add(ac.heart(p, -110, -40, 9, LILAC))
    p.add(ac.twinkle(78, -200, 8))
    p.add(ac.twinkle(-60, 140, 7))
    out.append(p)

    mono = ('#ddd2f2', '#b2a0d8')
    p = Piece('body_silhouette', (-75, -110, 150, 220),
              'placeholder silhouette of the girl for a level choice, 150 x 220, centred', 'level_select')
    items = []
    for _, fn, _ in LAYERS:
        items.extend(fn(p, mono))
    p.add(g(items, transform='scale(0.52)'))
    out.append(p)
    return out
