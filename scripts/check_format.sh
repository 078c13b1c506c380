#!/usr/bin/env bash
# Fails, naming each file, when a C++ source is not as clang-format (the .clang-format at the
# root) would write it. Without arguments it checks every tracked .h and .cpp of the project;
# with arguments, just the files given. `make format` writes them right.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if ! command -v clang-format >/dev/null; then
  echo "check_format: clang-format is not installed (Debian package clang-format)" >&2
  exit 2
fi
if [ $# -eq 0 ]; then
  mapfile -t files < <(git -C "$root" ls-files '*.h' '*.cpp' | sed "s#^#$root/#")
else
  files=("$@")
fi
bad="$(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -I{} sh -c \
    'clang-format --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1: not formatted (run make format)"' \
    _ {} | sort)"
if [ -n "$bad" ]; then
  echo "$bad"
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
