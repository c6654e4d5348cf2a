#!/usr/bin/env bash
# Soaks every stage of the pack, in normal and in easy mode, on seeded random input
# (tools/randominput) in the headless runner, and fails on any sanitizer report, a crash or an error
# exit. Each stage is played twice in each mode: from its start, and along its clearing recording
# up to a random frame and at random from there, since random play alone seldom gets far into a
# stage. Meant for the sanitizer build; the runs go in parallel.
# Usage: scripts/stage-soak.sh [BUILD_DIR] (default build-asan); SEED (default: the time, so it
# rotates from run to run; printed), FRAMES (random frames a run, default 5000), JOBS (default:
# the number of processors). Inputs and logs stay in BUILD_DIR/stage-soak.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
seed=${SEED:-$(date +%s)}
frames=${FRAMES:-5000}
jobs=${JOBS:-$(nproc)}
out="$build/stage-soak"
recordings=tests/fixtures/inputs

# The recording that gets furthest into a stage: its clearing run (easy mode's own where there is
# one), or for 1-1 the run through its warp.
recording_for() {
  local stage=$1 mode=$2 name
  for name in $([ "$mode" = easy ] && echo "$stage-clear-easy") "$stage-clear" "$stage-warp"; do
    if [ -f "$recordings/$name.txt" ]; then
      echo "$recordings/$name.txt"
      return
    fi
  done
}

# One run: STAGE MODE START SEED, START being "start" or "recording".
run_one() {
  local stage=$1 mode=$2 start=$3 run_seed=$4
  local dir="$out/$stage-$mode-$start" total=$frames from=""
  mkdir -p "$dir/save"
  "$build/tools/zq_randominput" --seed "$run_seed" --frames "$frames" >"$dir/random.txt"
  local recording
  recording=$(recording_for "$stage" "$mode")
  if [ "$start" = recording ] && [ -n "$recording" ]; then
    local last cut
    last=$(awk '!/^#/ && NF { f = $1 } END { print f + 0 }' "$recording")
    # Spread over the recording even for neighbouring seeds (a multiplicative hash).
    cut=$((1 + (run_seed * 2654435761 % 4294967296) % (last > 0 ? last : 1)))
    awk -v cut="$cut" '!/^#/ && NF && $1 < cut' "$recording" >"$dir/input.txt"
    awk -v cut="$cut" '!/^#/ && NF { $1 = $1 + cut - 1; print }' "$dir/random.txt" >>"$dir/input.txt"
    total=$((cut - 1 + frames))
    from=", $(basename "$recording") to frame $cut"
  else
    cp "$dir/random.txt" "$dir/input.txt"
  fi
  local options=(play --headless --stage "$stage" --input "$dir/input.txt" --frames "$total" --save-dir "$dir/save")
  [ "$mode" = easy ] && options+=(--easy)
  local status=0
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    "$build/zandelquest" "${options[@]}" >/dev/null 2>"$dir/log.txt" || status=$?
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer' "$dir/log.txt"; then
    [ "$status" -ne 0 ] || status=1
  fi
  if [ "$status" -eq 0 ]; then
    echo "ok     $stage $mode from the $start (seed $run_seed$from)"
    return 0
  fi
  {
    echo "FAILED $stage $mode from the $start (seed $run_seed$from), exit status $status"
    echo "  replay: $build/zandelquest ${options[*]}"
    grep -m1 -A30 -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$dir/log.txt" || tail -n 20 "$dir/log.txt"
  } >&2
  return 1
}

cmake --build "$build" -j "$jobs" --target zandelquest content_pack zq_randominput
rm -rf "$out"
mkdir -p "$out"
runs="$out/runs.txt"
n=0
for map in "$build"/assets/map-2x/*-*.tmx; do
  stage=$(basename "$map" .tmx)
  for mode in normal easy; do
    for start in start recording; do
      echo "$stage $mode $start $((seed + n))"
      n=$((n + 1))
    done
  done
done >"$runs"
echo "stage soak: $n runs of $frames random frames, seed $seed (SEED=$seed repeats them), $jobs at a time"

export -f run_one recording_for
export build out frames recordings
begin=$SECONDS
status=0
xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ <"$runs" >"$out/results.txt" || status=$?
echo "played in $((SECONDS - begin)) s: $(grep -c '^ok' "$out/results.txt" || true) of $n runs clean"
[ "$status" -eq 0 ] || echo "stage soak failed (seed $seed)" >&2
exit "$status"
