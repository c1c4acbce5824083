#!/usr/bin/env bash
# Fills OUT/<target>/ with the starting inputs of each fuzz target: the test fixtures (documents,
# logs, markup), ZIP payloads packed from the fixture folders, framed payloads, sample plans and
# small hand-written formats, paths and argument lists.
# usage: fuzz/make_seeds.sh BUILD_DIR OUT
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out=$2
pack="$build/fuzz_seed_pack"
fixtures="$top/tests/fixtures"
rm -rf "$out"
for t in payload_trailer path_expansion format_engine string_format unpack_arguments plan_text \
         payload_archive xml_document plan_generation package_executor log_journal harness_canary; do
  mkdir -p "$out/$t"
done
printf 'canary' > "$out/harness_canary/canary"

# ZIP payloads of every fixture folder that holds an "index", and of the demo's payload.
n=0
while IFS= read -r index; do
  dir=$(dirname "$index")
  n=$((n + 1))
  "$pack" zip "$dir" "$out/payload_archive/zip$n" 2>/dev/null || continue
  "$pack" framed "$out/payload_archive/zip$n" "$out/payload_trailer/framed$n"
done < <(find "$fixtures" "$top/demo/payload" -name index -type f | sort)
cp "$fixtures/packer/index" "$out/payload_trailer/unframed"

# XML documents: configurations, uninstall logs, markup.
n=0
while IFS= read -r doc; do
  n=$((n + 1))
  cp "$doc" "$out/xml_document/doc$n"
  if grep -qs UninstallLog "$doc"; then cp "$doc" "$out/plan_generation/log$n"; fi
  if grep -qs InstallerConfig "$doc"; then cp "$doc" "$out/package_executor/config$n"; fi
done < <(find "$fixtures" "$top/demo" -type f \( -name index -o -name '*.xml' -o -name '*.oml' \) | sort)

# Journals: a mode byte, then log texts as a run grows them, separated by FF.
printf '\x05<UninstallLog/>\xff<UninstallLog><packages><package ID="a"/></packages></UninstallLog>\xff<UninstallLog><packages><package ID="a"><file path="C:\\x"/></package></packages></UninstallLog>' > "$out/log_journal/growing"
printf '\x93\xff<a/>\xff<a b="1"/>\xff<a/>' > "$out/log_journal/changing"

# Removal plans: UTF-16 little-endian behind FF FE.
plan() { { printf '\xff\xfe'; printf '%s' "$2" | iconv -f UTF-8 -t UTF-16LE; } > "$out/plan_text/$1"; }
plan basic 'del "C:\Auralis2\player.bin"
del "C:\Auralis2\shared.dll"
regdelete HKCU "Software\Auralis" "Created"
regrevert HKEY_CURRENT_USER "Software\Auralis" "Volume"
regdelete HKCU "Software\Auralis Owned" ""
rd "C:\Auralis2\data"
rd "C:\Auralis2"
rd "C:\Auralis2\data\skins\"
rmtree "C:\Auralis2\library"
regrd HKCU "Software\Auralis\Player"
REGRD HKEY_LOCAL_MACHINE "Software\Orrery"
'
plan quotes 'DEL "a ""b"" c" RD x\y/z/ RMTREE "open quote
regrevert'
printf '"C:\\Program Files\\Auralis2\\uninstall.exe" "C:\\WINDOWS\\system32\\UIActions.txt"' > "$out/plan_text/command_line"

# Path expansion: a count of variable lines, the lines, then the text.
printf '\003instdir=C:\\Program Files/Auralis2\nsys=C:/WINDOWS/system32\nInstDir=$(sys)\n$(instdir)/skins/$(SYS)\\x' > "$out/path_expansion/vars"
printf '\002a=b\nb=c\n$($(a))/$($(a)/$(b)' > "$out/path_expansion/nested"

# Formats: capacity, seed, doubles given, then the format.
printf '\100\001\000%%d %%5.2f %%-08x [%%s] [%%S] %%n %%%% %%c' > "$out/format_engine/mixed"
printf '\010\002\000%%*.*s %%#o %%#X %%p %%hd %%lu %%e %%G %%.0f %%+ 0i' > "$out/format_engine/flags"
printf '\000\003\000%%1023.1023f %%.300e %%g' > "$out/format_engine/wide_float"
# String operations: mode, start, count, seed, text, zero, format.
printf '\000\003\002\005Hello, world\000<%%s|%%d|%%5.1f>' > "$out/string_format/range"
printf '\006\000\000\007shared text\000%%s and %%s' > "$out/string_format/aliased"
printf '\011\000\000\001abc\000%%08X%%n' > "$out/string_format/shared"

# Argument lists: the format line, then one argument per line.
printf 'AWBI\nhello\nworld\nfalse\n-12' > "$out/unpack_arguments/texts"
printf '3Iu\n[1,2,3\n0x10' > "$out/unpack_arguments/list"
printf 'MTd\n01234567-89AB-CDEF-0123-456789ABCDEF\nLEFT\n1.5e3' > "$out/unpack_arguments/guid"

# A configuration with every kind of action, an include cycle and sub-packages.
cat > "$out/package_executor/every_kind" <<'XML'
<InstallerConfig>
  <package name="engine" ID="E" include_in_all="false" ixa_model="private" ixa_dir="$(instdir)\orrery">
    <include package="P"/>
    <file source="ixa" dest="$(instdir)/orrery/ixa.dll" ixareg="true" shared="true"/>
  </package>
  <package name="player" friendly_name="The player" ID="P">
    <include package="engine"/>
    <delete dest="$(instdir)\old.txt"/>
    <mkdir dest="$(instdir)\Skins" confirm="true"/>
    <runprocess application="$(instdir)\probe.exe" options="/q" wait="true" error="It failed."/>
    <file source="player.bin" dest="$(instdir)/bin/player.bin"/>
    <file source="shared.dll" dest="$(programfilesdir)\Common\shared.dll" shared="true"/>
    <font source="f.ttf" dest="$(fontsdir)\f.ttf" description="A font"/>
    <link path="$(startmenudir)\Auralis2\Player.lnk" target="$(instdir)\bin\player.exe" description="Player" workingdir="$(instdir)"/>
    <regentry root="HKCU" dest="Software\Auralis" key="Volume" value="$(instdir)"/>
    <regentry root="HKEY_LOCAL_MACHINE" dest="Software\Orrery\Shared" key="" value="1" shared="true"/>
    <registerextension ext=".aur" type="Auralis.File" command="&quot;$(instdir)\bin\player.exe&quot; &quot;%1&quot;" description="Auralis file" icon="$(instdir)\bin\player.exe,0" action="play" action_text="Play">
      <ddeexec format="[open(&quot;%1&quot;)]" application="Auralis"/>
    </registerextension>
    <subpackage ID="skins" name="Skins">
      <file source="skin.oml" dest="$(instdir)\Skins\default\skin.oml"/>
      <subpackage ID="nested"><regentry root="HKCU" dest="Software\Auralis\Skins" key="Default" value="default"/></subpackage>
    </subpackage>
  </package>
</InstallerConfig>
XML

# Inputs that once failed a target stay among its seeds.
for kept in "$top"/fuzz/regressions/*/*; do
  [ -f "$kept" ] || continue
  t=$(basename "$(dirname "$kept")")
  [ -d "$out/$t" ] && cp "$kept" "$out/$t/regression_$(basename "$kept")"
done
