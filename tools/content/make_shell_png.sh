#!/usr/bin/env bash
# Turns the shell's speaker drawings into the two images its mute button loads.
# Needs rsvg-convert (Debian package librsvg2-bin), a development-time tool only.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
shell="$here/../../content/shell"
command -v rsvg-convert >/dev/null || { echo "make_shell_png: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }
for name in mute unmute; do
  rsvg-convert -w 50 -h 50 -o "$shell/$name.png" "$shell/$name.svg"
  echo "wrote $shell/$name.png"
done
