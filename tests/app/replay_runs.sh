#!/usr/bin/env bash
# The game offscreen on level 1 with a replay of three swaps: every swap must be taken (each is
# made only when the game takes moves), and the last frame is kept as a screenshot.
set -euo pipefail
exe=$1 check=$2 script=$3 out=$4 home=$5
rm -rf "$home" "$out"
mkdir -p "$home"
export GUMDROP_HOME=$home
echo "screenshot path: $out"
log=$("$exe" --level 1 --seed 7 --replay "$script" --frames 1500 --screenshot "$out")
echo "$log"
echo "$log" | grep -q "replay: 3 of 3 swaps taken"
"$check" "$out" --size 720x1280 --min-colours 4
