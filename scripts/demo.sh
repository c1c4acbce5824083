#!/usr/bin/env bash
# `make demo`: packs the demo product into two real installers (interactive and unattended),
# photographs the setup window, installs with the unattended one into a fresh Wine prefix under
# Xvfb, and checks from inside that machine that everything the configuration names is in place.
# Exit status 0 only when every check passed.
#
# Settings (environment): BIN_DIR, the programs' folder (build/bin); MKINSTALLER, the native
# packer ($BIN_DIR/mkinstaller); DEMO_DIR, where the payload, installers, prefixes and
# screenshots go (build/demo).
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
BIN_DIR=${BIN_DIR:-$top/build/bin}
MKINSTALLER=${MKINSTALLER:-$BIN_DIR/mkinstaller}
DEMO_DIR=${DEMO_DIR:-$top/build/demo}
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

PLAYER_WINDOW_WAIT=30   # seconds until a window must show
INSTALL_WAIT=300        # seconds the unattended installation may take

fail() { echo "demo: $*" >&2; exit 1; }
say() { echo "demo: $*"; }

# Everything the run needs, with a clear word about what is missing.
[ -f "$BIN_DIR/installer.exe" ] || fail "installer.exe not built (looked for $BIN_DIR/installer.exe)"
[ -x "$MKINSTALLER" ] || fail "mkinstaller not built (looked for $MKINSTALLER)"
for program in auralis2.exe a2settings.exe a2verify.exe; do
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
# The uninstaller travels as the entry "uninstall_exe" once it is built.
optional=()
if [ -f "$BIN_DIR/uninstall.exe" ]; then
  cp "$BIN_DIR/uninstall.exe" "$payload/uninstall_exe" || fail "cannot copy uninstall.exe"
else
  optional=(--optional uninstall_exe)
  say "uninstall.exe not built yet: the installers carry no uninstaller"
fi

pack() { # markup, installer
  cp "$top/demo/markup/$1" "$payload/install_gui_oml" || fail "cannot copy demo/markup/$1"
  "$MKINSTALLER" build --stub "$BIN_DIR/installer.exe" --out "$2" "$payload" || fail "packing $2 failed"
  "$MKINSTALLER" verify "$2" >/dev/null || fail "$2 does not verify"
  say "built $2 ($(stat -c %s "$2") bytes)"
}
interactive="$DEMO_DIR/Auralis2Setup.exe"
unattended="$DEMO_DIR/Auralis2Setup-unattended.exe"
pack interactive.oml "$interactive"
pack unattended.oml "$unattended"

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
say "the unattended setup has ended"

# The player itself, started by the shell for the sample playlist through the new file type.
# It keeps running until the prefix's server stops at the end.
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
  --backup 'HKEY_CLASSES_ROOT\.a2pl=OtherPlayer.Playlist' "${optional[@]}" 2>/dev/null | tr -d '\r'
verdict=${PIPESTATUS[0]}

log="$drive_c/windows/system32/OrreryUninstall.xml"
echo
echo "== The uninstall log C:\\windows\\system32\\OrreryUninstall.xml"
if [ -f "$log" ]; then
  if [ "$(head -c 2 "$log" | od -An -tx1 | tr -d ' ')" = "fffe" ]; then
    iconv -f UTF-16 -t UTF-8 "$log"
  else
    cat "$log"
  fi
  echo
else
  echo "(not there)"
  verdict=1
fi

echo
if [ "$verdict" = 0 ]; then
  say "the installation is complete"
  [ ${#optional[@]} -gt 0 ] && say "(the uninstaller was not part of it: uninstall.exe is not built yet)"
  exit 0
fi
fail "the installation is not complete (see the lines marked MISSING above)"
