#!/usr/bin/env bash
# Runs the benchmarks of the cross build under Wine, in a prefix of their own, and prints their
# results. Not part of the tests: nothing here passes or fails on a figure.
#
# Settings (environment): BIN_DIR, the programs' folder (build/bin); MKINSTALLER, the native
# packer ($BIN_DIR/mkinstaller); BENCH_WORK, where the prefix, payloads and installers go
# (build/bench).
set -u -o pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
BIN_DIR=${BIN_DIR:-$top/build/bin}
MKINSTALLER=${MKINSTALLER:-$BIN_DIR/mkinstaller}
BENCH_WORK=${BENCH_WORK:-$top/build/bench}
bench_dir="$BIN_DIR/bench"
if [ ! -d "$bench_dir" ]; then
  echo "bench: $bench_dir is missing; run make build first" >&2
  exit 1
fi
. scripts/wine-env.sh
wine_start "$BENCH_WORK/prefix" keep
status=0

# Programs that need no arguments.
for program in "$bench_dir"/*.exe; do
  [ -e "$program" ] || continue
  echo "== $(basename "$program" .exe) =="
  wine "$program" || status=1
done

# --- Installer start-up and install time ---------------------------------------------------
setup_programs="$bench_dir/setup"
install_target='C:\AuralisBench\installed'
writer_target='C:\AuralisBench\written'

setup_fail() { echo "bench: $*" >&2; return 1; }

# A payload folder with the six engine libraries as the installer expects them.
engine_payload() {
  rm -rf "$1" && mkdir -p "$1" || return 1
  local library
  for library in ixa conduit lattice lamina pictor oml; do
    cp "$BIN_DIR/engine/$library.dll" "$1/orrery_$library" || return 1
  done
}

pack() { # payload folder, installer
  "$MKINSTALLER" build --stub "$BIN_DIR/installer.exe" --out "$2" "$1" >/dev/null &&
    "$MKINSTALLER" verify "$2" >/dev/null
}

setup_bench() {
  [ -f "$BIN_DIR/installer.exe" ] || setup_fail "installer.exe not built (looked in $BIN_DIR)" || return 1
  [ -x "$MKINSTALLER" ] || setup_fail "mkinstaller not built (looked for $MKINSTALLER)" || return 1
  local program library
  for program in setup_bench window_baseline bulk_writer make_bulk_payload; do
    [ -f "$setup_programs/$program.exe" ] || setup_fail "$program.exe not built (looked in $setup_programs)" || return 1
  done
  for library in ixa conduit lattice lamina pictor oml; do
    [ -f "$BIN_DIR/engine/$library.dll" ] || setup_fail "engine library $library.dll not built" || return 1
  done

  # The installer that shows its window and waits.
  local shown="$BENCH_WORK/shown-payload"
  engine_payload "$shown" || setup_fail "cannot make $shown" || return 1
  cp bench/setup/shown_index "$shown/index" && cp bench/setup/shown.oml "$shown/install_gui_oml" &&
    echo "Auralis2 read me" > "$shown/readme.txt" || setup_fail "cannot fill $shown" || return 1
  pack "$shown" "$BENCH_WORK/shown-setup.exe" || setup_fail "packing the start-up installer failed" || return 1

  # The installer of the bulk payload, and the blob its baseline reads.
  local bulk="$BENCH_WORK/bulk-payload" blob="$BENCH_WORK/bulk.blob"
  engine_payload "$bulk" || setup_fail "cannot make $bulk" || return 1
  wine "$setup_programs/make_bulk_payload.exe" "$(winepath -w "$bulk")" "$(winepath -w "$blob")" |
    tr -d '\r' || setup_fail "generating the bulk payload failed" || return 1
  sed "s|@INSTDIR@|${install_target//\\/\\\\}|" bench/setup/bulk.oml > "$bulk/install_gui_oml" &&
    pack "$bulk" "$BENCH_WORK/bulk-setup.exe" || setup_fail "packing the bulk installer failed" || return 1
  echo "packed $(basename "$BENCH_WORK/bulk-setup.exe") ($(stat -c %s "$BENCH_WORK/bulk-setup.exe") bytes)"

  wine "$setup_programs/setup_bench.exe" \
    --shown-installer "$(winepath -w "$BENCH_WORK/shown-setup.exe")" \
    --window-baseline "$(winepath -w "$setup_programs/window_baseline.exe")" \
    --bulk-installer "$(winepath -w "$BENCH_WORK/bulk-setup.exe")" \
    --bulk-writer "$(winepath -w "$setup_programs/bulk_writer.exe")" \
    --blob "$(winepath -w "$blob")" \
    --install-target "$install_target" --writer-target "$writer_target" | tr -d '\r'

}

echo "== setup_bench =="
setup_bench || status=1
exit $status
