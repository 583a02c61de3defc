# Shared by the tests and scripts that need a private X server (Xvfb). Source it.
#   start_xvfb LOG         starts Xvfb on the first free display from :90 on, its messages
#                          in file LOG, and exports DISPLAY; $xvfb is its process id
#   stop_xvfb              ends that server again (nothing when none was started)
xvfb=""

# A number taken by a test running beside this one makes Xvfb give up, and the next
# number is tried; the lock file must name our server, so that we never talk to someone
# else's.
start_xvfb() {
  local n log="${1:-/dev/null}"
  for n in $(seq 90 150); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
      kill -0 "$xvfb" 2>/dev/null || break
      if [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock")" == "$xvfb" ] &&
         DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    stop_xvfb
  done
  return 1
}

stop_xvfb() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    xvfb=""
  fi
}
