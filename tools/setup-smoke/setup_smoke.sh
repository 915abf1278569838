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
shots=${2:-}
for tool in Xvfb xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x "$dist/SETUP.EXE" ] || { echo "no installer $dist/SETUP.EXE"; exit 1; }
[ -n "$shots" ] && mkdir -p "$shots"

work=$(mktemp -d)
xvfb_pid=
setup_pid=
morvelo_pid=
cleanup() {
  [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null
  [ -n "$morvelo_pid" ] && kill "$morvelo_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  for log in "$work"/*.log; do [ -f "$log" ] && sed "s/^/  $(basename "$log" .log): /" "$log"; done
  exit 1
}

root="$work/root"
mkdir -p "$root"
cat > "$root/PLATFORM.INI" <<INI
[audio]
device=null
[display]
backend=sdl
width=1024
height=768
scale=1
INI
export MORVELO_ROOT="$root" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 number <&3 || fail "Xvfb did not start"
export DISPLAY=":$number"

# The installer starts from the distribution folder, as from its disk.
(cd "$dist" && exec ./SETUP.EXE) >"$work/setup.log" 2>&1 &
setup_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$setup_pid" 2>/dev/null | head -1)
[ -n "$window" ] || fail "no installer window appeared"

shot() {
  [ -n "$shots" ] || return 0
  import -display "$DISPLAY" -window root "$shots/setup-$1.png" || fail "screenshot $1"
}
keys() { xdotool windowfocus --sync "$window" key --delay 80 "$@"; }
alive() { kill -0 "$setup_pid" 2>/dev/null || fail "the installer ended early"; }
title_is() {
  local pattern=$1 title=
  for _ in $(seq 200); do
    alive
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    [[ $title =~ $pattern ]] && return 0
    sleep 0.1
  done
  fail "the title stayed \"$title\" (waited for $pattern)"
}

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
[ -n "$shots" ] && [[ $title =~ ^Installation$ ]] && shot progress
title_is '^Installation info$'
keys Return
# The help file opens at its introduction; closing it ends the installer.
title_is '^Help'
sleep 0.5
shot help
keys alt+F4
for _ in $(seq 100); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$setup_pid" 2>/dev/null && fail "the installer did not end"
wait "$setup_pid"
status=$?
setup_pid=
[ "$status" -eq 0 ] || fail "installer exit status $status"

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
started=$(timeout 20 xdotool search --sync --onlyvisible --pid "$morvelo_pid" 2>/dev/null | head -1)
[ -n "$started" ] || fail "the installed Morvelo showed no window"
# Its splash, then its main window; File - Exit ends it.
morvelo_title() {
  local title=
  for _ in $(seq 200); do
    title=$(xdotool getwindowname "$started" 2>/dev/null)
    [[ $title =~ $1 ]] && return 0
    kill -0 "$morvelo_pid" 2>/dev/null || fail "the installed Morvelo ended early"
    sleep 0.1
  done
  fail "the installed Morvelo's title stayed \"$title\" (waited for $1)"
}
mkeys() { xdotool windowfocus --sync "$started" key --delay 80 "$@"; }
morvelo_title '^About Morvelo$'
mkeys Return
morvelo_title '^Morvelo for Windows'
sleep 0.5
shot installed-morvelo
mkeys alt+f x
for _ in $(seq 100); do kill -0 "$morvelo_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$morvelo_pid" 2>/dev/null && fail "the installed Morvelo did not end"
wait "$morvelo_pid"
status=$?
morvelo_pid=
[ "$status" -eq 0 ] || fail "the installed Morvelo's exit status $status"
echo "1 passed, 0 failed"
