#!/bin/bash
# An MS-DOS tool chain as a user meets it: a project whose Build Command names an MS-DOS
# program (a few hand-assembled bytes, MAKE.COM) is built from the real VORLAN on a
# private Xvfb display; the program runs in real DOSBox, in DOSBox's own window, on the
# project's drive C:, and leaves its file in the work folder. DOSBox then closes.
#   vorlan_dosbox_xvfb_test.sh SOURCE_DIR WRITE_DOS_PROGRAM
set -u
source="${1:?usage: vorlan_dosbox_xvfb_test.sh SOURCE_DIR WRITE_DOS_PROGRAM}"
write_dos_program="${2:?usage: vorlan_dosbox_xvfb_test.sh SOURCE_DIR WRITE_DOS_PROGRAM}"
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
vorlan="$bin/vorlan"
work="$(cd "$(mktemp -d /tmp/vorlan_dosbox.XXXXXX)" && pwd -P)"
status=0
pid=""
# shellcheck source=../platform/win/xvfb_display.sh
source "$source/platform/win/xvfb_display.sh"
source "$source/launcher/vorlan_test_lib.sh"

cleanup() {
  stop_vorlan
  stop_xvfb
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

command -v dosbox >/dev/null || { echo "SKIP: no dosbox (debian-packages-test.txt names it)"; exit 77; }
start_xvfb "$work/xvfb.log" || { echo "FAIL: no Xvfb display could be started"; exit 1; }
mkdir -p "$work/c/WORK" "$work/home"
"$write_dos_program" "$work/c/WORK/MAKE.COM" || exit 1
printf '%s\r\n' '-NDOSPRJ' '-WC:\WORK' '+BMAKE.COM C:\WORK\BUILT.TXT' '-TMAIN.C' >"$work/c/DOSPROJ.PRO"
export DOS_DRIVES="C=$work/c" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
unset VORLAN_SCALE VORLAN_KANA DOSBOX

start_vorlan "$work/c/DOSPROJ.PRO"
wait_title "Kilnmark [DOSPRJ]" || fail "the project was not loaded"
click_client 231 57  # Build
built=""
for _ in $(seq 300); do
  [ -z "$built" ] && built=$(xdotool search --onlyvisible --name 'DOSBox' 2>/dev/null | head -1)
  [ -s "$work/c/WORK/BUILT.TXT" ] && break
  sleep 0.1
done
[ "$(cat "$work/c/WORK/BUILT.TXT" 2>/dev/null)" == $'made by a DOS program\r' ] ||
  fail "Build ran no MS-DOS program: $(tail -3 "$work/vorlan.log")"
[ -n "$built" ] || fail "no DOSBox window was shown"
# DOSBox leaves when the program ends, and nothing is written into the home folder.
for _ in $(seq 100); do
  [ -z "$(xdotool search --onlyvisible --name 'DOSBox' 2>/dev/null)" ] && break
  sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name 'DOSBox' 2>/dev/null)" ] || fail "DOSBox stayed open"
[ -z "$(ls -A "$work/home")" ] || fail "DOSBox wrote into the home folder: $(ls -A "$work/home")"
xdotool windowfocus "$window" 2>/dev/null
quit_all

[ $status == 0 ] && echo "PASS"
exit $status
