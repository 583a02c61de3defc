#!/bin/bash
# A project's own BUILD.BAT as a user meets it: VORLAN's Build on a private Xvfb display
# runs it in a DOS box (xterm) through doscmd. The batch sets its flags, runs the
# compiler, tests IF ERRORLEVEL and GOTOs to its ending, all of it logged into BUILD.LOG
# by redirection. Built well, the box closes; a failed compile keeps it open on its last
# line until Enter. Then MsDos Prompt, where the project names DOSCMD.PIF, opens
# doscmd's prompt in a DOS box: a line typed there runs, EXIT closes it.
#   build_bat_xvfb_test.sh SOURCE_DIR
set -u
source="${1:?usage: build_bat_xvfb_test.sh SOURCE_DIR}"
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
vorlan="$bin/vorlan"
# shellcheck source=../../tests/test_lib.sh
source "$source/tests/test_lib.sh"
source "$source/platform/win/xvfb_display.sh"
source "$source/launcher/vorlan_test_lib.sh"

command -v xterm >/dev/null || { echo "FAIL: xterm is not installed (debian-packages.txt)"; exit 1; }
start_xvfb "$work/xvfb.log" || { echo "FAIL: no Xvfb display could be started"; exit 1; }
mkdir -p "$work/c/WORK"
printf '%s\r\n' '-NMYPROJ' '-WC:\WORK' '+BBUILD.BAT' '-SDOSCMD.PIF' '-TMAIN.C' \
  >"$work/c/BUILD.PRO"
printf '%s\r\n' '@ECHO OFF' \
  'REM Builds MAIN from MAIN.C; what the compiler says goes into BUILD.LOG.' \
  'SET CFLAGS=-O2 -DNDEBUG' \
  'IF "%1"=="debug" SET CFLAGS=-g' \
  'IF EXIST BUILD.LOG DEL BUILD.LOG' \
  'ECHO Building with %CFLAGS% > BUILD.LOG' \
  'CC %CFLAGS% MAIN.C >> BUILD.LOG' \
  'IF ERRORLEVEL 1 GOTO FAILED' \
  'ECHO Build succeeded >> BUILD.LOG' \
  'GOTO END' \
  ':FAILED' \
  'ECHO Build failed >> BUILD.LOG' \
  ':END' >"$work/c/WORK/BUILD.BAT"
# The compiler: its words on standard output, status 2 when MAIN.C holds an error.
cat >"$work/c/WORK/CC" <<'SH'
#!/bin/sh
for source; do :; done
echo "cc $*"
if grep -q error "$source"; then echo "$source(1): error"; exit 2; fi
echo built >MAIN
SH
chmod 755 "$work/c/WORK/CC"
echo 'int main(void) { return 0; }' >"$work/c/WORK/MAIN.C"
export DOS_DRIVES="C=$work/c" TERMINAL=xterm

start_vorlan "$work/c/BUILD.PRO"
wait_title "Kilnmark [MYPROJ]" || fail "the project was not loaded"
log="$work/c/WORK/BUILD.LOG"

click_client 231 57 # Build
wait_until '[ -s "$work/c/WORK/MAIN" ] && grep -q "Build succeeded" "$log"' 20 ||
  fail "Build did not build: $(cat -A "$log" 2>/dev/null) $(tail -3 "$work/vorlan.log")"
[ "$(cat "$log")" == "$(printf 'Building with -O2 -DNDEBUG \ncc -O2 -DNDEBUG MAIN.C\nBuild succeeded ')" ] ||
  fail "BUILD.LOG holds: $(cat -A "$log")"
# Built well, the DOS box closes by itself.
wait_until '[ -z "$(xdotool search --onlyvisible --class xterm 2>/dev/null)" ]' 20 ||
  fail "the DOS box of a good build stayed open"

# A compile error: the log says so, and the box stays on its last line until Enter.
echo 'error here' >>"$work/c/WORK/MAIN.C"
focus "$window" || fail "VORLAN's window did not take the focus"
click_client 40 47  # away from Build: the click before is no part of the next one
click_client 231 57 # Build
wait_until 'grep -q "Build failed" "$log"' 20 || fail "the failed build was not logged: $(cat -A "$log") $(tail -5 "$work/vorlan.log")"
grep -qxF 'MAIN.C(1): error' "$log" || fail "the compiler's message is not in the log: $(cat -A "$log")"
box=$(wait_window --class xterm) || { shot "$work/failed_build.png"; fail "no DOS box was shown for the failed build"; }
shot "$work/failed_build.png"
if [ -n "$box" ]; then
  xdotool windowfocus "$box" 2>/dev/null
  wait_until '[ "$(xdotool getwindowfocus 2>/dev/null)" == "$box" ]' 5
  xdotool key Return
  wait_closed "$box" 10 || fail "Enter did not close the DOS box of the failed build"
fi

# Whether a doscmd of this test waits for a line on its terminal (a read of descriptor
# 0): what is typed before it reads could be dropped when it sets the terminal up.
prompt_reading() {
  local p
  for p in $(pgrep -x doscmd); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -q "^DOS_DRIVES=C=$work/c\(;\|$\)" || continue
    [ "$(cut -d' ' -f1,2 "/proc/$p/syscall" 2>/dev/null)" == "0 0x0" ] && return 0
  done
  return 1
}

# MsDos Prompt: DOSCMD.PIF is doscmd's prompt in a DOS box.
menu f s
prompt=$(wait_window --class xterm) || { shot "$work/prompt.png"; fail "MsDos Prompt opened no DOS box: $(tail -3 "$work/vorlan.log")"; }
if [ -n "$prompt" ]; then
  xdotool windowfocus "$prompt" 2>/dev/null
  wait_until '[ "$(xdotool getwindowfocus 2>/dev/null)" == "$prompt" ]' 5
  wait_until prompt_reading || fail "doscmd's prompt does not read the terminal"
  xdotool type --delay 20 'ECHO typed at the prompt>PROMPT.TXT'
  xdotool key Return
  wait_until '[ "$(cat "$work/c/WORK/PROMPT.TXT" 2>/dev/null)" == "typed at the prompt" ]' 10 ||
    fail "the line typed at the prompt did not run: $(ls "$work/c/WORK")"
  shot "$work/prompt.png"
  xdotool type --delay 20 'EXIT'
  xdotool key Return
  wait_closed "$prompt" 10 || fail "EXIT did not close the prompt's DOS box"
fi
[ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/

focus "$window"
quit_all
end_test "BUILD.BAT from VORLAN's Build, and the DOS prompt: all steps passed"
