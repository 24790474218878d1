#!/usr/bin/env python3
"""Writes the treatment screen of the game movie: the step unit with its body (one frame per
step), the tool bar, the tool cursor and every animation the steps play.

    python3 tools/content/make_treatment.py [repo_root]

The symbols go into content/game/screens/treatment.json, which movie.json includes. Edit the
story here, not there: the file is written anew each time.

The story (one entry of STEPS per body frame): wipe off the mud, wash the smudges off her face
(colorErase), shower, shampoo, scrub, a bubble bath under the sponge (circleP), rinse the
bubbles away (circleR) and the foam out, towel dry, a face mask brushed on (colorInc) and left
to set, wiped off with the sponge (colorEraseA), comb, trim, blow-dry, smooth and shine, blush
on one cheek and then the other (a drawer of two nested steps), glitter painted on her cheeks
(colorBasic), glitter. Each step's animation ends by fading in the girl's next look, so the step
change is seamless; what a colouring step leaves on her is laid over her in the later steps.
Nothing depends on the frame numbers but the playthrough script.

Names follow the step naming grammar (docs/steps.md): an action is "id_order_typeKey[_flags]",
its zones "zone_id", hints "hint_id", sounds "sound_Name_delayMs_id"; tool buttons in the button
group are "button_id1_id2", with "pre_button" and "post_button" beside them. The tool words in
the ids (stersb, dus, sampon, stersgreen, perie, foarfeca, glitz, bule, brush, bigback) choose
the tool sounds and the cursor frame. The game's cursor shows a later use of a tool (dus2) on
the frame it is on, so a step that picks a tool for the first time since the cursor last changed
uses its first id (stersb1, dus1, pensula1) again; the make-up brush's word, pensula, is none of
the game's tool words and follows the plain cursor rules.
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = 'art/treatment/'

# The girl stands in the tub at the middle; local girl coordinates -> stage coordinates.
GX, GY, GS = 400, 318, 1.2


def G(lx, ly):
    return (round(GX + lx * GS, 1), round(GY + ly * GS, 1))


# the heap of foam on her head, the same at the end of the scrub and the start of the rinse
FOAM_AT = G(0, -178)
FOAM_SCALE = 1.05


# ---------------------------------------------------------------- symbols and timelines

class Movie:
    def __init__(self, art_root):
        self.art_root = art_root
        self.symbols = {}

    def shape(self, name, piece):
        """A shape symbol of one art piece, its design origin (0,0 of the drawing) kept."""
        if name not in self.symbols:
            with open(os.path.join(self.art_root, 'treatment', piece + '.svg')) as fh:
                m = re.search(r'viewBox="([-\d.]+) ([-\d.]+)', fh.read(400))
            x, y = float(m.group(1)), float(m.group(2))
            self.symbols[name] = {'type': 'shape', 'art': ART + piece + '.svg', 'origin': [num(-x), num(-y)]}
        return name

    def clip(self, name, layers, frames=None, cls=None, stop=False, extra=None):
        c = {'type': 'clip'}
        if cls:
            c['class'] = cls
        if frames:
            c['frames'] = frames
        if stop:
            c['actions'] = {str(frames): ['stop']}
        if extra:
            c.update(extra)
        c['layers'] = layers
        self.symbols[name] = c
        return name


def num(v):
    return int(v) if float(v).is_integer() else round(v, 2)


def P(symbol, name='', x=0, y=0, **kw):
    d = {'symbol': symbol}
    if name:
        d['name'] = name
    if x:
        d['x'] = num(x)
    if y:
        d['y'] = num(y)
    for k, v in kw.items():
        d[k] = num(v) if isinstance(v, float) else v
    return d


def still(name, places):
    return {'name': name, 'place': places}


def track(name, symbol, keys, end=None, tween='quadOut'):
    """A layer that shows one object through the keys [(frame, look), ...]; looks are dicts of
    placement keys (x, y, scale, alpha, ...). Consecutive keys tween unless a look says
    "hold". end: the frame on which the object leaves."""
    kfs = []
    for i, (frame, look) in enumerate(keys):
        look = dict(look)
        hold = look.pop('hold', False)
        k = {'frame': frame, 'place': P(symbol, name, **look)}
        if i + 1 < len(keys) and not hold and tween:
            k['tween'] = tween
        kfs.append(k)
    if end:
        kfs.append({'frame': end})
    return {'name': name, 'keyframes': kfs}


def appear(frame):
    return {'frame': frame}


def fade_in_girl(state, start, full):
    """The girl's next look fades in over the old one: clear until start, opaque at full."""
    sym = 'Girl_' + state
    # it comes in only when it starts to show: a clear copy would make the whole girl part of
    # the clip that the player clicks or presses
    return track('next_look', sym, [(start, dict(x=GX, y=GY, scale=GS, alpha=0)),
                                    (full, dict(x=GX, y=GY, scale=GS))], tween='linear')


def bar(x, y, start, end, frames):
    """A small bar that fills while a treatment takes its time, then fades."""
    out_ = min(frames, end + 6)
    return [
        track('bar_frame', 'TreatBarFrame', [(start, dict(x=x, y=y, alpha=0)), (start + 4, dict(x=x, y=y, hold=True)),
                                             (end, dict(x=x, y=y)), (out_, dict(x=x, y=y, alpha=0))]),
        track('bar_fill', 'TreatBarFill', [(start, dict(x=x - 56, y=y, scaleX=0.02, alpha=0)),
                                           (start + 4, dict(x=x - 56, y=y, scaleX=0.05)),
                                           (end, dict(x=x - 56, y=y)),
                                           (out_, dict(x=x - 56, y=y, alpha=0))], tween='linear'),
    ]


# ---------------------------------------------------------------- the pieces as symbols

