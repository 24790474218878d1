"""The treatment screen: the girl in every state of her bath-and-salon story, the
tools (as tray buttons and as cursor pictures), the props that the treatment
animations move, the hints that show a child where to tap or stroke, and the
tub she stands in.

Every drawing is a function with parameters, so that later steps (colouring,
circles) can reuse the girl's states and the tools. The girl's states share the
girl's frame (220 x 420 centred, face centre at 0,-122) and are built from the
layers of art_character with a different hair, face and extras per state."""

import math
import random

from svgkit import (Piece, PINK, ROSE, LILAC, MINT, PEACH, SKY, SUN, GREY, SKIN, HAIR, PLUM, WHITE,
                    rect, circle, ellipse, path, polygon, line, g, f,
                    d_circle, d_roundrect, d_heart, d_sparkle, d_blob, d_round_star)
import art_common as ac
import art_character as ch

FOLDER = 'treatment'
VB = ch.VB

# hair colours: (light, mid, dark)
HAIR_DULL = ('#c2ab92', '#8f7560', '#5b4636')
HAIR_WET = ('#a8683f', '#7a4426', '#4a2614')
HAIR_DAMP = ('#c48552', '#94552f', '#5e331c')
MUD = ('#b08a62', '#8a6240', '#5e3f25')
FOAM = ('#ffffff', '#eef6ff', '#9fc3e6')
BERRY = ('#ffd3ea', '#e872b4', '#a8326f')


# ---------------------------------------------------------------- the girl's hair

def hair_outline(width=1.0, length=0.0, frizz=0.0, ragged=0.0, seed=5, curls=0.0):
    """Closed outline of the hair behind the head. width scales it sideways (volume), length
    lowers the tips (in frame units), frizz makes the edge wavy and spiky, ragged makes the
    tips uneven (split ends), curls rounds the tips into big loops."""
    rng = random.Random(seed)
    right = [(0, -208), (34, -204), (64, -188), (84, -162), (93, -128), (94, -96), (90, -66), (92, -36),
             (96, -6), (94, 16 + length)]
    tips = [(84, 30 + length), (72, 32 + length), (62, 24 + length)]
    inner = [(54, 4 + length * 0.6), (46, -20), (30, -32)]
    pts_r = []
    for i, (x, y) in enumerate(right):
        w = x * width
        if frizz and i > 0:
            w += frizz * (10 if i % 2 else -3) * (0.6 + 0.4 * rng.random())
            y += frizz * rng.uniform(-4, 4)
        pts_r.append((w, y))
    for i, (x, y) in enumerate(tips):
        y2 = y + ragged * (14 if i % 2 == 0 else -6) * (0.7 + 0.6 * rng.random())
        x2 = x * width + curls * (8 if i == 1 else 0)
        pts_r.append((x2, y2 + curls * 6))
    pts_r.extend((x * (0.7 + 0.3 * width), y) for x, y in inner)
    # the left side mirrors the right, with its own frizz so she does not look symmetric
    rng2 = random.Random(seed + 1)
    pts_l = []
    for x, y in reversed(pts_r[1:]):
        j = frizz * rng2.uniform(-5, 5) if frizz else 0
        pts_l.append((-x - j, y + (ragged * rng2.uniform(-6, 6) if y > 10 + length else 0)))
    return d_blob(pts_r + pts_l, closed=True, tension=0.5)


def hair_back(p, colour=HAIR, **shape):
    light, mid, dark = colour
    d = hair_outline(**shape)
    out = [path(d, fill=p.lin([(0, mid), (1, ac.darken(mid, 0.1))]), stroke=dark, sw=4)]
    w = shape.get('width', 1.0)
    for sx in (-1, 1):
        out.append(path(f'M{f(sx * 80 * w)} -110 C{f(sx * 84 * w)} -70 {f(sx * 78 * w)} -40 {f(sx * 84 * w)} -4',
                        fill='none', stroke=dark, sw=2.5, opacity=0.45))
        out.append(path(f'M{f(sx * 68 * w)} -60 C{f(sx * 70 * w)} -40 {f(sx * 64 * w)} -20 {f(sx * 64 * w)} 8',
                        fill='none', stroke=dark, sw=2.5, opacity=0.45))
    return out


def fringe(p, colour=HAIR, shine=0.75, flat=False):
    light, mid, dark = colour
    d = ch.FRINGE_D
    items = [path(d, fill=p.lin([(0, ac.lighten(mid, 0.15)), (1, mid)]), stroke=dark, sw=4)]
    for s in ('M25 -150 C28 -170 22 -188 8 -198', 'M3 -150 C2 -170 -6 -186 -20 -196',
              'M-20 -150 C-24 -166 -32 -178 -42 -184', 'M56 -100 C60 -120 60 -146 52 -168',
              'M-56 -100 C-60 -124 -58 -148 -48 -166'):
        items.append(path(s, fill='none', stroke=dark, sw=2.2, opacity=0.45))
    if shine:
        items.append(path('M-44 -178 C-22 -194 20 -196 44 -180', fill='none', stroke=light, sw=7, opacity=shine))
        items.append(path('M-30 -186 C-18 -191 -8 -193 2 -193', fill='none', stroke=WHITE, sw=3, opacity=shine * 0.9))
    if flat:
        # wet hair clings: a little squashed towards the head
        return [g(items, transform='translate(0 -118) scale(0.97 1.02) translate(0 118)')]
    return items


def messy_strands(colour, seed=3):
    """Strands sticking out of unbrushed hair, a leaf and a twig."""
    light, mid, dark = colour
    rng = random.Random(seed)
    out = []
    for x0, y0, dx, dy in ((-60, -176, -26, -22), (-34, -200, -10, -30), (6, -206, 8, -30), (40, -198, 24, -26),
                           (70, -160, 30, -12), (-86, -120, -28, -4), (92, -90, 26, 4), (-90, -40, -24, 10),
                           (96, -20, 22, 14)):
        cx, cy = x0 + dx * 0.5 + rng.uniform(-6, 6), y0 + dy * 0.5 + rng.uniform(-6, 6)
        d = f'M{f(x0)} {f(y0)} Q{f(cx)} {f(cy)} {f(x0 + dx)} {f(y0 + dy)}'
        out.append(path(d, fill='none', stroke=dark, sw=6))
        out.append(path(d, fill='none', stroke=mid, sw=3))
    # a leaf caught in the hair
    out.append(path('M48 -186 C60 -204 84 -204 92 -196 C84 -182 64 -176 48 -186 Z', fill=MINT[1], stroke=MINT[2], sw=2.5))
    out.append(path('M50 -186 C64 -192 78 -196 90 -196', fill='none', stroke=MINT[2], sw=1.8))
    # a twig
    out.append(path('M-70 -150 L-96 -170 M-84 -161 L-86 -176', fill='none', stroke='#7a5231', sw=4))
    return out


