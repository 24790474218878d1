"""The make-up screen: the looks drawn on the girl's face (in the girl's frame, 220 x 420
centred, like the treatment's girl), the round swatch buttons of the panel and the category
buttons. Looks, by category: six lipsticks and the bare lips, six mascaras, six eye colours,
six eyeliner-and-eyeshadow looks, six blushes."""

from svgkit import (Piece, PINK, ROSE, LILAC, MINT, PEACH, SKY, SUN, PLUM, WHITE, circle, ellipse, path, g, f,
                    d_heart)
import art_common as ac

FOLDER = 'makeup'
VB = (-110, -210, 220, 420)

# (name, base colour, outline) per look; the first of mascara and eye colour is her own.
LIPSTICKS = [('cherry', '#e0245e', '#8f1238'), ('coral', '#ff6f61', '#b83a30'), ('berry', '#9b1b5a', '#5c0c34'),
             ('rosy', '#f07aa0', '#b8456b'), ('plum', '#7a2e6d', '#4a1442'), ('peach', '#ff9e7a', '#c8613f')]
BARE_LIPS = ('bare', '#d94a7a', '#9c2a55')
MASCARAS = [('natural', PLUM, 1.0), ('black', '#1b1020', 1.25), ('brown', '#5a2f1c', 1.2),
            ('navy', '#1f3b8c', 1.3), ('violet', '#6b2fb8', 1.35), ('pink', '#d2457f', 1.4)]
EYES = [('violet', ('#3b1f4a', '#6b3f8f', '#a77bd6')), ('blue', ('#10305e', '#2f73c8', '#8fd2ff')),
        ('green', ('#123f2c', '#2f9c6a', '#9ee6c0')), ('brown', ('#3a1d0e', '#7a4322', '#c58a55')),
        ('amber', ('#5a3305', '#c8851a', '#ffd27a')), ('grey', ('#27333d', '#5f7483', '#b9c9d4'))]
SHADOWS = [('pink', '#ff8cbf', PLUM), ('lilac', '#bb97f5', '#4a2a80'), ('gold', '#ffd84f', '#8a5a00'),
           ('mint', '#7fe3bd', '#1f6b52'), ('sky', '#8fd2ff', '#1f4f8c'), ('smoky', '#7d6a86', '#2a1a30')]
BLUSHES = [('pink', '#ff8fb5', 'round'), ('peach', '#ffae8a', 'round'), ('coral', '#ff7a6b', 'wide'),
           ('rose', '#e8608a', 'wide'), ('lilac', '#c9a2ff', 'round'), ('hearts', '#ff5fa2', 'hearts')]

CATEGORIES = ['lips', 'lashes', 'eyes', 'shadow', 'blush']


def lips(colour, outline, gloss=True):
    """The grin of the styled girl, in another colour."""
    out = [path('M-12 -86 C-8 -70 8 -70 12 -86 C4 -83 -4 -83 -12 -86 Z', fill=colour, stroke=outline, sw=2.5),
           path('M-9 -84.5 C-3 -82.5 3 -82.5 9 -84.5 L8 -81.5 C3 -80.5 -3 -80.5 -8 -81.5 Z', fill=WHITE)]
    out.append(ellipse(0, -76.5, 4.5, 2.3, fill=ac.lighten(colour, 0.45)))
    if gloss:
        out.append(path('M-8 -79 C-5 -75 -1 -74 2 -74', fill='none', stroke=WHITE, sw=1.6, opacity=0.7))
    # a little fuller than her own smile, so that the colour reads at screen size
    return [g(out, transform='translate(0 -80) scale(1.2) translate(0 80)')]


def lashes(colour, length):
    out = []
    for side in (-1, 1):
        x0, y0 = side * 24, -112
        out.append(path(f'M{f(x0 - 14)} {f(y0 - 5)} C{f(x0 - 9)} {f(y0 - 19)} {f(x0 + 9)} {f(y0 - 19)} {f(x0 + 14)} {f(y0 - 5)}',
                        fill='none', stroke=colour, sw=4.6))
        for k, t in enumerate((-0.7, -0.25, 0.2, 0.6, 0.95)):
            bx = x0 + t * 13 * side
            by = y0 - 15 + abs(t) * 7
            dx, dy = side * (2 + 4 * max(t, 0)) * length, -6 * length - k * 0.3
            out.append(path(f'M{f(bx)} {f(by)} L{f(bx + dx)} {f(by + dy)}', fill='none', stroke=colour, sw=2.2))
    return out


