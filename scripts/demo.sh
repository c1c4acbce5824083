#!/usr/bin/env bash
# `make demo`: checks the demo's payload folders (mkinstaller check) and packs the demo product
# into two real installers (interactive and unattended, each
# carrying the uninstaller of its kind), photographs the setup window, installs with the
# unattended one into a fresh Wine prefix under Xvfb (its exit code must be 0) and checks from
# inside that machine that everything the configuration names is in place. Then the way back:
# the command that the installation left as the Add/Remove Programs entry's
# QuietUninstallString runs as a deployment tool runs it, while the dialog agent watches for any
# box (a quiet uninstall shows none), and its exit code must be 3010 (done; the uninstaller's own
# file goes at the restart); the Wine session restarts (which carries out removals left for the
# restart), and a second check confirms that nothing of the product is left and that what setup
# replaced is back. Exit status 0 only when every check passed.
#
# Settings (environment): BIN_DIR, the programs' folder (build/bin); MKINSTALLER, the native
# packer ($BIN_DIR/mkinstaller); DIALOG_AGENT, the tests' dialog agent (found in the build tree
# beside BIN_DIR, else build/win); DEMO_DIR, where the payload, installers, prefixes and
# screenshots go (build/demo).
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
BIN_DIR=${BIN_DIR:-$top/build/bin}
MKINSTALLER=${MKINSTALLER:-$BIN_DIR/mkinstaller}
DEMO_DIR=${DEMO_DIR:-$top/build/demo}
# Wine wants absolute paths (WINEPREFIX, programs started by path).
BIN_DIR=$(realpath -m "$BIN_DIR")
MKINSTALLER=$(realpath -m "$MKINSTALLER")
DEMO_DIR=$(realpath -m "$DEMO_DIR")
if [ -z "${DIALOG_AGENT:-}" ]; then
  for DIALOG_AGENT in "$BIN_DIR/../tests/bin/dialog_agent.exe" "$top/build/win/tests/bin/dialog_agent.exe"; do
    [ -f "$DIALOG_AGENT" ] && break
  done
fi
DIALOG_AGENT=$(realpath -m "$DIALOG_AGENT")
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

PLAYER_WINDOW_WAIT=30   # seconds until a window must show
INSTALL_WAIT=300        # seconds the unattended installation may take
UNINSTALL_WAIT=120      # seconds both runs of the uninstaller may take together
AGENT_WAIT=30           # seconds the dialog agent may take to start or to stop
RESTART_WAIT=120        # seconds the restart of the Wine session may take

fail() { echo "demo: $*" >&2; exit 1; }
say() { echo "demo: $*"; }

# Everything the run needs, with a clear word about what is missing.
[ -f "$BIN_DIR/installer.exe" ] || fail "installer.exe not built (looked for $BIN_DIR/installer.exe)"
[ -x "$MKINSTALLER" ] || fail "mkinstaller not built (looked for $MKINSTALLER)"
[ -f "$BIN_DIR/uninstall.exe" ] || fail "uninstall.exe not built (looked for $BIN_DIR/uninstall.exe)"
[ -f "$DIALOG_AGENT" ] || fail "the dialog agent is not built (looked for $DIALOG_AGENT; build target dialog_agent)"
for program in auralis2.exe a2settings.exe a2verify.exe a2removed.exe; do
  [ -f "$BIN_DIR/demo/$program" ] || fail "demo program $program not built (looked in $BIN_DIR/demo)"
done
for library in ixa conduit lattice lamina pictor oml; do
  [ -f "$BIN_DIR/engine/$library.dll" ] || fail "engine library $library.dll not built (looked in $BIN_DIR/engine)"
done
[ -f "$FONT" ] || fail "the font $FONT is missing (package fonts-dejavu-core; make bootstrap installs it)"
for tool in wine wineserver winepath Xvfb xwininfo import convert; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool not found (make bootstrap installs it)"
done

