#!/usr/bin/env bash
# Runs the benchmarks of the cross build under Wine, in a prefix of their own, and prints their
# results. Not part of the tests: nothing here passes or fails on a figure.
#
# Settings (environment): BIN_DIR, the programs' folder (build/bin); MKINSTALLER, the native
# packer ($BIN_DIR/mkinstaller); BENCH_WORK, where the prefix, payloads and installers go
# (build/bench); SETUP_BENCH_OPTIONS, more options of setup_bench (for example
# "--install-runs 3").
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

# Without the author's check: the start-up payload carries the bulk files unused on purpose,
# and the check's warnings would bury the figures.
pack() { # payload folder, installer
  "$MKINSTALLER" build --no-check --stub "$BIN_DIR/installer.exe" --out "$2" "$1" >/dev/null &&
    "$MKINSTALLER" verify "$2" >/dev/null
}

# The install markup: installs every package into the bench's folder and closes at the end;
# with "bar", its progress bar follows "installprogress".
install_markup() { # bar|none, output
  local progress=""
  [ "$1" = bar ] && progress="installer.Register('installprogress', \"window.Control('progress').SetValue(tonumber(params[1]))\")"
  sed -e "s|@INSTDIR@|${install_target//\\/\\\\}|" -e "s|@PROGRESS@|$progress|" bench/setup/bulk.oml > "$2"
}

# The uninstaller with a payload of the engine's format, and the package that installs it
# beside the engine it loads.
removable_package() {
  cat <<'XML'
  <package name="remover" friendly_name="Engine and uninstaller" ID="remover"
           ixa_model="private" ixa_dir="$(instdir)/orrery">
    <file source="orrery_ixa" dest="$(instdir)/orrery/ixa.dll"/>
    <file source="orrery_conduit" dest="$(instdir)/orrery/conduit.dll" ixareg="true"/>
    <file source="orrery_lattice" dest="$(instdir)/orrery/lattice.dll" ixareg="true"/>
    <file source="orrery_lamina" dest="$(instdir)/orrery/lamina.dll" ixareg="true"/>
    <file source="orrery_pictor" dest="$(instdir)/orrery/pictor.dll" ixareg="true"/>
    <file source="orrery_oml" dest="$(instdir)/orrery/oml.dll" ixareg="true"/>
    <file source="uninstall_exe" dest="$(instdir)\uninstall.exe"/>
  </package>
XML
}

packages_count=3000
includes_count=5000

