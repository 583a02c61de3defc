#!/bin/bash
# An MS-DOS tool chain as a user meets it: a project whose Build Command names an MS-DOS
# program (a few hand-assembled bytes, MAKE.COM) is built from the real VORLAN on a
# private Xvfb display; the program runs in real DOSBox, in DOSBox's own window, on the
# project's drive C:, and leaves its file in the work folder. DOSBox then closes.
#   vorlan_dosbox_xvfb_test.sh SOURCE_DIR WRITE_DOS_PROGRAM
# Exit status 77 (skipped) without dosbox.
set -u
source="${1:?usage: vorlan_dosbox_xvfb_test.sh SOURCE_DIR WRITE_DOS_PROGRAM}"
write_dos_program="${2:?usage: vorlan_dosbox_xvfb_test.sh SOURCE_DIR WRITE_DOS_PROGRAM}"
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
vorlan="$bin/vorlan"
command -v dosbox >/dev/null || { echo "SKIP: no dosbox (Debian's package dosbox)"; exit 77; }
# shellcheck source=../tests/test_lib.sh
source "$source/tests/test_lib.sh"
source "$source/platform/win/xvfb_display.sh"
source "$source/launcher/vorlan_test_lib.sh"

start_xvfb "$work/xvfb.log" || { echo "FAIL: no Xvfb display could be started"; exit 1; }
mkdir -p "$work/c/WORK"
"$write_dos_program" "$work/c/WORK/MAKE.COM" || exit 1
printf '%s\r\n' '-NDOSPRJ' '-WC:\WORK' '+BMAKE.COM C:\WORK\BUILT.TXT' '-TMAIN.C' >"$work/c/DOSPROJ.PRO"
export DOS_DRIVES="C=$work/c"

start_vorlan "$work/c/DOSPROJ.PRO"
wait_title "Kilnmark [DOSPRJ]" || fail "the project was not loaded"
click_client 231 57  # Build
built=""
# The DOSBox window is looked for while the program runs, since it closes when it ends.
wait_until '[ -n "$built" ] || built=$(xdotool search --onlyvisible --name DOSBox 2>/dev/null | head -1)
  [ -s "$work/c/WORK/BUILT.TXT" ]' 30
[ "$(cat "$work/c/WORK/BUILT.TXT" 2>/dev/null)" == $'made by a DOS program\r' ] ||
  fail "Build ran no MS-DOS program: $(tail -3 "$work/vorlan.log")"
[ -n "$built" ] || fail "no DOSBox window was shown"
# DOSBox leaves when the program ends, and writes nothing into the home folder (the
# launcher's own settings and cache are in its XDG folders there).
wait_until '[ -z "$(xdotool search --onlyvisible --name DOSBox 2>/dev/null)" ]' 10 ||
  fail "DOSBox stayed open"
written=$(ls -A "$HOME" | grep -vxE '\.config|\.cache')
[ -z "$written" ] || fail "DOSBox wrote into the home folder: $written"
xdotool windowfocus "$window" 2>/dev/null
quit_all
end_test PASS
