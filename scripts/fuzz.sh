#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build folder for a fixed number of inputs, starting
# from its seed corpus (tests/fuzz/corpus/<name>) when there is one.
set -euo pipefail
dir=${1:-build/fuzz}
dir=$(cd "$dir" && pwd)  # the programs run from a scratch folder, so the path must be absolute
runs=${2:-20000}
root=$(cd "$(dirname "$0")/.." && pwd)
found=0
for exe in "$dir"/tests/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  found=1
  name=$(basename "$exe")
  corpus="$root/tests/fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  args=(-runs="$runs" -seed=1 -max_len=65536 -rss_limit_mb=2048 -timeout=10)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "== $name ($runs inputs)"
  if ! (cd "$work" && "$exe" "${args[@]}" "$work" > "$work/log.txt" 2>&1); then
    tail -50 "$work/log.txt"
    echo "$name: FAILED (inputs kept in $work)"
    exit 1
  fi
  tail -1 "$work/log.txt"
  rm -rf "$work"
done
[ $found -eq 1 ] || echo "No fuzz targets built yet."