setup_bench() {
  [ -f "$BIN_DIR/installer.exe" ] || setup_fail "installer.exe not built (looked in $BIN_DIR)" || return 1
  [ -f "$BIN_DIR/uninstall.exe" ] || setup_fail "uninstall.exe not built (looked in $BIN_DIR)" || return 1
  [ -x "$MKINSTALLER" ] || setup_fail "mkinstaller not built (looked for $MKINSTALLER)" || return 1
  local program library
  for program in setup_bench window_baseline bulk_writer bulk_deleter make_bulk_payload; do
    [ -f "$setup_programs/$program.exe" ] || setup_fail "$program.exe not built (looked in $setup_programs)" || return 1
  done
  for library in ixa conduit lattice lamina pictor oml; do
    [ -f "$BIN_DIR/engine/$library.dll" ] || setup_fail "engine library $library.dll not built" || return 1
  done
  local make_payload="$setup_programs/make_bulk_payload.exe"

  # The bulk payload, and the blob its baseline reads: with the bar moving, without a handler,
  # and with the engine and the uninstaller beside it for the uninstall.
  local bulk="$BENCH_WORK/bulk-payload" blob="$BENCH_WORK/bulk.blob"
  engine_payload "$bulk" || setup_fail "cannot make $bulk" || return 1
  wine "$make_payload" files 2000 "$(winepath -w "$bulk")" "$(winepath -w "$blob")" |
    tr -d '\r' || setup_fail "generating the bulk payload failed" || return 1
  install_markup bar "$bulk/install_gui_oml" && pack "$bulk" "$BENCH_WORK/bulk-setup.exe" ||
    setup_fail "packing the bulk installer failed" || return 1
  install_markup none "$bulk/install_gui_oml" && pack "$bulk" "$BENCH_WORK/bulk-plain-setup.exe" ||
    setup_fail "packing the bulk installer without handler failed" || return 1
  echo "packed $(basename "$BENCH_WORK/bulk-setup.exe") ($(stat -c %s "$BENCH_WORK/bulk-setup.exe") bytes)"

  local remover="$BENCH_WORK/uninstaller-payload"
  rm -rf "$remover" && mkdir -p "$remover" &&
    cp "$top/demo/uninstall_markup/unattended.oml" "$remover/uninstall.oml" &&
    echo "no picture" > "$remover/uninstall.psd" &&
    "$MKINSTALLER" build --format engine --stub "$BIN_DIR/uninstall.exe" --out "$bulk/uninstall_exe" "$remover" >/dev/null ||
    setup_fail "packing the uninstaller failed" || return 1
  local package
  package=$(removable_package) &&
    awk -v package="$package" '/^<\/InstallerConfig>/ { print package } { print }' "$bulk/index" > "$bulk/index.new" &&
    mv "$bulk/index.new" "$bulk/index" && pack "$bulk" "$BENCH_WORK/removable-setup.exe" ||
    setup_fail "packing the installer with its uninstaller failed" || return 1

  # The installer of the start-up: the bulk payload's 50 MB, a window that waits for the user.
  local shown="$BENCH_WORK/shown-payload"
  rm -rf "$shown" && cp -r "$bulk" "$shown" && rm -f "$shown/uninstall_exe" &&
    cp bench/setup/shown_index "$shown/index" && cp bench/setup/shown.oml "$shown/install_gui_oml" &&
    echo "Auralis2 read me" > "$shown/readme.txt" || setup_fail "cannot fill $shown" || return 1
  pack "$shown" "$BENCH_WORK/shown-setup.exe" || setup_fail "packing the start-up installer failed" || return 1
  echo "packed $(basename "$BENCH_WORK/shown-setup.exe") ($(stat -c %s "$BENCH_WORK/shown-setup.exe") bytes)"
  rm -rf "$shown" "$remover"

  # The larger configurations: 8,000 files, many packages, a long chain of includes.
  local kind dir
  for kind in large packages includes; do
    dir="$BENCH_WORK/$kind-payload"
    engine_payload "$dir" || setup_fail "cannot make $dir" || return 1
    case $kind in
      large) wine "$make_payload" files 8000 "$(winepath -w "$dir")" "$(winepath -w "$BENCH_WORK/large.blob")" ;;
      packages) wine "$make_payload" packages $packages_count "$(winepath -w "$dir")" ;;
      includes) wine "$make_payload" includes $includes_count "$(winepath -w "$dir")" ;;
    esac | tr -d '\r' || setup_fail "generating the $kind payload failed" || return 1
    install_markup bar "$dir/install_gui_oml" && pack "$dir" "$BENCH_WORK/$kind-setup.exe" ||
      setup_fail "packing the $kind installer failed" || return 1
    rm -rf "$dir"
  done
  rm -f "$BENCH_WORK/large.blob"
  rm -rf "$bulk"

  wine "$setup_programs/setup_bench.exe" \
    --shown-installer "$(winepath -w "$BENCH_WORK/shown-setup.exe")" \
    --window-baseline "$(winepath -w "$setup_programs/window_baseline.exe")" \
    --bulk-installer "$(winepath -w "$BENCH_WORK/bulk-setup.exe")" \
    --bulk-plain-installer "$(winepath -w "$BENCH_WORK/bulk-plain-setup.exe")" \
    --bulk-writer "$(winepath -w "$setup_programs/bulk_writer.exe")" \
    --blob "$(winepath -w "$blob")" \
    --large-installer "$(winepath -w "$BENCH_WORK/large-setup.exe")" \
    --packages-installer "$(winepath -w "$BENCH_WORK/packages-setup.exe")" \
    --packages-count $packages_count \
    --includes-installer "$(winepath -w "$BENCH_WORK/includes-setup.exe")" \
    --includes-count $includes_count \
    --removable-installer "$(winepath -w "$BENCH_WORK/removable-setup.exe")" \
    --bulk-deleter "$(winepath -w "$setup_programs/bulk_deleter.exe")" \
    --install-target "$install_target" --writer-target "$writer_target" \
    ${SETUP_BENCH_OPTIONS:-} | tr -d '\r'
}

echo "== setup_bench =="
setup_bench || status=1
exit $status
