#!/usr/bin/env python3
"""Writes every SVG piece of the game's art into content/game/art/ (and the
shell's button art into content/shell/).

    python3 tools/content/make_art.py [repo_root]

The drawings live in the art_*.py modules beside this file; each piece is
written as its own file named after its id, whose root group carries the id.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import art_buttons      # noqa: E402
import art_fx           # noqa: E402
import art_screens      # noqa: E402
import art_level        # noqa: E402
import art_transitions  # noqa: E402
import art_character    # noqa: E402
import art_shell        # noqa: E402
import art_treatment    # noqa: E402
import art_makeup       # noqa: E402
import art_dressup      # noqa: E402

MODULES = [art_buttons, art_fx, art_screens, art_level, art_transitions, art_character, art_treatment, art_makeup, art_dressup]


INDEX_HEAD = """# Game art index

Every piece is its own SVG file under this folder, named after the piece id;
the file's root `<g>` carries the id. The files are written by
`tools/content/make_art.py` (drawings in `tools/content/art_*.py`): change the
drawing there and run it again rather than editing the SVG by hand.
`tools/content/check_art.py` checks the SVG subset, the ids and this list.

Conventions
- Design size 800 x 600. Backgrounds and full-screen pieces run from 0,0 to
  800,600 (origin top-left). Buttons, badges, sparkles and most props are
  centred on 0,0. The "frame" column is the viewBox: x, y, width, height.
- Buttons come in three looks with the suffixes `_normal`, `_hover`,
  `_pressed`, all in the same frame, so they can be the three frames of one
  button clip. Toggles (`button_music_*`, `button_sound_*`) have an on and an
  off state, each in three looks (`_on`, `_on_hover`, `_on_pressed`, `_off`,
  ...). Buttons carry no words except the large PLAY button: put labels on
  the blank pill buttons as text (DejaVu Sans Bold, white, about 24 px).
- The girl's layers share one frame (220 x 420, centred): stack them at the
  same position, bottom to top: `hair_back`, `body`, `dress`, `head`, `eyes`,
  `mouth`, `hair_front`, `hair_bow`. Her feet touch y = 196; her face centre
  is at 0,-122.
- Only this SVG subset is used: path (commands M L C Q Z), rect, circle,
  ellipse, line, polyline, polygon, g, transform, fill, stroke, stroke-width,
  stroke-linecap, stroke-linejoin, opacity, fill-opacity, stroke-opacity,
  linearGradient and radialGradient (default bounding-box units) with stop,
  viewBox. Gradients sit directly under the root element; their ids start
  with the piece id and a double underscore, so files can be merged.
- Colours: pink #ff8cbf, rose #ff5fa2, lilac #bb97f5, mint #7fe3bd, peach
  #ffb38c, sky #8fd2ff, sun #ffd84f, each with a light tint for highlights and
  a darker shade for its outline; plum #6d2a5c outlines the lettering.

How the pieces are meant to be used
- Loading bar: `loading_bar_frame` below, `loading_bar_fill` above it in the
  same place (same frame); the bar's mask slides over the fill from the left.
- Level choice: the active card is the choice's button; the locked card has
  no padlock of its own: the unlock animation shows `padlock_closed` at the
  card centre while locked, then `padlock_open`, then `unlock_burst` and
  `unlock_ring` scaled up and faded out. The separate `padlock_body` and
  `padlock_shackle_*` allow tweening the shackle on its own.
  `level_badge_N` sits at 0,-140 of its card. `body_silhouette` stands in the
  card's window, centred at 0,0, until a remembered body replaces it.
- Transitions (each covers the whole screen when in):
  1. curtains: `curtain_left` slides from x -420 to 0 and `curtain_right`
     from x 800 to 380 (start animation), and back (end animation);
     `curtain_valance` drops from y -120 to 0 with them.
  2. heart: `heart_wipe` centred at 400,300 grows from scale 0 to 4 (it
     covers the screen from scale 3.6 up), then shrinks back to 0.
  3. bubbles: `bubble_wave` moves from x 800 to -300 (covering), then on to
     x -1400.
