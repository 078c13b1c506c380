#!/usr/bin/env bash
# The game offscreen on a test level, with a replay of one swap: the horizontal striped candy is
# dragged onto the package beside it, and three rows and three columns through the package's
# block go at once. The level is the fixture bonus_level.json put in place of level 1 in a copy
# of the game's data; the settings go to a throw-away folder. The frame just after the blast is
# kept as a screenshot (the sweeps across the three rows and up the three columns show in it).
#
# The fixture's 9 x 9 candies have no line: colour (column + 2 * row) mod 5, with the striped
# candy on column 4, row 4 and the package on column 5, row 4.
set -euo pipefail
exe=$1 check=$2 data=$3 level=$4 script=$5 out=$6
work=$(mktemp -d "${TMPDIR:-/tmp}/gumdrop-bonus.XXXXXX")
trap 'rm -rf "$work"' EXIT

cp -R "$data" "$work/data"
cp "$level" "$work/data/Levels/Level_1.json"
mkdir -p "$work/home"
export GUMDROP_DATA=$work/data GUMDROP_HOME=$work/home
report=$work/report.json
rm -f "$out"
echo "screenshot path: $out"
log=$("$exe" --level 1 --seed 1 --replay "$script" --frames 326 --screenshot "$out" \
  --report "$report")
echo "$log"
echo "report file: $(cat "$report")"

echo "$log" | grep -q "replay: 1 of 1 swaps taken"
field() { sed -n "s/.*\"$1\":\(-\{0,1\}[0-9][0-9]*\).*/\1/p" "$report"; }
moves=$(field moves) score=$(field score)
echo "moves $moves, score $score"
[[ $moves == 1 ]] || { echo "expected the swap to be one move, the game counted ${moves:-none}"; exit 1; }
# Three rows and three columns of the 9 x 9 field are 45 cells; the two swapped items leave
# without scoring, the other 43 candies score 10 each. Nothing has fallen yet at this frame.
[[ $score == 430 ]] || { echo "expected 430 from three rows and three columns, got ${score:-none}"; exit 1; }
"$check" "$out" --size 720x1280 --min-colours 4
