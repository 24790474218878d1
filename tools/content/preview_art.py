#!/usr/bin/env python3
"""Renders the art to PNG contact sheets for a visual check (needs rsvg-convert).

    python3 tools/content/preview_art.py OUT_DIR [zoom=Z] [only=REGEX] [folder ...]

Each folder of content/game/art (or content/shell) becomes OUT_DIR/<folder>.png:
the pieces on a checkerboard, each cell labelled by its index; the index to id
list is printed. Nothing is written into the repository.
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))


def size_of(svg_path):
    head = open(svg_path).read(400)
    m = re.search(r'viewBox="([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+)"', head)
    return float(m.group(3)), float(m.group(4))


def sheet(folder_path, out_dir, name, cell=None, cols=None, zoom=1.0, only=None):
    files = sorted(x for x in os.listdir(folder_path) if x.endswith('.svg') and (not only or re.search(only, x)))
    if not files:
        return
    sizes = [tuple(v * zoom for v in size_of(os.path.join(folder_path, x))) for x in files]
    maxw = max(w for w, h in sizes)
    maxh = max(h for w, h in sizes)
    cell = cell or max(maxw, maxh)
    cols = cols or max(1, min(len(files), int(1600 // (cell + 10)) or 1))
    rows = (len(files) + cols - 1) // cols
    pad = 10
    W = cols * (cell + pad) + pad
    H = rows * (cell + pad + 16) + pad
    img_dir = os.path.join(out_dir, name + '_cells')
    os.makedirs(img_dir, exist_ok=True)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{W}" height="{H}">',
             '<rect width="100%" height="100%" fill="#808080"/>']
    for i, (fn, (w, h)) in enumerate(zip(files, sizes)):
        png = os.path.join(img_dir, fn[:-4] + '.png')
        subprocess.run(['rsvg-convert', '-z', str(zoom), '-o', png, os.path.join(folder_path, fn)], check=True)
        c, r = i % cols, i // cols
        x = pad + c * (cell + pad)
        y = pad + r * (cell + pad + 16)
        k = min(1.0, cell / max(w, h))
        parts.append(f'<rect x="{x}" y="{y}" width="{cell}" height="{cell}" fill="#f4f4f4"/>')
        parts.append(f'<image x="{x}" y="{y}" width="{w * k}" height="{h * k}" '
                     f'xlink:href="{name}_cells/{fn[:-4]}.png"/>')
        parts.append(f'<text x="{x + 2}" y="{y + cell + 13}" font-size="12" font-family="DejaVu Sans" '
                     f'fill="#fff">{i}: {fn[:-4]}</text>')
        print(f'{name}[{i}] {fn[:-4]}  {w:g}x{h:g}')
    parts.append('</svg>')
    sheet_svg = os.path.join(out_dir, name + '_sheet.svg')
    with open(sheet_svg, 'w') as fh:
        fh.write('\n'.join(parts))
    subprocess.run(['rsvg-convert', '-o', os.path.join(out_dir, name + '.png'), sheet_svg], check=True)


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    args = sys.argv[2:]
    zoom = 1.0
    only = None
    if args and args[0].startswith('zoom='):
        zoom = float(args.pop(0)[5:])
    if args and args[0].startswith('only='):
        only = args.pop(0)[5:]
    folders = args
    art = os.path.join(ROOT, 'content', 'game', 'art')
    if not folders:
        folders = sorted(d for d in os.listdir(art) if os.path.isdir(os.path.join(art, d))) + ['shell']
    for name in folders:
        path = os.path.join(ROOT, 'content', 'shell') if name == 'shell' else os.path.join(art, name)
        sheet(path, out_dir, name, zoom=zoom, only=only)


if __name__ == '__main__':
    main()