def iris(p, colours):
    dark, mid, light = colours
    fill = p.lin([(0, dark), (0.55, mid), (1, light)])
    out = []
    for side in (-1, 1):
        x0, y0 = side * 24, -112
        out.append(ellipse(x0, y0, 12.5, 15, fill=fill, stroke=PLUM, sw=2))
        out.append(ellipse(x0, y0 + 2, 6, 7.5, fill='#1e0c22'))
        out.append(ellipse(x0, y0 + 8, 7, 3.5, fill=light, opacity=0.55))
        out.append(circle(x0 - 4.5, y0 - 6, 4.6, fill=WHITE))
        out.append(circle(x0 + 5, y0 + 5, 2.1, fill=WHITE))
        out.append(path(f'M{f(x0 - 14)} {f(y0 - 5)} C{f(x0 - 9)} {f(y0 - 19)} {f(x0 + 9)} {f(y0 - 19)} {f(x0 + 14)} {f(y0 - 5)}',
                        fill='none', stroke=PLUM, sw=4.2))
    return out


def shadow(colour, liner):
    out = []
    for side in (-1, 1):
        x0, y0 = side * 24, -112
        out.append(path(f'M{f(x0 - 15)} {f(y0 - 6)} C{f(x0 - 12)} {f(y0 - 27)} {f(x0 + 12)} {f(y0 - 28)} '
                        f'{f(x0 + side * 17)} {f(y0 - 10)} C{f(x0 + 9)} {f(y0 - 19)} {f(x0 - 9)} {f(y0 - 19)} '
                        f'{f(x0 - 15)} {f(y0 - 6)} Z', fill=colour, opacity=0.8))
        out.append(path(f'M{f(x0 - 14)} {f(y0 - 5)} C{f(x0 - 9)} {f(y0 - 19)} {f(x0 + 9)} {f(y0 - 19)} {f(x0 + 14)} {f(y0 - 5)} '
                        f'L{f(x0 + side * 21)} {f(y0 - 13)}', fill='none', stroke=liner, sw=3.6))
        out.append(circle(x0 - side * 4, y0 - 20, 1.6, fill=WHITE, opacity=0.8))
    return out


def blush(p, colour, kind):
    out = []
    for side in (-1, 1):
        cx, cy = side * 34, -90
        if kind == 'hearts':
            out.append(path(d_heart(cx, cy - 2, 7), fill=colour, opacity=0.8))
        else:
            rx = 14 if kind == 'wide' else 11.5
            out.append(ellipse(cx, cy, rx, 7, fill=p.rad([(0, colour), (1, ac.lighten(colour, 0.5))]), opacity=0.75))
        out.append(circle(cx - side * 5, cy - 3, 1.8, fill=WHITE, opacity=0.8))
    return out


def swatch(p, look, colour, icon):
    """A white round tile with a coloured rim and the look's icon, in one of the three looks."""
    palette = (ac.lighten(colour, 0.75), ac.lighten(colour, 0.55), ac.darken(colour, 0.1))
    return ac.round_button(p, 30, palette, look, icon)


def looks():
    """(piece id, purpose, draw(p)) for every look, in item order by category."""
    out = []
    for i, (name, c, o) in enumerate(LIPSTICKS, 1):
        out.append((f'makeup_lips_{i}', f'lipstick {i}, {name}', lambda p, c=c, o=o: lips(c, o)))
    for i, (name, c, l) in enumerate(MASCARAS, 1):
        out.append((f'makeup_lashes_{i}', f'mascara {i}, {name}', lambda p, c=c, l=l: lashes(c, l)))
    for i, (name, cs) in enumerate(EYES, 1):
        out.append((f'makeup_eyes_{i}', f'eye colour {i}, {name}', lambda p, cs=cs: iris(p, cs)))
    for i, (name, c, l) in enumerate(SHADOWS, 1):
        out.append((f'makeup_shadow_{i}', f'eyeliner and eyeshadow {i}, {name}', lambda p, c=c, l=l: shadow(c, l)))
    for i, (name, c, k) in enumerate(BLUSHES, 1):
        out.append((f'makeup_blush_{i}', f'blush {i}, {name}', lambda p, c=c, k=k: blush(p, c, k)))
    return out


