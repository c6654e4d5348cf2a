#!/usr/bin/env bash
# Plays every clear that scripts/solve-pack.sh found (BUILD_DIR/solve-pack/STAGE.txt and
# STAGE-easy.txt) through the stage checker's readability check: the hero never stands under a pad
# button, and nothing that can kill comes into view behind one. Prints every breach and fails when
# there is one.
# Usage: scripts/check-routes.sh [BUILD_DIR] (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
status=0
for route in "$build"/solve-pack/*.txt; do
  name=$(basename "$route" .txt)
  stage=${name%-easy}
  flag=
  [ "$stage" != "$name" ] && flag=--easy
  # shellcheck disable=SC2086
  "$build/tools/zq_stagecheck" "$build/assets" --route "$stage" "$route" $flag || status=1
done
exit $status