- Title screen: `title_bg`, `title_logo` (about 560 x 260, centred) near the
  top, `title_girl` at the right, `button_play_*` as the big next button, the
  small round buttons for credits, more games and the toggles. The `fx_*`
  pieces are for tweened sparkles and hearts.
- Treatment (`treatment/`): `treat_girl_<state>` are the whole girl in the
  girl's frame, one piece per look of the story (dirty, messy, wet, shampoo,
  soapy, rinsed, tangled, combed, cut, dried, styled, glitter); the heap of
  foam `treat_foam` goes on top of her at 0,-170. `treat_tool_<tool>_<look>`
  are the tray buttons (92 x 92, centred) and `treat_cursor_<tool>` the same
  tools as the picture under the pointer. The hints (`treat_hint_*`) mark
  where to tap or stroke; `treat_zone_rect` is a 100 x 100 square scaled to
  the size of a zone. What the colouring steps paint or wipe is drawn in the
  girl's frame too (`treat_face_dirt`, `treat_face_mask`, `treat_blush_*`,
  `treat_cheek_glitter_*`), so it lies on her where she stands;
  `treat_bubble_area` is drawn at its size (the circle set-up reads it
  unscaled). `tools/content/make_treatment.py` places them all.
"""


def write_index(art_root, pieces):
    by_folder = {}
    for p in pieces:
        by_folder.setdefault(p.folder, []).append(p)
    lines = [INDEX_HEAD]
    for folder in sorted(by_folder):
        lines.append(f'\n## {folder}/\n')
        lines.append('| id | frame (x y w h) | purpose |')
        lines.append('|---|---|---|')
        for p in sorted(by_folder[folder], key=lambda q: q.pid):
            x, y, w, h = p.vb
            frame = ' '.join(str(int(v)) if float(v).is_integer() else str(v) for v in (x, y, w, h))
            lines.append(f'| `{p.pid}` | {frame} | {p.purpose} |')
    with open(os.path.join(art_root, 'INDEX.md'), 'w') as fh:
        fh.write('\n'.join(lines) + '\n')


def main():
    root = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', '..'))
    art_root = os.path.join(root, 'content', 'game', 'art')
    seen = set()
    count = 0
    written = []
    for mod in MODULES:
        for piece in mod.pieces():
            if piece.pid in seen:
                raise SystemExit(f'duplicate piece id: {piece.pid}')
            seen.add(piece.pid)
            piece.write(art_root)
            written.append(piece)
            count += 1
    write_index(art_root, written)
    shell_root = os.path.join(root, 'content', 'shell')
    os.makedirs(shell_root, exist_ok=True)
    for piece, name in art_shell.pieces():
        base = name[:-len('.svg')]
        if base in SHELL_MOVIES:
            # The shell's buttons load their art as small movies: a folder with the drawing.
            folder = os.path.join(shell_root, base)
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, 'art.svg'), 'w') as fh:
                fh.write(piece.svg())
            with open(os.path.join(folder, 'movie.json'), 'w') as fh:
                fh.write(shell_movie(base))
        else:
            with open(os.path.join(shell_root, name), 'w') as fh:
                fh.write(piece.svg())
        count += 1
    print(f'{count} SVG files written')


SHELL_MOVIES = ('PrivacyPolicy', 'MoreGames', 'RateUs')


def shell_movie(name):
    return ('// The ' + name + ' button of the host shell: one drawing, stretched by the shell.\n'
            '{\n'
            '  "version": 1,\n'
            '  "document": "' + name + '",\n'
            '  "symbols": {\n'
            '    "art": { "type": "shape", "art": "art.svg" },\n'
            '    "' + name + '": { "type": "clip", "layers": [ { "place": { "symbol": "art", "name": "art" } } ] }\n'
            '  }\n'
            '}\n')


if __name__ == '__main__':
    main()
