#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time:
#   run_fuzzer.sh FUZZER SEED_DIR DICT SECONDS
# New inputs go to a temporary folder (the seeds in the repository are only
# read), with the dictionary when the target has one. Fails when the target
# crashes, leaks, hangs or a sanitizer reports; the input that did it is
# shown in hex so it can be added to the seeds.
set -euo pipefail
fuzzer=$1 seeds=$2 dict=$3 seconds=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/new"
args=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192
      -artifact_prefix="$work/" -print_final_stats=1 -close_fd_mask=1)
[[ -f $dict ]] && args+=(-dict="$dict")
dirs=("$work/new")
[[ -d $seeds ]] && dirs+=("$seeds")
if "$fuzzer" "${args[@]}" "${dirs[@]}"; then
  exit 0
fi
for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
  [[ -e $artifact ]] || continue
  echo "input that failed ($(basename "$artifact")):" >&2
  od -An -tx1 -v "$artifact" | head -64 >&2
done
exit 1
