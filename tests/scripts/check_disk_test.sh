#!/usr/bin/env bash
# The free-space check test.sh makes before building: silent when the run fits, one line naming the
# need and the free space when it does not, and what the build directories hold counts as written.
set -uo pipefail
check=$(cd "$(dirname "$0")/../../scripts" && pwd)/check-disk.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/trendora-disk-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
free_mb=$(($(df -Pk . | awk 'NR == 2 { print $4 }') / 1024))
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out=$("$check" 0 build 2>&1) || fail "a run needing nothing was stopped: $out"
[ -z "$out" ] || fail "a run that fits printed: $out"

need=$((free_mb + 100000))
out=$("$check" "$need" build 2>&1) && fail "a run needing $need MB with $free_mb MB free went on"
[[ "$out" =~ ^"not enough disk space: this run needs about "([0-9]+)" MB more on "/.*" and "([0-9]+)" MB are free (TRENDORA_DISK_CHECK=off runs anyway)"$ ]] ||
  fail "unclear message: $out"
[ "${BASH_REMATCH[1]:-}" = "$need" ] || fail "the need is $need MB, the message says ${BASH_REMATCH[1]:-}"
[ "$(wc -l <<<"$out")" -eq 1 ] || fail "more than one line: $out"

# 64 MB already in a build directory, a need 32 MB over the free space: the run still fits.
mkdir build-asan
head -c $((64 * 1024 * 1024)) /dev/zero > build-asan/big
free_mb=$(($(df -Pk . | awk 'NR == 2 { print $4 }') / 1024))
out=$("$check" $((free_mb + 32)) build build-asan 2>&1) || fail "what build-asan holds was not counted: $out"

[ "$failures" -eq 0 ] && echo "check-disk: all cases passed"
exit $((failures > 0))
