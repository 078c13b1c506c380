#!/usr/bin/env bash
# Runs the headless simulator from a release build folder.
set -euo pipefail
dir=${1:-build/release}
exe="$dir/tools/gumdrop-sim/gumdrop-sim"
if [ ! -x "$exe" ]; then
  echo "The simulator is not built yet."
  exit 0
fi
exec "$exe" "${@:2}"
