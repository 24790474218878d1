#!/usr/bin/env python3
"""Checks that every SVG of the game and shell art stays inside the subset the
game's importer reads, that piece ids are lower_snake_case and unique across
all files, that every url(#...) points at a gradient of the same file, and
that every piece id is listed in content/game/art/INDEX.md.

    python3 tools/content/check_art.py [--root DIR]

DIR is the tree whose content/ is checked (default: this repository).
Exits non-zero and names each file and problem when something is off.
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
NS = '{http://www.w3.org/2000/svg}'

ELEMENTS = {'svg', 'g', 'path', 'rect', 'circle', 'ellipse', 'line', 'polyline', 'polygon', 'use',
            'linearGradient', 'radialGradient', 'stop'}
ATTRS = {'id', 'd', 'x', 'y', 'width', 'height', 'rx', 'ry', 'cx', 'cy', 'r', 'fx', 'fy', 'x1', 'y1', 'x2', 'y2',
         'points', 'transform', 'fill', 'stroke', 'stroke-width', 'stroke-linecap', 'stroke-linejoin', 'opacity',
         'fill-opacity', 'stroke-opacity', 'viewBox', 'offset', 'stop-color'}
PIECE_ID = re.compile(r'^[a-z][a-z0-9_]*$')
PATH_OK = re.compile(r'^[MLCQZ0-9 .,\-]*$')


def check_file(path, ids, problems):
    rel = os.path.relpath(path, ROOT)
    try:
        tree = ET.parse(path)
    except ET.ParseError as e:
        problems.append(f'{rel}: not well-formed XML ({e})')
        return None
    root = tree.getroot()
    if root.tag != NS + 'svg' or 'viewBox' not in root.attrib:
        problems.append(f'{rel}: root must be <svg> with a viewBox')
    grads = set()
    for el in root.iter():
        tag = el.tag.replace(NS, '')
        if tag not in ELEMENTS:
            problems.append(f'{rel}: element <{tag}> is not supported')
        for a in el.attrib:
            if a not in ATTRS:
                problems.append(f'{rel}: attribute "{a}" on <{tag}> is not supported')
        if tag in ('linearGradient', 'radialGradient'):
            grads.add(el.get('id'))
        if tag == 'path' and not PATH_OK.match(el.get('d', '')):
            problems.append(f'{rel}: path data uses commands other than M L C Q Z')
    for el in root.iter():
        for a in ('fill', 'stroke'):
            v = el.get(a, '')
            m = re.match(r'url\(#([^)]+)\)', v)
            if m and m.group(1) not in grads:
                problems.append(f'{rel}: {a} refers to missing gradient {m.group(1)}')
    pieces = [el for el in root if el.tag == NS + 'g' and el.get('id')]
    if len(pieces) != 1:
        problems.append(f'{rel}: expected exactly one top-level <g> with the piece id')
        return None
    pid = pieces[0].get('id')
    if not PIECE_ID.match(pid):
        problems.append(f'{rel}: piece id "{pid}" is not lower_snake_case')
    if pid in ids:
        problems.append(f'{rel}: piece id "{pid}" also used in {ids[pid]}')
    ids[pid] = rel
    return pid


def main(argv):
    global ROOT
    if len(argv) == 3 and argv[1] == '--root':
        ROOT = os.path.abspath(argv[2])
    elif len(argv) != 1:
        print('usage: check_art.py [--root DIR]')
        return 2
    problems = []
    ids = {}
    art = os.path.join(ROOT, 'content', 'game', 'art')
    game_ids = []
    for folder, _, files in sorted(os.walk(art)):
        for fn in sorted(files):
            if fn.endswith('.svg'):
                pid = check_file(os.path.join(folder, fn), ids, problems)
                if pid and pid != fn[:-4]:
                    problems.append(f'{os.path.relpath(os.path.join(folder, fn), ROOT)}: file name differs from id {pid}')
                if pid:
                    game_ids.append(pid)
    shell = os.path.join(ROOT, 'content', 'shell')
    for fn in sorted(os.listdir(shell)) if os.path.isdir(shell) else []:
        if fn.endswith('.svg'):
            check_file(os.path.join(shell, fn), ids, problems)
    index_path = os.path.join(art, 'INDEX.md')
    if os.path.exists(index_path):
        index = open(index_path).read()
        for pid in game_ids:
            if f'`{pid}`' not in index:
                problems.append(f'content/game/art/INDEX.md: piece "{pid}" is not listed')
    else:
        problems.append('content/game/art/INDEX.md: missing')
    for p in problems:
        print(p)
    print(f'{len(ids)} pieces checked, {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
