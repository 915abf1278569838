# Sourced by the smoke tests of the programs' windows (and the benchmark
# that starts Morvelo): a work folder, the processes ended at exit, a
# private X server, waiting for windows, titles and log lines, keys, exits,
# screenshots and screen pixels. It sets no shell options.
#
#   smoke_begin [FOLDER]        sets `work`: FOLDER emptied and kept (its
#                               screenshots stay), else a temporary folder
#                               removed at exit; ends the tracked processes
#                               at exit
#   smoke_need TOOL...          exit 77 (skipped) unless every TOOL is there
#   smoke_track PID             a process the exit ends (the last one first)
#   fail MESSAGE                says FAILED with the work folder's logs and
#                               exits 1 (a kept folder gets failure.png);
#                               a script may define its own after sourcing
#   smoke_start_xvfb [SCREEN [ARG...]]
#                               an X server of our own on a free display
#                               (Xvfb tells its number); exports DISPLAY,
#                               sets smoke_xvfb; its log is $work/xvfb.log
#   smoke_layer_root FOLDER WIDTHxHEIGHT [SOUND DEVICE]
#                               makes FOLDER a layer root whose PLATFORM.INI
#                               asks for the host window of that size, one
#                               host pixel a screen pixel (and the device)
#   smoke_screenshots FOLDER PREFIX
#                               `shot NAME` then writes FOLDER/PREFIX-NAME.png
#                               (without FOLDER it writes nothing)
#   smoke_program PID [WHO]     the program under test: tracked, and its
#                               first visible window (20 s) is `window`;
#                               `keys KEY...`, `alive` and `title_is PATTERN`
#                               (the host window's title is the caption of
#                               the active window) then act on it
#   smoke_window_named NAME [WHAT]
#                               sets `window`: the first one titled NAME,
#                               and its place and size as smoke_origin does
#   smoke_origin WINDOW         sets ox oy (where the window is on the
#                               screen) and WIDTH HEIGHT (its size)
#   smoke_title_is WINDOW PID PATTERN [WHO]
#                               waits for the window's title to match the
#                               pattern while the process runs
#   smoke_keys WINDOW KEY...    keys to the window, focused first
#   smoke_line LOG PATTERN [N]  prints the N-th line (1) of LOG matching the
#                               pattern once it is there; 1 after 10 s
#   smoke_ended PID WHAT [SECONDS]
#                               waits (10 s) for the process to end; returns
#                               its exit status
#   smoke_ends_well PID WHAT    the same, failing unless the status is 0
#   smoke_exit_from_menu PID WHAT
#                               File > Exit from the keyboard; the program
#                               must end with status 0
#   smoke_shot FILE             a screenshot of the whole screen
#   smoke_pixel PNG X Y         the colour of a pixel as rrggbb
#   smoke_expect_pixel NAME X Y COLOUR WHAT
#                               waits (6 s) for a screen pixel to take a
#                               colour; the last screenshot is $work/NAME.png

smoke_pids=()
smoke_keep=
smoke_xvfb=

