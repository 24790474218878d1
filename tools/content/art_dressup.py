"""The dress-up screen: hair styles, dresses, coats and accessories drawn in the girl's frame
(220 x 420 centred, like the treatment's girl), their item buttons and the category buttons,
the doors of the panel, the masks of the body and the sparkle hint.

Items differ by the rows of the tables below (colour and shape); the drawing functions are
shared. A hair style covers her own styled hair: its front part is the whole hair cap with
the face and body cut out (drawn over her), its back part the lengths behind her body."""

from svgkit import (Piece, PINK, ROSE, LILAC, MINT, PEACH, SKY, SUN, PLUM, WHITE, rect, circle, ellipse, path, g,
                    f, d_heart, d_sparkle, d_roundrect)
import art_common as ac

FOLDER = 'dressup'
VB = (-110, -210, 220, 420)

# Hair styles: (name, (light, mid, dark), back length (y of the tips behind her, None: no back
# part), side length (y of the front locks), extra)
HAIRS = [('chestnut waves', ('#c98a5a', '#8f5530', '#5a3018'), 120, 48, 'waves'),
         ('blonde bob', ('#fff0a8', '#f2c94c', '#a8801c'), None, 40, 'bob'),
         ('black long', ('#5a4a6a', '#2a1f36', '#120c1a'), 150, 60, 'straight'),
         ('ginger ponytail', ('#ffb07a', '#e0692a', '#8f3a10'), 130, 44, 'ponytail'),
         ('pink buns', ('#ffc2dc', '#f27aae', '#a8336a'), 70, 44, 'buns'),
         ('lilac braids', ('#e2ccff', '#a77bd6', '#5e3a8f'), 140, 46, 'braids'),
         ('mint curls', ('#c8f5e0', '#5fcf9e', '#23785a'), 100, 50, 'curls'),
         ('brown bangs', ('#b07850', '#6e4126', '#3a200f'), 110, 52, 'straight')]
# Dresses: (name, (light, mid, dark), hem y, pattern)
DRESSES = [('pink party', ROSE, 104, 'dots'), ('sky summer', SKY, 96, 'stripes'),
           ('mint garden', MINT, 110, 'flowers'), ('sun picnic', SUN, 92, 'dots'),
           ('lilac ball', LILAC, 130, 'stars'), ('peach day', PEACH, 100, 'hearts'),
           ('red gala', ('#ff8a8a', '#e0304a', '#8f1028'), 124, 'plain'),
           ('navy sailor', ('#8fa8e6', '#2f4f9c', '#14265e'), 98, 'stripes')]
# Coats: (name, (light, mid, dark), hem y, collar: 'high' tucks the hair in, 'fur', 'flat')
COATS = [('red duffle', ('#ff9a9a', '#d9354a', '#7a1020'), 96, 'fur'),
         ('camel trench', ('#f2d3a6', '#c8955a', '#7a5228'), 112, 'high'),
         ('sky puffer', SKY, 70, 'high'),
         ('pink cape', ROSE, 90, 'flat'),
         ('mint parka', MINT, 100, 'fur'),
         ('lilac peacoat', LILAC, 92, 'high'),
         ('sun raincoat', SUN, 104, 'flat'),
         ('plum velvet', ('#c98ac0', '#7a2e6d', '#4a1442'), 118, 'high')]
# What sets a coat apart beyond its colour and collar.
COAT_EXTRAS = {'camel trench': 'belt', 'sky puffer': 'quilt', 'pink cape': 'cape', 'sun raincoat': 'pockets',
               'plum velvet': 'belt', 'mint parka': 'pockets'}
# Accessories by position: (position, name, kind, colour)
ACCESSORIES = [(25, 'white scarf', 'scarf', ('#ffffff', '#e6ecf5', '#8fa0b8')),
               (26, 'striped scarf', 'scarf', ROSE),
               (27, 'bobble hat', 'beanie', SKY),
               (28, 'earmuffs', 'earmuffs', PINK),
               (29, 'winter hood', 'hood', LILAC),
               (30, 'mittens', 'mittens', MINT),
               (31, 'snow boots', 'boots', PEACH),
               (32, 'fur boots', 'boots', ('#ffffff', '#e6dccf', '#8a7560')),
               (33, 'sun hat', 'sunhat', SUN),
               (34, 'pearl necklace', 'necklace', ('#ffffff', '#f2eef5', '#a89cb8')),
               (35, 'heart bag', 'bag', ROSE),
               (36, 'sunglasses', 'glasses', ('#8fd2ff', '#2a2a40', '#101018')),
               (37, 'flower crown', 'crown', PINK),
               (38, 'sandals', 'sandals', PEACH),
               (39, 'sneakers', 'sneakers', SKY),
               (40, 'star earrings', 'earrings', SUN)]
