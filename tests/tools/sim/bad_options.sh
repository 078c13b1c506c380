#!/usr/bin/env bash
# Options the simulator can't use are refused (exit 2) with a line naming what is wrong; --help
# prints the usage.
set -uo pipefail
sim=$1
fail=0
check() {  # check "<expected text>" args...
  local want=$1
  shift
  out=$("$sim" "$@" 2>&1)
  code=$?
  if [[ $code -ne 2 || $out != *"$want"* ]]; then
    echo "gumdrop-sim $*: exit $code, expected 2 and \"$want\"; it said:"
    echo "$out" | head -3
    fail=1
  fi
}
check 'level 99 is not in the data folder' --levels 99
check '"x" is not a level number or a range' --levels x
check 'runs backwards' --levels 3-1
check 'no agent "nobody"' --agent nobody
check 'K must be 1 to N' --shard 3/2
check '--shard needs K/N' --shard 2
check '--runs needs a whole number' --runs 0
check '"sometimes" is none of none, hangs' --keep sometimes
check 'merge needs --out DIR' merge somewhere
check 'unknown option "--fast"' --fast
# Asked for, the usage is the answer: on standard output, exit 0.
out=$("$sim" --help 2>/dev/null)
code=$?
if [[ $code -ne 0 || $out != usage:* ]]; then
  echo "gumdrop-sim --help: exit $code, expected 0 and the usage; it said:"
  echo "$out" | head -3
  fail=1
fi
exit $fail