def knots(colour, spots=((-74, -60), (70, -30), (-60, 0), (78, 8))):
    """Tangles: little scribbled knots in the hair."""
    light, mid, dark = colour
    out = []
    for x, y in spots:
        d = (f'M{f(x - 10)} {f(y)} C{f(x - 10)} {f(y - 12)} {f(x + 10)} {f(y - 12)} {f(x + 8)} {f(y + 2)} '
             f'C{f(x + 6)} {f(y + 12)} {f(x - 8)} {f(y + 10)} {f(x - 4)} {f(y - 2)} '
             f'C{f(x)} {f(y - 8)} {f(x + 6)} {f(y - 2)} {f(x + 2)} {f(y + 4)}')
        out.append(path(d, fill='none', stroke=dark, sw=3.2, opacity=0.85))
    return out


def drops(spots, s=1.0):
    out = []
    for x, y in spots:
        out.extend(water_drop(x, y, 6 * s))
    return out


def water_drop(x, y, r, colour=SKY):
    light, mid, dark = colour
    d = (f'M{f(x)} {f(y - r * 1.8)} C{f(x + r * 0.4)} {f(y - r * 0.9)} {f(x + r)} {f(y - r * 0.3)} {f(x + r)} {f(y + r * 0.3)} '
         f'C{f(x + r)} {f(y + r * 0.9)} {f(x + r * 0.5)} {f(y + r)} {f(x)} {f(y + r)} '
         f'C{f(x - r * 0.5)} {f(y + r)} {f(x - r)} {f(y + r * 0.9)} {f(x - r)} {f(y + r * 0.3)} '
         f'C{f(x - r)} {f(y - r * 0.3)} {f(x - r * 0.4)} {f(y - r * 0.9)} {f(x)} {f(y - r * 1.8)} Z')
    return [path(d, fill=light, fo=0.9, stroke=dark, sw=max(1.2, r * 0.25)),
            ellipse(x - r * 0.35, y + r * 0.05, r * 0.22, r * 0.35, fill=WHITE, opacity=0.9)]


def foam_cloud(cx, cy, w, h, seed=9, bubbles=True, p=None):
    """A soft heap of foam: overlapping white discs with a blue rim and little bubbles."""
    rng = random.Random(seed)
    blobs = []
    n = 9
    for i in range(n):
        a = math.pi * (1.0 + i / (n - 1))  # along the top arc, left to right
        bx = cx + math.cos(a) * w * 0.42
        by = cy + math.sin(a) * h * 0.38
        blobs.append((bx, by, rng.uniform(0.15, 0.2) * w))
    blobs.append((cx, cy, w * 0.2))
    blobs.append((cx - w * 0.25, cy + h * 0.05, w * 0.14))
    blobs.append((cx + w * 0.25, cy + h * 0.05, w * 0.14))
    out = []
    for bx, by, br in blobs:
        out.append(circle(bx, by, br + 3, fill=FOAM[2]))
    for bx, by, br in blobs:
        out.append(circle(bx, by, br, fill=WHITE))
    for bx, by, br in blobs[:n]:
        out.append(ellipse(bx - br * 0.3, by - br * 0.35, br * 0.3, br * 0.15, fill=SKY[0]))
    if bubbles:
        for _ in range(7):
            x = cx + rng.uniform(-0.5, 0.5) * w
            y = cy + rng.uniform(-0.5, 0.1) * h
            r = rng.uniform(4, 9)
            out.append(circle(x, y, r, fill=SKY[0], fo=0.7, stroke=SKY[2], sw=1.5))
            out.append(circle(x - r * 0.35, y - r * 0.35, r * 0.25, fill=WHITE))
    return out


def shampoo_blobs(spots=((-30, -196), (10, -206), (44, -190))):
    out = []
    for x, y in spots:
        out.append(path(d_blob([(x - 14, y + 4), (x - 8, y - 10), (x + 2, y - 14), (x + 12, y - 6), (x + 14, y + 6),
                                (x, y + 10)]), fill='#ffe3f1', stroke=PINK[2], sw=2.5))
        out.append(ellipse(x - 4, y - 5, 4, 2.2, fill=WHITE))
    return out


def curls(colour, length=0.0):
    """Big glossy curls at the tips of styled hair."""
    light, mid, dark = colour
    out = []
    for sx in (-1, 1):
        for i, (x, y, r) in enumerate(((84, 18, 16), (70, 34, 14), (96, -14, 13))):
            cx, cy = sx * x, y + length
            out.append(circle(cx, cy, r, fill=mid, stroke=dark, sw=3))
            out.append(path(f'M{f(cx - r * 0.5)} {f(cy - r * 0.2)} C{f(cx - r * 0.3)} {f(cy - r * 0.8)} '
                            f'{f(cx + r * 0.6)} {f(cy - r * 0.6)} {f(cx + r * 0.4)} {f(cy + r * 0.1)}',
                            fill='none', stroke=light, sw=3, opacity=0.9))
    return out


def shine_streaks(colour):
    light, mid, dark = colour
    out = []
    for sx in (-1, 1):
        out.append(path(f'M{f(sx * 74)} -150 C{f(sx * 88)} -110 {f(sx * 84)} -70 {f(sx * 88)} -30', fill='none',
                        stroke=light, sw=6, opacity=0.8))
        out.append(path(f'M{f(sx * 76)} -140 C{f(sx * 86)} -112 {f(sx * 84)} -86 {f(sx * 86)} -64', fill='none',
                        stroke=WHITE, sw=2.5, opacity=0.8))
    return out


# ---------------------------------------------------------------- the girl's face

