#!/usr/bin/env bash
# Starts the desktop game from a release build folder.
set -euo pipefail
dir=${1:-build/release}
exe="$dir/app/desktop/gumdrop"
if [ ! -x "$exe" ]; then
  echo "The game window is not built yet (no $exe)."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" != "offscreen" ]; then
  echo "No display found. To see the game without one, take a screenshot:"
  echo "  SDL_VIDEODRIVER=offscreen $exe --frames 120 --screenshot gumdrop.png"
  exit 0
fi
exec "$exe" "${@:2}"
