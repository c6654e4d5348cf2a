#!/usr/bin/env bash
# Plays the headless runner from the splash on seeded random input (tools/randominput) with the
# content pack, and fails on any sanitizer report, a crash or an error exit. Meant for the
# sanitizer build, where it shows memory and undefined-behaviour faults that no recorded input
# reaches.
# Usage: scripts/random-run.sh [BUILD_DIR] (default build-asan); SEED (default 1) and FRAMES
# (default 200000) choose the run. The input, the frame dump and the log stay in BUILD_DIR/random-run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
seed=${SEED:-1}
frames=${FRAMES:-200000}
out="$build/random-run"

cmake --build "$build" -j "$(nproc)" --target zandelquest content_pack zq_randominput
rm -rf "$out"
mkdir -p "$out/save"
"$build/tools/zq_randominput" --seed "$seed" --frames "$frames" >"$out/input.txt"

replay="$build/zandelquest play --headless --frames $frames --input $out/input.txt --save-dir $out/save"
echo "seed $seed, $frames frames: $replay"
# Leaks are reported at exit; undefined behaviour stops the run (the build does not recover from it).
status=0
start=$SECONDS
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  $replay --dump "$out/dump.jsonl" 2>"$out/log.txt" || status=$?
echo "played in $((SECONDS - start)) s, exit status $status"

# Frames spent in each screen: a run that never gets past the menus tests little.
grep -o '"scene":"[A-Za-z]*"' "$out/dump.jsonl" | sort | uniq -c | sed 's/"scene"://' || true
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer' "$out/log.txt"; then
  echo "sanitizer report:" >&2
  grep -m1 -A40 -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$out/log.txt" >&2
  [ "$status" -ne 0 ] || status=1
elif [ "$status" -ne 0 ]; then
  tail -n 40 "$out/log.txt" >&2
fi
if [ "$status" -eq 0 ] && ! grep -q '"scene":"GameSceneLayer"' "$out/dump.jsonl"; then
  echo "the random run never reached a stage" >&2
  status=1
fi
[ "$status" -eq 0 ] || echo "random run failed (seed $seed); replay: $replay" >&2
exit "$status"
