#!/usr/bin/env bash
# Sets up the machine, builds an optimised game and runs it. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEN_BUILD_TESTS=OFF -DZEN_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)" --target zenthra
exec "$BUILD/src/shell/zenthra" "$@"
