# Shared by the tests and scripts that need a private X server (Xvfb). Source it (from
# bash) after tests/test_lib.sh.
#   start_xvfb LOG            starts Xvfb on the first free display from :90 on, its
#                             messages in file LOG, and exports DISPLAY; $xvfb is its
#                             process id; it is ended on exit
#   stop_xvfb                 ends that server again (nothing when none was started)
#   wait_window [ARGS...] PATTERN
#                             the first visible window whose name matches the regular
#                             expression PATTERN (or xdotool search ARGS, as --class
#                             xterm), waiting up to $window_seconds (10); status 1
#                             when none comes
#   window_exists ID          the window is there, shown or not
#   viewable ID               the window is shown
#   wait_gone ID [S]          waits up to S seconds (5) for the window to be hidden or gone
#   wait_closed ID [S]        waits up to S seconds (5) for the window to be gone
[ -n "${test_lib_loaded:-}" ] || { echo "FAIL: source tests/test_lib.sh before xvfb_display.sh"; exit 1; }
xvfb=""

# A number taken by a test running beside this one makes Xvfb give up, and the next
# number is tried; the lock file must name our server, so that we never talk to someone
# else's.
start_xvfb() {
  local n log="${1:-/dev/null}"
  [ -z "$xvfb" ] && at_exit stop_xvfb
  for n in $(seq 90 150); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$log" 2>&1 &
    xvfb=$!
    if wait_until "! running $xvfb || xvfb_serves $n" 10 && running "$xvfb"; then
      export DISPLAY=":$n"
      return 0
    fi
    stop_xvfb
  done
  return 1
}

xvfb_serves() {
  [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$1-lock")" == "$xvfb" ] && DISPLAY=":$1" xdpyinfo >/dev/null 2>&1
}

stop_xvfb() {
  stop_process "$xvfb"
  xvfb=""
}

wait_window() {
  local id="" search=("$@")
  [ $# == 1 ] && search=(--name "$1")
  wait_until 'id=$(xdotool search --onlyvisible "${search[@]}" 2>/dev/null | head -1); [ -n "$id" ]' "${window_seconds:-10}" &&
    echo "$id"
}

window_exists() { xwininfo -id "$1" >/dev/null 2>&1; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
wait_gone() { wait_until "! viewable $1" "${2:-5}"; }
wait_closed() { wait_until "! window_exists $1" "${2:-5}"; }
