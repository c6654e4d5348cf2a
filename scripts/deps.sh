#!/usr/bin/env bash
# Makes sure the system packages the build needs are installed. As root it installs what is
# missing; otherwise it names the packages to install and fails.
# Usage: scripts/deps.sh [--tests] [extra package ...]
#   --tests  also what only some tests need: a JDK for the Java phone host, a virtual X display
#            and synthetic keys for the desktop window test and the map editor (tiled) for the
#            stage authoring tests (without them, those tests are skipped), and dpkg-dev for the
#            desktop game's .deb
set -euo pipefail

test_packages=()
if [ "${1:-}" = "--tests" ]; then
  shift
  test_packages=(openjdk-17-jdk-headless xvfb xdotool libx11-dev dpkg-dev tiled xauth)
fi

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpng-dev libpugixml-dev zlib1g-dev libcurl4-openssl-dev libsqlite3-dev libzstd-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libmp3lame-dev fonts-dejavu-core
  "${test_packages[@]}"
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing system packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
