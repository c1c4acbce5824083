#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine (as root), and fetches the
# sources of minizip (zlib), libdeflate, pugixml and Lua 5.4 into the build tree. Idempotent: when
# everything is present it does nothing and prints nothing.
# --fuzz: instead of the cross toolchain and Wine, installs what the native fuzzing build needs
# (clang 14 with libFuzzer and the sanitizer runtimes), then fetches the same sources.
set -euo pipefail
fuzz=0
[ "${1:-}" = "--fuzz" ] && fuzz=1

top=$(cd "$(dirname "$0")/.." && pwd)
deps="$top/build/deps"
# Where apt keeps its source entries (another folder only to try the derivation out).
apt_dir=${AURALIS_APT_DIR:-/etc/apt}

need_pkgs=()
have() { command -v "$1" >/dev/null 2>&1; }
need_wine=0
if [ "$fuzz" = 1 ]; then
  have cmake || need_pkgs+=(cmake)
  have make || need_pkgs+=(make)
  have clang++-14 || need_pkgs+=(clang-14)
  dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || need_pkgs+=(libclang-rt-14-dev)
  have dpkg-source || need_pkgs+=(dpkg-dev)
  have iconv || need_pkgs+=(libc-bin)
else
have cmake || need_pkgs+=(cmake)
have make || need_pkgs+=(make)
# The win32 thread model's compilers (they bring the C compiler and binutils with objdump).
have i686-w64-mingw32-g++-win32 || need_pkgs+=(g++-mingw-w64-i686-win32)
have i686-w64-mingw32-objdump || need_pkgs+=(binutils-mingw-w64-i686)
[ -f /usr/i686-w64-mingw32/lib/libz.a ] || need_pkgs+=(libz-mingw-w64-dev)
[ -d /usr/src/googletest ] || need_pkgs+=(googletest)
have Xvfb || need_pkgs+=(xvfb)
have xvfb-run || need_pkgs+=(xvfb)
have import || need_pkgs+=(imagemagick)
have xwininfo || need_pkgs+=(x11-utils)
# The free font that the demo installer carries.
[ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || need_pkgs+=(fonts-dejavu-core)
have g++ || need_pkgs+=(g++)
have dpkg-source || need_pkgs+=(dpkg-dev)
# The signing test signs the programs with a certificate it makes at test time.
have openssl || need_pkgs+=(openssl)
have osslsigncode || need_pkgs+=(osslsigncode)
if ! have wine || ! dpkg -s wine32:i386 >/dev/null 2>&1; then need_wine=1; fi
fi

apt_updated=0
apt_update() {
  if [ "$apt_updated" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null
    apt_updated=1
  fi
}
apt_install() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

if [ "$(id -u)" != 0 ] && { [ ${#need_pkgs[@]} -gt 0 ] || [ "$need_wine" = 1 ]; }; then
  echo "bootstrap: missing packages (${need_pkgs[*]:-} wine) and not root: install them as root" >&2
  exit 1
fi

if [ "$need_wine" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  apt_updated=0
fi

if [ ${#need_pkgs[@]} -gt 0 ] || [ "$need_wine" = 1 ]; then
  echo "bootstrap: installing packages: ${need_pkgs[*]:-} $([ "$need_wine" = 1 ] && echo wine wine32 wine64)"
  apt_update
  [ ${#need_pkgs[@]} -gt 0 ] && apt_install "${need_pkgs[@]}"
  [ "$need_wine" = 1 ] && apt_install wine wine32:i386 wine64
fi

# The source entries apt needs for "apt-get source": one deb-src entry for each configured deb
# entry, with its URIs, suites, components and keyring, so that the sources come from wherever
# this machine already takes its packages. Prints nothing when an enabled deb-src entry exists.
have_source_entries() {
  grep -hqs '^[[:space:]]*deb-src[[:space:]]' $apt_dir/sources.list $apt_dir/sources.list.d/*.list && return 0
  local f
  for f in $apt_dir/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; found = 1 }
         { types = ""; enabled = 1
           n = split($0, lines, "\n")
           for (i = 1; i <= n; i++) {
             if (lines[i] ~ /^[Tt]ypes:/) types = " " substr(lines[i], 7) " "
             if (lines[i] ~ /^[Ee]nabled:[[:space:]]*[Nn]o/) enabled = 0
           }
           if (enabled && types ~ /[[:space:]]deb-src[[:space:]]/) found = 0 }
         END { exit found }' "$f" && return 0
  done
  return 1
}
derived_source_stanzas() {
  local f
  # deb822 stanzas: the stanza as it stands, its types replaced by deb-src.
  for f in $apt_dir/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         { types = ""; enabled = 1
           n = split($0, lines, "\n")
           for (i = 1; i <= n; i++) {
             if (lines[i] ~ /^[Tt]ypes:/) types = " " substr(lines[i], 7) " "
             if (lines[i] ~ /^[Ee]nabled:[[:space:]]*[Nn]o/) enabled = 0
           }
           if (!enabled || types !~ /[[:space:]]deb[[:space:]]/) next
           out = ""
           for (i = 1; i <= n; i++) {
             if (lines[i] ~ /^#/) continue
             line = lines[i]
             if (line ~ /^[Tt]ypes:/) line = "Types: deb-src"
             out = out line "\n"
           }
           printf "%s\n", out }' "$f"
  done
}
# One-line entries: "deb [options] URI suite components" becomes the same line as deb-src.
derived_source_lines() {
  grep -hs '^[[:space:]]*deb[[:space:]]' $apt_dir/sources.list $apt_dir/sources.list.d/*.list |
    sed 's/^[[:space:]]*deb[[:space:]]/deb-src /'
}
ensure_source_entries() {
  have_source_entries && return 0
  local stanzas lines
  stanzas=$(derived_source_stanzas)
  lines=$(derived_source_lines)
  if [ -z "$stanzas$lines" ]; then
    echo "bootstrap: no deb entry is configured in $apt_dir, so no deb-src entry can be derived" >&2
    return 1
  fi
  [ -n "$stanzas" ] && printf '%s\n' "$stanzas" > "$apt_dir/sources.list.d/auralis-deb-src.sources"
  [ -n "$lines" ] && printf '%s\n' "$lines" > "$apt_dir/sources.list.d/auralis-deb-src.list"
  apt_updated=0
}

# Sources of the libraries that Debian ships for Linux only: built for the target by CMake.
# A fetch that did not finish leaves no stamp, and the next run starts it again from nothing.
fetch_source() { # package name
  local pkg=$1 stamp="$deps/src/.$1.done" log
  [ -f "$stamp" ] && return 0
  ensure_source_entries || exit 1
  apt_update
  echo "bootstrap: fetching the sources of $pkg"
  rm -rf "$deps/src/$pkg"
  mkdir -p "$deps/src/$pkg"
  log=$(mktemp)
  if ! ( cd "$deps/src/$pkg" && apt-get source -qq --download-only "$pkg" &&
         dpkg-source -x --skip-patches -- *.dsc unpacked ) >"$log" 2>&1; then
    echo "bootstrap: fetching the sources of $pkg failed:" >&2
    grep -v -i 'unsandboxed' "$log" >&2
    rm -f "$log"
    rm -rf "$deps/src/$pkg"
    exit 1
  fi
  rm -f "$log"
  touch "$stamp"
}
fetch_source zlib
fetch_source libdeflate
fetch_source pugixml
fetch_source lua5.4
exit 0
