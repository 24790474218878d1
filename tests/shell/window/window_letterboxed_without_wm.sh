#!/usr/bin/env bash
# On a bare X server (no window manager) nothing grants full screen: the window must still show
# the whole frame, letterboxed into the screen, not shifted and cropped. The screen is 1024 x
# 1024 and the device 1024 x 768, so the frame shows unscaled between two black bars of 128
# rows. Skipped (exit 77) where Xvfb is not installed.
set -euo pipefail
zenthra=$1 compare=$2 work=$3
command -v xvfb-run >/dev/null || { echo "xvfb-run not installed"; exit 77; }
mkdir -p "$work" && cd "$work"
rm -f frame.png window.png
printf 'wait 8\nshot frame.png\nwindowshot window.png\n' > window.script
# SDL's X11 and D-Bus layers keep allocations until exit: leak reports there are not ours.
export ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 1024x1024x24" "$zenthra" --size 1024x768 --script window.script
"$compare" frame.png window.png 2 --at 0,128