TWO_ELEMENT_ACCESSORIES = {29, 33, 37}
# How an item button frames its look: (centre x, centre y, scale) in the girl's frame.
_KIND_VIEW = {'scarf': (10, -20, 0.5), 'beanie': (0, -190, 0.28), 'earmuffs': (0, -170, 0.24), 'hood': (0, -140, 0.23),
              'mittens': (0, 40, 0.38), 'boots': (0, 154, 0.6), 'sunhat': (0, -200, 0.18), 'necklace': (0, -40, 0.75),
              'bag': (66, 20, 0.42), 'glasses': (0, -120, 0.5), 'crown': (0, -185, 0.28), 'sandals': (0, 176, 0.6),
              'sneakers': (0, 176, 0.6), 'earrings': (0, -84, 0.5)}
BUTTON_VIEW = {pos: _KIND_VIEW[kind] for pos, _, kind, _ in ACCESSORIES}
OUTFIT = ('plain outfit', ('#ffffff', '#f5f0fa', '#8a7a9c'))

# The inner edge of a hair cap, right half from the fringe line down: around the face, the neck,
# the shoulder and the arm, so that the cap frames her without covering her.
INNER_RIGHT = [(46, -148), (49, -122), (52, -100), (50, -82), (44, -72), (30, -62), (16, -58), (28, -50), (42, -40),
               (52, -16), (58, 8)]


def hair_cap_d(side, style):
    """Outer outline of the hair over her head, down to the front locks at y side."""
    w = 112 if style in ('curls', 'waves') else 108
    top = -216
    d = (f'M0 {top} C60 {top} {w} -176 {w} -120 L{w} {side - 10} ')
    if style == 'curls' or style == 'waves':
        for k in range(4):
            x0 = w - k * 14
            d += f'C{x0 + 6} {side + 10} {x0 - 18} {side + 12} {x0 - 14} {side - 2} '
    else:
        d += f'C{w} {side + 4} 70 {side + 4} 62 {side - 6} '
    d += f'L62 {side - 4} '
    d += ' '.join(f'L{x} {y}' for x, y in reversed(INNER_RIGHT)) + ' '
    d += 'C30 -128 -30 -128 -46 -148 '
    d += ' '.join(f'L{-x} {y}' for x, y in INNER_RIGHT[1:]) + ' '
    d += f'L-62 {side - 4} '
    if style == 'curls' or style == 'waves':
        for k in range(4):
            x0 = -w + 56 - k * 14
            d += f'C{x0 - 6} {side + 10} {x0 - 30} {side + 12} {x0 - 14} {side - 2} '
        d += f'L{-w} {side - 10} '
    else:
        d += f'L-62 {side - 6} C-70 {side + 4} {-w} {side + 4} {-w} {side - 10} '
    d += f'L{-w} -120 C{-w} -176 -60 {top} 0 {top} Z'
    return d


def hair_front(p, colours, side, style):
    light, mid, dark = colours
    fill = p.lin([(0, ac.lighten(mid, 0.12)), (1, mid)])
    out = [path(hair_cap_d(side, style), fill=fill, stroke=dark, sw=4)]
    # the fringe line over her forehead: straight bangs or a side parting
    if style in ('straight', 'bob'):
        out.append(path('M-56 -146 C-30 -156 30 -156 56 -146', fill='none', stroke=dark, sw=3, opacity=0.6))
    else:
        out.append(path('M-20 -212 C-10 -180 20 -160 56 -146', fill='none', stroke=dark, sw=3, opacity=0.6))
    for sx in (-1, 1):
        out.append(path(f'M{sx * 92} -150 C{sx * 98} -110 {sx * 94} -60 {sx * 96} {side - 14}', fill='none',
                        stroke=dark, sw=2.5, opacity=0.45))
    out.append(path('M-60 -196 C-30 -210 30 -210 60 -196', fill='none', stroke=light, sw=8, opacity=0.7))
    if style == 'buns':
        for sx in (-1, 1):
            out.append(circle(sx * 70, -200, 30, fill=mid, stroke=dark, sw=4))
            out.append(path(f'M{sx * 70 - 18} -208 C{sx * 70 - 6} -222 {sx * 70 + 10} -220 {sx * 70 + 18} -206',
                            fill='none', stroke=light, sw=5, opacity=0.7))
    if style == 'ponytail':
        out.append(path('M36 -206 C50 -214 66 -212 72 -200 C62 -196 48 -196 36 -206 Z', fill=PINK[1], stroke=PINK[2], sw=2.5))
    if style == 'braids':
        for sx in (-1, 1):
            for k in range(4):
                out.append(ellipse(sx * 80, side + 4 + k * 22, 14, 12, fill=mid, stroke=dark, sw=3))
            out.append(circle(sx * 80, side + 90, 6, fill=LILAC[0], stroke=LILAC[2], sw=2))
    return out


