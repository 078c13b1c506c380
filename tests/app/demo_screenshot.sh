#!/usr/bin/env bash
# The demo scene offscreen: 30 frames, a screenshot, then the picture is checked for its size
# and for the candies' colours.
set -euo pipefail
exe=$1 check=$2 out=$3
rm -f "$out"
echo "screenshot path: $out"
"$exe" --demo --frames 30 --screenshot "$out"
"$check" "$out" --size 720x1280 --min-colours 6