# --- The payload ---------------------------------------------------------------------------
payload="$DEMO_DIR/payload"
rm -rf "$payload"
mkdir -p "$payload" || fail "cannot make $payload"
cp "$top"/demo/payload/* "$payload/" || fail "cannot copy demo/payload"
for library in ixa conduit lattice lamina pictor oml; do
  cp "$BIN_DIR/engine/$library.dll" "$payload/orrery_$library" || fail "cannot copy $library.dll"
done
cp "$BIN_DIR/demo/auralis2.exe" "$BIN_DIR/demo/a2settings.exe" "$payload/" || fail "cannot copy the player"
cp "$FONT" "$payload/DejaVuSans.ttf" || fail "cannot copy the font"
# Plain 24-bit BMPs: the engine's image control and the skins read nothing else.
convert -size 48x48 xc:'#3a7bd5' -fill white -draw 'circle 24,24 24,10' -type TrueColor "BMP3:$payload/setup_logo.bmp" &&
  convert -size 64x32 xc:'#d8d8d8' -type TrueColor "BMP3:$payload/skin_classic.bmp" &&
  convert -size 64x32 xc:'#181830' -type TrueColor "BMP3:$payload/skin_midnight.bmp" ||
  fail "cannot draw the images"
# The uninstaller: its window markup and picture packed behind uninstall.exe, once with the
# window that asks and once with the one that removes everything. The engine reads the
# picture as a BMP whatever the entry is called.
convert -size 48x48 xc:'#d55a3a' -fill white -draw 'rectangle 12,22 36,26' -type TrueColor \
  "BMP3:$DEMO_DIR/uninstall_picture.bmp" || fail "cannot draw the uninstaller's picture"
# The author's check of a payload folder: its report is printed, and any error or warning fails.
check_clean() { # mkinstaller check arguments...
  local report status
  report=$("$MKINSTALLER" check "$@" 2>&1)
  status=$?
  [ -z "$report" ] || printf '%s\n' "$report"
  [ "$status" -eq 0 ] && ! grep -q ': \(error\|warning\): ' <<<"$report"
}
pack_uninstaller() { # markup, uninstaller
  local dir="$DEMO_DIR/uninstall-${1%.oml}"
  rm -rf "$dir" && mkdir -p "$dir" || fail "cannot make $dir"
  cp "$top/demo/uninstall_markup/$1" "$dir/uninstall.oml" || fail "cannot copy demo/uninstall_markup/$1"
  cp "$DEMO_DIR/uninstall_picture.bmp" "$dir/uninstall.psd" || fail "cannot copy the uninstaller's picture"
  check_clean --format engine "$dir" || fail "the uninstaller's payload $dir has errors or warnings (see above)"
  say "$dir checks clean"
  "$MKINSTALLER" build --format engine --stub "$BIN_DIR/uninstall.exe" --out "$2" "$dir" || fail "packing $2 failed"
  "$MKINSTALLER" verify --format engine "$2" >/dev/null || fail "$2 does not verify"
  say "built $2 ($(stat -c %s "$2") bytes)"
}
interactive_uninstall="$DEMO_DIR/Auralis2Uninstall.exe"
unattended_uninstall="$DEMO_DIR/Auralis2Uninstall-unattended.exe"
pack_uninstaller interactive.oml "$interactive_uninstall"
pack_uninstaller unattended.oml "$unattended_uninstall"

pack() { # markup, uninstaller, installer
  cp "$top/demo/markup/$1" "$payload/install_gui_oml" || fail "cannot copy demo/markup/$1"
  cp "$2" "$payload/uninstall_exe" || fail "cannot copy $2"
  check_clean "$payload" || fail "the payload $payload has errors or warnings (see above)"
  say "$payload checks clean with demo/markup/$1"
  "$MKINSTALLER" build --stub "$BIN_DIR/installer.exe" --out "$3" "$payload" || fail "packing $3 failed"
  "$MKINSTALLER" verify "$3" >/dev/null || fail "$3 does not verify"
  say "built $3 ($(stat -c %s "$3") bytes)"
}
interactive="$DEMO_DIR/Auralis2Setup.exe"
unattended="$DEMO_DIR/Auralis2Setup-unattended.exe"
pack interactive.oml "$interactive_uninstall" "$interactive"
# Last, so that the payload folder holds what the unattended setup installs, for the check.
pack unattended.oml "$unattended_uninstall" "$unattended"

# --- Wine ----------------------------------------------------------------------------------
# A home of its own keeps Wine's desktop and menu entries out of the user's real folders.
export HOME="$DEMO_DIR/home"
rm -rf "$HOME" && mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DESKTOP_DIR
. "$top/scripts/wine-env.sh"

# Waits until a top-level window whose name contains $1 shows, at most $2 seconds.
wait_for_window() {
  local tries=$(($2 * 10))
  while [ "$tries" -gt 0 ]; do
    xwininfo -root -tree 2>/dev/null | grep -qF "\"$1" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}
# Waits for process $1 to end, at most $2 seconds; false when it is still running.
wait_for_exit() {
  local tries=$(($2 * 10))
  while kill -0 "$1" 2>/dev/null; do
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
    tries=$((tries - 1))
  done
  return 0
}
shot() { import -window root "$DEMO_DIR/$1" 2>/dev/null && say "screenshot $DEMO_DIR/$1"; }

# The interactive installer in a prefix of its own, photographed while it waits for the user.
say "starting the interactive setup for a look at its window"
wine_start "$DEMO_DIR/preview-prefix"
wine "$interactive" >/dev/null 2>&1 &
preview=$!
if wait_for_window "Auralis2 2.0 Setup" "$PLAYER_WINDOW_WAIT"; then
  sleep 1
  shot setup-window.png
else
  say "the interactive setup showed no window within $PLAYER_WINDOW_WAIT s"
  shot setup-window-missing.png
fi
kill "$preview" 2>/dev/null
wine_stop
wait "$preview" 2>/dev/null

# The machine to install on: another program owns .a2pl, and version 1 left its shortcut.
say "preparing the prefix $DEMO_DIR/prefix"
wine_start "$DEMO_DIR/prefix"
other='"C:\Program Files\OtherPlayer\other.exe" "%1"'
wine reg add 'HKCR\.a2pl' /ve /d OtherPlayer.Playlist /f >/dev/null 2>&1 &&
  wine reg add 'HKCR\OtherPlayer.Playlist' /ve /d 'OtherPlayer playlist' /f >/dev/null 2>&1 &&
  wine reg add 'HKCR\OtherPlayer.Playlist\shell\open\command' /ve /d "$other" /f >/dev/null 2>&1 ||
  fail "cannot give .a2pl to the other player"
drive_c="$WINEPREFIX/drive_c"
program_files=$(wine cmd /c 'echo %ProgramFiles%' 2>/dev/null | tr -d '\r')
[ -n "$program_files" ] || fail "the prefix reports no program files folder"
instdir="$program_files\\Auralis2"
profile=$(wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')
desktop_unix=$(winepath -u "$profile\\Desktop" 2>/dev/null)
mkdir -p "$desktop_unix" && echo "version 1 shortcut" > "$desktop_unix/Auralis2 1.0.lnk" ||
  fail "cannot leave version 1's shortcut in $desktop_unix"

say "running the unattended setup"
wine "$unattended" >/dev/null 2>&1 &
setup=$!
if wait_for_window "Auralis2 2.0 Setup" "$PLAYER_WINDOW_WAIT"; then
  shot install-running.png
else
  say "the unattended setup showed no window within $PLAYER_WINDOW_WAIT s (it may have finished)"
fi
if ! wait_for_exit "$setup" "$INSTALL_WAIT"; then
  shot install-stuck.png
  kill "$setup" 2>/dev/null
  fail "the unattended setup did not finish within $INSTALL_WAIT s (screen: $DEMO_DIR/install-stuck.png)"
fi
wait "$setup" 2>/dev/null
setup_status=$?
# Wine passes on the low byte of the exit code; every failure code has a non-zero one.
[ "$setup_status" = 0 ] || fail "the unattended setup ended with exit status $setup_status, not 0 (complete)"
say "the unattended setup has ended with exit code 0 (installed completely)"

# The player itself, started by the shell for the sample playlist through the new file type.
# It runs until the uninstall is due.
wine start "$instdir\\playlists\\welcome.a2pl" >/dev/null 2>&1
if wait_for_window "Auralis2 2.0.0" "$PLAYER_WINDOW_WAIT"; then
  sleep 0.5
  shot player.png
  xwininfo -root -tree 2>/dev/null | grep -o '"Auralis2 2.0.0[^"]*"' | head -1 | sed 's/^/demo: player window /'
else
  say "the installed player showed no window for its playlist"
fi

# --- The checks ----------------------------------------------------------------------------
echo
echo "Installed into $instdir (prefix $WINEPREFIX)"
wine "$BIN_DIR/demo/a2verify.exe" --index "$(winepath -w "$payload/index")" --payload "$(winepath -w "$payload")" \
  --instdir "$instdir" --made '$(appdatadir)/Auralis2/settings.ini' \
  --backup 'HKEY_CLASSES_ROOT\.a2pl=OtherPlayer.Playlist' 2>/dev/null | tr -d '\r'
verdict=${PIPESTATUS[0]}

log="$drive_c/windows/system32/OrreryUninstall.xml"
# The uninstall log as text, whichever of its two encodings it was written in.
log_text() {
  if [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = "fffe" ]; then
    iconv -f UTF-16 -t UTF-8 "$1"
  else
    cat "$1"
  fi
}
echo
echo "== The uninstall log C:\\windows\\system32\\OrreryUninstall.xml"
if [ -f "$log" ]; then
  log_text "$log"
  echo
else
  echo "(not there)"
  verdict=1
fi

echo
[ "$verdict" = 0 ] || fail "the installation is not complete (see the lines marked MISSING above)"
say "the installation is complete"

# --- The way back --------------------------------------------------------------------------
win() { winepath -w "$1" 2>/dev/null; }
index_win=$(win "$payload/index")
instdir_unix=$(winepath -u "$instdir" 2>/dev/null)

# This Wine session's processes whose command line matches $1 (other sessions on the machine
# may run programs of the same name).
session_processes() {
  local pid
  for pid in $(pgrep -i -f "$1" 2>/dev/null); do
    tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
}
# Ends process $1, which this script started, at most $2 seconds after asking it to.
end_process() {
  kill "$1" 2>/dev/null
  wait_for_exit "$1" "$2" || kill -9 "$1" 2>/dev/null
  wait_for_exit "$1" 5
}
# Waits until file $1 exists, at most $2 seconds.
wait_for_file() {
  local tries=$(($2 * 10))
  until [ -e "$1" ]; do
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
    tries=$((tries - 1))
  done
  return 0
}

# What the install folder still holds, with Windows paths.
list_folder() {
  local path
  find "$instdir_unix" -mindepth 1 | while read -r path; do
    path=${path#"$instdir_unix"}
    echo "  $instdir${path//\//\\}"
  done
}

# Nobody uninstalls a running player: it goes first.
for pid in $(session_processes '[\\/]auralis2\.exe'); do
  end_process "$pid" 10
done

# A look at the interactive uninstaller's window, from a copy beside the installed engine that
# is taken away again before the real uninstall.
say "starting the interactive uninstaller for a look at its window"
look="$instdir_unix/uninstall-look.exe"
cp "$interactive_uninstall" "$look" || fail "cannot copy the interactive uninstaller to $look"
wine "$instdir\\uninstall-look.exe" >/dev/null 2>&1 &
looking=$!
if wait_for_window "Uninstall Auralis2" "$PLAYER_WINDOW_WAIT"; then
  sleep 1
  shot uninstall-window.png
else
  say "the interactive uninstaller showed no window within $PLAYER_WINDOW_WAIT s"
  shot uninstall-window-missing.png
fi
end_process "$looking" 10
wait "$looking" 2>/dev/null
rm -f "$look" || fail "cannot remove $look again"

# What setup left for the uninstaller: the log and the values it replaced.
installed_log="$DEMO_DIR/installed-log.xml"
backups="$DEMO_DIR/replaced-values.txt"
log_text "$log" > "$installed_log" || fail "cannot keep a copy of the uninstall log"
echo
wine "$BIN_DIR/demo/a2removed.exe" --index "$index_win" --instdir "$instdir" \
  --save-backups "$(win "$backups")" 2>&1 | tr -d '\r'
[ "${PIPESTATUS[0]}" = 0 ] || fail "cannot note the values setup replaced"

# The uninstaller as a deployment tool starts it, from the quiet command the installation left
# beside the interactive one.
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Auralis2'
entry_value() { wine reg query "$entry" /v "$1" 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_[A-Z_]*[[:space:]]*//p'; }
uninstall_string=$(entry_value UninstallString)
quiet_string=$(entry_value QuietUninstallString)
[ "$uninstall_string" = "\"$instdir\\uninstall.exe\"" ] ||
  fail "the uninstall command is '$uninstall_string', not the installed uninstall.exe in quotes"
