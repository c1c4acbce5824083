#!/usr/bin/env bash
# Builds the native fuzzing tree build/fuzz (clang 14, libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer), makes the seeds from the test fixtures and runs every target for
# FUZZ_SECONDS (60 by default), several at a time. Prints one line per target, writes
# build/fuzz/summary.tsv (target, inputs tried, crashes, hangs, leaks) and keeps each target's
# log, corpus and failing inputs under build/fuzz/runs/TARGET. Fails when any target found a
# crash, hang, leak or sanitizer report, or when the harness misses the canary target's crash.
# usage: [FUZZ_SECONDS=60] [FUZZ_TARGETS="t1 t2"] [FUZZ_JOBS=N] [FUZZ_DIR=build/fuzz] scripts/fuzz.sh
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
dir=${FUZZ_DIR:-$top/build/fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-"payload_trailer path_expansion format_engine string_format unpack_arguments plan_text payload_archive xml_document plan_generation package_executor log_journal"}
jobs=${FUZZ_JOBS:-$(nproc)}

bash scripts/bootstrap.sh --fuzz || exit 1
cmake -S fuzz -B "$dir" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$dir" -j "$jobs" -- --no-print-directory >/dev/null || {
  cmake --build "$dir" -- --no-print-directory; exit 1; }
bash fuzz/make_seeds.sh "$dir" "$dir/seeds" || exit 1

# One target: a fresh corpus started from the seeds, failing inputs kept beside the log.
run_target() {
  local t=$1 run="$dir/runs/$1"
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/found"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$dir/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$run/found/" "$run/corpus" "$dir/seeds/$t" >"$run/log" 2>&1
  echo $? >"$run/status"
}

# Counts of one finished target: inputs tried, crashes, hangs, leaks.
counts() {
  local run="$dir/runs/$1"
  local inputs hangs leaks crashes code
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" | tail -1)
  hangs=$(find "$run/found" -name 'timeout-*' | wc -l)
  leaks=$(find "$run/found" -name 'leak-*' | wc -l)
  crashes=$(find "$run/found" \( -name 'crash-*' -o -name 'oom-*' \) | wc -l)
  code=$(cat "$run/status" 2>/dev/null || echo 1)
  # A failure without a saved input (the harness itself broke) still counts as a crash.
  if [ "$code" != 0 ] && [ $((crashes + hangs + leaks)) = 0 ]; then crashes=1; fi
  echo "${inputs:-0} $crashes $hangs $leaks"
}

# The canary crashes on its seed: unless that is counted as a crash, no figure below could be
# trusted.
run_target harness_canary
read -r _ canary_crashes _ _ < <(counts harness_canary)
if [ "$canary_crashes" != 1 ]; then
  echo "fuzz: the harness did not count the canary's crash (see $dir/runs/harness_canary/log)" >&2
  exit 1
fi

running=0
for t in $targets; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

summary="$dir/summary.tsv"
: >"$summary"
status=0
for t in $targets; do
  read -r inputs crashes hangs leaks < <(counts "$t")
  printf '%s\t%s\t%s\t%s\t%s\n' "$t" "$inputs" "$crashes" "$hangs" "$leaks" >>"$summary"
  verdict=ok
  if [ $((crashes + hangs + leaks)) != 0 ]; then verdict=FAILED; status=1; fi
  printf 'fuzz %-18s %-6s inputs %-10s crashes %s hangs %s leaks %s\n' "$t" "$verdict" \
    "$inputs" "$crashes" "$hangs" "$leaks"
  [ "$verdict" = ok ] || echo "  see $dir/runs/$t/log and $dir/runs/$t/found/"
done
exit $status
