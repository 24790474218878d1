"""Art of the host shell's own buttons. The shell stretches each file to the
button's size, so every viewBox starts at 0,0 and has exactly that size."""

from svgkit import (Piece, PINK, ROSE, LILAC, MINT, PEACH, SKY, SUN, PLUM, WHITE,
                    rect, circle, ellipse, path, polygon, line, g, f,
                    d_roundrect, d_heart, d_round_star, d_star)
import art_common as ac


def privacy_policy():
    p = Piece('shell_privacy_policy', (0, 0, 153, 30), 'privacy policy button, 153 x 30', 'shell')
    light, mid, dark = LILAC
    p.add(path(d_roundrect(1.5, 1.5, 150, 27, 13.5), fill=p.lin([(0, '#d9c6ff'), (1, mid)]), stroke=dark, sw=2.5))
    p.add(path(d_roundrect(8, 4, 137, 7, 3.5), fill=WHITE, opacity=0.45))
    # shield with a heart
    shield = 'M17 6 L25 9 L25 15 C25 20 21.5 23 17 25 C12.5 23 9 20 9 15 L9 9 Z'
    p.add(path(shield, fill=WHITE, stroke=dark, sw=1.8))
    p.add(path(d_heart(17, 15, 4.2), fill=ROSE[1]))
    letters, width = ac.flat_lettering('Privacy Policy', 12.5, WHITE, weight=0.19, cx=88, baseline=19.5, tracking=11,
                                       outline=ac.darken(dark, 0.2))
    p.add(letters)
    return p, 'PrivacyPolicy.svg'


def more_games():
    p = Piece('shell_more_games', (0, 0, 85, 85), 'more games button, 85 x 85', 'shell')
    light, mid, dark = SKY
    p.add(g(path(d_roundrect(4, 4, 77, 77, 20), fill=dark, opacity=0.3), transform='translate(0 2.5)'))
    p.add(path(d_roundrect(4, 4, 77, 77, 20), fill=p.lin([(0, '#e6f6ff'), (1, mid)]), stroke=dark, sw=3.5))
    p.add(path(d_roundrect(12, 9, 61, 12, 6), fill=WHITE, opacity=0.5))
    tiles = [(ROSE, 'heart'), (SUN, 'star'), (MINT, 'circle'), (LILAC, 'diamond')]
    for i, (pal, kind) in enumerate(tiles):
        x = 16 + (i % 2) * 28
        y = 18 + (i // 2) * 28
        tl, tm, td = pal
        p.add(path(d_roundrect(x, y, 24, 24, 7), fill=p.lin([(0, tl), (1, tm)]), stroke=td, sw=2.2))
        cx, cy = x + 12, y + 12.5
        if kind == 'heart':
            p.add(path(d_heart(cx, cy, 6.5), fill=WHITE))
        elif kind == 'star':
            p.add(path(d_round_star(cx, cy + 0.5, 7.5, 3.6, soft=0.3), fill=WHITE))
        elif kind == 'circle':
            p.add(circle(cx, cy, 5.8, fill=WHITE))
        else:
            p.add(polygon([(cx, cy - 7), (cx + 6, cy), (cx, cy + 7), (cx - 6, cy)], fill=WHITE))
    # plus badge
    p.add(circle(69, 16, 11, fill=ROSE[1], stroke=ROSE[2], sw=2.5))
    p.add(line(69, 10.5, 69, 21.5, stroke=WHITE, sw=3.2))
    p.add(line(63.5, 16, 74.5, 16, stroke=WHITE, sw=3.2))
    return p, 'MoreGames.svg'


def rate_us():
    p = Piece('shell_rate_us', (0, 0, 100, 66), 'rate us button, 100 x 66: five stars and a heart', 'shell')
    light, mid, dark = ROSE
    p.add(g(path(d_roundrect(3, 3, 94, 58, 18), fill=dark, opacity=0.3), transform='translate(0 2.5)'))
    p.add(path(d_roundrect(3, 3, 94, 58, 18), fill=p.lin([(0, '#ffe0ee'), (1, mid)]), stroke=dark, sw=3))
    p.add(path(d_roundrect(12, 7, 76, 9, 4.5), fill=WHITE, opacity=0.5))
    for i in range(5):
        x = 18 + i * 16
        y = 27 - (4 if i in (1, 3) else 6 if i == 2 else 0)
        p.add(path(d_round_star(x, y, 8.5, 4.1, soft=0.3), fill=p.lin([(0, '#fff6b0'), (1, SUN[1])]),
                   stroke=SUN[2], sw=1.8))
    p.add(path(d_heart(50, 47, 8), fill=WHITE, stroke=dark, sw=2))
    p.add(ac.twinkle(86, 47, 5))
    p.add(ac.twinkle(14, 47, 4))
    return p, 'RateUs.svg'


def speaker(sound_on):
    name = 'unmute' if sound_on else 'mute'
    p = Piece(f'shell_{name}', (0, 0, 50, 50),
              f'{"sound on" if sound_on else "sound off"} image of the shell mute button, 50 x 50', 'shell')
    pal = PEACH if sound_on else (ac.lighten(PEACH[0], 0.4), ac.lighten(PEACH[1], 0.5), ac.lighten(PEACH[2], 0.2))
    if sound_on:
        icon = ac.icon_speaker(17, pal[2], True)
    else:
        icon = ac.icon_speaker(16, pal[2], False) + ac.icon_cross(21, pal[2], cx=7)
    p.add(g(ac.round_button(p, 21, pal, 'normal', icon), transform='translate(25 24)'))
    return p, f'{name}.svg'


def pieces():
    return [privacy_policy(), more_games(), rate_us(), speaker(True), speaker(False)]
