#!/usr/bin/env bash
# The game offscreen on a test level, played by a scripted pointer: three drags, each pressing on
# a candy and moving it onto a neighbour, must be three moves that score. The level is the
# fixture touch_level.json put in place of level 1 in a copy of the game's data; the settings go
# to a throw-away folder. The last frame is kept as a screenshot.
#
# The fixture's 7 x 7 candies, row 0 at the top (0 red, 1 green, 2 blue, 3 yellow, 4 purple):
#   0 3 0 1 2 3 4
#   0 4 3 2 2 1 3
#   3 0 3 2 0 0 2
#   0 4 4 3 0 3 1      no line or 2 x 2 block to start with; the three drags (see the input
#   0 0 1 2 3 4 1      file) each line up exactly three, in columns 0, 3 and 6, and what falls
#   4 2 4 2 1 3 3      after one of them lines up nothing by itself, so the next stays valid
#   0 2 1 4 2 1 1
set -euo pipefail
exe=$1 check=$2 data=$3 level=$4 script=$5 out=$6
work=$(mktemp -d "${TMPDIR:-/tmp}/gumdrop-touch.XXXXXX")
trap 'rm -rf "$work"' EXIT

cp -R "$data" "$work/data"
cp "$level" "$work/data/Levels/Level_1.json"
mkdir -p "$work/home"
export GUMDROP_DATA=$work/data GUMDROP_HOME=$work/home
report=$work/report.json
rm -f "$out"
echo "screenshot path: $out"
log=$("$exe" --level 1 --seed 1 --input "$script" --frames 1100 --screenshot "$out" \
  --report "$report")
echo "$log"
echo "report file: $(cat "$report")"

# Every line of the script reached the game before the run ended.
echo "$log" | grep -Eq '^input: ([0-9]+) of \1 pointer lines fed$'
field() { sed -n "s/.*\"$1\":\(-\{0,1\}[0-9][0-9]*\).*/\1/p" "$report"; }
moves=$(field moves) limit=$(field limit) score=$(field score)
echo "moves $moves, limit left $limit, score $score"
[[ $moves == 3 ]] || { echo "expected 3 moves from three drags, the game counted ${moves:-none}"; exit 1; }
[[ $limit == 17 ]] || { echo "expected 17 of the level's 20 moves left, got ${limit:-none}"; exit 1; }
[[ -n $score && $score -gt 0 ]] || { echo "expected a score above 0, got ${score:-none}"; exit 1; }
"$check" "$out" --size 720x1280 --min-colours 4
