#!/usr/bin/env bash
# Runs a unit test binary of the web build under node, in a temporary folder of its own.
set -euo pipefail
program=$1
shift
tmp=$(mktemp -d "${TMPDIR:-/tmp}/zen-node-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export TMPDIR=$tmp
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Node's own fetch would take the place of the file reads of the program.
node --no-experimental-fetch --stack-size=4096 "$program" "$@"