STATES = ['dirty', 'messy', 'wet', 'shampoo', 'soapy', 'rinsed', 'tangled', 'combed', 'cut', 'dried', 'styled',
          'glitter']

TOOLS = [
    # button id, the action ids it serves, cursor picture
    ('stersb', ['stersb1', 'stersb2', 'stersb3'], 'treat_cursor_stersb'),
    ('dus', ['dus1', 'dus2'], 'treat_cursor_dus'),
    ('sampon', ['sampon1'], 'treat_cursor_sampon'),
    ('stersgreen', ['stersgreen1'], 'treat_cursor_stersgreen'),
    ('perie', ['perie1'], 'treat_cursor_perie'),
    ('foarfeca', ['foarfeca1'], 'treat_cursor_foarfeca'),
    ('glitz', ['glitz1', 'glitz2'], 'treat_cursor_glitz'),
    ('pensula', ['pensula1'], 'treat_cursor_pensula'),
]
TRAY_Y = 540


def tool_x(i):
    return round(400 + (i - (len(TOOLS) - 1) / 2) * 88)


def base_symbols(m):
    for s in STATES:
        m.shape('Girl_' + s, 'treat_girl_' + s)
    for piece in ('mud_spot', 'shower_head', 'water', 'shampoo_bottle', 'shampoo_blob', 'foam', 'towel_big',
                  'comb_big', 'scissors_open', 'scissors_shut', 'hair_bits', 'dryer', 'air', 'clock', 'clock_hand',
                  'wand_big', 'hint_ring', 'hint_hand', 'hint_stroke', 'pick_arrow', 'tool_glow', 'done_badge',
                  'bar_frame', 'bar_fill', 'tub_front', 'zone_rect', 'cursor_hand', 'face_dirt',
                  'cheek_glitter_left', 'cheek_glitter_right', 'blush_left', 'blush_right', 'face_mask',
                  'cucumber', 'bubble_area'):
        m.shape('Treat' + ''.join(w.capitalize() for w in piece.split('_')), 'treat_' + piece)
    # the bar's fill grows from its left end
    m.symbols['TreatBarFill']['origin'] = [10, 14]


def zone(m, w, h):
    name = f'TreatZone{w}x{h}'
    m.clip(name, [still('shape', P('TreatZoneRect', 'area', scaleX=w / 100, scaleY=h / 100))])
    return name


def hint_symbols(m):
    # Tap here: a ring that pulses and a hand that taps on it.
    m.clip('HintTap', [
        track('ring', 'TreatHintRing', [(1, dict(scale=0.7, alpha=1)), (22, dict(scale=1.25, alpha=0.2)),
                                        (30, dict(scale=0.7, alpha=1))]),
        track('hand', 'TreatHintHand', [(1, dict(x=4, y=10)), (12, dict(x=14, y=28)), (24, dict(x=4, y=10)),
                                        (30, dict(x=4, y=10))]),
    ], frames=30)
    # Paint or rub here: a ring with a hand that sweeps to and fro over the spot.
    m.clip('HintRub', [
        track('ring', 'TreatHintRing', [(1, dict(scale=0.8, alpha=0.9)), (20, dict(scale=1.2, alpha=0.3)),
                                        (40, dict(scale=0.8, alpha=0.9))]),
        track('hand', 'TreatHintHand', [(1, dict(x=-30, y=6)), (10, dict(x=30, y=-2)), (20, dict(x=-26, y=14)),
                                        (30, dict(x=32, y=6)), (40, dict(x=-30, y=6))], tween='sineInOut'),
    ], frames=40)
    # Draw down here: the dotted way with a hand that slides down it.
    m.clip('HintStroke', [
        still('way', P('TreatHintStroke', 'way')),
        track('hand', 'TreatHintHand', [(1, dict(y=0, alpha=0)), (6, dict(y=0)), (36, dict(y=230)),
                                        (44, dict(y=230, alpha=0)), (50, dict(y=0, alpha=0))], tween='sineInOut'),
    ], frames=50)


def tool_bar(m):
    """The tray with one three-look button per tool, a "pick me" arrow (pre) and a tick (post)."""
    m.clip('PickMe', [
        track('glow', 'TreatToolGlow', [(1, dict(alpha=0.5, scale=0.9)), (12, dict(alpha=1, scale=1.1)),
                                        (24, dict(alpha=0.5, scale=0.9))]),
        track('arrow', 'TreatPickArrow', [(1, dict(y=-40)), (12, dict(y=-54)), (24, dict(y=-40))], tween='sineInOut'),
    ], frames=24)
    m.clip('ToolDone', [
        track('badge', 'TreatDoneBadge', [(1, dict(x=28, y=-28, scale=0.1)), (6, dict(x=28, y=-28, scale=1.3)),
                                          (10, dict(x=28, y=-28, scale=1))]),
    ], frames=10, stop=True)
    slots, pres, buttons, posts = [], [], [], []
    for i, (bid, ids, _) in enumerate(TOOLS):
        looks = [m.shape(f'Tool_{bid}_{look}', f'treat_tool_{bid}_{look}') for look in ('normal', 'hover', 'pressed')]
        sym = m.clip('ToolButton_' + bid, [{'name': 'art', 'keyframes': [
            {'frame': k + 1, 'place': P(looks[k], 'art')} for k in range(3)]}], frames=3,
            cls='game_engine.buttons::MovieButton')
        x = tool_x(i)
        slots.append(P('TreatToolSlot', '', x, TRAY_Y))
        pres.append(P('PickMe', 'pre_' + bid, x, TRAY_Y))
        buttons.append(P(sym, '_'.join([bid] + ids), x, TRAY_Y))
        posts.append(P('ToolDone', 'post_' + bid, x, TRAY_Y))
    m.symbols['TreatToolSlot'] = {'type': 'shape', 'art': 'art/ui/tool_slot.svg', 'origin': [44, 44]}
    m.symbols['TreatToolPanel'] = {'type': 'shape', 'art': 'art/ui/tool_panel.svg', 'origin': [370, 64]}
    return m.clip('ToolBar', [
        still('tray', P('TreatToolPanel', '', 400, TRAY_Y)),
        still('slots', slots),
        still('pick', pres),
        still('tools', buttons),
        still('done', posts),
    ])


