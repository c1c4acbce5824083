# Sourced by the scripts that run programs under Wine: a fresh 32-bit prefix of the caller's
# choosing, a persistent wineserver (stopped again on exit) and an Xvfb display.
# Usage: WINE_PREFIX_DIR=dir; . scripts/wine-env.sh; wine_start; ...; (wine_stop runs on exit)
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_xvfb_pid=""

wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$wine_xvfb_pid" ]; then kill "$wine_xvfb_pid" >/dev/null 2>&1 || true; wine_xvfb_pid=""; fi
}

# Creates the prefix anew (or keeps it with a second argument "keep"), starts the server and
# the display.
wine_start() {
  export WINEPREFIX="$1"
  [ "${2:-}" = keep ] || rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  trap wine_stop EXIT
  local display
  for display in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
  done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  wine_xvfb_pid=$!
  export DISPLAY=":$display"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  wineserver -p
  # Without a window manager, Wine's X11 driver waits about two seconds for one whenever a
  # managed window (every message box) closes; unmanaged windows close at once.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
}

# Makes the prefix report the 9x family (win98) or the NT family (nt).
wine_family() {
  if [ "$1" = 9x ]; then
    wine reg add 'HKCU\Software\Wine' /v Version /d win98 /f >/dev/null 2>&1
  else
    wine reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1 || true
  fi
}
