#!/usr/bin/env bash
# Set up, build what playing needs (the game and its resource pack) and start the game. The tests
# and benchmarks are left to scripts/test.sh. Extra arguments go to the game (e.g. --window 1024x768).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target trendora assets
exec build/trendora --assets build/assets "$@"