def cursor(m):
    """The tool in hand: frame 1 is empty (the system pointer shows), then one frame per tool,
    each holding a clip "cursor_<ids>" that lists the actions showing that frame."""
    frames = [('cursor_stersb1_stersb2_stersb3', 'TreatCursorStersb'), ('cursor_dus1', 'TreatCursorDus'),
              ('cursor_sampon1', 'TreatCursorSampon'), ('cursor_bule1', 'TreatCursorHand'),
              ('cursor_stersgreen1', 'TreatCursorStersgreen'), ('cursor_perie1', 'TreatCursorPerie'),
              ('cursor_foarfeca1', 'TreatCursorFoarfeca'), ('cursor_glitz1_glitz2', 'TreatCursorGlitz'),
              ('cursor_pensula1', 'TreatCursorPensula')]
    kfs = [{'frame': 1}]
    for i, (name, pic) in enumerate(frames):
        if pic not in m.symbols:
            m.shape(pic, 'treat_cursor_' + pic[len('TreatCursor'):].lower())
        # the picture sits up and to the right of the pointer, so it never hides the spot
        holder = m.clip('Cursor_' + name, [still('pic', P(pic, 'pic', 22, -22))])
        kfs.append({'frame': i + 2, 'place': P(holder, name)})
    return m.clip('ToolCursor', [{'name': 'tools', 'keyframes': kfs}], frames=len(frames) + 1)


# ---------------------------------------------------------------- the steps' animations

def anim_mud(m):
    return m.clip('MudSpot', [still('mud', P('TreatMudSpot', 'mud'))])


def anim_shower(m, name, after, foam=False):
    """The shower comes down over her head, water pours, the next look fades in. With foam the
    clip starts showing the heap of foam, which the water washes away."""
    T = 60
    hx, hy = 400, 30
    fx, fy = FOAM_AT
    layers = []
    if foam:
        layers.append(track('foam', 'TreatFoam', [(1, dict(x=fx, y=fy, scale=FOAM_SCALE, hold=True)),
                                                  (16, dict(x=fx, y=fy, scale=FOAM_SCALE)),
                                                  (40, dict(x=fx, y=fy + 24, scale=FOAM_SCALE * 0.8, alpha=0))], end=41))
    layers.append(fade_in_girl(after, 30, 50))
    layers.append(track('water', 'TreatWater', [(8, dict(x=hx, y=hy + 10, scaleY=0.2, alpha=0)),
                                                (14, dict(x=hx, y=hy + 10, scaleY=1)),
                                                (18, dict(x=hx, y=hy + 16)), (22, dict(x=hx, y=hy + 10)),
                                                (26, dict(x=hx, y=hy + 16)), (30, dict(x=hx, y=hy + 10)),
                                                (34, dict(x=hx, y=hy + 16)), (38, dict(x=hx, y=hy + 10)),
                                                (42, dict(x=hx, y=hy + 16)), (48, dict(x=hx, y=hy + 10, alpha=0))],
                        end=49, tween='linear'))
    layers.append(track('head', 'TreatShowerHead', [(1, dict(x=hx, y=-60)), (8, dict(x=hx, y=hy, hold=True)),
                                                    (48, dict(x=hx, y=hy)), (58, dict(x=hx, y=-70))], end=59))
    layers += bar(640, 130, 8, 48, T)
    return m.clip(name, layers, frames=T, stop=True)


def anim_shampoo(m):
    """The bottle beside her head squeezes three blobs of shampoo onto her hair."""
    T = 44
    bx, by = 560, 120
    layers = [fade_in_girl('shampoo', 30, 40)]
    for i, (lx, ly) in enumerate(((-30, -196), (10, -206), (44, -190))):
        tx, ty = G(lx, ly)
        f0 = 6 + i * 7
        layers.append(track(f'blob{i}', 'TreatShampooBlob',
                            [(f0, dict(x=bx - 40, y=by - 30, scale=0.4)), (f0 + 8, dict(x=tx, y=ty, scale=GS))],
                            end=41))
    layers.append(track('bottle', 'TreatShampooBottle',
                        [(1, dict(x=bx, y=by, rotation=-55)), (5, dict(x=bx, y=by, rotation=-55, scaleX=0.85)),
                         (9, dict(x=bx, y=by, rotation=-55)), (12, dict(x=bx, y=by, rotation=-55, scaleX=0.85)),
                         (16, dict(x=bx, y=by, rotation=-55)), (19, dict(x=bx, y=by, rotation=-55, scaleX=0.85)),
                         (23, dict(x=bx, y=by, rotation=-55, hold=True)), (34, dict(x=bx, y=by, rotation=-55)),
                         (42, dict(x=bx + 40, y=by - 20, rotation=-20, alpha=0))], end=43))
    return m.clip('ShampooSqueeze', layers, frames=T, stop=True)


