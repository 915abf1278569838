#!/usr/bin/env bash
# Smoke test of the installer: build/dist/SETUP.EXE on a private X server
# with the SDL display installs into a fresh layer root and fresh XDG data
# and configuration folders, answered with the keyboard only. It checks
# the installed files, MORVELO.INI and the menu entries, then starts the
# installed Morvelo from the Exec line of its menu entry and waits for its
# window. With a folder as second argument it leaves screenshots there.
#
#   setup_smoke.sh DIST_FOLDER [SCREENSHOT_FOLDER]
#
# Exit status 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or import).
set -uo pipefail

dist=$(cd "${1:?usage: setup_smoke.sh DIST_FOLDER [SCREENSHOT_FOLDER]}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/smoke.sh"
smoke_need Xvfb xdotool import python3
[ -x "$dist/SETUP.EXE" ] || { echo "no installer $dist/SETUP.EXE"; exit 1; }
smoke_screenshots "${2:-}" setup
smoke_begin

root="$work/root"
smoke_layer_root "$root" 1024x768 null
export MORVELO_ROOT="$root" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"

smoke_start_xvfb

# The installer starts from the distribution folder, as from its disk.
(cd "$dist" && exec ./SETUP.EXE) >"$work/setup.log" 2>&1 &
setup_pid=$!
smoke_program "$setup_pid" "the installer"

title_is '^About Setup$'
sleep 1
shot welcome
keys Return
title_is '^Installation$'
# The first page comes at the first tick of the page timer.
sleep 1.5
shot dialog
# Play before the last page: refused once, then the installation.
keys Return
title_is '^Alert$'
keys Return
title_is '^Installation$'
keys Return
title_is '^Installation info$'
keys Return
# The progress window shows while the files are copied.
for _ in $(seq 100); do
  title=$(xdotool getwindowname "$window" 2>/dev/null)
  [[ $title =~ ^Installation$ || $title =~ ^Installation\ info$ ]] && break
  sleep 0.05
done
[ -n "$smoke_shots" ] && [[ $title =~ ^Installation$ ]] && shot progress
title_is '^Installation info$'
keys Return
# The help file opens at its introduction; closing it ends the installer.
title_is '^Help'
sleep 0.5
shot help
keys alt+F4
smoke_ends_well "$setup_pid" "the installer"

# The files, expanded where they were compressed.
dest="$root/drive_c/MORVELO"
for file in SETUP.EXE MORVELO.EXE MORVELO.HLP VELKAT10.DLL TRAKDISC.DLL VENDOR.TXT README.TXT WINHELP.EXE; do
  [ -s "$dest/$file" ] || fail "$file was not installed"
done
[ -d "$dest/WAVEDATA" ] || fail "no WAVEDATA folder"
[ -s "$root/drive_c/WINDOWS/SYSTEM/CTL3DV2.DLL" ] || fail "no CTL3DV2.DLL in the system folder"
cmp -s "$dist/VELKAT10.DLL" "$dest/VELKAT10.DLL" || fail "VELKAT10.DLL differs"
head -c 4 "$dest/MORVELO.EXE" | grep -q ELF || fail "MORVELO.EXE was not expanded"
[ -x "$dest/MORVELO.EXE" ] || fail "MORVELO.EXE is not executable"
for library in "$dist"/lib*.so; do cmp -s "$library" "$dest/$(basename "$library")" || fail "$(basename "$library") differs"; done
ini="$root/drive_c/WINDOWS/MORVELO.INI"
grep -q '^CurFile=C:\\MORVELO\\WAVEDATA\\UNTITLED.WAV' "$ini" || fail "MORVELO.INI: $(cat "$ini")"
grep -q '^number=v1.2' "$ini" || fail "MORVELO.INI has no version"

# The menu entries: three items, a directory file and the merged menu.
entries="$XDG_DATA_HOME/applications/morvelo-la-morvelo"
[ "$(ls "$entries"/*.desktop 2>/dev/null | wc -l)" -eq 3 ] || fail "menu entries: $(ls -R "$XDG_DATA_HOME")"
[ -f "$XDG_DATA_HOME/desktop-directories/morvelo-la-morvelo.directory" ] || fail "no .directory file"
grep -q '<Name>La Morvelo</Name>' "$XDG_CONFIG_HOME/menus/applications-merged/morvelo-la-morvelo.menu" ||
  fail "no merged menu"
if command -v desktop-file-validate >/dev/null; then
  for entry in "$entries"/*.desktop; do desktop-file-validate "$entry" >/dev/null || fail "invalid $entry"; done
fi

# Morvelo from its menu entry: the Exec line unquoted by the desktop-entry
# rules, started in the entry's Path.
entry="$entries/la-morvelo.desktop"
mapfile -d '' argv < <(python3 - "$entry" <<'PY'
import shlex, sys
values = {}
for line in open(sys.argv[1], encoding="utf-8"):
    key, sep, value = line.rstrip("\n").partition("=")
    if sep:
        values[key] = value
def unescape(s):
    out, i = "", 0
    while i < len(s):
        if s[i] == "\\" and i + 1 < len(s):
            out += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(s[i + 1], s[i + 1]); i += 2
        else:
            out += s[i]; i += 1
    return out
sys.stdout.write(unescape(values.get("Path", "")) + "\0")
for arg in shlex.split(unescape(values["Exec"]).replace("%%", "%")):
    sys.stdout.write(arg + "\0")
PY
)
[ "${#argv[@]}" -ge 2 ] || fail "cannot read the Exec line of $entry"
folder=${argv[0]}
argv=("${argv[@]:1}")
[ "$folder" = "$dest" ] || fail "the entry starts in $folder"
(cd "$folder" && unset MORVELO_ROOT && exec "${argv[@]}") >"$work/morvelo.log" 2>&1 &
morvelo_pid=$!
smoke_program "$morvelo_pid" "the installed Morvelo"
# Its splash, then its main window; File - Exit ends it.
title_is '^About Morvelo$'
keys Return
title_is '^Morvelo for Windows'
sleep 0.5
shot installed-morvelo
keys alt+f x
smoke_ends_well "$morvelo_pid" "the installed Morvelo"
echo "1 passed, 0 failed"