def hair_back(p, colours, length, style):
    light, mid, dark = colours
    if style == 'ponytail':
        d = f'M60 -190 C120 -170 120 {length - 60} 80 {length} C70 {length - 30} 80 -100 40 -170 Z'
    elif style == 'buns':
        d = f'M-100 -40 C-96 0 -80 {length} -50 {length} L50 {length} C80 {length} 96 0 100 -40 Z'
    else:
        d = (f'M-104 -40 C-108 20 -100 {length - 20} -84 {length} C-60 {length + 10} -30 {length - 6} 0 {length + 4} '
             f'C30 {length - 6} 60 {length + 10} 84 {length} C100 {length - 20} 108 20 104 -40 Z')
    out = [path(d, fill=p.lin([(0, mid), (1, ac.darken(mid, 0.15))]), stroke=dark, sw=4)]
    if style == 'braids':
        out = []
    if style == 'ponytail':
        out.append(path(f'M84 -150 C100 -100 100 -20 86 {length - 30}', fill='none', stroke=light, sw=5, opacity=0.6))
    return out


def pattern(kind, colours, hem):
    light, mid, dark = colours
    out = []
    spots = [(-20, 20), (14, 30), (-34, 64), (30, 70), (0, 56), (-50, 90), (46, 92), (-12, -10), (16, -30)]
    spots = [(x, y) for x, y in spots if y < hem - 8]
    for x, y in spots:
        if kind == 'dots':
            out.append(circle(x, y, 5, fill=WHITE, opacity=0.85))
        elif kind == 'hearts':
            out.append(path(d_heart(x, y, 6), fill=WHITE, opacity=0.85))
        elif kind == 'stars':
            out.append(path(d_sparkle(x, y, 7), fill=SUN[0], opacity=0.95))
        elif kind == 'flowers':
            for k in range(5):
                out.append(circle(x + [0, 5, 3, -3, -5][k], y + [-5, -1, 4, 4, -1][k], 3, fill=WHITE))
            out.append(circle(x, y, 2.5, fill=SUN[1]))
    if kind == 'stripes':
        for y in range(10, int(hem) - 6, 18):
            half = 30 + (y - 10) * 0.45
            out.append(path(f'M{f(-half)} {y} L{f(half)} {y}', fill='none', stroke=WHITE, sw=5, opacity=0.8))
    return out


def dress(p, colours, hem, kind):
    light, mid, dark = colours
    flare = 40 + (hem - 90) * 0.8
    d = (f'M-34 -46 L-18 -52 C-10 -40 10 -40 18 -52 L34 -46 C38 -20 32 0 28 14 '
         f'C{f(44 + flare * 0.3)} 40 {f(56 + flare * 0.5)} {f(hem - 20)} {f(50 + flare * 0.6)} {f(hem)} '
         f'C20 {f(hem + 8)} -20 {f(hem + 8)} {f(-50 - flare * 0.6)} {f(hem)} '
         f'C{f(-56 - flare * 0.5)} {f(hem - 20)} {f(-44 - flare * 0.3)} 40 -28 14 C-32 0 -38 -20 -34 -46 Z')
    out = [path(d, fill=p.lin([(0, light), (1, mid)]), stroke=dark, sw=3.5)]
    out += pattern(kind, colours, hem)
    out.append(path('M-28 14 C-10 20 10 20 28 14', fill='none', stroke=dark, sw=4))
    # puff sleeves
    for sx in (-1, 1):
        out.append(ellipse(sx * 38, -40, 13, 11, fill=mid, stroke=dark, sw=3))
    return out