def anim_scrub(m):
    """Pressing the shampoo scrubs it into a heap of foam; bubbles float up."""
    T = 52
    fx, fy = FOAM_AT
    layers = [
        # what the player presses: the hair, as a clear patch
        still('hit', P('TreatZoneRect', 'press_here', 290, 50, scaleX=2.2, scaleY=1.9, alpha=0)),
        fade_in_girl('soapy', 10, 24),
        track('foam', 'TreatFoam', [(2, dict(x=fx, y=fy + 10, scale=0.3, alpha=0.3)), (10, dict(x=fx - 12, y=fy, scale=0.8)),
                                    (16, dict(x=fx + 12, y=fy, scale=0.9)),
                                    (24, dict(x=fx, y=fy, scale=FOAM_SCALE))]),
    ]
    for i, (x0, dx) in enumerate(((330, -30), (400, 10), (470, 40), (360, 30), (440, -20))):
        f0 = 8 + i * 6
        layers.append(track(f'bubble{i}', 'Bubble', [(f0, dict(x=x0, y=110, scale=0.4)),
                                                     (f0 + 18, dict(x=x0 + dx, y=10, scale=1.0, alpha=0))],
                            end=f0 + 19, tween='sineOut'))
    return m.clip('ScrubFoam', layers, frames=T, stop=True)


def anim_towel(m):
    """The green towel rubs her hair dry."""
    T = 60
    tx, ty = G(0, -160)
    keys = [(1, dict(x=tx + 160, y=ty - 40, alpha=0, rotation=20))]
    for k, f0 in enumerate(range(8, 48, 8)):
        keys.append((f0, dict(x=tx + (-36 if k % 2 else 36), y=ty + (6 if k % 2 else -6), rotation=-8 if k % 2 else 8)))
    keys += [(50, dict(x=tx, y=ty)), (58, dict(x=tx - 160, y=ty - 40, alpha=0, rotation=-20))]
    layers = [fade_in_girl('tangled', 30, 48), track('towel', 'TreatTowelBig', keys, end=59, tween='sineInOut')]
    layers += bar(640, 130, 8, 50, T)
    return m.clip('TowelRub', layers, frames=T, stop=True)


def anim_comb(m, x, top, h):
    """The comb runs down the hair three times and the knots are gone."""
    T = 42
    keys = [(1, dict(x=x, y=top, rotation=85, alpha=0))]
    for k in range(3):
        f0 = 2 + k * 12
        keys += [(f0, dict(x=x, y=top, rotation=85)), (f0 + 10, dict(x=x - 8, y=top + h, rotation=95, hold=True))]
    keys.append((40, dict(x=x - 8, y=top + h, rotation=95, alpha=0)))
    layers = [fade_in_girl('combed', 14, 34), track('comb', 'TreatCombBig', keys, end=41, tween='sineInOut')]
    return m.clip('CombDown', layers, frames=T, stop=True)


def anim_scissors(m):
    """Snip, snip: the scissors trim the tips on both sides; cut bits fall."""
    T = 52
    y = G(0, 40)[1]
    layers = [fade_in_girl('cut', 30, 46)]
    # the open and the shut scissors take turns, which reads as snipping along the tips
    open_keys, shut_keys = [], []
    for k, f0 in enumerate(range(2, 46, 4)):
        x = 290 + (f0 - 2) * 2.5 if f0 < 22 else 460 + (f0 - 22) * 2.5
        (open_keys if k % 2 == 0 else shut_keys).append((f0, dict(x=x, y=y - 30, rotation=-90)))
    layers.append(blink_track('scissors_open', 'TreatScissorsOpen', open_keys, 4, 46))
    layers.append(blink_track('scissors_shut', 'TreatScissorsShut', shut_keys, 4, 46))
    for i, (x0, f0) in enumerate(((300, 8), (480, 30))):
        layers.append(track(f'bits{i}', 'TreatHairBits', [(f0, dict(x=x0, y=y, scale=0.4)),
                                                          (f0 + 16, dict(x=x0, y=y + 70, scale=0.5, alpha=0))],
                            end=f0 + 17, tween='quadIn'))
    return m.clip('SnipSnip', layers, frames=T, stop=True)


def blink_track(name, symbol, keys, length, end):
    """An object shown for `length` frames at each key, hidden in between."""
    kfs = []
    for f0, look in keys:
        look = dict(look)
        look.pop('hold', None)
        kfs.append({'frame': f0, 'place': P(symbol, name, **look)})
        if f0 + length <= end:
            kfs.append({'frame': f0 + length})
    # drop empty keyframes that coincide with the next shown one
    out, seen = [], set()
    for k in kfs:
        if k['frame'] in seen:
            out = [o for o in out if o['frame'] != k['frame']]
        seen.add(k['frame'])
        out.append(k)
    out.sort(key=lambda k: k['frame'])
    return {'name': name, 'keyframes': out}


