"""Shared drawing routines of the game's art: candy buttons, icons, sparkles,
bubble lettering. Every routine returns a list of SVG element strings."""

import math

from svgkit import (PINK, ROSE, LILAC, MINT, PEACH, SKY, SUN, GREY, PLUM, WHITE,
                    rect, circle, ellipse, path, polygon, line, g, f,
                    d_circle, d_roundrect, d_heart, d_star, d_round_star, d_sparkle)
import glyphs

LOOKS = ('normal', 'hover', 'pressed')


def lighten(hex_colour, amount):
    """Mixes a colour towards white by amount (0..1)."""
    h = hex_colour.lstrip('#')
    r, gg, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    mix = lambda c: int(round(c + (255 - c) * amount))
    return '#%02x%02x%02x' % (mix(r), mix(gg), mix(b))


def darken(hex_colour, amount):
    h = hex_colour.lstrip('#')
    r, gg, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    mix = lambda c: int(round(c * (1 - amount)))
    return '#%02x%02x%02x' % (mix(r), mix(gg), mix(b))


# ---------------------------------------------------------------- sparkles

def sparkle(p, cx, cy, r, colour=SUN, opacity=None):
    """Golden four-point twinkle with a white heart."""
    light, mid, dark = colour
    fill = p.rad([(0, WHITE), (0.45, light), (1, mid)])
    out = [path(d_sparkle(cx, cy, r, 0.27), fill=fill, stroke=dark, sw=max(1.2, r * 0.09))]
    out.append(path(d_sparkle(cx - r * 0.05, cy - r * 0.05, r * 0.42, 0.3), fill=WHITE, opacity=0.9))
    if opacity is not None:
        return [g(out, opacity=opacity)]
    return out


def twinkle(cx, cy, r, opacity=0.9):
    """Plain white twinkle, no outline: for gloss and background glitter."""
    return [path(d_sparkle(cx, cy, r, 0.16), fill=WHITE, opacity=opacity)]


def heart(p, cx, cy, s, colour=ROSE, sw=None, gloss=True):
    light, mid, dark = colour
    fill = p.lin([(0, light), (1, mid)])
    out = [path(d_heart(cx, cy, s), fill=fill, stroke=dark, sw=sw or max(1.5, s * 0.12))]
    if gloss:
        out.append(ellipse(cx - s * 0.45, cy - s * 0.38, s * 0.22, s * 0.13, fill=WHITE, opacity=0.75,
                           extra=f'transform="rotate(-35 {f(cx - s * 0.45)} {f(cy - s * 0.38)})"'))
    return out


def star(p, cx, cy, r, colour=SUN, sw=None):
    light, mid, dark = colour
    fill = p.rad([(0, WHITE), (0.35, light), (1, mid)], cx=0.4, cy=0.35, r=0.7)
    out = [path(d_round_star(cx, cy, r, r * 0.48), fill=fill, stroke=dark, sw=sw or max(1.5, r * 0.1))]
    out.append(ellipse(cx - r * 0.2, cy - r * 0.28, r * 0.18, r * 0.1, fill=WHITE, opacity=0.8))
    return out


def bubble(p, cx, cy, r, tint=SKY):
    light, mid, dark = tint
    fill = p.rad([(0, WHITE), (0.6, light), (1, mid)], cx=0.4, cy=0.35, r=0.75)
    return [
        circle(cx, cy, r, fill=fill, fo=0.85, stroke=dark, sw=max(1.2, r * 0.06), so=0.7),
        ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.28, r * 0.16, fill=WHITE, opacity=0.9,
                extra=f'transform="rotate(-30 {f(cx - r * 0.35)} {f(cy - r * 0.4)})"'),
        circle(cx + r * 0.42, cy + r * 0.35, r * 0.08, fill=WHITE, opacity=0.8),
    ]


def glow(cx, cy, r, colour=WHITE, rings=6, peak=0.5):
    """Soft halo made of stacked translucent discs (no blur filter needed)."""
    out = []
    for i in range(rings):
        rr = r * (1.0 - i / rings)
        out.append(circle(cx, cy, rr, fill=colour, fo=peak / rings))
    return out


# ---------------------------------------------------------------- candy surfaces

def candy_shape(p, d, palette, look, sw=4, shadow=5):
    """Shape d drawn as a glossy candy: drop shadow, gradient body, outline."""
    light, mid, dark = palette
    if look == 'hover':
        top, bottom = lighten(light, 0.5), lighten(mid, 0.25)
    elif look == 'pressed':
        top, bottom = mid, darken(mid, 0.12)
    else:
        top, bottom = light, mid
    out = []
    if shadow and look != 'pressed':
        out.append(g(path(d, fill=dark, opacity=0.28), transform=f'translate(0 {f(shadow)})'))
    elif shadow:
        out.append(g(path(d, fill=dark, opacity=0.28), transform=f'translate(0 {f(shadow * 0.3)})'))
    out.append(path(d, fill=p.lin([(0, top), (1, bottom)]), stroke=dark, sw=sw))
    return out


