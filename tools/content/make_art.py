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

MODULES = [art_buttons, art_fx, art_screens, art_level, art_transitions, art_character]


def main():
    root = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', '..'))
    art_root = os.path.join(root, 'content', 'game', 'art')
    seen = set()
    count = 0
    for mod in MODULES:
        for piece in mod.pieces():
            if piece.pid in seen:
                raise SystemExit(f'duplicate piece id: {piece.pid}')
            seen.add(piece.pid)
            piece.write(art_root)
            count += 1
    shell_root = os.path.join(root, 'content', 'shell')
    for piece, name in art_shell.pieces():
        os.makedirs(shell_root, exist_ok=True)
        with open(os.path.join(shell_root, name), 'w') as fh:
            fh.write(piece.svg())
        count += 1
    print(f'{count} SVG files written')


if __name__ == '__main__':
    main()
