#!/usr/bin/env bash
# Solves every stage of the content pack in normal and in easy mode with `zandelquest solve`, in
# parallel over the cores, replays each clear through the headless runner to check it ends in the
# same frame, prints the table of stages and fails when a stage has no clear (or its clear does not
# replay).
# Usage: scripts/solve-pack.sh [BUILD_DIR] (default build); SOLVE_SECONDS (default 20) is each
# solve's budget, or SOLVE_TRIES a budget counted in tries (the same clears on any machine), JOBS (default: the cores) how many run at once, and PICTURES=DIR also draws each
# stage's route in normal mode as DIR/STAGE.png. The stage's recorded clears
# (tests/fixtures/inputs/STAGE-clear*.txt and STAGE-warp.txt) are given to the solver as known
# clears: the most forgiving of its own and of those is kept. The solver's JSON, the clears (the most forgiving
# STAGE.txt, the fastest fastest/STAGE.txt) and the logs stay in BUILD_DIR/solve-pack. To refresh the page of the stages and its pictures:
#     PICTURES=docs/routes scripts/solve-pack.sh && scripts/stages_table.py build/solve-pack --write docs/stages.md
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
budget="--seconds ${SOLVE_SECONDS:-20}"
if [ -n "${SOLVE_TRIES:-}" ]; then budget="--tries $SOLVE_TRIES"; fi
jobs=${JOBS:-$(nproc)}
out="$build/solve-pack"

cmake --build "$build" -j "$jobs" --target zandelquest content_pack
pictures=${PICTURES:-}
rm -rf "$out"
mkdir -p "$out/fastest"
if [ -n "$pictures" ]; then mkdir -p "$pictures"; fi
stages=$(cd "$build/assets/map-2x" && ls -- *.tmx | sed 's/\.tmx$//' | grep -v '^stagesel$' | sort)
start=$SECONDS
for stage in $stages; do
  echo "$stage normal"
  echo "$stage easy"
done | xargs -P "$jobs" -L 1 sh -c '
  build=$0 out=$1 budget=$2 pictures=$3 stage=$4 mode=$5
  name=$stage; flag=
  if [ "$mode" = easy ]; then name=$stage-easy; flag=--easy
  elif [ -n "$pictures" ]; then flag="--picture $pictures/$stage.png"; fi
  for known in tests/fixtures/inputs/$stage-clear*.txt tests/fixtures/inputs/$stage-warp.txt; do
    if [ -f "$known" ]; then flag="$flag --from $known"; fi
  done
  "$build/zandelquest" solve "$stage" $flag $budget --quiet --json "$out/$name.json" \
    --out "$out/$name.txt" --fastest "$out/fastest/$name.txt" >"$out/$name.log" 2>&1 || true
' "$build" "$out" "$budget" "$pictures"
echo "solved $(echo "$stages" | wc -w) stages twice in $((SECONDS - start)) s on $jobs cores"
python3 scripts/stages_table.py "$out" --replay-with "$build"