def look_transform(look, lift=3):
    if look == 'hover':
        return 'scale(1.07)'
    if look == 'pressed':
        return f'translate(0 {f(lift)}) scale(0.96)'
    return None


def round_button(p, r, palette, look, icon_items):
    """Round candy button of radius r with an icon in the middle."""
    light, mid, dark = palette
    items = candy_shape(p, d_circle(0, 0, r), palette, look, sw=max(3, r * 0.12), shadow=r * 0.14)
    items.append(path(f'M{f(-r * 0.62)} {f(-r * 0.28)} C{f(-r * 0.5)} {f(-r * 0.78)} {f(r * 0.5)} {f(-r * 0.78)} '
                      f'{f(r * 0.62)} {f(-r * 0.28)} C{f(r * 0.3)} {f(-r * 0.5)} {f(-r * 0.3)} {f(-r * 0.5)} '
                      f'{f(-r * 0.62)} {f(-r * 0.28)} Z', fill=WHITE, opacity=0.55 if look != 'pressed' else 0.3))
    items.extend(icon_items)
    if look == 'hover':
        items.extend(twinkle(r * 0.72, -r * 0.78, r * 0.28))
        items.extend(twinkle(-r * 0.86, r * 0.55, r * 0.16, 0.8))
    t = look_transform(look, r * 0.08)
    return [g(items, transform=t)] if t else items


def pill_button(p, w, h, palette, look, extra_items=()):
    light, mid, dark = palette
    r = h / 2
    items = candy_shape(p, d_roundrect(-w / 2, -h / 2, w, h, r), palette, look, sw=max(3, h * 0.07), shadow=h * 0.1)
    gw, gh = w - h * 0.6, h * 0.32
    items.append(path(d_roundrect(-gw / 2, -h / 2 + h * 0.1, gw, gh, gh / 2), fill=WHITE,
                      opacity=0.5 if look != 'pressed' else 0.25))
    items.extend(extra_items)
    if look == 'hover':
        items.extend(twinkle(w / 2 - h * 0.42, -h * 0.34, h * 0.16))
        items.extend(twinkle(-w / 2 + h * 0.2, h * 0.42, h * 0.12, 0.8))
    t = look_transform(look, h * 0.06)
    return [g(items, transform=t)] if t else items


# ---------------------------------------------------------------- icons (white, outlined)

def icon_style(dark, sw=3, fill=WHITE):
    return dict(fill=fill, stroke=dark, sw=sw)


def icon_play(s, dark, fill=WHITE):
    d = (f'M{f(-0.35 * s)} {f(-0.55 * s)} C{f(-0.35 * s)} {f(-0.7 * s)} {f(-0.22 * s)} {f(-0.76 * s)} {f(-0.1 * s)} {f(-0.68 * s)} '
         f'L{f(0.6 * s)} {f(-0.12 * s)} C{f(0.7 * s)} {f(-0.05 * s)} {f(0.7 * s)} {f(0.05 * s)} {f(0.6 * s)} {f(0.12 * s)} '
         f'L{f(-0.1 * s)} {f(0.68 * s)} C{f(-0.22 * s)} {f(0.76 * s)} {f(-0.35 * s)} {f(0.7 * s)} {f(-0.35 * s)} {f(0.55 * s)} Z')
    return [path(d, **icon_style(dark, s * 0.12, fill))]


def icon_star(s, dark):
    return [path(d_round_star(0, s * 0.05, s * 0.72, s * 0.34, soft=0.3), **icon_style(dark, s * 0.11))]


def icon_grid(s, dark):
    out = []
    q, c = s * 0.5, s * 0.31
    for x in (-1, 1):
        for y in (-1, 1):
            out.append(path(d_roundrect(x * c - q / 2, y * c - q / 2, q, q, q * 0.3),
                            **icon_style(dark, s * 0.09)))
    return out