def mouth(kind):
    if kind == 'frown':
        return [path('M-9 -78 C-5 -84 5 -84 9 -78', fill='none', stroke='#9c2a55', sw=3)]
    if kind == 'o':
        return [ellipse(0, -80, 5, 6, fill='#d94a7a', stroke='#9c2a55', sw=2.5)]
    if kind == 'grin':
        return [path('M-12 -86 C-8 -70 8 -70 12 -86 C4 -83 -4 -83 -12 -86 Z', fill='#d94a7a', stroke='#9c2a55', sw=2.5),
                path('M-9 -84.5 C-3 -82.5 3 -82.5 9 -84.5 L8 -81.5 C3 -80.5 -3 -80.5 -8 -81.5 Z', fill=WHITE),
                ellipse(0, -76.5, 4.5, 2.3, fill='#ff9ab8')]
    return ch.mouth(None)


def closed_eyes():
    """Happy closed eyes, for the moments when water or foam would sting."""
    out = []
    for side in (-1, 1):
        x0, y0 = side * 24, -110
        out.append(path(f'M{f(x0 - 12)} {f(y0 - 2)} C{f(x0 - 6)} {f(y0 + 8)} {f(x0 + 6)} {f(y0 + 8)} {f(x0 + 12)} {f(y0 - 2)}',
                        fill='none', stroke=PLUM, sw=4))
        ox = x0 + side * 12
        out.append(path(f'M{f(ox)} {f(y0 - 2)} L{f(ox + side * 6)} {f(y0 - 6)}', fill='none', stroke=PLUM, sw=3))
        out.append(path(f'M{f(x0 - 9)} {f(y0 - 25)} C{f(x0 - 4)} {f(y0 - 29)} {f(x0 + 4)} {f(y0 - 29)} {f(x0 + 9)} {f(y0 - 26)}',
                        fill='none', stroke=HAIR[2], sw=3))
    return out


def mud_spot(cx, cy, s=1.0, seed=2):
    rng = random.Random(seed)
    light, mid, dark = MUD
    out = []
    pts_ = []
    for i in range(8):
        a = 2 * math.pi * i / 8
        r = s * 16 * rng.uniform(0.7, 1.15)
        pts_.append((cx + math.cos(a) * r, cy + math.sin(a) * r * 0.8))
    out.append(path(d_blob(pts_), fill=mid, fo=0.9, stroke=dark, sw=2.5 * s))
    for _ in range(3):
        a = rng.uniform(0, 2 * math.pi)
        out.append(circle(cx + math.cos(a) * 22 * s, cy + math.sin(a) * 16 * s, rng.uniform(3, 5) * s, fill=mid,
                          stroke=dark, sw=1.5))
    out.append(ellipse(cx - 5 * s, cy - 5 * s, 5 * s, 2.6 * s, fill=light, opacity=0.8))
    return out


# ---------------------------------------------------------------- the girl, state by state

# Each state: hair colour, hair shape, fringe, face and extras, from muddy to styled.
STATES = [
    ('dirty', 'muddy and messy: dull frizzy hair with a leaf and a twig, a frown',
     dict(colour=HAIR_DULL, shape=dict(width=1.12, frizz=1.0, ragged=0.8), fringe=dict(shine=0), mouth='frown',
          extras=('messy',))),
    ('messy', 'face clean, hair still dull, frizzy and full of leaves',
     dict(colour=HAIR_DULL, shape=dict(width=1.12, frizz=1.0, ragged=0.8), fringe=dict(shine=0), mouth='smile',
          extras=('messy',))),
    ('wet', 'after the shower: dark wet hair, flat, with drops',
     dict(colour=HAIR_WET, shape=dict(width=0.92, length=14, ragged=0.8), fringe=dict(shine=0.4, flat=True),
          mouth='o', eyes='closed', extras=('drops',))),
    ('shampoo', 'wet hair with three blobs of pink shampoo on top',
     dict(colour=HAIR_WET, shape=dict(width=0.92, length=14, ragged=0.8), fringe=dict(shine=0.4, flat=True),
          mouth='smile', extras=('drops', 'blobs'))),
    ('soapy', 'scrubbing: wet hair, eyes shut tight (the heap of foam, treat_foam, goes on top)',
     dict(colour=HAIR_WET, shape=dict(width=0.92, length=14, ragged=0.8), fringe=dict(shine=0.4, flat=True),
          mouth='grin', eyes='closed', extras=())),
    ('rinsed', 'foam rinsed out: clean wet hair',
     dict(colour=HAIR_WET, shape=dict(width=0.92, length=14, ragged=0.8), fringe=dict(shine=0.5, flat=True),
          mouth='smile', extras=('drops',))),
    ('tangled', 'towel-dried: damp hair, tangled with knots',
     dict(colour=HAIR_DAMP, shape=dict(width=1.04, length=10, frizz=0.5, ragged=0.9), fringe=dict(shine=0.3),
          mouth='o', extras=('knots',))),
    ('combed', 'combed smooth, but the tips are uneven split ends',
     dict(colour=HAIR_DAMP, shape=dict(width=0.98, length=14, ragged=1.3, seed=8), fringe=dict(shine=0.5),
          mouth='smile', extras=())),
    ('cut', 'tips cut neat and even, still damp',
     dict(colour=HAIR_DAMP, shape=dict(width=0.98, length=2), fringe=dict(shine=0.5), mouth='smile', extras=())),
    ('dried', 'blow-dried: soft, full and bouncy',
     dict(colour=HAIR, shape=dict(width=1.1, length=4), fringe=dict(shine=0.75), mouth='grin', extras=())),
    ('styled', 'styled: shiny curls and her pink bow',
     dict(colour=HAIR, shape=dict(width=1.08, length=4, curls=1.0), fringe=dict(shine=0.9), mouth='grin',
          extras=('curls', 'shine', 'bow'))),
    ('glitter', 'styled and sprinkled with glitter: the finished look',
     dict(colour=HAIR, shape=dict(width=1.08, length=4, curls=1.0), fringe=dict(shine=0.9), mouth='grin',
          extras=('curls', 'shine', 'bow', 'glitter'))),
]
STATE_IDS = [s[0] for s in STATES]


