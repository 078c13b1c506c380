#!/usr/bin/env bash
# Level 1 offscreen to its end, twice: played on by the first simple swap every 150 frames it is
# won (the completion window shows, the report says Win and the settings store on disk holds the
# level's stars, best score and the next level as reached); with its limit cut to three moves in
# a copy of the game's data it is lost (the continue offer shows, the report says PreFailed and
# no stars are stored). The last frame of each run is kept as a screenshot.
set -euo pipefail
exe=$1 check=$2 data=$3 outdir=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/gumdrop-end.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$outdir"

replay=$work/swaps.replay
for i in $(seq 1 22); do echo "$((100 + i * 150)) auto"; done >"$replay"

stored() {  # stored <home> <key>: the int the settings store holds, or nothing
  python3 - "$1/settings.db" "$2" <<'PY'
import sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute(
    "select value from settings where key = ?", (sys.argv[2],)).fetchone()
print(row[0] if row else "")
PY
}
state() { sed -n 's/.*"state":"\([A-Za-z]*\)".*/\1/p' "$1"; }

# --- won ---
mkdir -p "$work/win-home"
GUMDROP_HOME=$work/win-home "$exe" --level 1 --seed 3 --replay "$replay" --frames 3900 \
  --screenshot "$outdir/level-won.png" --report "$work/win.json"
echo "report file: $(cat "$work/win.json")"
[[ $(state "$work/win.json") == Win ]] || { echo "level 1 was not won"; exit 1; }
stars=$(stored "$work/win-home" Level.001.StarsCount)
[[ -n $stars && $stars -ge 1 ]] || { echo "no stars stored for level 1 (${stars:-none})"; exit 1; }
[[ $(stored "$work/win-home" ReachedLevel) == 2 ]] || { echo "level 2 not stored as reached"; exit 1; }
[[ -n $(stored "$work/win-home" Score1) ]] || { echo "no best score stored for level 1"; exit 1; }
"$check" "$outdir/level-won.png" --size 720x1280 --min-colours 4

# --- lost ---
cp -R "$data" "$work/data"
python3 - "$work/data/Levels/Level_1.json" <<'PY'
import json, sys
level = json.load(open(sys.argv[1]))
level["levelData"]["limit"] = 3
json.dump(level, open(sys.argv[1], "w"))
PY
mkdir -p "$work/lose-home"
GUMDROP_DATA=$work/data GUMDROP_HOME=$work/lose-home "$exe" --level 1 --seed 3 \
  --replay "$replay" --frames 1500 --screenshot "$outdir/level-lost.png" --report "$work/lose.json"
echo "report file: $(cat "$work/lose.json")"
[[ $(state "$work/lose.json") == PreFailed ]] || { echo "level 1 did not run out"; exit 1; }
[[ -z $(stored "$work/lose-home" Level.001.StarsCount) ]] || { echo "a lost level stored stars"; exit 1; }
"$check" "$outdir/level-lost.png" --size 720x1280 --min-colours 4
