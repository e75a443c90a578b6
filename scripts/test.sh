#!/usr/bin/env bash
# Set up, build and run every test: the normal build, then the address+undefined sanitizer build,
# then the libFuzzer harnesses over their seed corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/check-format.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRENDORA_SANITIZE=ON
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure -j "$jobs")
# The harnesses run over an instrumented engine and game. The rest of the tree is built in the
# same clang build (not run), so a change that only GCC accepts is caught here. Each harness runs
# every input of its committed corpus once: a regression run of seconds, not a campaign.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRENDORA_FUZZ=ON
cmake --build build-fuzz -j "$jobs"
scripts/fuzz-regression.sh build-fuzz