[ "$quiet_string" = "$uninstall_string /S" ] ||
  fail "the quiet uninstall command is '$quiet_string', not '$uninstall_string /S'"

agent_dir="$DEMO_DIR/dialog-agent"
rm -rf "$agent_dir" && mkdir -p "$agent_dir" || fail "cannot make $agent_dir"
boxes="$agent_dir/boxes.log"
# Nothing should come up; a box that did would be answered, recorded and reported.
printf 'Complete\tOK\n' > "$agent_dir/rules" || fail "cannot write the dialog agent's rules"
wine "$DIALOG_AGENT" --log "$(win "$boxes")" --stop "$(win "$agent_dir/stop")" \
  --rules "$(win "$agent_dir/rules")" --limit $((UNINSTALL_WAIT + AGENT_WAIT)) >/dev/null 2>&1 &
agent=$!
wait_for_file "$boxes" "$AGENT_WAIT" || { end_process "$agent" 5; fail "the dialog agent did not start within $AGENT_WAIT s"; }

echo
say "running $quiet_string"
# Started and waited for as a deployment tool does, through a batch file: it sees the whole exit
# code (Wine's own exit status keeps only its low byte).
runner="$agent_dir/quiet-uninstall.bat"
printf '@echo off\r\nstart "" /wait %s\r\necho exit code %%ERRORLEVEL%%\r\n' "$quiet_string" > "$runner" ||
  fail "cannot write $runner"
