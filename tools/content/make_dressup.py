#!/usr/bin/env python3
"""Writes the dress-up screen of the game movie (navigator frame 6): the dress-up body with its
41 looks and three masks, the made-up face through the placeholder, the item panel with one
frame per category button, the doors and the sparkle hint.

    python3 tools/content/make_dressup.py [repo_root]

The symbols go into content/game/screens/dressup.json, which movie.json includes; the file is
written anew each time. The naming follows docs/dressup.md: looks are Item clips
"item_<id>_1_<element>" on the body, buttons "ftem_<position>_1" on the panel, category
buttons "fat_1" to "fat_5" on the screen.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import art_dressup  # noqa: E402
import make_makeup  # noqa: E402

ART = 'art/dressup/'
LOOKS = ('normal', 'hover', 'pressed')
GIRL_ORIGIN = [110, 210]
GIRL_X, GIRL_Y, GIRL_SCALE = 215, 345, 1.2
PANEL_X, PANEL_Y = 590, 345
# Panel frame (and category button fat_N) of each position.
PANEL_FRAMES = {1: list(range(1, 9)), 2: list(range(9, 17)), 3: list(range(17, 25)), 4: list(range(25, 33)),
                5: list(range(33, 41))}
HAIR = range(1, 9)
# Drawing order on the body, bottom to top, as (position, element); the placeholder goes after
# the parts behind her.
BEHIND = [(h, 1) for h in HAIR if h != 2] + [(29, 1), (33, 1), (37, 1), (17, 1), (19, 1), (21, 1)]
IN_FRONT = ([(41, 1)] + [(d, 1) for d in range(9, 17)] + [(31, 1), (32, 1), (38, 1), (39, 1)] +
            [(c, 2 if c in (17, 19, 21) else 1) for c in range(17, 25)] +
            [(h, 2 if h != 2 else 1) for h in HAIR] +
            [(30, 1), (25, 1), (26, 1), (34, 1), (35, 1), (40, 1), (36, 1), (27, 1), (28, 1), (29, 2), (33, 2), (37, 2)])

HEAD = ('// The dress-up screen (navigator frame 6): the dress-up body and its looks and masks, the\n'
        '// item panel, the doors, the category buttons and the sparkle hint. Written by\n'
        '// tools/content/make_dressup.py: edit it there and run it again.\n')

place = make_makeup.place


def mask_of(pos, element):
    """Which mask keeps a part right: a high coat collar tucks the lengths behind her in, the
    winter hats press the hair cap and the coat backs."""
    if pos in HAIR:
        return 'masks' if (element == 1 and pos != 2) else 'masks_hair'
    if pos in (17, 19, 21) and element == 1:
        return 'masks_hair_2'
    return None


def button(s, sym, art_prefix, origin):
    for look in LOOKS:
        s[f'{sym}_{look}'] = {'type': 'shape', 'art': f'{art_prefix}_{look}.svg', 'origin': origin}
    s[sym] = {'type': 'clip', 'class': 'game_engine.buttons::MovieButton', 'frames': 3,
              'layers': [{'name': 'art', 'keyframes': [
                  {'frame': k + 1, 'place': place(f'{sym}_{look}', 'art')} for k, look in enumerate(LOOKS)]}]}


def build():
    s = {}
    counts = {}
    for pos, _, n, _ in art_dressup.items():
        counts[pos] = n
        for e in range(1, n + 1):
            s[f'Dr_look_{pos}_{e}_art'] = {'type': 'shape', 'art': f'{ART}dress_item_{pos}_{e}.svg', 'origin': GIRL_ORIGIN}
            s[f'Dr_look_{pos}_{e}'] = {'type': 'clip', 'class': 'game_engine.items::Item',
                                       'layers': [{'place': place(f'Dr_look_{pos}_{e}_art', 'art')}]}
    order = BEHIND + IN_FRONT
    assert sorted(order) == sorted((p, e) for p, n in counts.items() for e in range(1, n + 1)), 'every part once'

    def part(pos, e):
        pl = place(f'Dr_look_{pos}_{e}', f'item_{pos}_1_{e}')
        m = mask_of(pos, e)
        if m:
            pl['mask'] = m
        return pl

    # The masks: one frame per state, stopped on frame 1 until the engine moves them.
    frames = {}
    for clip, frame, _ in art_dressup.mask_rects():
        s[f'Dr_{clip}_{frame}_art'] = {'type': 'shape', 'art': f'{ART}dress_{clip}_{frame}.svg', 'origin': [160, 260]}
        frames.setdefault(clip, []).append(frame)
    for clip, fr in frames.items():
        s[f'Dr_{clip}'] = {'type': 'clip', 'frames': max(fr), 'actions': {'1': ['stop']},
                           'layers': [{'name': 'art', 'keyframes': [
                               {'frame': k, 'place': place(f'Dr_{clip}_{k}_art', 'art')} for k in sorted(fr)]}]}
    # The placeholder for the made-up face: drawn like the make-over body.
    face = dict(make_makeup.build()['MakeoverBody'])
    face['class'] = 'fclass.MakeoverDressUpDoll::ReplaceBodyMakeover'
    s['Dr_face'] = face
    masks = [place(f'Dr_{clip}', clip, cacheAsBitmap=True, properties={'mouseEnabled': False})
             for clip in ('masks', 'masks_hair', 'masks_hair_2')]
    s['body_dress_up'] = {'type': 'clip', 'class': 'fclass.MakeoverDressUpDoll::body_dress_up', 'layers': [
        {'name': 'behind', 'place': [part(p, e) for p, e in BEHIND]},
        {'name': 'girl', 'place': place('Dr_face', 'face', properties={'unit': 5})},
        {'name': 'looks', 'place': [part(p, e) for p, e in IN_FRONT]},
        {'name': 'masks', 'place': masks}]}

    # The panel: eight item buttons on each frame.
    keys = []
    for frame, positions in PANEL_FRAMES.items():
        pl = []
        for k, pos in enumerate(positions):
            sym = f'Dr_btn_{pos}'
            button(s, sym, f'{ART}dress_btn_{pos}', [40, 40])
            pl.append(place(sym, f'ftem_{pos}_1', -123 + 82 * (k % 4), -55 + 100 * (k // 4)))
        keys.append({'frame': frame, 'place': pl})
    s['Dr_panel_art'] = {'type': 'shape', 'art': f'{ART}dress_panel.svg', 'origin': [180, 150]}
    s['DressPanel'] = {'type': 'clip', 'class': 'game_engine.entity::Entity', 'frames': 5,
                       'layers': [{'name': 'tray', 'place': place('Dr_panel_art', 'tray')},
                                  {'name': 'buttons', 'keyframes': keys}]}

    # The doors close over the panel by frame 8 and open again; frame 1 is open (no wing).
    s['Dr_door_art'] = {'type': 'shape', 'art': f'{ART}dress_door.svg'}
    layers = []
    for name, x, sx in (('left', -176, 1), ('right', 176, -1)):
        layers.append({'name': name, 'keyframes': [
            {'frame': 1},
            {'frame': 2, 'place': place('Dr_door_art', name, x, -150, scaleX=0.1 * sx), 'tween': 'quadIn'},
            {'frame': 8, 'place': place('Dr_door_art', name, x, -150, scaleX=1.03 * sx), 'tween': 'quadOut'},
            {'frame': 15, 'place': place('Dr_door_art', name, x, -150, scaleX=0.1 * sx)},
            {'frame': 16}]})
    s['DressDoors'] = {'type': 'clip', 'frames': 16, 'actions': {'1': ['stop']}, 'layers': layers}

    s['Dr_sparkle_art'] = {'type': 'shape', 'art': f'{ART}dress_sparkle_hint.svg', 'origin': [24, 24]}
    s['SparkleHint'] = {'type': 'clip', 'frames': 30, 'layers': [{'name': 'star', 'keyframes': [
        {'frame': 1, 'place': place('Dr_sparkle_art', 'star', scale=0.6, alpha=0.6), 'tween': 'sineInOut'},
        {'frame': 15, 'place': place('Dr_sparkle_art', 'star', scale=1.1, rotation=45), 'tween': 'sineInOut'},
        {'frame': 30, 'place': place('Dr_sparkle_art', 'star', scale=0.6, alpha=0.6, rotation=90)}]}]}

    cats = []
    for k, name in enumerate(art_dressup.CATEGORY_NAMES):
        sym = f'Dr_cat_{name}'
        button(s, sym, f'{ART}dress_cat_{name}', [48, 48])
        cats.append(place(sym, f'fat_{k + 1}', PANEL_X - 140 + 70 * k, PANEL_Y - 205, scale=0.72))

    s['DressUpScreen'] = {'type': 'clip', 'class': 'fclass.MakeoverDressUpDoll::NewDressUp_2', 'layers': [
        {'name': 'bg', 'place': place('LevelSelectBg', 'bg')},
        {'name': 'twinkles', 'place': [place('Twinkles', 'tw_left', 60, 220, scale=0.8),
                                       place('Twinkles', 'tw_right', 380, 150, scale=0.7)]},
        {'name': 'girl', 'place': place('body_dress_up', 'char', GIRL_X, GIRL_Y, scale=GIRL_SCALE)},
        {'name': 'caption', 'place': [
            place('CaptionLilac', 'caption', 590, 48, scale=0.62),
            place('TxtDressup', 'caption_text', 497, 36, scale=0.62,
                  filters=[{'type': 'glow', 'color': '#6b3fb8', 'blur': 4, 'strength': 6, 'alpha': 0.9}])]},
        {'name': 'panel', 'place': place('DressPanel', 'item_btns', PANEL_X, PANEL_Y)},
        {'name': 'doors', 'place': place('DressDoors', 'doors', PANEL_X, PANEL_Y, properties={'mouseEnabled': False})},
        {'name': 'categories', 'place': cats},
        {'name': 'switches', 'place': [place('MusicToggle', 'Music', 540, 548, scale=0.8),
                                       place('SoundToggle', 'Music2', 615, 548, scale=0.8)]},
        {'name': 'next', 'place': place('NextButton', 'next_button', 740, 545)},
    ]}
    return s


def main():
    root = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', '..'))
    path = os.path.join(root, 'content', 'game', 'screens', 'dressup.json')
    symbols = build()
    with open(path, 'w') as fh:
        fh.write(make_makeup.render(symbols).replace(make_makeup.HEAD, HEAD, 1))
    print(f'{len(symbols)} dress-up symbols written into {os.path.relpath(path, root)}')


if __name__ == '__main__':
    main()
