#!/usr/bin/env bash
# Runs every test under Wine twice: once with the prefix reporting the NT family and once the
# 9x family. Both runs must pass.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/wine-env.sh
wine_start "$top/build/test/prefix"
jobs=${JOBS:-$(nproc)}
status=0
for family in nt 9x; do
  wine_family "$family"
  echo "== tests, $family family =="
  AURALIS_TEST_FAMILY=$family ctest --test-dir build/win --output-on-failure -j "$jobs" \
    --timeout 900 || status=1
done
exit $status
