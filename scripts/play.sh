#!/usr/bin/env bash
# Set up, build and start the game. Extra arguments go to the game (e.g. --window 1024x768).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
exec build/trendora --assets build/assets "$@"
