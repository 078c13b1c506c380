#!/usr/bin/env bash
# Starts the desktop game from a release build folder; further arguments go to the game
# (for example --demo, or --level 3).
set -euo pipefail
dir=${1:-build/release}
exe="$dir/app/desktop/gumdrop"
if [ ! -x "$exe" ]; then
  echo "The game window is not built yet (no $exe)."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" != "offscreen" ]; then
  echo "No display found, so no window can open. To see the game without one, take a screenshot:"
  echo "  SDL_VIDEODRIVER=offscreen $exe --frames 120 --screenshot gumdrop.png"
  echo "(add --demo for the drawing demo), or run it on a virtual display:"
  echo "  xvfb-run -a $exe --frames 120 --screenshot gumdrop.png"
  exit 0
fi
exec "$exe" "${@:2}"
