"""Small animated bits: sparkles, hearts, stars, bubbles and glows, centred on 0,0."""

from svgkit import Piece, PINK, ROSE, LILAC, MINT, PEACH, SKY, SUN, WHITE, path, circle, d_sparkle
import art_common as ac

FOLDER = 'fx'


def pieces():
    out = []

    p = Piece('fx_sparkle', (-24, -24, 48, 48), 'golden four-point sparkle, 44 px', FOLDER)
    p.add(ac.sparkle(p, 0, 0, 21))
    out.append(p)

    p = Piece('fx_sparkle_small', (-12, -12, 24, 24), 'small golden sparkle, 20 px', FOLDER)
    p.add(ac.sparkle(p, 0, 0, 10))
    out.append(p)

    p = Piece('fx_twinkle', (-16, -16, 32, 32), 'soft white twinkle without outline, for glitter on any colour', FOLDER)
    p.add(ac.glow(0, 0, 9, WHITE, rings=4, peak=0.6))
    p.add(ac.twinkle(0, 0, 15, 0.95))
    out.append(p)

    p = Piece('fx_sparkle_burst', (-40, -40, 80, 80), 'cluster of three sparkles, for a "done" moment', FOLDER)
    p.add(ac.glow(0, 0, 30, WHITE, rings=5, peak=0.5))
    p.add(ac.sparkle(p, -6, 2, 20))
    p.add(ac.sparkle(p, 20, -18, 11, PINK))
    p.add(ac.sparkle(p, 18, 22, 8, LILAC))
    out.append(p)

    for pid, pal, purpose in (('fx_heart', ROSE, 'pink heart'), ('fx_heart_lilac', LILAC, 'lilac heart'),
                              ('fx_heart_peach', PEACH, 'peach heart')):
        p = Piece(pid, (-24, -22, 48, 44), f'{purpose}, 40 px wide', FOLDER)
        p.add(ac.heart(p, 0, 0, 20, pal))
        out.append(p)

    p = Piece('fx_heart_small', (-12, -11, 24, 22), 'small pink heart, 20 px wide', FOLDER)
    p.add(ac.heart(p, 0, 0, 10, ROSE))
    out.append(p)

    p = Piece('fx_star', (-24, -24, 48, 48), 'round golden star, 44 px', FOLDER)
    p.add(ac.star(p, 0, 1, 21))
    out.append(p)

    p = Piece('fx_star_pink', (-24, -24, 48, 48), 'round pink star, 44 px', FOLDER)
    p.add(ac.star(p, 0, 1, 21, PINK))
    out.append(p)

    for pid, pal in (('fx_bubble', SKY), ('fx_bubble_pink', PINK), ('fx_bubble_mint', MINT)):
        p = Piece(pid, (-24, -24, 48, 48), 'soap bubble, 44 px', FOLDER)
        p.add(ac.bubble(p, 0, 0, 21, pal))
        out.append(p)

    p = Piece('fx_glow', (-50, -50, 100, 100), 'soft white glow disc, 100 px, to put behind something', FOLDER)
    p.add(ac.glow(0, 0, 50, WHITE, rings=14, peak=0.7))
    out.append(p)

    p = Piece('fx_glow_pink', (-50, -50, 100, 100), 'soft pink glow disc, 100 px', FOLDER)
    p.add(ac.glow(0, 0, 50, PINK[1], rings=14, peak=0.6))
    out.append(p)
    return out