def anim_dryer(m):
    """The dryer leaves its hook, blows warm air on her hair while the clock runs, and goes
    back. The clock ticks from frame 22 to frame 95 (the tool manager plays its sound)."""
    T = 118
    hook = (676, 250)
    near = (560, 150)
    layers = [fade_in_girl('dried', 60, 96)]
    layers.append(track('dryer', 'TreatDryer', [(1, dict(x=hook[0], y=hook[1], rotation=-70, hold=True)),
                                                (6, dict(x=hook[0], y=hook[1], rotation=-70)),
                                                (18, dict(x=near[0], y=near[1], rotation=-10)),
                                                (30, dict(x=near[0], y=near[1] + 20, rotation=-4)),
                                                (46, dict(x=near[0], y=near[1] - 10, rotation=-14)),
                                                (62, dict(x=near[0], y=near[1] + 20, rotation=-4)),
                                                (78, dict(x=near[0], y=near[1] - 10, rotation=-14)),
                                                (96, dict(x=near[0], y=near[1], rotation=-10)),
                                                (112, dict(x=hook[0], y=hook[1], rotation=-70))], tween='sineInOut'))
    # warm air blows to the left, towards her hair
    layers.append(track('air', 'TreatAir', [(18, dict(x=near[0] - 36, y=near[1], scaleX=-0.2, alpha=0)),
                                            (24, dict(x=near[0] - 36, y=near[1], scaleX=-1)),
                                            (32, dict(x=near[0] - 36, y=near[1] + 10, scaleX=-1.1)),
                                            (40, dict(x=near[0] - 36, y=near[1] - 6, scaleX=-0.9)),
                                            (48, dict(x=near[0] - 36, y=near[1] + 10, scaleX=-1.1)),
                                            (56, dict(x=near[0] - 36, y=near[1] - 6, scaleX=-0.9)),
                                            (64, dict(x=near[0] - 36, y=near[1] + 10, scaleX=-1.1)),
                                            (72, dict(x=near[0] - 36, y=near[1] - 6, scaleX=-0.9)),
                                            (80, dict(x=near[0] - 36, y=near[1] + 10, scaleX=-1.1)),
                                            (88, dict(x=near[0] - 36, y=near[1] - 6, scaleX=-0.9)),
                                            (96, dict(x=near[0] - 36, y=near[1], scaleX=-0.3, alpha=0))],
                        end=97, tween='sineInOut'))
    cx, cy = 680, 110
    layers.append(track('clock', 'TreatClock', [(16, dict(x=cx, y=cy, scale=0.2, alpha=0)), (22, dict(x=cx, y=cy, hold=True)),
                                                (95, dict(x=cx, y=cy)), (102, dict(x=cx, y=cy, scale=0.2, alpha=0))],
                        end=103, tween='backOut'))
    layers.append(track('clock_hand', 'TreatClockHand', [(22, dict(x=cx, y=cy)), (95, dict(x=cx, y=cy, rotation=720)),
                                                         (102, dict(x=cx, y=cy, rotation=720, alpha=0))],
                        end=103, tween='linear'))
    layers += bar(cx, cy + 62, 22, 95, T)
    return m.clip('DryerBlow', layers, frames=T, stop=True)


def anim_brush(m, x, top, h):
    """A hand strokes down her hair, a shine follows it, curls and the bow appear."""
    T = 42
    layers = [fade_in_girl('styled', 16, 38),
              track('hand', 'TreatCursorHand', [(1, dict(x=x, y=top, alpha=0)), (4, dict(x=x, y=top)),
                                                (24, dict(x=x, y=top + h)), (30, dict(x=x, y=top + h, alpha=0))],
                    end=31, tween='sineInOut')]
    for i in range(4):
        f0 = 4 + i * 5
        layers.append(track(f'shine{i}', 'Twinkle', [(f0, dict(x=x + (-14 if i % 2 else 14), y=top + 40 + i * 50, scale=0.2)),
                                                     (f0 + 8, dict(x=x + (-14 if i % 2 else 14), y=top + 40 + i * 50, scale=1.4)),
                                                     (f0 + 16, dict(x=x + (-14 if i % 2 else 14), y=top + 40 + i * 50, scale=0.2, alpha=0))],
                            end=f0 + 17))
    return m.clip('BrushShine', layers, frames=T, stop=True)


def anim_glitter(m):
    """The wand waves over her head and glitter rains down on her hair."""
    T = 48
    layers = [fade_in_girl('glitter', 24, 42)]
    layers.append(track('wand', 'TreatWandBig', [(1, dict(x=470, y=40, rotation=-20, alpha=0)), (6, dict(x=470, y=40, rotation=-20)),
                                                 (14, dict(x=340, y=50, rotation=20)), (22, dict(x=460, y=40, rotation=-20)),
                                                 (30, dict(x=350, y=50, rotation=20)), (38, dict(x=420, y=30, alpha=0))],
                        end=39, tween='sineInOut'))
    for i, (x0, f0) in enumerate(((320, 6), (360, 9), (400, 12), (440, 15), (480, 18), (340, 21), (420, 24), (460, 27))):
        sym = 'Sparkle' if i % 3 == 0 else 'Twinkle'
        layers.append(track(f'glitter{i}', sym, [(f0, dict(x=x0, y=50, scale=0.3)), (f0 + 10, dict(x=x0 + 6, y=110, scale=1.0)),
                                                 (f0 + 20, dict(x=x0 - 6, y=190, scale=0.4, alpha=0))], end=f0 + 21, tween='sineIn'))
    return m.clip('GlitterRain', layers, frames=T, stop=True)


def anim_finale(m):
    """All done: hearts float up around her and a big "Beautiful!" pops up."""
    T = 60
    layers = []
    for i, (x0, f0, sym) in enumerate(((250, 1, 'Heart'), (560, 6, 'HeartLilac'), (300, 12, 'HeartPeach'),
                                       (520, 16, 'Heart'), (230, 22, 'HeartLilac'), (580, 26, 'HeartPeach'))):
        layers.append(track(f'heart{i}', sym, [(f0, dict(x=x0, y=380, scale=0.3)), (f0 + 12, dict(x=x0 + 10, y=300, scale=1.1)),
                                               (f0 + 30, dict(x=x0 - 10, y=170, scale=0.8, alpha=0))], end=min(T, f0 + 31),
                            tween='sineOut'))
    layers.append(track('burst', 'SparkleBurst', [(4, dict(x=400, y=90, scale=0.2)), (14, dict(x=400, y=90, scale=1.6)),
                                                  (24, dict(x=400, y=90, scale=1.9, alpha=0))], end=25))
    layers.append(track('plate', 'CaptionPink', [(10, dict(x=668, y=300, scale=0.1)), (20, dict(x=668, y=300, scale=0.56))],
                        tween='backOut'))
    layers.append(track('text', 'TxtTreatBeautiful', [(14, dict(x=668 - 110, y=284, alpha=0)), (20, dict(x=668 - 110, y=284))]))
    return m.clip('Finale', layers, frames=T, stop=True)


# ---------------------------------------------------------------- painting and wiping