def icon_note(s, dark):
    # two joined eighth notes
    d_beam = (f'M{f(-0.28 * s)} {f(-0.42 * s)} L{f(0.5 * s)} {f(-0.62 * s)} L{f(0.5 * s)} {f(-0.38 * s)} '
              f'L{f(-0.28 * s)} {f(-0.18 * s)} Z')
    out = [
        line(-0.26 * s, -0.35 * s, -0.26 * s, 0.42 * s, stroke=dark, sw=s * 0.26),
        line(0.48 * s, -0.55 * s, 0.48 * s, 0.26 * s, stroke=dark, sw=s * 0.26),
        path(d_beam, fill=dark, stroke=dark, sw=s * 0.14),
        ellipse(-0.44 * s, 0.46 * s, 0.24 * s, 0.19 * s, fill=dark, stroke=dark, sw=s * 0.14,
                extra=f'transform="rotate(-20 {f(-0.44 * s)} {f(0.46 * s)})"'),
        ellipse(0.3 * s, 0.3 * s, 0.24 * s, 0.19 * s, fill=dark, stroke=dark, sw=s * 0.14,
                extra=f'transform="rotate(-20 {f(0.3 * s)} {f(0.3 * s)})"'),
        # white on top of the dark rim
        line(-0.26 * s, -0.35 * s, -0.26 * s, 0.42 * s, stroke=WHITE, sw=s * 0.1),
        line(0.48 * s, -0.55 * s, 0.48 * s, 0.26 * s, stroke=WHITE, sw=s * 0.1),
        path(d_beam, fill=WHITE),
        ellipse(-0.44 * s, 0.46 * s, 0.24 * s, 0.19 * s, fill=WHITE,
                extra=f'transform="rotate(-20 {f(-0.44 * s)} {f(0.46 * s)})"'),
        ellipse(0.3 * s, 0.3 * s, 0.24 * s, 0.19 * s, fill=WHITE,
                extra=f'transform="rotate(-20 {f(0.3 * s)} {f(0.3 * s)})"'),
    ]
    return out


def icon_speaker(s, dark, waves=True):
    body = (f'M{f(-0.62 * s)} {f(-0.2 * s)} L{f(-0.34 * s)} {f(-0.2 * s)} L{f(0.02 * s)} {f(-0.52 * s)} '
            f'L{f(0.02 * s)} {f(0.52 * s)} L{f(-0.34 * s)} {f(0.2 * s)} L{f(-0.62 * s)} {f(0.2 * s)} Z')
    out = [path(body, **icon_style(dark, s * 0.12))]
    if waves:
        for rr, w in ((0.3, 0.1), (0.55, 0.1)):
            d = (f'M{f(0.16 * s + rr * s * 0.35)} {f(-rr * s * 0.8)} C{f(0.16 * s + rr * s)} {f(-rr * s * 0.4)} '
                 f'{f(0.16 * s + rr * s)} {f(rr * s * 0.4)} {f(0.16 * s + rr * s * 0.35)} {f(rr * s * 0.8)}')
            out.append(path(d, fill='none', stroke=dark, sw=s * (w + 0.12)))
            out.append(path(d, fill='none', stroke=WHITE, sw=s * w))
    return out


def icon_cross(s, dark, cx=0.0, cy=0.0):
    out = []
    for col, w in ((dark, 0.26), (WHITE, 0.13)):
        out.append(line(cx - 0.2 * s, cy - 0.2 * s, cx + 0.2 * s, cy + 0.2 * s, stroke=col, sw=w * s))
        out.append(line(cx + 0.2 * s, cy - 0.2 * s, cx - 0.2 * s, cy + 0.2 * s, stroke=col, sw=w * s))
    return out


def icon_slash(s, dark):
    out = []
    for col, w in ((dark, 0.26), (WHITE, 0.12)):
        out.append(line(-0.62 * s, 0.62 * s, 0.62 * s, -0.62 * s, stroke=col, sw=w * s))
    return out


def icon_arrow(s, dark, direction=1):
    k = direction
    d = (f'M{f(k * 0.62 * s)} 0 L{f(k * 0.02 * s)} {f(-0.58 * s)} L{f(k * 0.02 * s)} {f(-0.26 * s)} '
         f'L{f(-k * 0.6 * s)} {f(-0.26 * s)} L{f(-k * 0.6 * s)} {f(0.26 * s)} L{f(k * 0.02 * s)} {f(0.26 * s)} '
         f'L{f(k * 0.02 * s)} {f(0.58 * s)} Z')
    return [path(d, **icon_style(dark, s * 0.13))]


def icon_camera(s, dark):
    return [
        path(d_roundrect(-0.66 * s, -0.38 * s, 1.32 * s, 0.92 * s, 0.2 * s), **icon_style(dark, s * 0.1)),
        path(d_roundrect(-0.24 * s, -0.56 * s, 0.48 * s, 0.26 * s, 0.08 * s), **icon_style(dark, s * 0.1)),
        circle(0, 0.08 * s, 0.28 * s, fill=SKY[0], stroke=dark, sw=s * 0.1),
        circle(-0.08 * s, 0.0, 0.08 * s, fill=WHITE),
        circle(0.46 * s, -0.22 * s, 0.06 * s, fill=dark),
    ]


