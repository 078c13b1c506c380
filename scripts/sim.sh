#!/usr/bin/env bash
# Runs the headless simulator (tools/gumdrop-sim) from a release build folder; further arguments
# go to it. Without a simulator program in that folder it says so and fails, so that a `make sim`
# in a script or a check never passes for a run that did not happen.
set -euo pipefail
dir=${1:-build/release}
exe="$dir/tools/gumdrop-sim/gumdrop-sim"
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x "$exe" ]; then
  if [ -d "$root/tools/gumdrop-sim" ]; then
    echo "The simulator is not built (no $exe); \`make build-play\` builds it." >&2
  else
    echo "The simulator is not built (no $exe): the source tree has no tools/gumdrop-sim." >&2
  fi
  exit 1
fi
exec "$exe" "${@:2}"
