#!/usr/bin/env bash
# Shards run side by side with GNU parallel, as docs/balancing.md tells, and joined with
# `gumdrop-sim merge`, give the runs.jsonl and summary.json of one run over all the seeds (that
# one with three worker processes, the shards with one each).
set -euo pipefail
sim=$1 data=$2 fixtures=$3
command -v parallel >/dev/null || { echo "GNU parallel is not installed (scripts/deps.sh)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/gumdrop-sim-shards.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$data" "$work/data"
cp -R "$fixtures/Levels/." "$work/data/Levels/"
common=(--data "$work/data" --levels 7 --agent random,greedy --runs 3 --seed 11 --no-plot --quiet)
parallel --will-cite --halt now,fail=1 -j 2 \
  "$sim" "${common[@]}" --shard {}/2 --out "$work/shard-{}" ::: 1 2 >/dev/null
"$sim" merge --out "$work/merged" --no-plot "$work/shard-1" "$work/shard-2" >/dev/null
"$sim" "${common[@]}" --jobs 3 --out "$work/single" >/dev/null
wc -l "$work/shard-1/runs.jsonl" "$work/shard-2/runs.jsonl" "$work/single/runs.jsonl"
cmp "$work/merged/runs.jsonl" "$work/single/runs.jsonl"
cmp "$work/merged/summary.json" "$work/single/summary.json"
[[ $(wc -l <"$work/single/runs.jsonl") -eq 6 ]] || { echo "not 6 runs"; exit 1; }
echo "merged shards = one run"
