#!/usr/bin/env bash
# A short soak in the sanitizer build: levels 1 and 2 (moves and time), their limits cut to two
# moves and eight seconds in a copy of the game's data, played with every agent. Any crash, hang
# or leak fails it.
set -euo pipefail
sim=$1 data=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/gumdrop-sim-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$data" "$work/data"
python3 - "$work/data/Levels" <<'PY'
import json, sys
for n, limit in ((1, 2), (2, 8)):
    path = f"{sys.argv[1]}/Level_{n}.json"
    level = json.load(open(path))
    level["levelData"]["limit"] = limit
    json.dump(level, open(path, "w"))
PY
out=$("$sim" --soak 2 --data "$work/data" --levels 1-2 --jobs 2 --lookahead-width 2 \
  --out "$work/out" --quiet)
echo "$out"
echo "$out" | grep -q "soak: 2 levels x 4 agents = 8 runs: 0 crashes, 0 hangs, 0 leaks, 0 errors"