uninstall_log="$agent_dir/quiet-uninstall.txt"
wine cmd /c "$(win "$runner")" > "$uninstall_log" 2>/dev/null &
uninstall=$!
deadline=$((SECONDS + UNINSTALL_WAIT))
# The quiet run writes the plan and starts the executing run; it ends when that one has removed
# everything, so nothing of the uninstaller may still run once the command has returned.
seen=""
finished=""
while [ "$SECONDS" -lt "$deadline" ]; do
  running=$(session_processes '[\\/]uninstall\.exe')
  [ -n "$running" ] && seen="$seen $running"
  if ! kill -0 "$uninstall" 2>/dev/null; then
    finished=yes
    break
  fi
  sleep 0.2
done
wait "$uninstall" 2>/dev/null
left_running=$(session_processes '[\\/]uninstall\.exe')
uninstall_code=$(tr -d '\r' < "$uninstall_log" | sed -n 's/^exit code //p')
: > "$agent_dir/stop"
wait_for_exit "$agent" "$AGENT_WAIT" || end_process "$agent" 5
if [ -z "$finished" ]; then
  shot uninstall-stuck.png
  for pid in $uninstall $(session_processes '[\\/]uninstall\.exe'); do end_process "$pid" 5; done
  fail "the uninstall did not finish within $UNINSTALL_WAIT s (screen: $DEMO_DIR/uninstall-stuck.png)"
