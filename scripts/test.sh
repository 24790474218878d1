#!/usr/bin/env bash
# Sets up the machine, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD=${BUILD_DIR:-build/debug-asan}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEN_SANITIZE=ON -DZEN_WARNINGS_AS_ERRORS=ON -DZEN_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 600

# Fuzz smoke: a clang build of the harnesses alone (fuzz/), each fuzzed for a short fixed time
# from its seeds, and every kept crasher replayed. ZEN_FUZZ_SMOKE=0 leaves it out.
if [ "${ZEN_FUZZ_SMOKE:-1}" != 0 ]; then
  FUZZ_BUILD=${FUZZ_BUILD_DIR:-build/fuzz}
  cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DZEN_FUZZ=ON -DZEN_BUILD_TESTS=OFF -DZEN_BUILD_BENCH=OFF
  cmake --build "$FUZZ_BUILD" -j "$(nproc)" --target fuzzers
  ctest --test-dir "$FUZZ_BUILD" -L fuzz --output-on-failure -j "$(nproc)" --timeout 300
fi

# The renderer's helper threads under ThreadSanitizer: only its test binary, in a build folder
# of its own (about a minute of building on two cores, seconds of running). ZEN_TSAN_CHECK=0
# leaves it out.
if [ "${ZEN_TSAN_CHECK:-1}" != 0 ]; then
  TSAN_BUILD=${TSAN_BUILD_DIR:-build/tsan}
  cmake -S . -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEN_TSAN=ON -DZEN_BUILD_BENCH=OFF
  cmake --build "$TSAN_BUILD" -j "$(nproc)" --target test_runtime_render
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1} "$TSAN_BUILD/tests/runtime/render/test_runtime_render" --gtest_brief=1
fi
