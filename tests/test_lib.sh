# The ground every shell test stands on; source it first (bash or sh). It pins the
# environment the programs read, so that a user's own settings change no result:
# DOS_DRIVES, DOS_FOLDERS, TERMINAL, VORLAN_KANA, VORLAN_SCALE, DOSBOX, DISPLAY, the
# terminal descriptions (TERMINFO, TERMINFO_DIRS), the X resource files and every LC_*
# are unset, LANG is C.UTF-8 and TERM xterm-256color, and HOME and XDG_CONFIG_HOME are
# private folders in $work. A test that checks one of these variables
# sets it itself.
#   $work                     a private folder (a physical path), removed on exit
#   at_exit COMMAND           runs COMMAND on exit (or on an ending signal), last first
#   fail TEXT                 counts a failure ($failures) and says why
#   wait_until CONDITION [S]  evaluates the shell command CONDITION until it holds, for
#                             up to S seconds (10 unless given) times the factor below;
#                             status 1 when it never held. CONDITION is evaluated
#                             inside wait_until: it names no positional parameter ($1)
#   running PID               the process is there and has not ended (a zombie has)
#   stop_process PID          ends a background process of the test (TERM, then KILL)
#                             and reaps it; nothing for an empty or ended PID
#   update_golden             true in update mode (UPDATE_GOLDEN=1): a test then writes
#                             what it sees into its expected files instead of comparing
#   end_test TEXT             prints TEXT when nothing failed; exits 0, or 1 on a failure
# VORLAN_TEST_TIMEOUT_FACTOR (1 unless set, may be fractional) stretches every wait, for
# a slow or loaded machine.
if [ -z "${test_lib_loaded:-}" ]; then
  test_lib_loaded=1

  # The variables the programs read, removed from every test's environment. CTest removes
  # the same for every test it runs: cmake/Testing.cmake reads this list from here.
  pinned_variables="DOS_DRIVES DOS_FOLDERS TERMINAL VORLAN_KANA VORLAN_SCALE DOSBOX
    DISPLAY XAUTHORITY TERMINFO TERMINFO_DIRS TMUX XENVIRONMENT XAPPLRESDIR
    XUSERFILESEARCHPATH LANGUAGE LC_ALL LC_CTYPE LC_COLLATE LC_MESSAGES LC_NUMERIC
    LC_TIME LC_MONETARY LC_PAPER LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT
    LC_IDENTIFICATION"
  # shellcheck disable=SC2086  # one word a name
  unset $pinned_variables
  export LANG=C.UTF-8 TERM=xterm-256color

  work=$(mktemp -d "${TMPDIR:-/tmp}/$(basename "$0" .sh).XXXXXX") && work=$(cd "$work" && pwd -P) ||
    { echo "FAIL: no private folder"; exit 1; }
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
  mkdir -p "$XDG_CONFIG_HOME"

  timeout_factor=${VORLAN_TEST_TIMEOUT_FACTOR:-1}
  failures=0
  exit_commands=""
  trap 'eval "$exit_commands"; rm -rf "$work"' EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  trap 'exit 129' HUP
fi

at_exit() { exit_commands="$1; $exit_commands"; }

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

wait_until() {
  local wait_end
  wait_end=$(awk -v s="${2:-10}" -v f="$timeout_factor" -v now="$(date +%s%N)" \
    'BEGIN { printf "%.0f", now / 1e6 + s * f * 1000 }')
  while :; do
    eval "$1" && return 0
    [ "$(($(date +%s%N) / 1000000))" -lt "$wait_end" ] || return 1
    sleep 0.05
  done
}

running() {
  [ -n "$1" ] && [ -e "/proc/$1" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null
}

stop_process() {
  [ -n "$1" ] || return 0
  if running "$1"; then
    kill "$1" 2>/dev/null
    wait_until "! running $1" 5 || kill -9 "$1" 2>/dev/null
  fi
  wait "$1" 2>/dev/null
  return 0
}

update_golden() { [ -n "${UPDATE_GOLDEN:-}" ] && [ "$UPDATE_GOLDEN" != 0 ]; }

end_test() {
  [ "$failures" -eq 0 ] && echo "$1"
  exit $((failures > 0))
}
