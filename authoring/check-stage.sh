#!/bin/sh
# The editor's "Check stage": the stage checker on the open map, each finding with where the editor
# shows the object, then (when the checker has one) the solver's search for a clear of it. The build
# is ../build unless ZQ_BUILD_DIR names another; SOLVE_SECONDS bounds the search (default 20).
here=$(cd "$(dirname "$0")" && pwd)
build=${ZQ_BUILD_DIR:-$here/../build}
checker=$build/tools/zq_stagecheck
map=$1
if [ ! -x "$checker" ]; then
    echo "check-stage: no stage checker in $build (build the game first, or set ZQ_BUILD_DIR)"
    exit 2
fi
if ! "$checker" "$build/assets" "$map"; then
    exit 1
fi
echo "$(basename "$map"): the stage checker finds nothing to mend"
# The solver plays the stage as a player would, looking for a way to its clear.
if "$checker" 2>&1 | grep -q -- "--solve"; then
    echo "$(basename "$map"): looking for a clear (up to ${SOLVE_SECONDS:-20} s)..."
    exec "$checker" "$build/assets" --solve --seconds "${SOLVE_SECONDS:-20}" "$map"
fi