def swatch_icons():
    """(category, index, colour, icon items) for each item button."""
    out = []
    for i, (_, c, o) in enumerate(LIPSTICKS, 1):
        out.append(('lips', i, c, [path('M-14 -2 C-9 14 9 14 14 -2 C5 1 -5 1 -14 -2 Z', fill=c, stroke=o, sw=2.5),
                                   path('M-14 -2 C-8 -10 -3 -7 0 -4 C3 -7 8 -10 14 -2 C5 -4 -5 -4 -14 -2 Z', fill=c,
                                        stroke=o, sw=2.5)]))
    for i, (_, c, l) in enumerate(MASCARAS, 1):
        items = [path('M-15 4 C-9 -8 9 -8 15 4', fill='none', stroke=c, sw=4)]
        for t in (-12, -6, 0, 6, 12):
            items.append(path(f'M{t} {f(-4 + abs(t) * 0.35)} L{f(t * 1.25)} {f(-9 - 5 * l + abs(t) * 0.3)}', fill='none',
                              stroke=c, sw=2.4))
        out.append(('lashes', i, c, items))
    for i, (_, cs) in enumerate(EYES, 1):
        out.append(('eyes', i, cs[1], [circle(0, 0, 14, fill=cs[1], stroke=cs[0], sw=2.5), circle(0, 1, 6, fill='#1e0c22'),
                                       circle(-5, -5, 4, fill=WHITE)]))
    for i, (_, c, l) in enumerate(SHADOWS, 1):
        out.append(('shadow', i, c, [path('M-16 6 C-12 -14 12 -14 16 6 C8 -4 -8 -4 -16 6 Z', fill=c, stroke=l, sw=2.5),
                                     path('M-16 6 C-8 -4 8 -4 16 6 L20 0', fill='none', stroke=l, sw=3)]))
    for i, (_, c, k) in enumerate(BLUSHES, 1):
        icon = [path(d_heart(0, -1, 12), fill=c, stroke=ac.darken(c, 0.25), sw=2)] if k == 'hearts' else \
            [ellipse(0, 0, 16 if k == 'wide' else 13, 10, fill=c, stroke=ac.darken(c, 0.25), sw=2)]
        out.append(('blush', i, c, icon))
    return out


CATEGORY_COLOURS = {'lips': ROSE, 'lashes': LILAC, 'eyes': SKY, 'shadow': MINT, 'blush': PEACH}


def category_icon(cat, dark):
    if cat == 'lips':
        return [path('M-18 -2 C-11 18 11 18 18 -2 C6 2 -6 2 -18 -2 Z', fill=WHITE, stroke=dark, sw=3),
                path('M-18 -2 C-10 -13 -4 -9 0 -5 C4 -9 10 -13 18 -2 C6 -5 -6 -5 -18 -2 Z', fill=WHITE, stroke=dark, sw=3)]
    if cat == 'lashes':
        items = [path('M-18 6 C-11 -8 11 -8 18 6', fill='none', stroke=dark, sw=4)]
        items += [path(f'M{t} {f(-3 + abs(t) * 0.3)} L{f(t * 1.3)} {f(-16 + abs(t) * 0.3)}', fill='none', stroke=dark,
                       sw=3) for t in (-14, -7, 0, 7, 14)]
        return items
    if cat == 'eyes':
        return [path('M-20 0 C-10 -14 10 -14 20 0 C10 14 -10 14 -20 0 Z', fill=WHITE, stroke=dark, sw=3),
                circle(0, 0, 7.5, fill=dark), circle(-3, -3, 2.5, fill=WHITE)]
    if cat == 'shadow':
        return [ellipse(-8, -4, 9, 7, fill=WHITE, stroke=dark, sw=2.5), ellipse(9, -4, 9, 7, fill=WHITE, stroke=dark, sw=2.5),
                ellipse(0, 9, 9, 7, fill=WHITE, stroke=dark, sw=2.5)]
    return [ellipse(-9, 2, 10, 7, fill=WHITE, stroke=dark, sw=2.5), ellipse(9, 2, 10, 7, fill=WHITE, stroke=dark, sw=2.5),
            circle(-12, -1, 2, fill=dark), circle(6, -1, 2, fill=dark)]


def pieces():
    out = []
    for pid, purpose, draw in looks():
        p = Piece(pid, VB, f'make-up look on the girl\'s face: {purpose} (girl frame)', FOLDER)
        p.add(draw(p))
        out.append(p)
    p = Piece('makeup_lips_bare', VB, 'make-up look: her own bare lips, shown while no lipstick is worn (girl frame)',
              FOLDER)
    p.add(lips(BARE_LIPS[1], BARE_LIPS[2], gloss=False))
    out.append(p)
    for cat, i, colour, icon in swatch_icons():
        for look in ac.LOOKS:
            p = Piece(f'makeup_swatch_{cat}_{i}_{look}', (-40, -40, 80, 80),
                      f'item button of {cat} {i} on the make-up panel ({look})', FOLDER)
            p.add(swatch(p, look, colour, icon))
            out.append(p)
    for cat in CATEGORIES:
        pal = CATEGORY_COLOURS[cat]
        for look in ac.LOOKS:
            p = Piece(f'makeup_cat_{cat}_{look}', (-48, -48, 96, 96), f'make-up category button: {cat} ({look})', FOLDER)
            p.add(ac.round_button(p, 38, pal, look, category_icon(cat, pal[2])))
            out.append(p)
    return out
