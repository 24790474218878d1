#!/usr/bin/env bash
# What a designer or CI sees when a run goes wrong: the exit status and a message that names
# the file and the problem. One case per line of the table below.
set -uo pipefail
zenthra=$1 work=$2
rm -rf "$work" && mkdir -p "$work/broken" "$work/a_folder" && cd "$work"
printf '{ "frameRate": 30,\n' > broken/movie.json
printf 'wait 3\n' > wait.zs
printf 'until preloader/playButton max 300\nclick preloader/playButton\nwait 30\n' > play.zs
printf 'wait 1\nshot missing_folder/a.png\n' > shot.zs
failed=0
# status | message that must appear | arguments (without --headless a window opens on the
# dummy video driver; a player's window carries on without the game)
cases=(
  "1|the game movie could not be loaded|--headless --movie broken --frames 5"
  "1|the game movie could not be loaded|--headless --movie broken --script wait.zs"
  "0|the game movie could not be loaded|--movie broken --frames 5"
  "1|'missing_folder'|--headless --script shot.zs"
  "1|cannot write the frame report: cannot open folder 'missing_folder'|--headless --frames 3 --stats missing_folder/r.txt"
  "2|cannot read the script no_such.zs: no such file|--headless --script no_such.zs"
  "2|cannot read the script a_folder: not a regular file|--headless --script a_folder"
  "2|--unit expects a navigator frame number|--headless --unit 0 --frames 1"
  "1|--unit 99: the navigator has frames 1 to|--headless --unit 99 --script play.zs"
)
for c in "${cases[@]}"; do
  IFS='|' read -r want message args <<<"$c"
  # shellcheck disable=SC2086
  out=$("$zenthra" $args 2>&1)
  got=$?
  if [[ $got != "$want" ]] || ! grep -qF -- "$message" <<<"$out"; then
    echo "FAIL: zenthra $args: status $got (want $want), output:"
    echo "$out" | head -20
    failed=1
  fi
done
exit $failed
