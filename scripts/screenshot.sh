#!/usr/bin/env bash
# Builds the engine and the sample window, starts the window under Xvfb in a Wine prefix of its
# own, and photographs the screen into build/screenshots/sample-window.png.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
dir="$top/build/screenshot"
out="$top/build/screenshots"
bash scripts/bootstrap.sh || exit 1
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release -DAURALIS_BIN_DIR="$dir/bin" >/dev/null || exit 1
cmake --build "$dir" -j "$(nproc)" --target sample_window -- --no-print-directory >/dev/null || exit 1
mkdir -p "$out"
. scripts/wine-env.sh
wine_start "$dir/prefix"
AURALIS_BIN="$dir/bin" wine "$dir/bin/samples/sample_window.exe" &
sample=$!
# The window shows within a few seconds; wait until its title appears, at most 30 s.
for _ in $(seq 1 60); do
  if xwininfo -root -tree 2>/dev/null | grep -q "Auralis2 Setup"; then break; fi
  sleep 0.5
done
sleep 1
import -window root "$out/sample-window.png"
status=$?
kill "$sample" >/dev/null 2>&1 || true
wait "$sample" 2>/dev/null
[ $status -eq 0 ] && echo "screenshot: $out/sample-window.png"
exit $status
