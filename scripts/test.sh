#!/usr/bin/env bash
# Set up, build and run every test: the normal build, then the address+undefined sanitizer build,
# then the libFuzzer harnesses over their seed corpora. Ends with one line counting both test
# runs, after the skipped tests and why each was skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

# Free space, checked before anything is installed or built. A run from nothing writes about
# 3,700 MB into build/, build-asan/ and build-fuzz/ (2026-12-26, tests and screenshots included);
# the need adds a sixth for the tests the tree gains and a compiler that writes a little more.
# Below it the run stops at once rather than warning: a disk that fills part way fails twenty
# minutes later in a link or a test's write, with an error that names neither, and a warning
# would have scrolled away. What the build directories already hold is taken off the need (a
# re-run rewrites them in place), so a machine with room for the run is never stopped.
# TRENDORA_DISK_CHECK=off skips the check (a file system whose free figure misleads).
need_mb=4300
[ "${TRENDORA_DISK_CHECK:-on}" = off ] || scripts/check-disk.sh "$need_mb" build build-asan build-fuzz

scripts/setup-deps.sh
scripts/check-format.sh
jobs=$(nproc)

passed=0 failed=0 skipped=0
reasons=()

# Runs ctest in a build directory (its usual output stays on the terminal: CI reads it) and adds
# its counts to the totals. Answers ctest's exit code.
run_tests() {
  local dir=$1 label=$2 out rc
  out="$dir/ctest-output.log"
  set +e
  (cd "$dir" && ctest --output-on-failure -j "$jobs") 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  set -e
  local line total fails skips
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -n 1 || true)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  fails=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  [ -n "$line" ] || { total=0; fails=0; }
  mapfile -t skipped_names < <(sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$out")
  skips=${#skipped_names[@]}
  passed=$((passed + total - fails - skips))
  failed=$((failed + fails))
  skipped=$((skipped + skips))
  local name why
  for name in "${skipped_names[@]}"; do
    why=$(cd "$dir" && ctest -R "^${name}\$" -V 2>/dev/null |
          sed -E 's/^[0-9]+: //' |
          awk 'prev ~ /Skipped$/ && NF { print; exit } { prev = $0 }' || true)
    [ -n "$why" ] || why=$(cd "$dir" && ctest -R "^${name}\$" -V 2>/dev/null | sed -E 's/^[0-9]+: //' |
                            grep -iE 'skip' | grep -vE '\(Skipped\)|SKIPPED \]|tests? skipped|^Test command:' |
                            head -n 1 || true)
    why=${why#[Ss]kipped: }
    reasons+=("  $label: $name skipped${why:+: $why}")
  done
  [ -n "$line" ] || { echo "$label: ctest printed no summary"; failed=$((failed + 1)); }
  return "$rc"
}

status=0
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
run_tests build "normal build" || status=1
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRENDORA_SANITIZE=ON
cmake --build build-asan -j "$jobs"
run_tests build-asan "sanitizer build" || status=1
# The harnesses run over an instrumented engine and game. The rest of the tree is built in the
# same clang build (not run), so a change that only GCC accepts is caught here. Each harness runs
# every input of its committed corpus once: a regression run of seconds, not a campaign.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRENDORA_FUZZ=ON
cmake --build build-fuzz -j "$jobs"
fuzz_note="fuzz regression passed"
scripts/fuzz-regression.sh build-fuzz || { status=1; fuzz_note="fuzz regression FAILED"; }

echo
[ ${#reasons[@]} -eq 0 ] || printf '%s\n' "${reasons[@]}"
echo "normal and sanitizer builds, $fuzz_note"
echo "summary: $passed passed, $failed failed, $skipped skipped"
exit "$status"
