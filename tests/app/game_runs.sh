#!/usr/bin/env bash
# The game offscreen for a few frames: it must start, draw and end cleanly. Its settings go to a
# throw-away folder, never the player's own.
set -euo pipefail
exe=$1 check=$2 out=$3 home=$4
rm -rf "$home" "$out"
mkdir -p "$home"
export GUMDROP_HOME=$home
echo "screenshot path: $out"
"$exe" --frames 20 --screenshot "$out"
"$check" "$out" --size 720x1280 --min-colours 1 --allow-flat 1
