# Sourced by the smoke tests: starts a private X server on the first free
# display number in FIRST..LAST and exports DISPLAY; sets `xvfb` to its
# process id (the caller's cleanup kills it). Other tests start X servers
# too: a number taken meanwhile makes the server fail, and the next free
# number is tried.
#
#   start_private_xvfb FIRST LAST LOGFILE
start_private_xvfb() {
  local n display=""
  xvfb=""
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 800x600x24 -nolisten tcp >"$3" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$xvfb" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      display=":$n"
      break
    fi
    xvfb=""
  done
  [ -n "$display" ] || { echo "no X server could be started"; exit 1; }
  export DISPLAY=$display
}
