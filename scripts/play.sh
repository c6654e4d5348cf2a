#!/usr/bin/env bash
# Builds the game and its content pack, then plays it: in a window when a display is there,
# otherwise a short headless run that writes a screenshot. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target zandelquest content_pack
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/zandelquest" "$@"
fi
echo "No display: playing headless for 600 frames; screenshot in $build/headless.png"
exec "$build/zandelquest" play --headless --frames 600 --screenshot-at "600:$build/headless.png" "$@"
