#!/usr/bin/env bash
# Shipped levels offscreen to their end windows and from there back to the map, every run in its
# own process and all of them at once:
#   won:  every level: 1 and 4 played on by the move finder's move ("auto") every 30 frames
#         with a pinned seed, 2, 3 and 5 by the swaps of runs kept from the balancing simulator
#         (fixtures/level<N>_won.replay); the gems reward and then the completion window are
#         closed by clicks on their Close button. The log shows Win, then Map; the settings
#         store on disk holds the level's stars, best score, the next level as reached and as
#         the one to open.
#   lost: every level, its limit cut to one move (two seconds on the timed level 2); the
#         continue offer and then the failure window are closed by clicks. The log shows
#         PreFailed, GameOver, then Map; no stars are stored.
# The game runs at three times its speed (the debug time scales in a copy of the data), so each
# run takes a third of the frames; the frames of the clicks are those at which the pinned runs
# show their windows. The last frame of each run (the map) is kept as a screenshot.
set -euo pipefail
exe=$1 check=$2 data=$3 outdir=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/gumdrop-end.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$outdir"

# The Close button of every end window (the reward, the completion, the offer, the failure).
close="500 860"

cp -R "$data" "$work/data"
cp -R "$data" "$work/data-short"
python3 - "$work/data" "$work/data-short" <<'PY'
import json, sys
for root in sys.argv[1:]:
    path = root + "/Scriptable/DebugSettings.json"
    debug = json.load(open(path))
    debug["TimeScaleUI"] = debug["TimeScaleItems"] = 3
    json.dump(debug, open(path, "w"))
short = sys.argv[2]
for n in range(1, 6):
    path = "%s/Levels/Level_%d.json" % (short, n)
    level = json.load(open(path))
    timed = level["levelData"].get("limitType") == 1
    level["levelData"]["limit"] = 2 if timed else 1
    json.dump(level, open(path, "w"))
PY

for i in $(seq 1 120); do echo "$((60 + i * 30)) auto"; done >"$work/auto.replay"

stored() {  # stored <home> <key>: the int the settings store holds, or nothing
  python3 - "$1/settings.db" "$2" <<'PY'
import sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute(
    "select value from settings where key = ?", (sys.argv[2],)).fetchone()
print(row[0] if row else "")
PY
}
state() { sed -n 's/.*"state":"\([A-Za-z]*\)".*/\1/p' "$1"; }
# The states the run went through after play began, in order, as one line.
states() { sed -n 's/.*Desktop: frame [0-9]*: state \([A-Za-z]*\).*/\1/p' "$1" |
  sed -n '/^Playing$/,$p' | tr '\n' ' '; }

# run <name> <data> <level> <seed> <frames> <first click> <second click> [replay]
run() {
  local name=$1 root=$2 level=$3 seed=$4 frames=$5 replay=${8:-$work/auto.replay}
  mkdir -p "$work/$name-home"
  printf '%s down %s\n%s up %s\n%s down %s\n%s up %s\n' "$6" "$close" "$(($6 + 2))" "$close" \
    "$7" "$close" "$(($7 + 2))" "$close" >"$work/$name.input"
  GUMDROP_DATA=$root GUMDROP_HOME=$work/$name-home "$exe" --level "$level" --seed "$seed" \
    --replay "$replay" --input "$work/$name.input" --frames "$frames" \
    --screenshot "$outdir/$name.png" --report "$work/$name.json" >"$work/$name.log" 2>&1
}

# name data level seed frames clicks: the pinned runs reach their windows at these frames
runs=(
  "won-1 $work/data 1 3 880 770 820"
  "won-4 $work/data 4 1 2530 2420 2470"
  "won-3 $work/data 3 11 1809 1699 1749 $here/fixtures/level3_won.replay"
  "won-2 $work/data 2 6 1613 1503 1553 $here/fixtures/level2_won.replay"
  "won-5 $work/data 5 6 1689 1579 1629 $here/fixtures/level5_won.replay"
  "lost-1 $work/data-short 1 3 290 196 246"
  "lost-2 $work/data-short 2 3 320 229 279"
  "lost-3 $work/data-short 3 3 330 235 285"
  "lost-4 $work/data-short 4 3 290 198 248"
  "lost-5 $work/data-short 5 3 360 264 314"
)
pids=()
for r in "${runs[@]}"; do
  # shellcheck disable=SC2086
  run $r &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { echo "run ${runs[$i]%% *} failed"; failed=1; }
done

for r in "${runs[@]}"; do
  read -r name root level seed _ <<<"$r"
  home=$work/$name-home
  echo "$name: report $(cat "$work/$name.json" 2>/dev/null), states: $(states "$work/$name.log")"
  if [[ $name == won-* ]]; then
    want="PreWinAnimations Win Map"
    [[ -z $(stored "$home" "Level.00$level.StarsCount") || $(stored "$home" "Level.00$level.StarsCount") -lt 1 ]] &&
      { echo "$name: no stars stored"; failed=1; }
    [[ $(stored "$home" ReachedLevel) == $((level + 1)) ]] ||
      { echo "$name: level $((level + 1)) not stored as reached"; failed=1; }
    [[ $(stored "$home" OpenLevel) == $((level + 1)) ]] ||
      { echo "$name: level $((level + 1)) not stored as the next to open"; failed=1; }
    [[ -n $(stored "$home" "Score$level") ]] || { echo "$name: no best score stored"; failed=1; }
  else
    want="PreFailed GameOver Map"
    [[ -z $(stored "$home" "Level.00$level.StarsCount") ]] || { echo "$name: a lost level stored stars"; failed=1; }
  fi
  [[ $(states "$work/$name.log") == *"$want "* ]] ||
    { echo "$name: expected the states $want; log:"; grep -v 'Replay: frame' "$work/$name.log" | tail -20; failed=1; }
  [[ $(state "$work/$name.json") == Map ]] || { echo "$name: not back on the map"; failed=1; }
  "$check" "$outdir/$name.png" --size 720x1280 --min-colours 4 || failed=1
done
exit $failed
