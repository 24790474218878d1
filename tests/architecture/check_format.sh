#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted by the tree's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/../.."
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' |
  xargs -0 -r -n 40 -P "$(nproc)" clang-format --dry-run --Werror 2>&1 | { grep -E '^[^ ].*: error:' || true; } | cut -d: -f1 | sort -u |
  sed 's/^/not formatted (clang-format -i): /' | { ! grep .; }
