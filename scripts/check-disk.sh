#!/usr/bin/env bash
# Fails, in one line naming both figures, when the file system of the current directory has less
# free space than a run still needs: NEED_MB less what the given build directories already hold
# (a re-run rewrites them in place rather than beside themselves).
#   scripts/check-disk.sh NEED_MB [BUILD_DIR...]
set -euo pipefail
need_mb=$1
shift
held_kb=0
for dir in "$@"; do
  if [ -d "$dir" ]; then
    held_kb=$((held_kb + $(du -sk "$dir" | cut -f1)))
  fi
done
read -r free_kb mount < <(df -Pk . | awk 'NR == 2 { print $4, $6 }')
still_mb=$((need_mb - held_kb / 1024))
free_mb=$((free_kb / 1024))
if [ "$still_mb" -gt "$free_mb" ]; then
  echo "not enough disk space: this run needs about $still_mb MB more on $mount and $free_mb MB are free" \
       "(TRENDORA_DISK_CHECK=off runs anyway)" >&2
  exit 1
fi