def outfit(p):
    light, mid, dark = OUTFIT[1]
    return [path('M-34 -46 L-18 -52 C-10 -40 10 -40 18 -52 L34 -46 C38 -20 32 10 30 44 L-30 44 C-32 10 -38 -20 -34 -46 Z',
                 fill=light, stroke=dark, sw=3),
            path('M-31 44 L31 44 L34 92 L4 92 L0 78 L-4 92 L-34 92 Z', fill=SKY[1], stroke=SKY[2], sw=3),
            path(d_heart(0, 0, 9), fill=PINK[1])]


def coat_front(p, colours, hem, collar, extra=None):
    light, mid, dark = colours
    out = []
    if extra == 'cape':
        out.append(path(f'M-40 -50 C-70 -10 -84 {hem - 20} -88 {hem} C-40 {hem + 10} 40 {hem + 10} 88 {hem} '
                        f'C84 {hem - 20} 70 -10 40 -50 C20 -40 -20 -40 -40 -50 Z',
                        fill=p.lin([(0, light), (1, mid)]), stroke=dark, sw=3.5))
        out.append(path('M-6 -44 L6 -44 L0 -30 Z', fill=SUN[1], stroke=SUN[2], sw=2))
        out.append(path(f'M-60 {hem - 6} C-20 {hem + 2} 20 {hem + 2} 60 {hem - 6}', fill='none', stroke=WHITE, sw=4,
                        opacity=0.7))
        return out
    for sx in (-1, 1):
        d = (f'M{sx * 8} -52 L{sx * 40} -48 C{sx * 60} -40 {sx * 64} -10 {sx * 62} 30 '
             f'L{sx * 66} {hem} L{sx * 12} {hem + 4} L{sx * 6} -20 Z')
        out.append(path(d, fill=p.lin([(0, light), (1, mid)]), stroke=dark, sw=3.5))
        # sleeve down the arm
        out.append(path(f'M{sx * 44} -44 C{sx * 60} -20 {sx * 64} 10 {sx * 64} 36 L{sx * 52} 38 '
                        f'C{sx * 50} 10 {sx * 46} -14 {sx * 36} -34 Z', fill=mid, stroke=dark, sw=3))
        for k in range(3):
            out.append(circle(sx * 14, -10 + k * 30, 4, fill=light, stroke=dark, sw=2))
    if collar == 'fur':
        out.append(path('M-46 -50 C-30 -30 30 -30 46 -50 C30 -60 -30 -60 -46 -50 Z', fill=WHITE, stroke='#a89cb8', sw=3))
        for x in (-36, -18, 0, 18, 36):
            out.append(circle(x, -44, 6, fill=WHITE))
    elif collar == 'high':
        out.append(path('M-36 -48 L-30 -74 C-10 -62 10 -62 30 -74 L36 -48 C16 -40 -16 -40 -36 -48 Z', fill=mid,
                        stroke=dark, sw=3.5))
    else:
        out.append(path('M-40 -50 L-6 -30 L-18 -50 Z M40 -50 L6 -30 L18 -50 Z', fill=light, stroke=dark, sw=3))
    if extra == 'belt':
        out.append(rect(-64, 20, 128, 12, rx=4, fill=ac.darken(mid, 0.2), stroke=dark, sw=2))
        out.append(rect(-8, 18, 16, 16, rx=3, fill='none', stroke=SUN[1], sw=3))
    elif extra == 'quilt':
        for y in range(-20, int(hem), 22):
            out.append(path(f'M-62 {y} L-8 {y} M8 {y} L62 {y}', fill='none', stroke=dark, sw=2.5, opacity=0.6))
    elif extra == 'pockets':
        for sx in (-1, 1):
            out.append(rect(sx * 38 - 12, 46, 24, 22, rx=4, fill=light, stroke=dark, sw=2.5))
    return out


def coat_back(p, colours, hem):
    """The part of a coat behind her: its back and a hood hanging down."""
    light, mid, dark = colours
    return [path(f'M-58 -44 C-72 0 -76 {hem - 20} -72 {hem} L72 {hem} C76 {hem - 20} 72 0 58 -44 Z',
                 fill=ac.darken(mid, 0.15), stroke=dark, sw=3.5),
            path('M-44 -52 C-50 -90 50 -90 44 -52 Z', fill=ac.darken(mid, 0.2), stroke=dark, sw=3)]