def girl(p, state):
    """The whole girl in one of the STATES, bottom to top as the character layers."""
    spec = dict(next(s[2] for s in STATES if s[0] == state))
    colour = spec['colour']
    extras = spec['extras']
    out = []
    out.extend(hair_back(p, colour, **spec['shape']))
    if 'curls' in extras:
        out.extend(curls(colour, spec['shape'].get('length', 0)))
    out.extend(ch.body(p))
    out.extend(ch.head(p))
    out.extend(closed_eyes() if spec.get('eyes') == 'closed' else ch.eyes(p))
    out.extend(mouth(spec['mouth']))
    out.extend(fringe(p, colour, **spec['fringe']))
    if 'messy' in extras:
        out.extend(messy_strands(colour))
    if 'knots' in extras:
        out.extend(knots(colour))
    if 'shine' in extras:
        out.extend(shine_streaks(colour))
    if 'drops' in extras:
        out.extend(drops(((-82, -40), (84, -20), (-70, 10), (60, 22), (-40, -196))))
    if 'blobs' in extras:
        out.extend(shampoo_blobs())
    if 'bow' in extras:
        out.extend(ch.hair_bow(p))
    if 'glitter' in extras:
        rng = random.Random(17)
        for _ in range(12):
            a = rng.uniform(math.pi * 0.95, math.pi * 2.05)
            r = rng.uniform(70, 100)
            out.extend(ac.twinkle(math.cos(a) * r, -120 + math.sin(a) * r, rng.uniform(5, 9)))
        for x, y, r in ((-70, -170, 9), (76, -150, 8), (-90, -60, 7), (92, -40, 8)):
            out.extend(ac.sparkle(p, x, y, r))
    return out


# ---------------------------------------------------------------- tools (drawn around 0,0, about 60 px)

def tool_towel(colour=PINK, s=1.0):
    light, mid, dark = colour
    out = [path(d_roundrect(-26 * s, -20 * s, 52 * s, 40 * s, 8 * s), fill=mid, stroke=dark, sw=3 * s)]
    for y in (-8, 6):
        out.append(line(-26 * s, y * s, 26 * s, y * s, stroke=light, sw=4 * s, cap=False))
    out.append(path(f'M{f(-26 * s)} {f(12 * s)} L{f(26 * s)} {f(12 * s)}', fill='none', stroke=dark, sw=1.5 * s,
                    opacity=0.5))
    # fringe along the bottom
    for i in range(7):
        x = (-22 + i * 7.3) * s
        out.append(line(x, 20 * s, x, 26 * s, stroke=dark, sw=2 * s))
    return [g(out, transform='rotate(-12)')]


def tool_shower(s=1.0, angle=-30):
    """Hand shower: a round head with holes on a bent handle."""
    light, mid, dark = SKY
    out = [path(f'M{f(6 * s)} {f(6 * s)} C{f(14 * s)} {f(20 * s)} {f(22 * s)} {f(28 * s)} {f(30 * s)} {f(30 * s)}',
                fill='none', stroke=GREY[2], sw=11 * s),
           path(f'M{f(6 * s)} {f(6 * s)} C{f(14 * s)} {f(20 * s)} {f(22 * s)} {f(28 * s)} {f(30 * s)} {f(30 * s)}',
                fill='none', stroke=GREY[0], sw=7 * s),
           circle(-4 * s, -4 * s, 19 * s, fill=GREY[1], stroke=GREY[2], sw=3 * s),
           circle(-6 * s, -6 * s, 15 * s, fill=light, stroke=mid, sw=2 * s)]
    for dx in (-6, 0, 6):
        for dy in (-6, 0, 6):
            out.append(circle((-6 + dx) * s, (-6 + dy) * s, 1.8 * s, fill=dark))
    return [g(out, transform=f'rotate({f(angle + 30)})')]


def tool_shampoo(s=1.0):
    light, mid, dark = PINK
    out = [path(d_roundrect(-16 * s, -14 * s, 32 * s, 44 * s, 10 * s), fill=mid, stroke=dark, sw=3 * s),
           rect(-7 * s, -26 * s, 14 * s, 13 * s, rx=3 * s, fill=LILAC[1], stroke=LILAC[2], sw=2.5 * s),
           path(f'M{f(4 * s)} {f(-24 * s)} L{f(16 * s)} {f(-28 * s)} L{f(16 * s)} {f(-22 * s)} Z', fill=LILAC[1],
                stroke=LILAC[2], sw=2 * s),
           path(d_heart(0, 8 * s, 8 * s), fill=WHITE, stroke=dark, sw=1.8 * s),
           line(-10 * s, -6 * s, -10 * s, 20 * s, stroke=WHITE, sw=3 * s, opacity=0.6)]
    return out


def tool_comb(s=1.0):
    light, mid, dark = LILAC
    out = [path(d_roundrect(-30 * s, -12 * s, 60 * s, 12 * s, 5 * s), fill=mid, stroke=dark, sw=3 * s)]
    for i in range(9):
        x = (-26 + i * 6.5) * s
        out.append(line(x, 0, x, 16 * s, stroke=dark, sw=4 * s))
        out.append(line(x, 0, x, 14 * s, stroke=mid, sw=2 * s))
    out.append(line(-24 * s, -8 * s, 24 * s, -8 * s, stroke=WHITE, sw=2 * s, opacity=0.7))
    return [g(out, transform='rotate(-30)')]


def tool_scissors(s=1.0, open_=1.0):
    """Scissors pointing up, the pivot at 0,0; open_ from 0 (shut) to 1 (wide)."""
    light, mid, dark = PEACH
    a = 4 + 13 * open_
    out = []
    for sgn in (-1, 1):
        blade = (f'M{f(-3 * s)} 0 C{f(-5 * s)} {f(-14 * s)} {f(-3 * s)} {f(-28 * s)} 0 {f(-38 * s)} '
                 f'C{f(3 * s)} {f(-28 * s)} {f(5 * s)} {f(-14 * s)} {f(3 * s)} 0 Z')
        handle = (f'M{f(-2 * s)} {f(2 * s)} L{f(sgn * 6 * s)} {f(10 * s)}')
        out.append(g([
            path(blade, fill=GREY[0], stroke=GREY[2], sw=2.2 * s),
            line(0, -4 * s, 0, -32 * s, stroke=WHITE, sw=1.2 * s, opacity=0.8),
            path(handle, fill='none', stroke=dark, sw=5 * s),
            ellipse(sgn * 10 * s, 19 * s, 8 * s, 10 * s, fill='none', stroke=dark, sw=6 * s),
            ellipse(sgn * 10 * s, 19 * s, 8 * s, 10 * s, fill='none', stroke=mid, sw=3.2 * s),
        ], transform=f'rotate({f(-sgn * a)})'))
    out.append(circle(0, 0, 3.2 * s, fill=GREY[1], stroke=GREY[2], sw=1.5 * s))
    return out


