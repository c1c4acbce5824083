#!/usr/bin/env bash
# Fault injection under Wine and Xvfb (make faults): damaged installers, malformed plans, the
# installer and the uninstaller ended at random moments, a full disk, and files in use or
# read-only at install and at uninstall, and two installers at once. Every run is bounded in time. Figures go to
# $WORK/summary.tsv (name<TAB>value), details to $WORK/faults.log.
# Variables: BIN_DIR (the programs, default build/bin), MKINSTALLER (native packer), WORK
# (scratch and results, default build/faults), KILLS, FOLLOWUP_EVERY, UNINSTALL_KILLS,
# RANDOM_PLANS, CONCURRENT_ROUNDS, LARGE_ENTRY_MB, SEED, ONLY (names of the runs to do, default all).
set -u
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN_DIR=$(realpath -m "${BIN_DIR:-build/bin}")
MKINSTALLER=$(realpath -m "${MKINSTALLER:-$BIN_DIR/mkinstaller}")
WORK=$(realpath -m "${WORK:-build/faults}")
KILLS=${KILLS:-100}
FOLLOWUP_EVERY=${FOLLOWUP_EVERY:-10}
UNINSTALL_KILLS=${UNINSTALL_KILLS:-60}
RANDOM_PLANS=${RANDOM_PLANS:-60}
CONCURRENT_ROUNDS=${CONCURRENT_ROUNDS:-20}
LARGE_ENTRY_MB=${LARGE_ENTRY_MB:-600}
SEED=${SEED:-$(date +%s)}
DRIVER=$BIN_DIR/faults/fault_driver.exe

for needed in "$DRIVER" "$BIN_DIR/installer.exe" "$BIN_DIR/uninstall.exe" "$MKINSTALLER"; do
  [ -e "$needed" ] || { echo "faults: $needed is missing (build first)" >&2; exit 2; }
done

mkdir -p "$WORK"
rm -f "$WORK/summary.tsv" "$WORK/figures.tsv"
LOG=$WORK/faults.log
: >"$LOG"
FIGURES=$WORK/figures.tsv
winpath() { echo "Z:$1" | tr / '\\'; }

export AURALIS_BIN=$BIN_DIR AURALIS_FIXTURES=$ROOT/tests/fixtures FAULTS_FIXTURES=$ROOT/faults/fixtures
. scripts/wine-env.sh
SMALL=$WORK/small
cleanup() {
  if mountpoint -q "$SMALL" 2>/dev/null; then umount "$SMALL" || true; fi
  wine_stop
}
wine_start "$WORK/prefix"
trap cleanup EXIT
# A crash ends the process with its exception code instead of waiting in a debugger dialog.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /d 1 /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1

status=0
# run NAME SECONDS ARGS...: one driver run with its time limit; its output to the log.
run() {
  local name=$1 limit=$2
  shift 2
  case " ${ONLY:-$name} " in *" $name "*) ;; *) return 0 ;; esac
  echo "== $name" | tee -a "$LOG"
  local started=$SECONDS
  timeout -k 10 "$limit" wine "$DRIVER" "$@" >>"$LOG" 2>&1
  local rc=$?
  echo "$name	$rc" >>"$WORK/status.tsv"
  echo "   exit $rc after $((SECONDS - started)) s" | tee -a "$LOG"
  [ $rc -eq 0 ] || status=1
}
: >"$WORK/status.tsv"

# 1. Damaged installers: a stub installer with a tiny payload.
"$MKINSTALLER" build --no-check --stub "$BIN_DIR/installer.exe" --out "$WORK/tiny_setup.exe" \
  "$ROOT/faults/fixtures/tiny" >>"$LOG" 2>&1 || { echo "faults: cannot pack the tiny installer" >&2; exit 2; }
run damaged 900 damaged "$(winpath "$WORK/tiny_setup.exe")" "$(winpath "$WORK/damaged")" "$(winpath "$FIGURES")"

# 2. Malformed plans given to the executing run.
run plans 900 plans "$(winpath "$BIN_DIR/uninstall.exe")" "$(winpath "$WORK/plans")" \
  "$(winpath "$FIGURES")" "$RANDOM_PLANS"

# 3. The installer ended at random moments, with follow-up installs and uninstalls.
run installkills 1800 installkills "$(winpath "$WORK/installkills")" "$(winpath "$FIGURES")" \
  "$KILLS" "$FOLLOWUP_EVERY" "$SEED"

# 4. The uninstaller's executing run ended at random moments.
run uninstallkills 900 uninstallkills "$(winpath "$WORK/uninstallkills")" "$(winpath "$FIGURES")" \
  "$UNINSTALL_KILLS" "$SEED"

# 5. A full disk: an 8 MB file system as drive S:; the engine fits, a 16 MB file does not.
mkdir -p "$SMALL"
if [[ " ${ONLY:-diskfull} " == *" diskfull "* ]] && [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=8m tmpfs "$SMALL" 2>>"$LOG"; then
  ln -sfn "$SMALL" "$WINEPREFIX/dosdevices/s:"
  run diskfull 300 diskfull "$(winpath "$WORK/diskfull")" "$(winpath "$FIGURES")" S 16777216
  rm -f "$WINEPREFIX/dosdevices/s:"
  umount "$SMALL" || true
elif [[ " ${ONLY:-diskfull} " == *" diskfull "* ]]; then
  echo "== diskfull skipped: no size-limited file system can be mounted here" | tee -a "$LOG"
fi

# 6. Files held open by another process and read-only files, at install and at uninstall, under
# both families.
run inuse 300 inuse "$(winpath "$WORK/inuse")" "$(winpath "$FIGURES")"

# 7. Payloads whose checksum is right over wrong ZIP content.
run zips 900 zips "$(winpath "$WORK/zips")" "$(winpath "$FIGURES")" "$LARGE_ENTRY_MB"

# 8. Two installers started at the same moment, round after round.
run concurrent 900 concurrent "$(winpath "$WORK/concurrent")" "$(winpath "$FIGURES")" "$CONCURRENT_ROUNDS"

cp "$FIGURES" "$WORK/summary.tsv" 2>/dev/null || : >"$WORK/summary.tsv"
echo "faults: figures in $WORK/summary.tsv, details in $LOG"
column -t -s $'\t' "$WORK/summary.tsv"
exit $status