def accessory(p, kind, colours, element=1):
    light, mid, dark = colours
    if kind == 'scarf':
        return [path('M-40 -56 C-20 -40 20 -40 40 -56 L42 -40 C20 -26 -20 -26 -42 -40 Z', fill=mid, stroke=dark, sw=3),
                path('M18 -36 L30 20 L14 22 L6 -32 Z', fill=mid, stroke=dark, sw=3),
                path('M-30 -42 L-30 -30 M-10 -36 L-10 -26 M10 -36 L10 -26 M30 -42 L30 -30', fill='none',
                     stroke=light, sw=4)]
    if kind == 'beanie':
        return [path('M-96 -160 C-96 -236 96 -236 96 -160 Z', fill=mid, stroke=dark, sw=4),
                rect(-100, -172, 200, 22, rx=10, fill=light, stroke=dark, sw=3),
                circle(0, -226, 18, fill=WHITE, stroke=dark, sw=3)]
    if kind == 'earmuffs':
        return [path('M-92 -120 C-92 -230 92 -230 92 -120', fill='none', stroke=dark, sw=8),
                circle(-96, -116, 22, fill=mid, stroke=dark, sw=3), circle(96, -116, 22, fill=mid, stroke=dark, sw=3),
                circle(-100, -122, 7, fill=WHITE, opacity=0.8), circle(92, -122, 7, fill=WHITE, opacity=0.8)]
    if kind == 'hood':
        if element == 1:
            return [path('M-112 -40 C-124 -282 124 -282 112 -40 Z', fill=ac.darken(mid, 0.15), stroke=dark, sw=4)]
        return [path('M-112 -40 C-124 -282 124 -282 112 -40 L80 -40 C96 -120 70 -196 0 -196 '
                     'C-70 -196 -96 -120 -80 -40 Z', fill=mid, stroke=dark, sw=4),
                path('M-84 -60 C-100 -140 -70 -200 0 -200 C70 -200 100 -140 84 -60', fill='none', stroke=WHITE,
                     sw=9, opacity=0.9)]
    if kind == 'mittens':
        return [ellipse(sx * 58, 44, 13, 15, fill=mid, stroke=dark, sw=3) for sx in (-1, 1)] + \
            [rect(sx * 58 - 12, 28, 24, 8, rx=3, fill=WHITE, stroke=dark, sw=2) for sx in (-1, 1)]
    if kind in ('boots', 'sandals', 'sneakers'):
        out = []
        for sx in (-1, 1):
            x = sx * 19
            if kind == 'boots':
                out.append(path(f'M{x - 12} 130 L{x + 12} 130 L{x + 14} 172 L{x + sx * 14 + 6} 180 L{x - 14} 182 Z',
                                fill=mid, stroke=dark, sw=3))
                out.append(rect(x - 14, 124, 28, 12, rx=5, fill=WHITE, stroke=dark, sw=2))
            elif kind == 'sandals':
                out.append(ellipse(x + sx * 4, 180, 15, 6, fill=mid, stroke=dark, sw=3))
                out.append(path(f'M{x - 8} 178 L{x + 4} 168 L{x + 12} 178', fill='none', stroke=dark, sw=3))
            else:
                out.append(path(f'M{x - 12} 168 L{x + 10} 168 C{x + sx * 20} 172 {x + sx * 22} 184 {x} 184 '
                                f'L{x - 14} 184 Z', fill=mid, stroke=dark, sw=3))
                out.append(rect(x - 14, 180, 30, 5, rx=2, fill=WHITE))
        return out
    if kind == 'sunhat':
        if element == 1:
            return [ellipse(0, -176, 150, 36, fill=ac.darken(mid, 0.1), stroke=dark, sw=4)]
        return [path('M-150 -176 C-150 -150 150 -150 150 -176 C120 -166 -120 -166 -150 -176 Z', fill=mid, stroke=dark, sw=3),
                path('M-72 -180 C-70 -250 70 -250 72 -180 Z', fill=mid, stroke=dark, sw=4),
                rect(-72, -196, 144, 16, fill=ROSE[1], stroke=ROSE[2], sw=2)]
    if kind == 'necklace':
        out = [path('M-28 -50 C-20 -24 20 -24 28 -50', fill='none', stroke=dark, sw=1.5)]
        for k in range(9):
            t = k / 8
            x = -28 + 56 * t
            y = -50 + 26 * (1 - (2 * t - 1) ** 2)
            out.append(circle(x, y, 4.5, fill=light, stroke=dark, sw=1.5))
        return out
    if kind == 'bag':
        return [path('M48 -30 C60 0 72 20 74 40', fill='none', stroke=dark, sw=4),
                path(d_heart(74, 52, 20), fill=mid, stroke=dark, sw=3), circle(70, 46, 4, fill=WHITE)]
    if kind == 'glasses':
        return [path(d_heart(-24, -118, 17), fill=light, stroke=mid, sw=4, opacity=0.9),
                path(d_heart(24, -118, 17), fill=light, stroke=mid, sw=4, opacity=0.9),
                path('M-8 -122 L8 -122', fill='none', stroke=mid, sw=4)]
    if kind == 'crown':
        if element == 1:
            return [path('M-90 -170 C-60 -150 60 -150 90 -170', fill='none', stroke=MINT[2], sw=8)]
        out = []
        for k, x in enumerate((-80, -48, -16, 16, 48, 80)):
            y = -184 - 14 * (1 - (x / 80) ** 2)
            col = (PINK, SUN, LILAC)[k % 3]
            for a in range(5):
                out.append(circle(x + [0, 8, 5, -5, -8][a], y + [-8, -2, 7, 7, -2][a], 6, fill=col[1], stroke=col[2], sw=1.5))
            out.append(circle(x, y, 4.5, fill=SUN[0]))
        return out
    if kind == 'earrings':
        return [path(d_sparkle(sx * 60, -84, 11), fill=mid, stroke=dark, sw=1.5) for sx in (-1, 1)]
    raise ValueError(kind)


