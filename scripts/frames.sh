#!/usr/bin/env bash
# The frame report of the whole playthrough: builds an optimised game, plays
# tests/game/playthrough/playthrough.zs headless at 1024x768 on one core with no helper threads,
# and prints the report's summary and per-screen table. Extra arguments go to the program
# (for example --size 1920x1080 or --threads 3); the whole report, with one line per frame,
# stays in the file named by FRAMES_REPORT (default: build/frames/report.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build/release}
OUT=${FRAMES_REPORT:-build/frames/report.txt}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target zenthra >/dev/null
mkdir -p "$(dirname "$OUT")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
report=$(realpath -m "$OUT")
zenthra=$(realpath "$BUILD/src/shell/zenthra")
script=$(realpath tests/game/playthrough/playthrough.zs)
# One core for the main thread, and one more for each helper thread asked for (--threads N):
# helpers that share the main thread's core could only slow it down.
cores=0
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  [[ ${args[i]} == --threads && $((i + 1)) -lt ${#args[@]} && ${args[i + 1]} =~ ^[0-9]+$ ]] && cores=${args[i + 1]}
done
# Runs at once (several engineers on one machine) take different cores: each core is held by a
# lock file for the length of the run.
pin=()
if command -v taskset >/dev/null && command -v flock >/dev/null; then
  picked=()
  for ((c = 0; c < $(nproc) && ${#picked[@]} <= cores; ++c)); do
    exec {fd}>"${TMPDIR:-/tmp}/zenthra-frames-cpu$c.lock"
    if flock -n "$fd"; then picked+=("$c"); else exec {fd}>&-; fi
  done
  ((${#picked[@]} > cores)) && pin=(taskset -c "$(IFS=,; echo "${picked[*]}")")
elif command -v taskset >/dev/null; then
  pin=(taskset -c "0-$cores")
fi
(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "${pin[@]}" "$zenthra" --headless --size 1024x768 \
  --threads 0 --script "$script" --save-dir "$work" --stats "$report" "$@" >"$work/log" 2>&1) || {
  echo "the playthrough failed:"
  tail -20 "$work/log"
  exit 1
}
sed '/^frames$/,$d' "$report"
echo "(every frame: $OUT)"
