#!/usr/bin/env bash
# A run the simulator keeps replays in the window to the same end: level 1 (its limit cut to six
# moves in a copy of the game's data, to keep the window's part short) played by the move finder
# with one seed, then `gumdrop --level 1 --seed S --replay FILE` offscreen for as many frames as
# the run took; the window's report must give the run's end state, score and moves.
set -euo pipefail
sim=$1 gumdrop=$2 data=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/gumdrop-sim-replay.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$data" "$work/data"
python3 - "$work/data/Levels/Level_1.json" <<'PY'
import json, sys
level = json.load(open(sys.argv[1]))
level["levelData"]["limit"] = 6
json.dump(level, open(sys.argv[1], "w"))
PY
export GUMDROP_DATA=$work/data
seed=5
"$sim" --levels 1 --runs 1 --seed $seed --agent finder --keep all --out "$work/out" --no-plot \
  --quiet
line=$(head -1 "$work/out/runs.jsonl")
echo "run: $line"
field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$line" "$1"; }
replay=$work/out/$(field replay)
frames=$(field frames)
mkdir -p "$work/home"
GUMDROP_HOME=$work/home "$gumdrop" --level 1 --seed $seed --replay "$replay" --frames "$frames" \
  --report "$work/report.json" | tail -2
echo "window: $(cat "$work/report.json")"
python3 - "$line" "$work/report.json" <<'PY'
import json, sys
run = json.loads(sys.argv[1])
window = json.load(open(sys.argv[2]))
want = {"state": run["state"], "score": run["score"], "moves": run["turns"]}
got = {k: window[k] for k in want}
if got != want:
    sys.exit(f"the window ended elsewhere: {got}, the run: {want}")
if run["turns"] < 1:
    sys.exit("the run made no move: nothing was replayed")
print("same end:", got)
PY