# ---------------------------------------------------------------- the screen's furniture

CATEGORY_COLOURS = [ROSE, LILAC, SKY, MINT, PEACH]
CATEGORY_NAMES = ['hair', 'dresses', 'coats', 'winter', 'everyday']


def category_icon(k, dark):
    if k == 0:
        return [path('M-20 10 C-24 -22 24 -22 20 10 L12 10 C12 -6 -12 -6 -12 10 Z', fill=WHITE, stroke=dark, sw=3)]
    if k == 1:
        return [path('M-8 -20 L8 -20 L10 -6 L22 18 L-22 18 L-10 -6 Z', fill=WHITE, stroke=dark, sw=3)]
    if k == 2:
        return [path('M-10 -20 L10 -20 L20 -12 L20 20 L-20 20 L-20 -12 Z M0 -20 L0 20', fill=WHITE, stroke=dark, sw=3)]
    if k == 3:
        return [path('M-18 4 C-18 -22 18 -22 18 4 Z', fill=WHITE, stroke=dark, sw=3), circle(0, -20, 6, fill=WHITE,
                                                                                      stroke=dark, sw=3),
                rect(-20, 2, 40, 8, rx=4, fill=WHITE, stroke=dark, sw=3)]
    return [path(d_heart(0, 2, 18), fill=WHITE, stroke=dark, sw=3)]


def items():
    """(position, purpose, element count, draw(p, element)) for the 41 items, by position."""
    out = []
    for i, (name, c, back, side, style) in enumerate(HAIRS, 1):
        n = 1 if back is None else 2

        def draw(p, e, c=c, back=back, side=side, style=style):
            return hair_back(p, c, back, style) if (e == 1 and back is not None) else hair_front(p, c, side, style)
        out.append((i, f'hair style {i}, {name}', n, draw))
    for i, (name, c, hem, kind) in enumerate(DRESSES, 9):
        out.append((i, f'dress {i - 8}, {name}', 1, lambda p, e, c=c, hem=hem, kind=kind: dress(p, c, hem, kind)))
    for i, (name, c, hem, collar) in enumerate(COATS, 17):
        n = 2 if i in (17, 19, 21) else 1

        def draw(p, e, c=c, hem=hem, collar=collar, n=n, extra=COAT_EXTRAS.get(name)):
            return coat_back(p, c, hem) if (n == 2 and e == 1) else coat_front(p, c, hem, collar, extra)
        out.append((i, f'coat {i - 16}, {name}', n, draw))
    for pos, name, kind, c in ACCESSORIES:
        n = 2 if pos in TWO_ELEMENT_ACCESSORIES else 1
        out.append((pos, f'accessory {pos}, {name}', n, lambda p, e, kind=kind, c=c, n=n: accessory(p, kind, c, e if n == 2 else 2)))
    out.append((41, 'item 41, the plain outfit worn while no dress is', 1, lambda p, e: outfit(p)))
    return out


