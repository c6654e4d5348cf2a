#!/bin/sh
# Draws a stage map as the map editor shows it, its objects as their pictures:
#     scripts/editor_view.sh MAP.tmx OUT.png [SCALE]
# The editor's renderer (tmxrasterizer, system package tiled) draws objects placed from templates
# only once they are detached, so the map is first saved detached into a temporary folder.
set -e
map=$1
out=$2
scale=${3:-0.5}
[ -n "$map" ] && [ -n "$out" ] || { echo "usage: scripts/editor_view.sh MAP.tmx OUT.png [SCALE]" >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export QT_QPA_PLATFORM=offscreen
tiled --export-map --detach-templates "$map" "$dir/view.tmx" 2>/dev/null
tmxrasterizer --scale "$scale" "$dir/view.tmx" "$out" 2>/dev/null