def pattern_clip(m, name, arts, cls=None):
    """A drawing clip over the girl: its pattern is the art in the girl's frame, placed like her.
    Without a class it is a plain clip, which the build-up actions ("colorInc", "colorEraseA")
    paint on."""
    inner = m.clip(name + 'Art', [still('art', [P(a, 'art') for a in arts])])
    return m.clip(name, [still('pattern', P(inner, 'pattern_1', GX, GY, scale=GS))], cls=cls)


def overlay(arts):
    """What a finished colouring leaves on her for the later steps: the art, placed like her."""
    return [P(a, '', GX, GY, scale=GS) for a in arts]


CHEEKS = ['TreatCheekGlitterLeft', 'TreatCheekGlitterRight']
BLUSH = ['TreatBlushLeft', 'TreatBlushRight']
MASK = ['TreatFaceMask']

# The progress bar of a painting or sweeping step: it fills with the share done (its "fill" is
# uncovered from the left), full at nine tenths.
VALUE_BAR_AT = (640, 130)


def sound(name, *ids, delay_ms=0):
    """A sound clip: the sound `name` of the game's sound list for the actions `ids`. An animation
    plays it once, delay_ms after it starts; a brush or a sweep again and again while it works."""
    return P('TreatSoundMark', '_'.join(['sound', name, str(delay_ms), *ids]))


def value_bar(m, action_id):
    if 'ValueBar' not in m.symbols:
        m.clip('ValueBarFill', [still('art', P('TreatBarFill', 'art'))])
        m.clip('ValueBar', [still('frame', P('TreatBarFrame', 'frame')),
                            still('fill', P('ValueBarFill', 'fill', -56))])
    return P('ValueBar', 'progBar_' + action_id, *VALUE_BAR_AT)


# The bath bubbles: where they may come up (over her shoulders and the water, above the tub's
# front) and the bubble they copy.
BUBBLE_AREA = (262, 236)


def bubble_area(m):
    m.clip('BathBubble', [still('art', P('Bubble', 'art'))])
    x, y = BUBBLE_AREA
    return m.clip('BathBubbles', [
        # drawn at its size: the circle set-up reads the shape in its own coordinates
        still('area', P('TreatBubbleArea', 'area', x, y)),
        # hidden, but inside the area: the area's bounds are where the player sweeps
        still('model', P('BathBubble', 'model', x + 138, y + 78)),
    ], cls='fclass::CircleArea')


def anim_mask_sets(m):
    """The mask is left to set: the whole mask shows, cucumber slices cover her eyes, the clock
    runs once round, then the slices go."""
    T = 66
    cx, cy = 620, 262
    layers = [track('mask', 'TreatFaceMask', [(1, dict(x=GX, y=GY, scale=GS, alpha=0)), (8, dict(x=GX, y=GY, scale=GS))],
                    tween='linear')]
    for i, side in enumerate((-1, 1)):
        ex, ey = G(side * 24, -112)
        layers.append(track(f'cucumber{i}', 'TreatCucumber',
                            [(6 + i * 4, dict(x=ex + side * 40, y=ey - 60, scale=0.2, rotation=-40, alpha=0)),
                             (14 + i * 4, dict(x=ex, y=ey, scale=1.25, rotation=0, hold=True)),
                             (52, dict(x=ex, y=ey, scale=1.25)),
                             (60, dict(x=ex + side * 50, y=ey - 40, scale=0.6, rotation=40, alpha=0))],
                            end=61, tween='backOut'))
    layers.append(track('clock', 'TreatClock', [(10, dict(x=cx, y=cy, scale=0.2, alpha=0)), (16, dict(x=cx, y=cy, hold=True)),
                                                (52, dict(x=cx, y=cy)), (58, dict(x=cx, y=cy, scale=0.2, alpha=0))],
                        end=59, tween='backOut'))
    layers.append(track('clock_hand', 'TreatClockHand', [(16, dict(x=cx, y=cy)), (52, dict(x=cx, y=cy, rotation=360)),
                                                         (58, dict(x=cx, y=cy, rotation=360, alpha=0))],
                        end=59, tween='linear'))
    return m.clip('MaskSets', layers, frames=T, stop=True)


def blush_drawer(m):
    """Blush on one cheek, then on the other: one drawer action whose two frames are nested
    steps. The nested steps have their own order numbers, so the cursor changes (and shows) in
    each; the first cheek stays on her in the second."""
    left = pattern_clip(m, 'BlushLeft', ['TreatBlushLeft'])
    right = pattern_clip(m, 'BlushRight', ['TreatBlushRight'])
    lx, ly = G(-34, -90)
    rx, ry = G(34, -90)
    return m.clip('BlushDrawer', [{'name': 'cheeks', 'keyframes': [
        {'frame': 1, 'place': [P(left, 'pensula1_1_colorInc'), P('HintRub', 'hint_pensula1', lx, ly, scale=0.7),
                               value_bar(m, 'pensula1'), sound('Swish', 'pensula1')]},
        {'frame': 2, 'place': [*overlay(['TreatBlushLeft']), P(right, 'pensula1_2_colorInc'),
                               P('HintRub', 'hint_pensula1', rx, ry, scale=0.7), value_bar(m, 'pensula1'),
                               sound('Swish', 'pensula1')]},
    ]}], frames=2, extra={'actions': {'1': ['stop']}})


# ---------------------------------------------------------------- the story

# Zones of the strokes: a band of hair on each side of her face, 240 high.
COMB_ZONE = (440, 100, 100, 240)     # her left side (the right of the picture)
BRUSH_ZONE = (260, 100, 100, 240)    # her right side
HAIR_ZONE = (290, 56, 220, 190)      # the top of her head
TIPS_LEFT = (270, 318, 80, 70)
TIPS_RIGHT = (450, 318, 80, 70)
DRYER_ZONE = (626, 196, 100, 110)
BATH_HINT = (400, 330)