def icon_replay(s, dark):
    r = 0.42 * s
    a0, a1 = -30.0, 235.0  # clockwise on screen, the head at a1
    steps = 24
    ptsl = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        ptsl.append((r * math.cos(a), r * math.sin(a)))
    d = 'M' + ' L'.join(f'{f(x)} {f(y)}' for x, y in ptsl)
    ex, ey = ptsl[-1]
    a = math.radians(a1)
    tx, ty = -math.sin(a), math.cos(a)   # direction of travel
    nx, ny = math.cos(a), math.sin(a)    # outward normal
    hl, hw = 0.36 * s, 0.3 * s
    tip = (ex + tx * hl, ey + ty * hl)
    b1 = (ex + nx * hw - tx * 0.04 * s, ey + ny * hw - ty * 0.04 * s)
    b2 = (ex - nx * hw - tx * 0.04 * s, ey - ny * hw - ty * 0.04 * s)
    head = f'M{f(tip[0])} {f(tip[1])} L{f(b1[0])} {f(b1[1])} L{f(b2[0])} {f(b2[1])} Z'
    return [
        path(d, fill='none', stroke=dark, sw=s * 0.34),
        path(head, fill=WHITE, stroke=dark, sw=s * 0.12),
        path(d, fill='none', stroke=WHITE, sw=s * 0.17),
        path(head, fill=WHITE),
    ]


def icon_home(s, dark):
    d = (f'M0 {f(-0.62 * s)} L{f(0.62 * s)} {f(-0.04 * s)} L{f(0.42 * s)} {f(-0.04 * s)} L{f(0.42 * s)} {f(0.56 * s)} '
         f'L{f(-0.42 * s)} {f(0.56 * s)} L{f(-0.42 * s)} {f(-0.04 * s)} L{f(-0.62 * s)} {f(-0.04 * s)} Z')
    return [path(d, **icon_style(dark, s * 0.12)),
            path(d_heart(0, 0.2 * s, 0.16 * s), fill=ROSE[1])]


# ---------------------------------------------------------------- lettering

def lettering(p, text, size, colours, outline=PLUM, weight=0.2, tilt=0.0, bounce=0.0,
              cx=0.0, baseline=0.0, tracking=14, shine=True, shadow=True):
    """Bubble letters: each glyph is a thick rounded stroke, outlined, with a
    gloss line. Colours cycle over the letters. Returns (items, width)."""
    placed, width = glyphs.layout(text, size, tracking=tracking)
    x0 = cx - width / 2
    w_fill = size * weight
    w_out = w_fill + size * 0.12
    items_shadow, items = [], []
    for i, (ch, d, gx, gw) in enumerate(placed):
        light, mid, dark = colours[i % len(colours)]
        dy = baseline + (bounce * (1 if i % 2 else -1))
        ang = tilt * (1 if i % 2 else -1)
        tr = f'translate({f(x0)} {f(dy)}) rotate({f(ang)} {f(gx + gw / 2)} {f(-size / 2)})'
        if shadow:
            items_shadow.append(g(path(d, fill='none', stroke=outline, sw=w_out, opacity=0.35),
                                  transform=f'translate({f(x0 + size * 0.03)} {f(dy + size * 0.08)}) '
                                            f'rotate({f(ang)} {f(gx + gw / 2)} {f(-size / 2)})'))
        glyph = [
            path(d, fill='none', stroke=outline, sw=w_out),
            path(d, fill='none', stroke=mid, sw=w_fill),
            path(d, fill='none', stroke=light, sw=w_fill * 0.45, opacity=0.9),
        ]
        if shine:
            glyph.append(g(path(d, fill='none', stroke=WHITE, sw=w_fill * 0.16, opacity=0.9),
                           transform=f'translate({f(-w_fill * 0.18)} {f(-w_fill * 0.2)})'))
        items.append(g(glyph, transform=tr))
    return items_shadow + items, width


def flat_lettering(text, size, colour, weight=0.16, cx=0.0, baseline=0.0, tracking=12, outline=None):
    """Plain monoline letters of one colour, for small labels."""
    placed, width = glyphs.layout(text, size, tracking=tracking)
    x0 = cx - width / 2
    out = []
    for ch, d, gx, gw in placed:
        if outline:
            out.append(g(path(d, fill='none', stroke=outline, sw=size * weight + size * 0.1),
                         transform=f'translate({f(x0)} {f(baseline)})'))
    for ch, d, gx, gw in placed:
        out.append(g(path(d, fill='none', stroke=colour, sw=size * weight),
                     transform=f'translate({f(x0)} {f(baseline)})'))
    return out, width