def tool_dryer(s=1.0):
    light, mid, dark = MINT
    out = [rect(-8 * s, 4 * s, 16 * s, 30 * s, rx=5 * s, fill=mid, stroke=dark, sw=3 * s),
           path(d_roundrect(-30 * s, -18 * s, 48 * s, 30 * s, 14 * s), fill=mid, stroke=dark, sw=3 * s),
           rect(16 * s, -14 * s, 14 * s, 22 * s, rx=4 * s, fill=GREY[1], stroke=GREY[2], sw=2.5 * s),
           circle(-12 * s, -3 * s, 8 * s, fill=light, stroke=dark, sw=2 * s),
           line(-24 * s, -12 * s, 6 * s, -12 * s, stroke=WHITE, sw=2.5 * s, opacity=0.7)]
    return out


def tool_wand(s=1.0):
    out = [line(-18 * s, 24 * s, 6 * s, -6 * s, stroke=LILAC[2], sw=8 * s),
           line(-18 * s, 24 * s, 6 * s, -6 * s, stroke=LILAC[1], sw=4.5 * s)]
    out.append(path(d_round_star(10 * s, -12 * s, 17 * s, 8 * s), fill=SUN[1], stroke=SUN[2], sw=2.5 * s))
    out.extend(ac.twinkle(-8 * s, -22 * s, 6 * s))
    out.extend(ac.twinkle(26 * s, 8 * s, 5 * s))
    return out


def tool_makeup_brush(s=1.0):
    """A fluffy make-up brush lying on a slant: berry handle, silver ferrule, pink tip."""
    light, mid, dark = BERRY
    out = [path(d_roundrect(-5 * s, 2 * s, 10 * s, 30 * s, 5 * s), fill=mid, stroke=dark, sw=2.8 * s),
           line(-1.5 * s, 6 * s, -1.5 * s, 28 * s, stroke=WHITE, sw=2 * s, opacity=0.6),
           path(d_roundrect(-6.5 * s, -8 * s, 13 * s, 12 * s, 2 * s), fill=GREY[0], stroke=GREY[2], sw=2.4 * s),
           line(-6 * s, -2 * s, 6 * s, -2 * s, stroke=GREY[2], sw=1.4 * s),
           path(f'M{f(-6 * s)} {f(-8 * s)} C{f(-14 * s)} {f(-16 * s)} {f(-12 * s)} {f(-32 * s)} 0 {f(-36 * s)} '
                f'C{f(12 * s)} {f(-32 * s)} {f(14 * s)} {f(-16 * s)} {f(6 * s)} {f(-8 * s)} Z',
                fill=PINK[1], stroke=PINK[2], sw=2.6 * s),
           path(f'M{f(-3 * s)} {f(-12 * s)} C{f(-6 * s)} {f(-20 * s)} {f(-5 * s)} {f(-28 * s)} 0 {f(-31 * s)}',
                fill='none', stroke=PINK[0], sw=2.6 * s, opacity=0.9),
           ellipse(0, -33 * s, 5 * s, 3 * s, fill=ROSE[1], opacity=0.8)]
    return [g(out, transform='rotate(35)')]


def tool_brush_hand(s=1.0):
    """An open hand with a little shine: stroking the hair with the hand."""
    light, mid, dark = SKIN
    out = [path(d_blob([(-14 * s, 10 * s), (-16 * s, -8 * s), (-8 * s, -14 * s), (8 * s, -14 * s), (16 * s, -6 * s),
                        (14 * s, 12 * s), (0, 18 * s)]), fill=mid, stroke=dark, sw=2.5 * s)]
    for i, x in enumerate((-10, -3, 4, 11)):
        out.append(path(d_roundrect((x - 3) * s, -30 * s + abs(i - 1.5) * 3 * s, 7 * s, 22 * s, 3.5 * s), fill=mid,
                        stroke=dark, sw=2.2 * s))
    return out


TOOLS = [
    # (button id, tool drawing, tray palette, what it is)
    ('stersb', lambda s: tool_towel(PINK, s), PINK, 'pink sponge towel that wipes off mud'),
    ('dus', lambda s: tool_shower(s), SKY, 'hand shower'),
    ('sampon', lambda s: tool_shampoo(s), ROSE, 'pink shampoo bottle'),
    ('stersgreen', lambda s: tool_towel(MINT, s), MINT, 'soft green towel that dries the hair'),
    ('perie', lambda s: tool_comb(s), LILAC, 'lilac comb'),
    ('foarfeca', lambda s: tool_scissors(s * 0.95), PEACH, 'scissors'),
    ('glitz', lambda s: tool_wand(s), SUN, 'glitter wand'),
    ('pensula', lambda s: tool_makeup_brush(s), BERRY, 'fluffy make-up brush that paints masks and blush'),
]


def tool_button(tool, palette, look):
    """Tray button: the round candy button with the tool on it."""
    p = Piece(f'treat_tool_{tool[0]}_{look}', (-46, -46, 92, 92), f'tray button with the {tool[3]} ({look})', FOLDER)
    items = ac.round_button(p, 36, palette, look, [g(tool[1](0.78), transform='translate(0 2)')])
    p.add(items)
    return p


# ---------------------------------------------------------------- props of the animations

def shower_head_big(p):
    """Big shower head on its pipe, at the top, spraying downwards; the spray comes from 0,0."""
    light, mid, dark = GREY
    return [rect(60, -80, 14, 60, fill=mid, stroke=dark, sw=3),
            path('M67 -24 C67 -6 50 -4 36 -6', fill='none', stroke=dark, sw=14),
            path('M67 -24 C67 -6 50 -4 36 -6', fill='none', stroke=light, sw=9),
            path('M-46 6 C-46 -14 46 -14 46 6 Z', fill=p.lin([(0, light), (1, mid)]), stroke=dark, sw=3),
            rect(-48, 4, 96, 8, rx=4, fill=SKY[1], stroke=SKY[2], sw=2.5)]


def water_streams(rng, n=9, h=170, w=90):
    out = []
    for i in range(n):
        x = -w / 2 + i * w / (n - 1)
        spread = x * 0.5
        d = f'M{f(x * 0.7)} 14 Q{f(x)} {f(h * 0.5)} {f(x + spread)} {f(h)}'
        out.append(path(d, fill='none', stroke=SKY[1], sw=4, opacity=0.7))
        out.append(path(d, fill='none', stroke=WHITE, sw=1.5, opacity=0.8))
    for _ in range(10):
        out.extend(water_drop(rng.uniform(-w * 0.7, w * 0.7), rng.uniform(40, h), rng.uniform(3, 5)))
    return out


