"""Small helpers for writing the game's SVG art by hand in Python.

Only the SVG subset that the game's importer reads is produced: path, rect,
circle, ellipse, line, polyline, polygon, g, transform, fill/stroke and their
opacities, linearGradient and radialGradient (with stop), viewBox. Gradients
sit directly under the root element (no defs), and paths use only the
absolute commands M, L, C, Q and Z, so no arc conversion is needed.
"""

import math
import os

# Palette: (light, mid, outline). Outlines are a darker shade of the fill.
PINK = ('#ffd6e7', '#ff8cbf', '#d2457f')
ROSE = ('#ffc2dc', '#ff5fa2', '#c22d6f')
LILAC = ('#ece0ff', '#bb97f5', '#7a52c7')
MINT = ('#d6fbea', '#7fe3bd', '#2f9c7a')
PEACH = ('#ffe7d4', '#ffb38c', '#db7446')
SKY = ('#dff3ff', '#8fd2ff', '#3a86c8')
SUN = ('#fff8c4', '#ffd84f', '#d3960f')
GREY = ('#f1eef3', '#cbc5d1', '#8f8898')
SKIN = ('#ffe9dc', '#ffd2b8', '#d98f72')
HAIR = ('#d99a63', '#a8623a', '#6e3b22')
PLUM = '#6d2a5c'
WHITE = '#ffffff'

K = 0.5523  # cubic Bezier handle length for a quarter circle


def f(v):
    """Compact number formatting."""
    if abs(v - round(v)) < 1e-6:
        return str(int(round(v)))
    return ('%.2f' % v).rstrip('0').rstrip('.')


def pts(seq):
    return ' '.join(f'{f(x)},{f(y)}' for x, y in seq)


def attrs(fill=None, stroke=None, sw=None, opacity=None, fo=None, so=None, cap=True, extra=''):
    a = []
    if fill is not None:
        a.append(f'fill="{fill}"')
    if fo is not None:
        a.append(f'fill-opacity="{f(fo)}"')
    if stroke is not None:
        a.append(f'stroke="{stroke}"')
        if sw is not None:
            a.append(f'stroke-width="{f(sw)}"')
        if cap:
            a.append('stroke-linecap="round" stroke-linejoin="round"')
        if so is not None:
            a.append(f'stroke-opacity="{f(so)}"')
    if opacity is not None:
        a.append(f'opacity="{f(opacity)}"')
    if extra:
        a.append(extra)
    return ' '.join(a)


# ---------------------------------------------------------------- shapes

