#!/usr/bin/env bash
# The automation guide's example is the script file beside the guide: the guide must show it
# line for line, and it must pass against the real game.
set -euo pipefail
zenthra=$1 doc=$2 example=$3 work=$4
# The first indented block after the example's heading is the script.
shown=$(awk '/^### Example/{on=1; next} on && /^    /{sub(/^    /, ""); print; got=1; next} got{exit}' "$doc")
if [[ "$shown" != "$(cat "$example")" ]]; then
  echo "the example in $doc differs from $example:"
  diff <(printf '%s\n' "$shown") "$example" || true
  exit 1
fi
mkdir -p "$work" && cd "$work"
rm -f credits.png
"$zenthra" --headless --script "$example"
[[ -s credits.png ]] || { echo "the example wrote no credits.png"; exit 1; }