def clock(p):
    light, mid, dark = SUN
    out = [circle(0, 0, 38, fill=p.lin([(0, light), (1, mid)]), stroke=dark, sw=4),
           circle(0, 0, 30, fill=WHITE, stroke=dark, sw=2.5)]
    for i in range(12):
        a = math.radians(i * 30)
        r0 = 24 if i % 3 else 21
        out.append(line(math.cos(a) * r0, math.sin(a) * r0, math.cos(a) * 28, math.sin(a) * 28, stroke=PLUM, sw=2.5))
    for sx in (-1, 1):
        out.append(circle(sx * 26, -34, 9, fill=mid, stroke=dark, sw=3))
    out.append(rect(-5, -46, 10, 8, rx=2, fill=mid, stroke=dark, sw=2.5))
    out.append(line(0, 0, 12, -8, stroke=PLUM, sw=3.5))
    return out


def clock_hand():
    return [line(0, 4, 0, -24, stroke=ROSE[2], sw=4), circle(0, 0, 4, fill=ROSE[1], stroke=ROSE[2], sw=2)]


def air_waves():
    out = []
    for i, y in enumerate((-18, 0, 18)):
        d = f'M0 {f(y)} C14 {f(y - 10)} 28 {f(y + 10)} 42 {f(y)} C56 {f(y - 10)} 70 {f(y + 10)} 84 {f(y)}'
        out.append(path(d, fill='none', stroke=PEACH[1], sw=5, opacity=0.8))
        out.append(path(d, fill='none', stroke=WHITE, sw=2, opacity=0.9))
    return out


def hair_bits(rng, n=8):
    out = []
    for _ in range(n):
        x, y = rng.uniform(-90, 90), rng.uniform(-6, 6)
        a = rng.uniform(-40, 40)
        out.append(g(path('M-6 0 C-2 -3 2 3 6 0', fill='none', stroke=HAIR_DAMP[2], sw=2.5),
                     transform=f'translate({f(x)} {f(y)}) rotate({f(a)})'))
    return out


def hint_ring():
    return [circle(0, 0, 34, fill='none', stroke=WHITE, sw=7, opacity=0.9),
            circle(0, 0, 34, fill='none', stroke=ROSE[1], sw=3.5),
            circle(0, 0, 22, fill=WHITE, fo=0.25)]


def hint_hand():
    """A pointing hand whose fingertip is at 0,0: 'tap here'."""
    light, mid, dark = SKIN
    d = ('M-6 0 C-6 -4 6 -4 6 0 L6 22 C10 18 18 20 18 26 C22 22 30 26 28 34 C32 32 38 36 36 46 '
         'C34 62 26 72 10 74 C-6 76 -18 66 -22 54 L-30 34 C-32 28 -24 24 -20 30 L-6 44 Z')
    return [path(d, fill=WHITE, stroke=PLUM, sw=7), path(d, fill=WHITE, stroke=ROSE[2], sw=3),
            path('M6 30 L6 40 M18 34 L18 44 M28 40 L28 48', fill='none', stroke=ROSE[2], sw=2.2, opacity=0.7)]


def hint_stroke_path(h, w=0.0):
    """The way to draw: dots from the top down to an arrow head, h long, starting at 0,0."""
    out = [circle(0, 0, 12, fill=WHITE, stroke=ROSE[1], sw=4)]
    n = int(h / 22)
    for i in range(1, n):
        y = i * h / n
        out.append(circle(0, y, 5, fill=WHITE, stroke=ROSE[2], sw=2))
    out.append(path(f'M-16 {f(h - 20)} L0 {f(h)} L16 {f(h - 20)}', fill='none', stroke=PLUM, sw=9))
    out.append(path(f'M-16 {f(h - 20)} L0 {f(h)} L16 {f(h - 20)}', fill='none', stroke=WHITE, sw=5))
    return out


def pick_arrow():
    """Bouncing arrow over a tool: 'pick me'. Its tip is at 0,0, pointing down."""
    d = 'M0 0 L-20 -22 L-9 -22 L-9 -46 L9 -46 L9 -22 L20 -22 Z'
    return [path(d, fill=SUN[1], stroke=PLUM, sw=6), path(d, fill=SUN[1], stroke=SUN[2], sw=2.5),
            line(-4, -40, -4, -26, stroke=WHITE, sw=3, opacity=0.8)]


def tool_glow():
    return ac.glow(0, 0, 52, SUN[0], rings=6, peak=0.8)


def done_badge(p):
    light, mid, dark = MINT
    return [circle(0, 0, 13, fill=p.lin([(0, light), (1, mid)]), stroke=dark, sw=3),
            path('M-6 0 L-1.5 5 L7 -5', fill='none', stroke=WHITE, sw=4)]


def bar_frame(p):
    return [path(d_roundrect(-62, -11, 124, 22, 11), fill=WHITE, stroke=LILAC[2], sw=3),
            path(d_roundrect(-56, -6, 112, 12, 6), fill='#efe6ff')]


def bar_fill(p):
    return [path(d_roundrect(-56, -6, 112, 12, 6), fill=p.lin([(0, ROSE[1]), (1, LILAC[1])], x2=1, y2=0)),
            rect(-52, -5, 104, 3, rx=1.5, fill=WHITE, opacity=0.6)]


def tub_front(p):
    """The front of a round bathtub on little feet; the girl stands behind it."""
    light, mid, dark = SKY
    d = 'M-190 -30 C-190 40 -150 80 -100 86 L100 86 C150 80 190 40 190 -30 Z'
    out = [path(d, fill=p.lin([(0, WHITE), (1, light)]), stroke=dark, sw=4),
           path(d_roundrect(-200, -44, 400, 22, 11), fill=WHITE, stroke=dark, sw=4)]
    for sx in (-1, 1):
        out.append(path(f'M{f(sx * 120)} 84 C{f(sx * 122)} 100 {f(sx * 136)} 104 {f(sx * 140)} 100 L{f(sx * 130)} 84 Z',
                        fill=SUN[1], stroke=SUN[2], sw=3))
    out.append(path('M-160 -10 C-150 30 -120 56 -80 64', fill='none', stroke=WHITE, sw=6, opacity=0.8))
    rng = random.Random(23)
    for _ in range(9):
        x, r = rng.uniform(-180, 180), rng.uniform(10, 20)
        out.extend(ac.bubble(p, x, -44 - r * 0.4, r))
    out.append(path(d_heart(110, 30, 14), fill=PINK[1], stroke=PINK[2], sw=2.5))
    return out


