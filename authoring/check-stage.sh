#!/bin/sh
# The editor's "Check stage": the stage checker on the open map, each finding with where the editor
# shows the object. The build is ../build unless ZQ_BUILD_DIR names another.
here=$(cd "$(dirname "$0")" && pwd)
build=${ZQ_BUILD_DIR:-$here/../build}
map=$1
if [ ! -x "$build/tools/zq_stagecheck" ]; then
    echo "check-stage: no stage checker in $build (build the game first, or set ZQ_BUILD_DIR)"
    exit 2
fi
if "$build/tools/zq_stagecheck" "$build/assets" "$map"; then
    echo "$(basename "$map"): the stage checker finds nothing to mend"
else
    exit 1
fi
