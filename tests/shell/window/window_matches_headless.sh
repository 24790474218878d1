#!/usr/bin/env bash
# Runs the program in a real window under Xvfb and checks that what the window shows is the
# frame the renderer made. Skipped (exit 77) where Xvfb is not installed.
set -euo pipefail
zenthra=$1 compare=$2 work=$3
command -v xvfb-run >/dev/null || { echo "xvfb-run not installed"; exit 77; }
mkdir -p "$work" && cd "$work"
printf 'wait 8\nshot frame.png\nwindowshot window.png\n' > window.script
# SDL's X11 and D-Bus layers keep allocations until exit: leak reports there are not ours.
export ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 1024x768x24" "$zenthra" --size 1024x768 --script window.script
"$compare" frame.png window.png 2