# ---------------------------------------------------------------- pieces


def face_dirt(p):
    """Mud smudges on her forehead, cheeks and chin (girl frame)."""
    out = []
    for i, (x, y, sc) in enumerate(((-40, -104, 0.8), (44, -100, 0.9), (-8, -168, 0.85), (18, -74, 0.6),
                                    (-58, -140, 0.55), (58, -146, 0.6))):
        out += mud_spot(x, y, sc, seed=11 + i)
    return out


def cheek_glitter(p, side):
    """A little cloud of glitter on one cheek (girl frame); side -1 left, 1 right."""
    rng = random.Random(30 + side)
    out = []
    for _ in range(9):
        out += ac.twinkle(side * 34 + rng.uniform(-13, 13), -90 + rng.uniform(-7, 7), rng.uniform(3, 6))
    out += ac.sparkle(p, side * 36, -92, 7)
    return out


# where her cheeks are (the head's blush ellipses), girl frame
CHEEK_X, CHEEK_Y = 34, -90


def blush(p, side):
    """Rosy blush brushed on one cheek (girl frame); side -1 left of the picture, 1 right."""
    cx = side * CHEEK_X
    out = []
    for rx, ry, a in ((19, 12, 0.28), (15, 9.5, 0.4), (10.5, 6.5, 0.5)):
        out.append(ellipse(cx, CHEEK_Y, rx, ry, fill=ROSE[1], fo=a))
    out.append(ellipse(cx - side * 5, CHEEK_Y - 4, 4, 2.2, fill=WHITE, opacity=0.7))
    return out


MASK_CLAY = ('#dcf5c8', '#a6dd8a', '#5d9e4a')


def ellipse_d(cx, cy, rx, ry, clockwise=True):
    """An ellipse as a path of four cubics, drawn either way round: drawn against the way of the
    shape around it, it cuts a hole (the default fill rule)."""
    k = 0.5523
    if clockwise:
        return (f'M{f(cx + rx)} {f(cy)} C{f(cx + rx)} {f(cy + ry * k)} {f(cx + rx * k)} {f(cy + ry)} {f(cx)} {f(cy + ry)} '
                f'C{f(cx - rx * k)} {f(cy + ry)} {f(cx - rx)} {f(cy + ry * k)} {f(cx - rx)} {f(cy)} '
                f'C{f(cx - rx)} {f(cy - ry * k)} {f(cx - rx * k)} {f(cy - ry)} {f(cx)} {f(cy - ry)} '
                f'C{f(cx + rx * k)} {f(cy - ry)} {f(cx + rx)} {f(cy - ry * k)} {f(cx + rx)} {f(cy)} Z')
    return (f'M{f(cx + rx)} {f(cy)} C{f(cx + rx)} {f(cy - ry * k)} {f(cx + rx * k)} {f(cy - ry)} {f(cx)} {f(cy - ry)} '
            f'C{f(cx - rx * k)} {f(cy - ry)} {f(cx - rx)} {f(cy - ry * k)} {f(cx - rx)} {f(cy)} '
            f'C{f(cx - rx)} {f(cy + ry * k)} {f(cx - rx * k)} {f(cy + ry)} {f(cx)} {f(cy + ry)} '
            f'C{f(cx + rx * k)} {f(cy + ry)} {f(cx + rx)} {f(cy + ry * k)} {f(cx + rx)} {f(cy)} Z')


# the clay mask's outline: from under her fringe down to her chin, inside her face
MASK_OUTLINE = [(-50, -138), (-24, -142), (0, -143), (24, -142), (50, -138), (55, -112), (51, -88), (36, -71),
                (0, -63), (-36, -71), (-51, -88), (-55, -112)]
MASK_HOLES = [(-24, -112, 17, 19), (24, -112, 17, 19), (0, -81, 13, 8.5)]


def face_mask(p):
    """A soft green clay mask on her face (girl frame), with holes for her eyes and mouth."""
    light, mid, dark = MASK_CLAY
    # the outline runs clockwise on the screen (y down), so the holes run the other way
    d = d_blob(MASK_OUTLINE) + ' ' + ' '.join(ellipse_d(*h, clockwise=False) for h in MASK_HOLES)
    fill = p.rad([(0, light), (0.7, mid), (1, ac.darken(mid, 0.06))], cx=0.5, cy=0.45, r=0.65)
    out = [path(d, fill=fill, stroke=dark, sw=2, so=0.7)]
    rng = random.Random(41)
    for _ in range(40):
        x, y = rng.uniform(-48, 48), rng.uniform(-138, -68)
        if any(((x - hx) / (hrx + 3)) ** 2 + ((y - hy) / (hry + 3)) ** 2 < 1 for hx, hy, hrx, hry in MASK_HOLES):
            continue
        if abs(x) > 44 - max(0, y + 90) * 0.9:
            continue  # inside the outline
        out.append(circle(x, y, rng.uniform(1.1, 2.2), fill=light, opacity=0.85))
    out.append(path('M-40 -132 C-26 -138 -12 -139 0 -139', fill='none', stroke=WHITE, sw=3, opacity=0.6))
    return out


def cucumber(p):
    """A slice of cucumber, centred: dark rind, pale flesh, seeds."""
    out = [circle(0, 0, 17, fill=MINT[2], stroke='#1f6b4f', sw=2.5),
           circle(0, 0, 13.5, fill=p.rad([(0, '#f4ffe9'), (1, '#bff0a8')])),
           circle(0, 0, 6, fill='#e2f8d2', stroke='#9fd88a', sw=1.2)]
    for i in range(6):
        a = i * math.pi / 3
        out.append(ellipse(math.cos(a) * 8.5, math.sin(a) * 8.5, 1.6, 2.6, fill='#f8fff0', stroke='#9fd88a', sw=0.8,
                           extra=f'transform="rotate({f(math.degrees(a) + 90)} {f(math.cos(a) * 8.5)} {f(math.sin(a) * 8.5)})"'))
    out.append(ellipse(-6, -7, 4, 2, fill=WHITE, opacity=0.7))
    return out


