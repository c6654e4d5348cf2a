#!/bin/sh
# The editor's "Play stage": the game in a window on the open map; every save rebuilds the stage.
# The build is ../build unless ZQ_BUILD_DIR names another.
here=$(cd "$(dirname "$0")" && pwd)
build=${ZQ_BUILD_DIR:-$here/../build}
if [ ! -x "$build/zandelquest" ]; then
    echo "play-stage: no game in $build (build it first, or set ZQ_BUILD_DIR)"
    exit 2
fi
exec "$build/zandelquest" --map "$1"
