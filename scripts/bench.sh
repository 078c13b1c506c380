#!/usr/bin/env bash
# Runs every benchmark program of a bench build folder.
set -euo pipefail
dir=${1:-build/bench}
found=0
for exe in "$dir"/bench/bench_*; do
  [ -x "$exe" ] || continue
  found=1
  echo "== $(basename "$exe")"
  "$exe"
done
[ $found -eq 1 ] || echo "Benchmarks are not built yet."
