#!/bin/bash
# VORLAN under a window manager (openbox on a private Xvfb display), which draws caption
# and border around it: the frame stands where VORLAN.INI says, a moved frame's place is
# written and read back to the same place however often VORLAN starts (no creep by the
# frame's size), the manager's close button and its Alt+F4 run the close sequence once,
# and the manager gets the icon. Exit status 77 (skipped) without openbox.
#   vorlan_wm_xvfb_test.sh SOURCE_DIR
set -u
source="${1:?usage: vorlan_wm_xvfb_test.sh SOURCE_DIR}"
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
vorlan="$bin/vorlan"
pictures="$source/launcher/resources/pictures"
command -v openbox >/dev/null || { echo "SKIP: no openbox"; exit 77; }
# shellcheck source=../tests/test_lib.sh
source "$source/tests/test_lib.sh"
source "$source/platform/win/xvfb_display.sh"
source "$source/launcher/vorlan_test_lib.sh"

start_xvfb "$work/xvfb.log" || { echo "FAIL: no Xvfb display could be started"; exit 1; }
# openbox runs its start-up command once it has started: a window mapped before that, while
# it already holds the root's redirection, it may never manage (one start in four here).
openbox --sm-disable --startup "touch $work/openbox-started" >"$work/openbox.log" 2>&1 &
manager=$!
at_exit 'stop_process $manager'
# Up to 30 seconds: a loaded machine (every test of the build at once) starts it slowly.
wait_until "[ -e '$work/openbox-started' ] &&
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" 30 ||
  { echo "FAIL: openbox did not start"; exit 1; }
make_drive "$work/c"
export DOS_DRIVES="C=$work/c" XDG_CONFIG_HOME="$work/config"
ini="$XDG_CONFIG_HOME/vorlan/VORLAN.INI"

# The manager's frame: the ancestor of the main window just below the root.
frame_of() {
  local id="$1" parent
  for _ in $(seq 10); do
    parent=$(xwininfo -id "$id" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    [ "$parent" == "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ] && break
    id=$parent
  done
  echo "$id"
}

# Waits up to 5 seconds for the frame to stand at ($1, $2).
wait_frame_at() {
  local place="$1 $2"
  wait_until '[ "$(window_geometry "$(frame_of "$window")" | cut -d" " -f1,2)" == "$place" ]' 5
}

# 1. Without VORLAN.INI the frame stands at (100, 100); the window inside it is the menu
# bar and the client area, 348 x 239, and the manager has the icon.
start_vorlan
wait_frame_at 100 100 || fail "the frame is at $(window_geometry "$(frame_of "$window")"), not 100 100"
read -r _ _ w h < <(window_geometry "$window")
[ "$w x $h" == "348 x 239" ] || fail "the window inside the frame is $w x $h, not 348 x 239"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the manager has no 32 x 32 icon"
[ "$(xdotool getwindowname "$window")" == "Microsoft C/C++ Kilnmark" ] || fail "the title is wrong"
# A fixed size, so the manager offers no maximize: minimum and maximum size are the
# window's, and the Motif hints allow moving, minimizing and closing only (flags 3,
# functions 4 | 8 | 32, decorations border, title, menu and minimize 2 | 8 | 16 | 32).
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'minimum size: 348 by 239' <<<"$hints" && grep -q 'maximum size: 348 by 239' <<<"$hints" ||
  fail "the size hints are not fixed: $hints"
[ "$(xprop -id "$window" _MOTIF_WM_HINTS)" == "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x2c, 0x3a, 0x0, 0x0" ] ||
  fail "the Motif hints are $(xprop -id "$window" _MOTIF_WM_HINTS)"
xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE &&
  fail "the manager offers to maximize: $(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)"
# The controls sit at their client rectangles directly below the menu bar.
read_project
type_name 'SAMPLE.PRO'
wait_title "Kilnmark [SAMPLE]" || fail "typing SAMPLE.PRO loaded no project"
shot "$work/loaded.png"
read -r wx wy _ _ < <(window_geometry "$window")
convert "$work/loaded.png" -crop "63x34+$((wx + 200))+$((wy + 18 + 40))" +repage "$work/crop.png"
convert "$pictures/idb_bitmap1.xpm" "$work/want.png"
[ "$(compare -metric AE "$work/crop.png" "$work/want.png" null: 2>&1)" == 0 ] ||
  fail "the Build button is not at client (200, 40) below the menu bar"

# 2. The frame moved to (120, 80) and closed with the manager's Alt+F4: LEFT=120, TOP=80.
frame=$(frame_of "$window")
read -r fx fy _ _ < <(window_geometry "$frame")
read -r wx wy _ _ < <(window_geometry "$window")
xdotool windowmove "$window" $((120 + wx - fx)) $((80 + wy - fy))
wait_frame_at 120 80 || fail "the frame did not move to 120 80"
xdotool key alt+F4
wait_ended || fail "Alt+F4 did not end VORLAN"
expect_ini 120 80 "after Alt+F4"
[ ! -e "$work/c/WORK/_B_A_C_K.BAT" ] || fail "closing left _B_A_C_K.BAT in the work folder"

# 3. Three starts in a row open the frame at (120, 80) and write it back unchanged; the
# last one ends through the close button at the right of the manager's title bar.
for round in 1 2 3; do
  start_vorlan
  wait_frame_at 120 80 || fail "start $round: the frame is at $(window_geometry "$(frame_of "$window")")"
  if [ $round -lt 3 ]; then
    quit_all
  else
    read -r fx fy fw _ < <(window_geometry "$(frame_of "$window")")
    read -r _ wy _ _ < <(window_geometry "$window")
    xdotool mousemove $((fx + fw - 8)) $((fy + (wy - fy) / 2)) click 1
    wait_ended || fail "the close button did not end VORLAN"
  fi
  expect_ini 120 80 "after start $round"
done

end_test "PASS"
