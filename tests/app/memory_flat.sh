#!/usr/bin/env bash
# The demo scene offscreen for 600 frames, printing the resident memory every 100: once it is up
# (frame 200) the memory must stay flat, no later reading more than the margin above it. A run
# that keeps queuing or keeping something each frame grows by megabytes in 100 frames and fails
# (a GL driver with no display to swap to, left to queue frames: about 0.7 MB a frame here).
set -euo pipefail
exe=$1 home=$2
margin_kb=${3:-16384}
rm -rf "$home"
mkdir -p "$home"
export GUMDROP_HOME=$home
out=$("$exe" --demo --frames 600 --memory-every 100)
echo "$out"
echo "$out" | awk -v margin="$margin_kb" '
  $1 == "memory:" && $2 == "frame" { kb[$3] = $5 }
  END {
    if (!(200 in kb) || !(600 in kb)) { print "FAIL: no memory readings at frames 200 and 600"; exit 1 }
    worst = 0; at = 200
    for (f in kb) if (f + 0 > 200 && kb[f] - kb[200] > worst) { worst = kb[f] - kb[200]; at = f }
    printf "after frame 200: at most %d KB more (frame %d); margin %d KB\n", worst, at, margin
    if (worst > margin) { print "FAIL: the resident memory grows"; exit 1 }
    print "PASS"
  }'
