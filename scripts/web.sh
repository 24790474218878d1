#!/usr/bin/env bash
# The game as a web page, built with Debian's emscripten into build/web/ (index.html, zenthra.js,
# zenthra.wasm and the content, gzipped, in zenthra.data.gz).
#
#   scripts/web.sh            set up, build, write build/web/
#   scripts/web.sh --serve    the same, then serve it on 127.0.0.1 (PORT, default 8000) and print the address
#   scripts/web.sh --test     the same, then the unit tests under node and the browser test in headless
#                             Chromium against the native program (ZEN_NATIVE, default: the test build's)
#   JOBS=N scripts/web.sh     compile jobs (default: all cores)
#
# The libraries come from scripts/web-deps.sh (built once, then cached under build/web-deps/).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
export JOBS

MODE=build
for arg in "$@"; do
  case "$arg" in
    --serve) MODE=serve ;;
    --test) MODE=test ;;
    *)
      echo "usage: scripts/web.sh [--serve | --test]" >&2
      exit 2
      ;;
  esac
done

say() { echo "web: $*" >&2; }
sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
need() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "install ok installed" >/dev/null || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    sudo_ apt-get update -qq
    sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
  fi
}

need python3
# The browser test: Chromium, PIL for comparing pictures, GoogleTest's sources for the unit tests.
[ "$MODE" = test ] && need chromium python3-pil libgtest-dev

T0=$(date +%s)
PREFIX=$(scripts/web-deps.sh | tail -n1)
# shellcheck disable=SC1091
source "$PREFIX/env.sh"
T1=$(date +%s)

BUILD=${WEB_BUILD_DIR:-build/web-build}
TESTS=OFF
[ "$MODE" = test ] && TESTS=ON
# shellcheck disable=SC2086
emcmake cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEN_BUILD_TESTS=$TESTS -DZEN_BUILD_BENCH=OFF \
  $ZEN_WEB_CMAKE_ARGS >"$BUILD.configure.log" 2>&1 || { cat "$BUILD.configure.log" >&2; exit 1; }
cmake --build "$BUILD" -j "$JOBS" --target zenthra
T2=$(date +%s)

OUT=build/web
mkdir -p "$OUT"
cp packaging/web/index.html "$BUILD"/src/shell/zenthra.js "$BUILD"/src/shell/zenthra.wasm "$OUT"/
# The content goes compressed; the page unpacks it while the loading bar shows.
gzip -9 -n -c "$BUILD"/src/shell/zenthra.data >"$OUT"/zenthra.data.gz
rm -f "$OUT"/zenthra.data
# The page's own loading screen shows the game's loading bar and preloader background.
cp content/game/art/preloader/loading_bar_frame.svg content/game/art/preloader/loading_bar_fill.svg \
  content/game/art/preloader/preloader_bg.svg "$OUT"/

size() { stat -c %s "$1"; }
WASM=$(size "$OUT/zenthra.wasm")
WASM_GZ=$(gzip -9 -c "$OUT/zenthra.wasm" | wc -c)
say "wrote $OUT: zenthra.wasm $((WASM / 1024)) KiB ($((WASM_GZ / 1024)) KiB gzipped), zenthra.js" \
  "$(($(size "$OUT/zenthra.js") / 1024)) KiB, content $(($(size "$BUILD/src/shell/zenthra.data") / 1024)) KiB" \
  "($(($(size "$OUT/zenthra.data.gz") / 1024)) KiB gzipped)"
say "times: libraries $((T1 - T0)) s, game $((T2 - T1)) s"
LIMIT=$((3 * 1024 * 1024))
if [ "$WASM_GZ" -gt "$LIMIT" ]; then
  say "zenthra.wasm is $WASM_GZ bytes gzipped, over the 3 MiB the page may take"
  exit 1
fi

case "$MODE" in
  serve)
    exec /usr/bin/python3 tools/web/serve.py "$OUT" --port "${PORT:-8000}"
    ;;
  test)
    cmake --build "$BUILD" -j "$JOBS"
    ctest --test-dir "$BUILD" -L node --output-on-failure -j "$JOBS" --timeout 600
    NATIVE=${ZEN_NATIVE:-build/debug-asan/src/shell/zenthra}
    if [ ! -x "$NATIVE" ]; then
      say "no native program at $NATIVE: building build/release"
      ./scripts/setup.sh
      cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEN_BUILD_TESTS=OFF -DZEN_BUILD_BENCH=OFF >/dev/null
      cmake --build build/release -j "$JOBS" --target zenthra
      NATIVE=build/release/src/shell/zenthra
    fi
    /usr/bin/python3 tests/web/browser_test.py --page "$OUT" --native "$NATIVE" --out build/web-test
    say "web job: $(($(date +%s) - T0)) s"
    ;;
esac