fi
say "the uninstaller has ended with exit code ${uninstall_code:-(none)} (processes seen:$(echo "$seen" | tr ' ' '\n' | sort -un | tr '\n' ' '))"

echo
echo "== Message boxes (a quiet uninstall shows none)"
boxes_ok=1
if [ -s "$boxes" ]; then
  while IFS=$'\t' read -r caption text button; do
    printf '  UNEXPECTED "%s": "%s" -> %s\n' "$caption" "$text" "$button"
  done < "$boxes"
  boxes_ok=0
else
  echo "  (none)"
fi
# 3010: everything is removed but the uninstaller's own file, which goes at the restart.
[ "$uninstall_code" = 3010 ] ||
  { echo "  UNEXPECTED exit code ${uninstall_code:-(none)}, not 3010 (done, a restart finishes it)"; boxes_ok=0; }
[ -z "$left_running" ] ||
  { echo "  UNEXPECTED uninstaller processes still running after the command returned:$left_running"; boxes_ok=0; }
echo
echo "== The uninstaller's support log (the temporary folder's \"Auralis2 Uninstall.log\")"
support_log=$(winepath -u "$(wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')\\Auralis2 Uninstall.log" 2>/dev/null)
if [ -f "$support_log" ]; then
  sed 's/^/  /' "$support_log" | tr -d '\r'
