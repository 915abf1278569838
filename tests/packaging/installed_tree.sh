#!/usr/bin/env bash
# The installed tree on its own: `cmake --install` into a fresh prefix, then
# the installed programs run with the build's programs off the path and
# nothing loaded from the build folder: morvelo-cli's help, a stretch and a
# conversion (the tool has the layer linked in: it loads none of the layer's
# libraries, and the conversion's plug-in brings no second copy), and Morvelo on a private X server opening a file named on its command
# line, making its layer root in fresh XDG folders. The desktop entry and
# the metadata pass their validators.
#
#   installed_tree.sh BUILD_FOLDER
#
# Exit status 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool).
set -uo pipefail

build=$(cd "${1:?usage: installed_tree.sh BUILD_FOLDER}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/../support/smoke.sh"
smoke_begin

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
for f in bin/morvelo bin/morvelo-cli lib/morvelo/velkat10.so lib/morvelo/trakdisc.so lib/morvelo/libw16kernel.so \
         share/morvelo/MORVELO.HLP share/morvelo/DEFAULT.WAV share/morvelo/DEMODISC.CUE \
         share/applications/org.morvelo.Morvelo.desktop share/metainfo/org.morvelo.Morvelo.metainfo.xml \
         share/icons/hicolor/48x48/apps/org.morvelo.Morvelo.png share/icons/hicolor/scalable/apps/org.morvelo.Morvelo.svg \
         share/man/man1/morvelo.1.gz share/man/man1/morvelo-cli.1.gz share/bash-completion/completions/morvelo-cli; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done

# No run path may name a folder: only $ORIGIN-relative entries.
while IFS= read -r elf; do
  runpath=$(readelf -d "$elf" 2>/dev/null | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
  IFS=: read -ra entries <<<"$runpath"
  for entry in "${entries[@]}"; do
    [[ $entry == '$ORIGIN'* ]] || fail "$elf has run path entry '$entry' ($runpath)"
  done
done < <(find "$prefix/bin" "$prefix/lib" -type f)

# A user's session: fresh XDG folders, the build's programs nowhere on the path.
home="$work/home"
mkdir -p "$home" "$work/xdg-run"
chmod 700 "$work/xdg-run"
installed_env=(env -i HOME="$home" PATH="$prefix/bin:/usr/bin:/bin" XDG_DATA_HOME="$home/data"
               XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$work/xdg-run" LANG=C.UTF-8)
# A sanitizer build keeps the options its test run set.
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -n "${!name:-}" ] && installed_env+=("$name=${!name}")
done
[ "$("${installed_env[@]}" sh -c 'command -v morvelo-cli')" = "$prefix/bin/morvelo-cli" ] || fail "morvelo-cli not found first in the prefix"

# What a program loads must all come from outside the build folder.
loads_nothing_from_build() {
  if grep -F "file=$build/" "$1" | grep -q .; then
    fail "$2 loaded from the build folder: $(grep -F "file=$build/" "$1" | head -3)"
  fi
}

(cd "$home" && "${installed_env[@]}" LD_DEBUG=files morvelo-cli --help) >"$work/help.out" 2>"$work/help.ld" ||
  fail "morvelo-cli --help: $(cat "$work/help.out")"
grep -q '^Usage: morvelo-cli' "$work/help.out" || fail "morvelo-cli --help printed: $(head -3 "$work/help.out")"
loads_nothing_from_build "$work/help.ld" "morvelo-cli --help"

# The layer's libraries that a run started (its plug-ins aside).
layer_libraries_in() { grep 'calling init:' "$1" | grep -E '/(libw16[a-z0-9_]*|velkat10|trakdisc)\.so$' | grep -v acmcodec; }
if layer_libraries_in "$work/help.ld" | grep -q .; then
  fail "morvelo-cli --help loaded a layer library: $(layer_libraries_in "$work/help.ld" | head -3)"
fi

if command -v sox >/dev/null; then
  sox -n -r 44100 -c 2 "$home/tone.flac" synth 0.5 sine 440 2>/dev/null || fail "sox could not make tone.flac"
  (cd "$home" && "${installed_env[@]}" LD_DEBUG=files morvelo-cli convert -q tone.flac tone.wav) \
    >"$work/convert.out" 2>"$work/convert.ld" || fail "morvelo-cli convert: $(cat "$work/convert.out")"
  [ -s "$home/tone.wav" ] || fail "morvelo-cli convert wrote no tone.wav"
  loads_nothing_from_build "$work/convert.ld" "morvelo-cli convert"
  grep -q "calling init: $prefix/.*lib/morvelo/libw16acmcodec\.so$" "$work/convert.ld" ||
    fail "morvelo-cli convert did not load the prefix's codec: $(grep 'calling init:' "$work/convert.ld" | tail -3)"
  if layer_libraries_in "$work/convert.ld" | grep -q .; then
    fail "morvelo-cli convert loaded a layer library: $(layer_libraries_in "$work/convert.ld" | head -3)"
  fi
fi

cp "$prefix/share/morvelo/DEFAULT.WAV" "$home/phrase.wav"
(cd "$home" && "${installed_env[@]}" morvelo-cli stretch -q phrase.wav slow.wav --ratio 200) >"$work/stretch.log" 2>&1 ||
  fail "morvelo-cli stretch: $(cat "$work/stretch.log")"
original=$(stat -c %s "$home/phrase.wav")
stretched=$(stat -c %s "$home/slow.wav" 2>/dev/null || echo 0)
[ "$stretched" -gt $((original * 19 / 10)) ] && [ "$stretched" -lt $((original * 21 / 10)) ] ||
  fail "slow.wav has $stretched bytes for $original"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.morvelo.Morvelo.desktop" || fail "desktop entry refused"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.morvelo.Morvelo.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    fail "metadata refused: $(cat "$work/appstream.log")"
fi

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped the window part: $tool is not installed"; exit 77; }
done
smoke_start_xvfb

# morvelo ARGUMENT...: started from the home folder as the desktop starts it.
start_morvelo() {
  (cd "$home" && exec "${installed_env[@]}" DISPLAY="$DISPLAY" LD_DEBUG=files LD_DEBUG_OUTPUT="$work/morvelo.ld" \
     morvelo "$@") >"$work/program.log" 2>&1 &
  program_pid=$!
  smoke_program "$program_pid"
  title_is '^About Morvelo$'
  keys Return
}
exit_morvelo() {
  keys alt+f x
  smoke_ends_well "$program_pid" "the program"
}

# The first start makes the layer's root; Open proposes the installed demo sound.
start_morvelo
title_is '^Morvelo for Windows v\. 1\.2$'
keys ctrl+o
title_is '^Open Sound File$'
keys Return
title_is '^Morvelo v1\.2 - .*share\\morvelo\\DEFAULT\.WAV \([0-9]+\)$'
exit_morvelo

# As a file manager starts it: a host path with a blank and an accent.
song="$home/Music/my phrasé.wav"
mkdir -p "$home/Music"
cp "$prefix/share/morvelo/DEFAULT.WAV" "$song"
start_morvelo "$song"
title_is '^Morvelo v1\.2 - .*my phrasé\.wav \([0-9]+\)$'
exit_morvelo
cat "$work"/morvelo.ld.* >"$work/morvelo.ld" 2>/dev/null
loads_nothing_from_build "$work/morvelo.ld" "morvelo"

ini="$home/data/morvelo/drive_c/WINDOWS/MORVELO.INI"
[ -f "$ini" ] || fail "no MORVELO.INI in the XDG data folder: $(find "$home" -maxdepth 4 | head -20)"
# The settings hold the program's Windows-1252 form of the name.
LC_ALL=C grep -q $'^CurFile=.*my phras\xe9\.wav' "$ini" || fail "MORVELO.INI does not name the file: $(cat "$ini")"
echo "passed"