def mask_rects():
    """The masks' frames as (clip, frame, path d) in the girl's frame: what stays visible."""
    full = 'M-160 -260 L160 -260 L160 260 L-160 260 Z'
    out = [('masks', 1, full)]
    for k, (_, _, _, collar) in enumerate(COATS):
        # a high collar tucks the lengths behind her in: hair below the collar is cut
        out.append(('masks', k + 2, 'M-160 -260 L160 -260 L160 -56 L-160 -56 Z' if collar == 'high' else full))
    for clip in ('masks_hair', 'masks_hair_2'):
        out.append((clip, 1, full))
        # the hood (frame 2) leaves only what is inside it; the earmuffs (frame 3) press the crown flat
        out.append((clip, 2, 'M-112 -40 C-124 -282 124 -282 112 -40 L112 260 L-112 260 Z'))
        out.append((clip, 3, 'M-160 -210 L160 -210 L160 260 L-160 260 Z'))
    return out


def pieces():
    out = []
    for pos, purpose, n, draw in items():
        for e in range(1, n + 1):
            part = '' if n == 1 else (' (part behind her)' if e == 1 else ' (part in front)')
            p = Piece(f'dress_item_{pos}_{e}', VB, f'dress-up look: {purpose}{part} (girl frame)', FOLDER)
            p.add(draw(p, e))
            out.append(p)
    for clip, frame, d in mask_rects():
        p = Piece(f'dress_{clip}_{frame}', (-160, -260, 320, 520), f'body mask {clip}, frame {frame} (girl frame)', FOLDER)
        p.add([path(d, fill='#000000')])
        out.append(p)
    # item buttons: a round tile with the look itself, small
    for pos, purpose, n, draw in items():
        if pos == 41:
            continue
        for look in ac.LOOKS:
            p = Piece(f'dress_btn_{pos}_{look}', (-40, -40, 80, 80), f'item button of {purpose} ({look})', FOLDER)
            icon = []
            for e in range(1, n + 1):
                icon.extend(draw(p, e))
            cx, cy, s = BUTTON_VIEW.get(pos, (0, -120 if pos <= 8 else 20, 0.2))
            pal = CATEGORY_COLOURS[0 if pos <= 8 else 1 if pos <= 16 else 2 if pos <= 24 else 3 if pos <= 32 else 4]
            icon = [g(icon, transform=f'scale({s}) translate({-cx} {-cy})')]
            ring = ac.round_button(p, 32, pal, look, icon)
            p.add(ring)
            out.append(p)
    for k, name in enumerate(CATEGORY_NAMES):
        pal = CATEGORY_COLOURS[k]
        for look in ac.LOOKS:
            p = Piece(f'dress_cat_{name}_{look}', (-48, -48, 96, 96), f'dress-up category button: {name} ({look})', FOLDER)
            p.add(ac.round_button(p, 38, pal, look, category_icon(k, pal[2])))
            out.append(p)
    p = Piece('dress_door', (0, 0, 170, 300), 'one wing of the panel doors', FOLDER)
    p.add([path(d_roundrect(2, 2, 166, 296, 14), fill=p.lin([(0, LILAC[0]), (1, LILAC[1])]), stroke=LILAC[2], sw=4),
           path(d_roundrect(18, 20, 134, 120, 10), fill='none', stroke=WHITE, sw=4, opacity=0.8),
           path(d_roundrect(18, 160, 134, 120, 10), fill='none', stroke=WHITE, sw=4, opacity=0.8),
           path(d_heart(85, 80, 18), fill=PINK[1], stroke=PINK[2], sw=2)])
    out.append(p)
    p = Piece('dress_panel', (-180, -150, 360, 300), 'the dress-up item panel', FOLDER)
    p.add([path(d_roundrect(-176, -146, 352, 292, 24), fill=WHITE, stroke=LILAC[2], sw=5, opacity=0.92)])
    out.append(p)
    p = Piece('dress_sparkle_hint', (-24, -24, 48, 48), 'the sparkle beside the chosen category', FOLDER)
    p.add(ac.sparkle(p, 0, 0, 20))
    out.append(p)
    return out