def pieces():
    out = []
    for pid, purpose, _ in STATES:
        p = Piece(f'treat_girl_{pid}', VB, f'the girl in the treatment, {purpose}; girl frame 220 x 420', FOLDER)
        p.add(girl(p, pid))
        out.append(p)

    for tool in TOOLS:
        for look in ac.LOOKS:
            out.append(tool_button(tool, tool[2], look))
        p = Piece(f'treat_cursor_{tool[0]}', (-40, -40, 80, 80), f'cursor picture: the {tool[3]}, centred', FOLDER)
        p.add(tool[1](1.0))
        out.append(p)
    p = Piece('treat_cursor_hand', (-40, -40, 80, 80), 'cursor picture: an open hand that scrubs and strokes', FOLDER)
    p.add(tool_brush_hand(1.1))
    out.append(p)

    simple = [
        ('treat_mud_spot', (-30, -30, 60, 60), 'a splash of mud to wipe off, centred', lambda p: mud_spot(0, 0)),
        ('treat_shower_head', (-60, -90, 140, 110), 'big shower head on its pipe; the spray starts at 0,0',
         shower_head_big),
        ('treat_water', (-80, 0, 160, 190), 'streams and drops of shower water falling from 0,0',
         lambda p: water_streams(random.Random(4))),
        ('treat_shampoo_bottle', (-40, -50, 80, 100), 'big shampoo bottle, centred', lambda p: tool_shampoo(1.6)),
        ('treat_shampoo_blob', (-20, -20, 40, 40), 'one blob of pink shampoo, centred',
         lambda p: shampoo_blobs(((0, 0),))),
        ('treat_foam', (-110, -70, 220, 130), 'heap of foam with bubbles, 180 x 70, centred; on the girl at 0,-170',
         lambda p: foam_cloud(0, 0, 180, 70, p=p)),
        ('treat_zone_rect', (0, 0, 100, 100), 'plain 100 x 100 square from 0,0: the shape of a zone, scaled to size',
         lambda p: [rect(0, 0, 100, 100, fill=PINK[0])]),
        ('treat_towel_big', (-80, -60, 160, 120), 'big green towel rubbing the hair, centred',
         lambda p: tool_towel(MINT, 2.6)),
        ('treat_comb_big', (-60, -50, 120, 100), 'big comb, centred', lambda p: tool_comb(1.8)),
        ('treat_scissors_open', (-40, -50, 80, 90), 'big scissors, open; the pivot at 0,0',
         lambda p: tool_scissors(1.3, 1.0)),
        ('treat_scissors_shut', (-40, -50, 80, 90), 'big scissors, shut; the pivot at 0,0',
         lambda p: tool_scissors(1.3, 0.0)),
        ('treat_hair_bits', (-100, -12, 200, 24), 'snipped hair tips falling', lambda p: hair_bits(random.Random(6))),
        ('treat_dryer', (-70, -45, 120, 100), 'hair dryer (mint); it blows to the left', lambda p: tool_dryer(1.8)),
        ('treat_air', (-4, -30, 92, 60), 'warm air waves, blowing from 0,0 to the right', lambda p: air_waves()),
        ('treat_clock', (-48, -56, 96, 100), 'alarm clock face without its long hand, centred', clock),
        ('treat_clock_hand', (-6, -28, 12, 36), 'the clock\'s long hand; it turns about 0,0', lambda p: clock_hand()),
        ('treat_wand_big', (-40, -40, 80, 80), 'big glitter wand, centred', lambda p: tool_wand(1.6)),
        ('treat_hint_ring', (-42, -42, 84, 84), 'hint: pulsing ring around the spot to tap, centred',
         lambda p: hint_ring()),
        ('treat_hint_hand', (-40, -10, 82, 90), 'hint: pointing hand, fingertip at 0,0', lambda p: hint_hand()),
        ('treat_hint_stroke', (-20, -16, 40, 272), 'hint: dotted way from 0,0 down 240 px to an arrow head',
         lambda p: hint_stroke_path(240)),
        ('treat_pick_arrow', (-26, -52, 52, 56), 'bouncing arrow over the tool to pick; tip at 0,0',
         lambda p: pick_arrow()),
        ('treat_tool_glow', (-54, -54, 108, 108), 'soft golden glow behind the tool to pick', lambda p: tool_glow()),
        ('treat_done_badge', (-18, -18, 36, 36), 'mint tick badge on a used tool, centred', done_badge),
        ('treat_bar_frame', (-66, -14, 132, 28), 'small progress bar frame for a treatment that takes time', bar_frame),
        ('treat_bar_fill', (-66, -14, 132, 28), 'its fill, same frame; scale it from the left end', bar_fill),
        ('treat_tub_front', (-206, -70, 412, 180), 'front of the bathtub with bubbles on the rim, centred on its rim',
         tub_front),
        ('treat_face_dirt', VB, 'mud smudges on her face to scrub off, girl frame', face_dirt),
        ('treat_cheek_glitter_left', VB, 'glitter on her right cheek (left of the picture), girl frame',
         lambda p: cheek_glitter(p, -1)),
        ('treat_cheek_glitter_right', VB, 'glitter on her left cheek (right of the picture), girl frame',
         lambda p: cheek_glitter(p, 1)),
        ('treat_blush_left', VB, 'rosy blush on her right cheek (left of the picture), girl frame',
         lambda p: blush(p, -1)),
        ('treat_blush_right', VB, 'rosy blush on her left cheek (right of the picture), girl frame',
         lambda p: blush(p, 1)),
        ('treat_face_mask', VB, 'green clay face mask, her eyes and mouth free, girl frame', face_mask),
        ('treat_cucumber', (-20, -20, 40, 40), 'a slice of cucumber for her eyes while the mask sets, centred',
         cucumber),
        ('treat_bubble_area', (0, 0, 276, 156), 'where the bath bubbles may come up, over her shoulders and the '
         'water: a plain rounded shape from 0,0, drawn at its size (made clear in play)',
         lambda p: [path(d_roundrect(0, 0, 276, 156, 40), fill=SKY[0])]),
    ]
    for pid, vb, purpose, fn in simple:
        p = Piece(pid, vb, purpose, FOLDER)
        p.add(fn(p))
        out.append(p)
    return out