smoke_cleanup() {
  local i
  for ((i = ${#smoke_pids[@]} - 1; i >= 0; i--)); do kill "${smoke_pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  [ -n "$smoke_keep" ] || rm -rf "$work"
}

smoke_begin() {
  if [ -n "${1:-}" ]; then
    work=$1
    smoke_keep=1
    rm -rf "$work" && mkdir -p "$work"
  else
    work=$(mktemp -d "${TMPDIR:-/tmp}/morvelo-smoke-XXXXXX")
  fi
  trap smoke_cleanup EXIT
}

smoke_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

smoke_track() { smoke_pids+=("$1"); }

fail() {
  local log
  [ -n "$smoke_keep" ] && [ -n "${DISPLAY:-}" ] && import -window root "$work/failure.png" 2>/dev/null
  echo "FAILED: $*"
  for log in "$work"/*.log; do [ -f "$log" ] && sed "s|^|  $(basename "$log" .log): |" "$log"; done
  exit 1
}

smoke_start_xvfb() {
  local number
  exec 3<> <(:)
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" "${@:2}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  smoke_xvfb=$!
  smoke_track "$smoke_xvfb"
  read -r -t 10 number <&3 || fail "Xvfb did not start"
  exec 3<&-
  export DISPLAY=":$number"
}

smoke_layer_root() {
  mkdir -p "$1"
  {
    [ -n "${3:-}" ] && printf '[audio]\ndevice=%s\n' "$3"
    printf '[display]\nbackend=sdl\nwidth=%s\nheight=%s\nscale=1\n' "${2%x*}" "${2#*x}"
  } > "$1/PLATFORM.INI"
}

smoke_shots=
smoke_shots_prefix=
smoke_screenshots() {
  smoke_shots=$1
  smoke_shots_prefix=$2
  [ -n "$smoke_shots" ] && mkdir -p "$smoke_shots"
  return 0
}
shot() {
  [ -n "$smoke_shots" ] || return 0
  smoke_shot "$smoke_shots/$smoke_shots_prefix-$1.png" || fail "screenshot $1"
}

smoke_pid=
smoke_who=
smoke_program() {
  smoke_pid=$1
  smoke_who=${2:-the program}
  smoke_track "$smoke_pid"
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$smoke_pid" 2>/dev/null | head -1)
  [ -n "$window" ] || fail "no window of $smoke_who appeared"
}
keys() { smoke_keys "$window" "$@"; }
alive() { kill -0 "$smoke_pid" 2>/dev/null || fail "$smoke_who ended early"; }
title_is() { smoke_title_is "$window" "$smoke_pid" "$1" "$smoke_who"; }

smoke_window_named() {
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name "$1" 2>/dev/null | head -1)
    if [ -n "$window" ]; then
      smoke_origin "$window"
      echo "host window at $ox,$oy size ${WIDTH}x$HEIGHT"
      return 0
    fi
    sleep 0.1
  done
  fail "${2:-the window \"$1\"} did not appear"
}

smoke_origin() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  ox=$X
  oy=$Y
}

smoke_title_is() {
  local window=$1 pid=$2 pattern=$3 who=${4:-the program} title=
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || fail "$who ended early"
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    [[ $title =~ $pattern ]] && return 0
    sleep 0.1
  done
  fail "the title stayed \"$title\" (waited for $pattern)"
}

smoke_keys() { xdotool windowfocus --sync "$1" key --delay 80 "${@:2}"; }

smoke_line() {
  local line=""
  for _ in $(seq 100); do
    line=$(grep -- "$2" "$1" | sed -n "${3:-1}p")
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.1
  done
  return 1
}

smoke_ended() {
  local pid=$1 i
  for _ in $(seq "$((${3:-10} * 10))"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$2 did not end"
  for i in "${!smoke_pids[@]}"; do [ "${smoke_pids[i]}" = "$pid" ] && unset 'smoke_pids[i]'; done
  smoke_pids=("${smoke_pids[@]}")
  wait "$pid"
}

smoke_ends_well() {
  smoke_ended "$1" "$2"
  local status=$?
  [ "$status" = 0 ] || fail "$2 ended with $status"
}

smoke_exit_from_menu() {
  xdotool key alt+f
  sleep 0.3
  xdotool key x
  smoke_ends_well "$@"
}

smoke_shot() { import -window root "$1" 2>/dev/null; }

smoke_pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}

smoke_expect_pixel() {
  local name=$1 x=$2 y=$3 colour=$4 what=$5 seen=""
  for _ in $(seq 30); do
    smoke_shot "$work/$name.png"
    seen=$(smoke_pixel "$work/$name.png" "$x" "$y")
    [ "$seen" = "$colour" ] && return 0
    sleep 0.2
  done
  fail "$what (pixel $x,$y is $seen, not $colour)"
}