def steps(m):
    """One entry per body frame: caption, the girl's look, and the named clips of the step."""
    hz = zone(m, HAIR_ZONE[2], HAIR_ZONE[3])
    tz = zone(m, TIPS_LEFT[2], TIPS_LEFT[3])
    lz = zone(m, COMB_ZONE[2], COMB_ZONE[3])
    dz = zone(m, DRYER_ZONE[2], DRYER_ZONE[3])
    head_hint = (400, 104)
    spot1, spot2 = G(34, -92), G(-46, -8)
    return [
        ('Wipe off the mud', 'dirty', [
            P(anim_mud(m), 'stersb1_1_clickNextB', *spot1),
            P(anim_mud(m), 'stersb2_1_clickNextB', *spot2, scale=0.85, rotation=40),
            P('HintTap', 'hint_stersb1', *spot1),
            P('HintTap', 'hint_stersb2', *spot2),
        ]),
        # the brush wipes the mud smudges off her face: gone when a tenth is left (the hint rubs,
        # as in every painting step: a tap does nothing here)
        ('Wash her face', 'messy', [
            P(pattern_clip(m, 'FaceDirt', ['TreatFaceDirt'], 'funcs.drawing::PatternErasing'),
              'stersb3_1_colorErase', properties={'thickness': 34}),
            P('HintRub', 'hint_stersb3', *G(0, -122)),
            value_bar(m, 'stersb3'),
            sound('Wipe', 'stersb3'),
        ]),
        ('Shower time!', 'messy', [
            P(anim_shower(m, 'ShowerWash', 'wet'), 'dus1_1_animZoneB'),
            P(hz, 'zone_dus1', HAIR_ZONE[0], HAIR_ZONE[1]),
            P('HintTap', 'hint_dus1', *head_hint),
        ]),
        ('Shampoo', 'wet', [
            P(anim_shampoo(m), 'sampon1_1_clickAnimB'),
            P('HintTap', 'hint_sampon1', 548, 128),
        ]),
        ('Scrub up the foam', 'shampoo', [
            P(anim_scrub(m), 'bule1_1_anim'),
            P('HintTap', 'hint_bule1', *head_hint),
        ]),
        # the sponge makes bubbles come up wherever it goes (the circles of the bath's area,
        # which lasts into the next step): done when nine tenths are up
        ('Bubble bath!', 'soapy', [
            P('TreatFoam', '', *FOAM_AT, scale=FOAM_SCALE),
            P('TreatSoundMark', 'stersb1_1_circleP'),
            P('HintRub', 'hint_stersb1', *BATH_HINT),
            value_bar(m, 'stersb1'),
            sound('Pop', 'stersb1'),
        ]),
        # the shower sweeps the bubbles away first; then a tap on her hair rinses the foam out
        # (the foam is the first frame of the rinse, shown from the start of the step: startV, preV)
        ('Rinse it out', 'soapy', [
            P(anim_shower(m, 'ShowerRinse', 'rinsed', foam=True), 'dus2_2_animZoneB_startV_preV'),
            P(hz, 'zone_dus2', HAIR_ZONE[0], HAIR_ZONE[1]),
            P('HintTap', 'hint_dus2', *head_hint),
            P('TreatSoundMark', 'dus1_1_circleR'),
            P('HintRub', 'hint_dus1', *BATH_HINT),
            value_bar(m, 'dus1'),
            sound('Rinse', 'dus1'),
        ]),
        ('Towel dry', 'rinsed', [
            P(anim_towel(m), 'stersgreen1_1_animB'),
        ]),
        # the brush paints the mask on, the colour building up under it; then it sets by itself
        # (the setting animation lies below the brush's clip: the brush measures only while the
        # pointer is over its own clip)
        ('Face mask', 'tangled', [
            P(anim_mask_sets(m), 'masca_2_animNext'),
            P(pattern_clip(m, 'MaskOn', MASK), 'pensula1_1_colorInc'),
            P('HintRub', 'hint_pensula1', *G(0, -112)),
            value_bar(m, 'pensula1'),
            sound('Swish', 'pensula1'),
            sound('MaskSet', 'masca'),
        ]),
        # the sponge wipes it off, a little more with every pass; the mask shows from the start
        # of the step and of its group (startV, preV), not only once the sponge is picked
        ('Wipe off the mask', 'tangled', [
            P(pattern_clip(m, 'MaskOff', MASK), 'stersb1_1_colorEraseA_startV_preV'),
            P('HintRub', 'hint_stersb1', *G(0, -112)),
            value_bar(m, 'stersb1'),
            sound('Wipe', 'stersb1'),
        ]),
        ('Comb out the knots', 'tangled', [
            P(anim_comb(m, COMB_ZONE[0] + COMB_ZONE[2] / 2, COMB_ZONE[1], COMB_ZONE[3]), 'perie1_1_lineAnimB'),
            P(lz, 'zone_perie1', COMB_ZONE[0], COMB_ZONE[1]),
            P('HintStroke', 'hint_perie1', COMB_ZONE[0] + COMB_ZONE[2] / 2, COMB_ZONE[1]),
        ]),
        ('Trim the ends', 'combed', [
            P(anim_scissors(m), 'foarfeca1_1_animZoneB'),
            P(tz, 'zone_foarfeca1', TIPS_LEFT[0], TIPS_LEFT[1]),
            P(tz, 'zone_foarfeca1', TIPS_RIGHT[0], TIPS_RIGHT[1]),
            P('HintTap', 'hint_foarfeca1', TIPS_LEFT[0] + 40, TIPS_LEFT[1] + 36),
            P('HintTap', 'hint_foarfeca1', TIPS_RIGHT[0] + 40, TIPS_RIGHT[1] + 36),
        ]),
        # the dryer waits on its hook (the action clip's first frame); a tap on it starts it
        ('Blow-dry', 'cut', [
            P(anim_dryer(m), 'bigback1_1_animZone'),
            P(dz, 'zone_bigback1', DRYER_ZONE[0], DRYER_ZONE[1]),
            P('HintTap', 'hint_bigback1', DRYER_ZONE[0] + 50, DRYER_ZONE[1] + 58),
        ]),
        ('Smooth and shiny', 'dried', [
            P(anim_brush(m, BRUSH_ZONE[0] + BRUSH_ZONE[2] / 2, BRUSH_ZONE[1], BRUSH_ZONE[3]), 'brush1_1_lineAnim'),
            P(lz, 'zone_brush1', BRUSH_ZONE[0], BRUSH_ZONE[1]),
            P('HintStroke', 'hint_brush1', BRUSH_ZONE[0] + BRUSH_ZONE[2] / 2, BRUSH_ZONE[1]),
        ]),
        # the brush puts blush on one cheek, then on the other
        ('Rosy cheeks', 'styled', [
            P(blush_drawer(m), 'blush1_1_drawer'),
        ]),
        # the wand paints glitter on both cheeks: done when nine tenths show
        ('Sparkly cheeks', 'styled', [
            *overlay(BLUSH),
            P(pattern_clip(m, 'CheekGlitter', CHEEKS, 'funcs.drawing::PatternDrawing'),
              'glitz1_1_colorBasic', properties={'thickness': 30}),
            P('HintRub', 'hint_glitz1', *G(-34, -90), scale=0.8),
            value_bar(m, 'glitz1'),
            sound('Sparkle', 'glitz1'),
        ]),
        # then, all by itself, the finale; its cheer comes 0.3 s after it starts
        ('Glitter!', 'styled', [
            P(anim_glitter(m), 'glitz2_1_animZoneB'),
            *overlay(BLUSH + CHEEKS),
            P(hz, 'zone_glitz2', HAIR_ZONE[0], HAIR_ZONE[1]),
            P('HintTap', 'hint_glitz2', *head_hint),
            P(anim_finale(m), 'shine_2_animNext'),
            sound('Success', 'shine', delay_ms=300),
        ]),
    ]


