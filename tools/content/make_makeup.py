#!/usr/bin/env python3
"""Writes the make-up screen of the game movie (navigator frame 5): the make-over body with its
31 looks, the button panel with one frame per category, the category buttons and the back
button.

    python3 tools/content/make_makeup.py [repo_root]

The symbols go into content/game/screens/makeup.json, which movie.json includes; the file is
written anew each time. The naming follows docs/dressup.md: looks are Item clips
"item_<id>_1_1" on the body (ids 1 to 30 and 32), buttons "item_<position>_1" on the panel,
category buttons "cat_<frame>" on the screen, the back button "subclickbut".
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import art_makeup  # noqa: E402

ART = 'art/makeup/'
LOOKS = ('normal', 'hover', 'pressed')
# The girl's frame is centred on 0,0 (220 x 420): these art pieces keep that origin.
GIRL_ORIGIN = [110, 210]
GIRL_X, GIRL_Y, GIRL_SCALE = 250, 440, 1.6
PANEL_X, PANEL_Y = 585, 330
# Panel frame of each category (frame 1 is the panel while the category buttons are shown).
CATEGORY_FRAMES = {'lips': 2, 'lashes': 3, 'eyes': 4, 'shadow': 5, 'blush': 6}
# Item ids in the order of the positions: lipsticks 1-6, mascaras 7-12, eye colours 13-18,
# eyeliner and eyeshadow 19-24, blushes 25-30, and the bare lips as item 32 (position 31).
PIECES_BY_ID = {}
for n, (pid, _, _) in enumerate(art_makeup.looks(), 1):
    PIECES_BY_ID[n] = pid
PIECES_BY_ID[32] = 'makeup_lips_bare'
# Drawing order on the face, bottom to top.
DRAW_ORDER = list(range(13, 19)) + list(range(19, 25)) + list(range(7, 13)) + list(range(25, 31)) + [32] + \
    list(range(1, 7))

HEAD = ('// The make-up screen (navigator frame 5): the make-over body and its looks, the button panel,\n'
        '// the category and back buttons. Written by tools/content/make_makeup.py: edit it there and\n'
        '// run it again.\n')


def place(symbol, name, x=0, y=0, **kw):
    p = {'symbol': symbol, 'name': name}
    if x:
        p['x'] = x
    if y:
        p['y'] = y
    p.update(kw)
    return p


def build():
    s = {}
    # The looks: each an Item clip holding its drawing.
    for iid, pid in PIECES_BY_ID.items():
        s[f'Mk_{pid}_art'] = {'type': 'shape', 'art': ART + pid + '.svg', 'origin': GIRL_ORIGIN}
        s[f'Mk_{pid}'] = {'type': 'clip', 'class': 'game_engine.items::Item',
                          'layers': [{'place': place(f'Mk_{pid}_art', 'art')}]}
    s['Mk_girl_art'] = {'type': 'shape', 'art': 'art/treatment/treat_girl_styled.svg', 'origin': GIRL_ORIGIN}
    items = [place(f'Mk_{PIECES_BY_ID[i]}', f'item_{i}_1_1') for i in DRAW_ORDER]
    s['MakeoverBody'] = {'type': 'clip', 'class': 'fclass.MakeoverDressUpDoll::MakeoverBody',
                         'layers': [{'name': 'girl', 'place': place('Mk_girl_art', 'girl')},
                                    {'name': 'looks', 'place': items}]}

    # Item buttons: round swatches, three looks each.
    buttons_by_frame = {}
    position = 0
    for cat, i, _, _ in art_makeup.swatch_icons():
        position += 1
        sym = f'Mk_swatch_{cat}_{i}'
        for look in LOOKS:
            s[f'{sym}_{look}'] = {'type': 'shape', 'art': f'{ART}makeup_swatch_{cat}_{i}_{look}.svg', 'origin': [40, 40]}
        s[sym] = {'type': 'clip', 'class': 'game_engine.buttons::MovieButton', 'frames': 3,
                  'layers': [{'name': 'art', 'keyframes': [
                      {'frame': k + 1, 'place': place(f'{sym}_{look}', 'art')} for k, look in enumerate(LOOKS)]}]}
        k = i - 1
        buttons_by_frame.setdefault(CATEGORY_FRAMES[cat], []).append(
            place(sym, f'item_{position}_1', -90 + 90 * (k % 3), -45 + 90 * (k // 3)))
    s['Mk_tray'] = {'type': 'shape', 'art': 'art/ui/panel_box.svg', 'origin': [170, 130]}
    s['MakeupPanel'] = {'type': 'clip', 'class': 'game_engine.entity::Entity', 'frames': 6,
                        'layers': [{'name': 'tray', 'place': place('Mk_tray', 'tray')},
                                   {'name': 'buttons', 'keyframes': [{'frame': 1}] + [
                                       {'frame': fr, 'place': buttons_by_frame[fr]} for fr in sorted(buttons_by_frame)]}]}

    # Category buttons.
    cats = []
    spots = [(-95, -50), (0, -50), (95, -50), (-48, 50), (48, 50)]
    for (cat, frame), (dx, dy) in zip(CATEGORY_FRAMES.items(), spots):
        sym = f'Mk_cat_{cat}'
        for look in LOOKS:
            s[f'{sym}_{look}'] = {'type': 'shape', 'art': f'{ART}makeup_cat_{cat}_{look}.svg', 'origin': [48, 48]}
        s[sym] = {'type': 'clip', 'class': 'game_engine.buttons::MovieButton', 'frames': 3,
                  'layers': [{'name': 'art', 'keyframes': [
                      {'frame': k + 1, 'place': place(f'{sym}_{look}', 'art')} for k, look in enumerate(LOOKS)]}]}
        cats.append(place(sym, f'cat_{frame}', PANEL_X + dx, PANEL_Y + dy))

    s['MakeupScreen'] = {'type': 'clip', 'class': 'fclass.MakeoverDressUpDoll::NewDressUp', 'layers': [
        {'name': 'bg', 'place': place('TitleBg', 'bg')},
        {'name': 'twinkles', 'place': [place('Twinkles', 'tw_left', 120, 200),
                                       place('Twinkles', 'tw_right', 470, 160, scale=0.8)]},
        {'name': 'girl', 'place': place('MakeoverBody', 'char', GIRL_X, GIRL_Y, scale=GIRL_SCALE)},
        {'name': 'caption', 'place': [
            place('CaptionPink', 'caption', 400, 70),
            place('TxtMakeup', 'caption_text', 250, 50,
                  filters=[{'type': 'glow', 'color': '#b3216a', 'blur': 4, 'strength': 6, 'alpha': 0.9}])]},
        {'name': 'panel', 'place': place('MakeupPanel', 'item_btns', PANEL_X, PANEL_Y)},
        {'name': 'categories', 'place': cats},
        {'name': 'back', 'place': place('BackButton', 'subclickbut', PANEL_X, PANEL_Y + 160)},
        {'name': 'switches', 'place': [place('MusicToggle', 'Music', 668, 52), place('SoundToggle', 'Music2', 752, 52)]},
        {'name': 'next', 'place': place('NextButton', 'next_button', 712, 515, scale=1.25)},
    ]}
    return s


def render(symbols):
    lines = [HEAD + '{', '  "symbols": {']
    items = list(symbols.items())
    for i, (name, sym) in enumerate(items):
        comma = ',' if i + 1 < len(items) else ''
        lines.append(f'    {json.dumps(name)}: {json.dumps(sym, separators=(", ", ": "))}{comma}')
    lines += ['  }', '}']
    return '\n'.join(lines) + '\n'


def main():
    root = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', '..'))
    path = os.path.join(root, 'content', 'game', 'screens', 'makeup.json')
    symbols = build()
    with open(path, 'w') as fh:
        fh.write(render(symbols))
    print(f'{len(symbols)} make-up symbols written into {os.path.relpath(path, root)}')


if __name__ == '__main__':
    main()