else
  echo "  MISSING $support_log"
  boxes_ok=0
fi

# Removals the uninstaller left for the next start of the system happen now.
echo
echo "== Left for the restart in $instdir"
if [ -d "$instdir_unix" ]; then
  list_folder
else
  echo "  (the folder is gone already)"
fi
say "restarting the Wine session"
timeout "$RESTART_WAIT" wineboot -r >/dev/null 2>&1 || fail "the restart of the Wine session did not finish within $RESTART_WAIT s"

echo
echo "== What is left of the product on disk"
left=0
while read -r path; do
  unix=$(winepath -u "$path" 2>/dev/null)
  if [ -n "$unix" ] && [ -e "$unix" ]; then
    echo "  $path"
    left=$((left + 1))
  fi
done < <(grep -o 'path="[^"]*"' "$installed_log" | sed 's/^path="//; s/"$//' | sort -u)
[ -d "$instdir_unix" ] && list_folder
[ "$left" = 0 ] && [ ! -e "$instdir_unix" ] && echo "  (nothing of what the log recorded)"

echo
wine "$BIN_DIR/demo/a2removed.exe" --index "$index_win" --instdir "$instdir" --backups "$(win "$backups")" \
  --installed-log "$(win "$installed_log")" --restored 'HKEY_CLASSES_ROOT\.a2pl=OtherPlayer.Playlist' 2>&1 | tr -d '\r'
removed=${PIPESTATUS[0]}

echo
echo "== The uninstall log after the uninstall"
if [ -f "$log" ]; then
  log_text "$log"
  echo
else
  echo "(gone)"
fi

echo
if [ "$removed" = 0 ] && [ "$boxes_ok" = 1 ]; then
  say "the installation is complete, and the uninstall took all of it away"
  exit 0
fi
[ "$boxes_ok" = 1 ] || say "the quiet uninstall showed boxes, ended with the wrong code or left no log (see above)"
fail "the uninstall is not complete (see the lines marked LEFT above)"
