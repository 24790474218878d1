"""Buttons: every button in three looks (normal, hover, pressed), centred on 0,0."""

from svgkit import Piece, PINK, ROSE, LILAC, MINT, PEACH, SKY, SUN, PLUM, WHITE, g, path, circle, f
import art_common as ac

FOLDER = 'buttons'


def _round(pid, palette, icon, purpose, r=30, box=40):
    out = []
    for look in ac.LOOKS:
        p = Piece(f'{pid}_{look}', (-box, -box, 2 * box, 2 * box), f'{purpose} ({look})', FOLDER)
        p.add(ac.round_button(p, r, palette, look, icon(r * 0.8, palette[2])))
        out.append(p)
    return out


def _toggle(pid, palette, icon_on, icon_off, purpose, r=30, box=40):
    """Toggles: an "on" and an "off" state, each in three looks."""
    out = []
    for state, icon in (('on', icon_on), ('off', icon_off)):
        for look in ac.LOOKS:
            suffix = f'{state}' if look == 'normal' else f'{state}_{look}'
            p = Piece(f'{pid}_{suffix}', (-box, -box, 2 * box, 2 * box), f'{purpose}, {state} ({look})', FOLDER)
            pal = palette if state == 'on' else ac_grey(palette)
            p.add(ac.round_button(p, r, pal, look, icon(r * 0.8, pal[2])))
            out.append(p)
    return out


def ac_grey(palette):
    # an "off" toggle keeps its hue but loses most of its colour
    light, mid, dark = palette
    return (ac.lighten(light, 0.4), ac.lighten(mid, 0.55), ac.lighten(dark, 0.25))


def _music_off(s, dark):
    return ac.icon_note(s, dark) + ac.icon_slash(s, dark)


def _sound_off(s, dark):
    return ac.icon_speaker(s * 0.95, dark, waves=False) + ac.icon_cross(s * 1.3, dark, cx=s * 0.42)


def _play_large():
    out = []
    w, h = 210, 84
    for look in ac.LOOKS:
        p = Piece(f'button_play_{look}', (-122, -56, 244, 112),
                  f'large PLAY button of the title screen ({look})', FOLDER)
        inner = []
        # a round badge with the triangle at the left end
        light, mid, dark = ROSE
        inner.append(circle(-w / 2 + h / 2, 0, h * 0.34, fill=WHITE, stroke=dark, sw=4))
        inner.append(g(ac.icon_play(h * 0.3, dark, fill=mid), transform=f'translate({f(-w / 2 + h / 2 + 3)} 0)'))
        letters, _ = ac.lettering(p, 'PLAY', 36, [(WHITE, WHITE, WHITE)], outline=dark, weight=0.2,
                                  cx=28, baseline=18, tracking=12, shine=False, shadow=False)
        inner.extend(letters)
        p.add(ac.pill_button(p, w, h, ROSE, look, inner))
        out.append(p)
    return out


def _pill(pid, palette, purpose, w=170, h=58):
    out = []
    for look in ac.LOOKS:
        p = Piece(f'{pid}_{look}', (-w / 2 - 12, -h / 2 - 12, w + 24, h + 24), f'{purpose} ({look})', FOLDER)
        p.add(ac.pill_button(p, w, h, palette, look))
        out.append(p)
    return out


def pieces():
    out = []
    out += _play_large()
    out += _round('button_credits', LILAC, ac.icon_star, 'credits button (star)')
    out += _round('button_more_games', SKY, ac.icon_grid, 'more games button (four tiles)')
    out += _round('button_back', PINK, lambda s, d: ac.icon_arrow(s, d, -1), 'back button (arrow left)')
    out += _round('button_next', PINK, lambda s, d: ac.icon_arrow(s, d, 1), 'next button (arrow right)')
    out += _round('button_save', SKY, ac.icon_camera, 'save picture button (camera)')
    out += _round('button_replay', MINT, ac.icon_replay, 'replay button (round arrow)')
    out += _round('button_home', PEACH, ac.icon_home, 'home / title button (house)')
    out += _round('button_small_play', ROSE, ac.icon_play, 'round play button')
    out += _toggle('button_music', MINT, ac.icon_note, _music_off, 'music toggle')
    out += _toggle('button_sound', PEACH, lambda s, d: ac.icon_speaker(s, d, True), _sound_off, 'sound toggle')
    out += _pill('button_blank', PINK, 'blank pill button for a text label, 170 x 58')
    out += _pill('button_blank_lilac', LILAC, 'blank lilac pill button for a text label, 170 x 58')
    out += _pill('button_blank_mint', MINT, 'blank mint pill button for a text label, 170 x 58')
    return out