CAPTION_SIZE = 22


def caption_size(caption):
    """The caption's text size: a long caption is set smaller, so it stays inside its ribbon."""
    return CAPTION_SIZE if len(caption) <= 16 else 19


def build(art_root):
    m = Movie(art_root)
    base_symbols(m)
    hint_symbols(m)
    # a sound step object is a clip that only carries its name
    m.clip('TreatSoundMark', [], frames=1)
    story = steps(m)
    texts = {}
    for i, (caption, _, _) in enumerate(story):
        texts[f'TxtTreatStep{i + 1}'] = {'type': 'text', 'text': caption, 'font': 'DejaVu Sans', 'bold': True,
                                         'size': caption_size(caption), 'color': '#ffffff', 'align': 'center',
                                         'width': 260}
    m.symbols['TxtTreatBeautiful'] = {'type': 'text', 'text': 'Beautiful!', 'font': 'DejaVu Sans', 'bold': True,
                                      'size': 30, 'color': '#ffffff', 'align': 'center', 'width': 220}
    m.symbols.update(texts)
    # The body: one frame per step. Its layers: the girl's look, the step's clips, the caption.
    looks, clips, captions = [], [], []
    bath = next(i for i, st in enumerate(story) if st[0] == 'Bubble bath!') + 1
    bubbles = [{'frame': bath, 'place': P(bubble_area(m), 'i_bubbles', properties={
        'radius_min': 28, 'radius_max': 42, 'density': 1.9})}, {'frame': bath + 2}]
    for i, (caption, state, objs) in enumerate(story):
        fr = i + 1
        looks.append({'frame': fr, 'place': P('Girl_' + state, 'look', GX, GY, scale=GS)})
        clips.append({'frame': fr, 'place': objs})
        captions.append({'frame': fr, 'place': [
            P('CaptionMint', 'caption', 166, 64, scale=0.78),
            P(f'TxtTreatStep{fr}', 'caption_text', 36, 50 + (CAPTION_SIZE - caption_size(caption)) / 2,
              filters=[{'type': 'glow', 'color': '#1f8a66', 'blur': 4, 'strength': 6, 'alpha': 0.9}])]})
    m.clip('TreatmentBody', [{'name': 'look', 'keyframes': looks}, {'name': 'bubbles', 'keyframes': bubbles},
                             {'name': 'step', 'keyframes': clips},
                             {'name': 'caption', 'keyframes': captions}], frames=len(story))
    toolbar = tool_bar(m)
    mouse = cursor(m)
    m.clip('TreatmentScreen', [
        still('bg', P('UnitBg', 'bg')),
        still('body', P('TreatmentBody', 'body')),
        still('tub', P('TreatTubFront', 'tub', 400, 446, properties={'mouseEnabled': False})),
        still('tools', P(toolbar, 'buttonGroup')),
        still('switches', [P('MusicToggle', 'Music', 708, 40, scale=0.7), P('SoundToggle', 'Music2', 762, 40, scale=0.7)]),
        still('cursor', P(mouse, 'mouse')),
    ], cls='fclass::MyStepUnit')
    return m.symbols


HEAD = """// The treatment screen (navigator frame 4): the step unit, its body with one frame per step,
// the tool bar, the tool cursor and the steps' animations. Written by
// tools/content/make_treatment.py: edit the story there and run it again.
"""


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
    game = os.path.join(root, 'content', 'game')
    symbols = build(os.path.join(game, 'art'))
    path = os.path.join(game, 'screens', 'treatment.json')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as fh:
        fh.write(render(symbols))
    print(f'{len(symbols)} treatment symbols written into {os.path.relpath(path, root)}')


if __name__ == '__main__':
    main()
