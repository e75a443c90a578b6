#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build once over each input of its committed corpus
# (fuzz/corpus/NAME): any crash, sanitizer report, leak or out-of-memory fails the run.
#   scripts/fuzz-regression.sh [BUILD_DIR]   (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
shopt -s nullglob
harnesses=("$build"/fuzz/fuzz_*)
if [ ${#harnesses[@]} -eq 0 ]; then
  echo "no harnesses in $build/fuzz (configure with -DTRENDORA_FUZZ=ON and build)" >&2
  exit 1
fi
failed=0
for harness in "${harnesses[@]}"; do
  name=${harness##*/fuzz_}
  corpus=fuzz/corpus/$name
  if [ ! -d "$corpus" ]; then
    echo "fuzz_$name: no corpus at $corpus" >&2
    failed=1
    continue
  fi
  log=$build/fuzz/$name-regression.log
  if "$harness" -runs=0 -rss_limit_mb=2048 -timeout=25 "$corpus" > "$log" 2>&1; then
    echo "fuzz_$name: $(ls "$corpus" | wc -l) inputs, $(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)"
  else
    echo "fuzz_$name FAILED on its corpus:" >&2
    tail -40 "$log" >&2
    failed=1
  fi
done
exit $failed
