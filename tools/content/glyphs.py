"""A hand-drawn monoline alphabet for the game's lettering.

Each glyph is the centre line of a rounded stroke: drawn with a thick round
pen it gives bubbly letters. Units: baseline at y = 0, x-height 50, capitals
and digits 72 high, ascenders 78; x runs from 0 to the glyph's width.
"""

import re

from svgkit import f

GLYPHS = {
    # lower case
    'a': (48, 'M48 -25 C48 -39 37 -50 24 -50 C11 -50 0 -39 0 -25 C0 -11 11 0 24 0 C37 0 48 -11 48 -25 '
              'M48 -50 L48 0'),
    'c': (44, 'M44 -40 C39 -47 32 -50 24 -50 C11 -50 0 -39 0 -25 C0 -11 11 0 24 0 C32 0 39 -3 44 -10'),
    'e': (48, 'M2 -24 L48 -24 C48 -39 37 -50 24 -50 C11 -50 0 -39 0 -25 C0 -11 11 0 24 0 C33 0 40 -3 45 -9'),
    'h': (42, 'M0 -78 L0 0 M0 -28 C0 -42 9 -50 21 -50 C34 -50 42 -42 42 -28 L42 0'),
    'i': (0, 'M0 -50 L0 0 M0 -71 L0 -70'),
    'k': (40, 'M0 -78 L0 0 M36 -50 L3 -22 M14 -31 L40 0'),
    'l': (8, 'M0 -78 L0 -12 C0 -4 3 0 8 0'),
    'n': (42, 'M0 -50 L0 0 M0 -28 C0 -42 9 -50 21 -50 C34 -50 42 -42 42 -28 L42 0'),
    'o': (50, 'M50 -25 C50 -39 39 -50 25 -50 C11 -50 0 -39 0 -25 C0 -11 11 0 25 0 C39 0 50 -11 50 -25'),
    'r': (32, 'M0 -50 L0 0 M0 -24 C0 -40 11 -50 24 -50 C28 -50 31 -49 33 -47'),
    't': (32, 'M11 -70 L11 -13 C11 -4 16 0 24 0 C28 0 31 -1 33 -3 M0 -47 L28 -47'),
    'v': (44, 'M0 -50 L22 0 L44 -50'),
    'y': (44, 'M0 -50 L22 0 M44 -50 L19 8 C15 18 10 22 1 22'),
    # capitals
    'A': (52, 'M0 0 L26 -72 L52 0 M10 -24 L42 -24'),
    'L': (38, 'M0 -72 L0 0 L38 0'),
    'M': (62, 'M0 0 L0 -72 L31 -26 L62 -72 L62 0'),
    'P': (44, 'M0 0 L0 -72 L20 -72 C36 -72 44 -63 44 -52 C44 -41 36 -32 20 -32 L0 -32'),
    'Y': (50, 'M0 -72 L25 -38 L50 -72 M25 -38 L25 0'),
    'Z': (48, 'M2 -72 L48 -72 L0 0 L48 0'),
    # digits
    '1': (26, 'M2 -56 L22 -72 L22 0'),
    '2': (46, 'M2 -54 C3 -65 12 -72 23 -72 C36 -72 45 -64 45 -52 C45 -40 37 -33 25 -24 L1 0 L46 0'),
    '3': (46, 'M3 -61 C8 -68 15 -72 24 -72 C36 -72 44 -65 44 -55 C44 -45 36 -38 22 -38 '
              'C38 -38 47 -30 47 -19 C47 -7 37 0 24 0 C14 0 7 -4 2 -11'),
}

_NUM = re.compile(r'-?\d+(?:\.\d+)?')


def transform_d(d, s, dx, dy):
    """Scales and moves path data made only of absolute M, L, C commands."""
    tokens = re.findall(r'[MLCQZ]|-?\d+(?:\.\d+)?', d)
    out = []
    coord = 0
    for t in tokens:
        if t in 'MLCQZ':
            out.append(t)
            coord = 0
        else:
            v = float(t)
            v = v * s + (dx if coord % 2 == 0 else dy)
            coord += 1
            out.append(f(v))
    # join: command letters glued to their first number
    res = []
    for t in out:
        if t in 'MLCQZ':
            res.append(' ' + t)
        else:
            if res and res[-1][-1] in 'MLCQZ':
                res[-1] += t
            else:
                res.append(' ' + t)
    return ''.join(res).strip()


def layout(text, size, tracking=14, space=26):
    """Places the glyphs of text at scale size/72 (cap height = size).
    Returns (list of (char, d, x0, width)), total width), x from 0, baseline 0."""
    s = size / 72.0
    x = 0.0
    placed = []
    for ch in text:
        if ch == ' ':
            x += space * s
            continue
        w, d = GLYPHS[ch]
        placed.append((ch, transform_d(d, s, x, 0), x, w * s))
        x += (w + tracking) * s
    total = x - tracking * s
    return placed, total
