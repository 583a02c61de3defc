#!/bin/bash
# Back Up and Repair as a user meets them: the real VORLAN on a private Xvfb display, its
# backup script run by doscmd, the archive made and restored by lharc. A project whose
# sources lie in a linked SRC folder comes back byte for byte; with SRC leading out of
# every drive, Repair shows the error box and deletes nothing.
#   vorlan_repair_xvfb_test.sh SOURCE_DIR
set -u
source="${1:?usage: vorlan_repair_xvfb_test.sh SOURCE_DIR}"
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
vorlan="$bin/vorlan"
build="$(dirname "$bin")"
# shellcheck source=../tests/test_lib.sh
source "$source/tests/test_lib.sh"
source "$source/platform/win/xvfb_display.sh"
source "$source/launcher/vorlan_test_lib.sh"

start_xvfb "$work/xvfb.log" || { echo "FAIL: no Xvfb display could be started"; exit 1; }
c="$work/c"
mkdir -p "$c/WORK" "$c/BACK" "$c/shared/src" "$work/elsewhere"
export DOS_DRIVES="C=$c" XDG_CONFIG_HOME="$work/config"
unset VORLAN_SCALE VORLAN_KANA
printf '%s\r\n' '-NRT' '-WC:\WORK' '-PC:\BACK' '+ALHARC A' '+QLHARC X' \
  '-TSRC\MAIN.C' '-TSRC\UTIL.H' '-TREADME.TXT' '-TTWIN.TXT' '-Ttwin.txt' >"$c/RT.PRO"
targets="SRC/MAIN.C SRC/UTIL.H README.TXT TWIN.TXT twin.txt"

# Writes every target with its own bytes, a CR LF text and a byte of every value.
write_targets() {
  local t
  for t in $targets; do
    { printf '%s, backed up\r\n' "$t"; printf '%b' "$(printf '\\%03o' $(seq 0 255))"; } >"$c/WORK/$t"
  done
  cp -rL "$c/WORK" "$work/expected"
}

# Back Up through the Archive menu, then wait until the script has copied RT00.LZH and
# deleted the work folder's archive.
back_up() {
  menu a b
  wait_until "[ -s '$c/BACK/RT00.LZH' ] && [ ! -e '$c/WORK/RT.LZH' ]" 20 ||
    fail "Back Up made no RT00.LZH: $(tail -3 "$work/vorlan.log")"
}

changed_targets() {
  local t
  for t in $targets; do echo changed >"$c/WORK/$t"; done
}

same_targets() {
  local t
  for t in $targets; do cmp -s "$work/expected/$t" "$c/WORK/$t" || return 1; done
}

# --- SRC a link to ../shared/src on the same drive: every target comes back.
ln -s ../shared/src "$c/WORK/SRC"
write_targets
start_vorlan 'C:\RT.PRO'
wait_title "Kilnmark [RT]" || fail "C:\\RT.PRO loaded no project"
back_up
changed_targets
menu a r
wait_until same_targets 20 || fail "Repair did not bring every target back through the linked SRC: $(tail -3 "$work/vorlan.log")"
[ -L "$c/WORK/SRC" ] || fail "Repair replaced the SRC link"
shot "$build/vorlan_repaired.png"
find "$c" -name '.*-[0-9]*' | grep -q . && fail "a temporary stayed: $(find "$c" -name '.*-[0-9]*')"

# --- SRC leading out of every drive: Repair refuses, says why, and deletes nothing.
rm -rf "$work/expected" "$c/WORK/SRC" "$c/BACK/"*
mkdir -p "$work/elsewhere"
ln -s "$work/elsewhere" "$c/WORK/SRC"
write_targets
back_up
changed_targets
menu a r
error=$(wait_window "^Error$") || fail "Repair through a link out of every drive showed no error"
if [ -n "$error" ]; then
  shot "$build/vorlan_repair_refused.png"
  xdotool key Return
  wait_gone "$error" || fail "Enter did not close Repair's error box"
fi
grep -q "vorlan: Repair: .*SRC" "$work/vorlan.log" ||
  fail "no reason for the refusal on standard error: $(tail -3 "$work/vorlan.log")"
for t in $targets; do
  [ "$(cat "$c/WORK/$t")" == changed ] || fail "the refused Repair touched $t"
done
quit_all

end_test "vorlan_repair_xvfb: ok"