def rect(x, y, w, h, rx=0, **kw):
    r = f' rx="{f(rx)}"' if rx else ''
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{r} {attrs(**kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" {attrs(**kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" {attrs(**kw)}/>'


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def polygon(points, **kw):
    return f'<polygon points="{pts(points)}" {attrs(**kw)}/>'


def polyline(points, **kw):
    kw.setdefault('fill', 'none')
    return f'<polyline points="{pts(points)}" {attrs(**kw)}/>'


def line(x1, y1, x2, y2, **kw):
    return f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" {attrs(**kw)}/>'


def g(items, transform=None, opacity=None, id=None):
    a = []
    if id:
        a.append(f'id="{id}"')
    if transform:
        a.append(f'transform="{transform}"')
    if opacity is not None:
        a.append(f'opacity="{f(opacity)}"')
    head = '<g' + (' ' + ' '.join(a) if a else '') + '>'
    if isinstance(items, str):
        items = [items]
    return head + '\n' + '\n'.join(items) + '\n</g>'


# ---------------------------------------------------------------- path data

def d_circle(cx, cy, r, ccw=False):
    return d_ellipse(cx, cy, r, r, ccw)


def d_ellipse(cx, cy, rx, ry, ccw=False):
    kx, ky = rx * K, ry * K
    if not ccw:
        return (f'M{f(cx + rx)} {f(cy)} C{f(cx + rx)} {f(cy + ky)} {f(cx + kx)} {f(cy + ry)} {f(cx)} {f(cy + ry)} '
                f'C{f(cx - kx)} {f(cy + ry)} {f(cx - rx)} {f(cy + ky)} {f(cx - rx)} {f(cy)} '
                f'C{f(cx - rx)} {f(cy - ky)} {f(cx - kx)} {f(cy - ry)} {f(cx)} {f(cy - ry)} '
                f'C{f(cx + kx)} {f(cy - ry)} {f(cx + rx)} {f(cy - ky)} {f(cx + rx)} {f(cy)} Z')
    return (f'M{f(cx + rx)} {f(cy)} C{f(cx + rx)} {f(cy - ky)} {f(cx + kx)} {f(cy - ry)} {f(cx)} {f(cy - ry)} '
            f'C{f(cx - kx)} {f(cy - ry)} {f(cx - rx)} {f(cy - ky)} {f(cx - rx)} {f(cy)} '
            f'C{f(cx - rx)} {f(cy + ky)} {f(cx - kx)} {f(cy + ry)} {f(cx)} {f(cy + ry)} '
            f'C{f(cx + kx)} {f(cy + ry)} {f(cx + rx)} {f(cy + ky)} {f(cx + rx)} {f(cy)} Z')


def d_roundrect(x, y, w, h, r, ccw=False):
    r = min(r, w / 2, h / 2)
    k = r * (1 - K)
    x2, y2 = x + w, y + h
    if not ccw:
        return (f'M{f(x + r)} {f(y)} L{f(x2 - r)} {f(y)} C{f(x2 - k)} {f(y)} {f(x2)} {f(y + k)} {f(x2)} {f(y + r)} '
                f'L{f(x2)} {f(y2 - r)} C{f(x2)} {f(y2 - k)} {f(x2 - k)} {f(y2)} {f(x2 - r)} {f(y2)} '
                f'L{f(x + r)} {f(y2)} C{f(x + k)} {f(y2)} {f(x)} {f(y2 - k)} {f(x)} {f(y2 - r)} '
                f'L{f(x)} {f(y + r)} C{f(x)} {f(y + k)} {f(x + k)} {f(y)} {f(x + r)} {f(y)} Z')
    return (f'M{f(x + r)} {f(y)} C{f(x + k)} {f(y)} {f(x)} {f(y + k)} {f(x)} {f(y + r)} '
            f'L{f(x)} {f(y2 - r)} C{f(x)} {f(y2 - k)} {f(x + k)} {f(y2)} {f(x + r)} {f(y2)} '
            f'L{f(x2 - r)} {f(y2)} C{f(x2 - k)} {f(y2)} {f(x2)} {f(y2 - k)} {f(x2)} {f(y2 - r)} '
            f'L{f(x2)} {f(y + r)} C{f(x2)} {f(y + k)} {f(x2 - k)} {f(y)} {f(x2 - r)} {f(y)} Z')


def d_heart(cx, cy, s, ccw=False):
    """Heart of width about 2s, centred on (cx, cy); the notch is above the centre."""
    def P(x, y):
        return f'{f(cx + x * s)} {f(cy + y * s)}'
    segs = [
        ('M', [(0, -0.45)]),
        ('C', [(0.18, -0.95), (1.02, -0.98), (1.0, -0.32)]),
        ('C', [(0.98, 0.18), (0.45, 0.52), (0, 0.92)]),
        ('C', [(-0.45, 0.52), (-0.98, 0.18), (-1.0, -0.32)]),
        ('C', [(-1.02, -0.98), (-0.18, -0.95), (0, -0.45)]),
    ]
    if ccw:
        # same outline walked the other way, so it cuts a hole under nonzero filling
        segs = [
            ('M', [(0, -0.45)]),
            ('C', [(-0.18, -0.95), (-1.02, -0.98), (-1.0, -0.32)]),
            ('C', [(-0.98, 0.18), (-0.45, 0.52), (0, 0.92)]),
            ('C', [(0.45, 0.52), (0.98, 0.18), (1.0, -0.32)]),
            ('C', [(1.02, -0.98), (0.18, -0.95), (0, -0.45)]),
        ]
    out = []
    for cmd, ps in segs:
        out.append(cmd + ' '.join(P(x, y) for x, y in ps))
    return ' '.join(out) + ' Z'


def d_star(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return 'M' + ' L'.join(f'{f(x)} {f(y)}' for x, y in out) + ' Z'


def d_round_star(cx, cy, r_out, r_in, n=5, rot=-90, soft=0.35):
    """Star with rounded points: each point and valley becomes a smooth curve."""
    verts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        verts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    m = len(verts)
    mids = [((verts[i][0] + verts[(i + 1) % m][0]) / 2, (verts[i][1] + verts[(i + 1) % m][1]) / 2) for i in range(m)]
    d = f'M{f(mids[-1][0])} {f(mids[-1][1])}'
    for i in range(m):
        vx, vy = verts[i]
        ax, ay = mids[i - 1]
        bx, by = mids[i]
        c1 = (ax + (vx - ax) * (1 - soft), ay + (vy - ay) * (1 - soft))
        c2 = (bx + (vx - bx) * (1 - soft), by + (vy - by) * (1 - soft))
        d += f' C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(bx)} {f(by)}'
    return d + ' Z'


def d_sparkle(cx, cy, r, waist=0.18):
    """Four-pointed twinkle with concave sides."""
    w = r * waist
    return (f'M{f(cx)} {f(cy - r)} C{f(cx + w)} {f(cy - w)} {f(cx + w)} {f(cy - w)} {f(cx + r)} {f(cy)} '
            f'C{f(cx + w)} {f(cy + w)} {f(cx + w)} {f(cy + w)} {f(cx)} {f(cy + r)} '
            f'C{f(cx - w)} {f(cy + w)} {f(cx - w)} {f(cy + w)} {f(cx - r)} {f(cy)} '
            f'C{f(cx - w)} {f(cy - w)} {f(cx - w)} {f(cy - w)} {f(cx)} {f(cy - r)} Z')


def d_blob(points, closed=True, tension=0.5):
    """Smooth closed curve through the points (Catmull-Rom turned into cubics)."""
    n = len(points)
    d = f'M{f(points[0][0])} {f(points[0][1])}'
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = points[(i - 1) % n] if (closed or i > 0) else points[i]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if (closed or i + 2 < n) else p2
        t = tension / 3.0 * 2.0
        c1 = (p1[0] + (p2[0] - p0[0]) * t / 2, p1[1] + (p2[1] - p0[1]) * t / 2)
        c2 = (p2[0] - (p3[0] - p1[0]) * t / 2, p2[1] - (p3[1] - p1[1]) * t / 2)
        d += f' C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}'
    return d + (' Z' if closed else '')


# ---------------------------------------------------------------- a piece

class Piece:
    """One named piece of art: written as its own file whose root group has the
    piece id. Gradient ids are prefixed with the piece id so that pieces can be
    merged into one document without clashes."""

    def __init__(self, pid, viewbox, purpose, folder):
        self.pid = pid
        self.vb = viewbox
        self.purpose = purpose
        self.folder = folder
        self.grads = []
        self.items = []
        self._n = 0

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        self._n += 1
        gid = f'{self.pid}__g{self._n}'
        s = ''.join(f'<stop offset="{f(o)}" stop-color="{c}"/>' for o, c in stops)
        self.grads.append(f'<linearGradient id="{gid}" x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}">{s}</linearGradient>')
        return f'url(#{gid})'

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        self._n += 1
        gid = f'{self.pid}__g{self._n}'
        s = ''.join(f'<stop offset="{f(o)}" stop-color="{c}"/>' for o, c in stops)
        fxy = ''
        if fx is not None:
            fxy = f' fx="{f(fx)}" fy="{f(fy)}"'
        self.grads.append(f'<radialGradient id="{gid}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{fxy}>{s}</radialGradient>')
        return f'url(#{gid})'

    def add(self, *items):
        for it in items:
            if isinstance(it, (list, tuple)):
                self.items.extend(it)
            else:
                self.items.append(it)

    def svg(self):
        x, y, w, h = self.vb
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{f(w)}" height="{f(h)}" '
                f'viewBox="{f(x)} {f(y)} {f(w)} {f(h)}">')
        body = [head]
        body.extend(self.grads)
        body.append(g(self.items, id=self.pid))
        body.append('</svg>')
        return '\n'.join(body) + '\n'

    def write(self, root):
        d = os.path.join(root, self.folder)
        os.makedirs(d, exist_ok=True)
        p = os.path.join(d, self.pid + '.svg')
        with open(p, 'w') as fh:
            fh.write(self.svg())
        return p
