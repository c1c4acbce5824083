#!/usr/bin/env bash
# Runs the benchmarks of the cross build under Wine, in a prefix of their own, and prints their
# results. Not part of the tests: nothing here passes or fails on a figure.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bench_dir="$top/build/bin/bench"
if [ ! -d "$bench_dir" ]; then
  echo "bench: $bench_dir is missing; run make build first" >&2
  exit 1
fi
. scripts/wine-env.sh
wine_start "$top/build/bench/prefix" keep
status=0
for program in "$bench_dir"/*.exe; do
  [ -e "$program" ] || continue
  echo "== $(basename "$program" .exe) =="
  wine "$program" || status=1
done
exit $status
