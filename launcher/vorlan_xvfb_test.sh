#!/bin/bash
# VORLAN as a user meets it: the real program on a private Xvfb display without a window
# manager, driven with xdotool clicks and keys, its windows read with xwininfo and xdotool,
# its pixels checked in screenshots. The programs its commands start are small recorders
# in the project's work folder, so that what was started shows in a log.
# Screenshots of the loaded window and of the About box are left in the build folder as
# vorlan_window.png and vorlan_about.png.
#   vorlan_xvfb_test.sh SOURCE_DIR
set -u
source="${1:?usage: vorlan_xvfb_test.sh SOURCE_DIR}"
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
vorlan="$bin/vorlan"
build="$(dirname "$bin")"
pictures="$source/launcher/resources/pictures"
# shellcheck source=../tests/test_lib.sh
source "$source/tests/test_lib.sh"
source "$source/platform/win/xvfb_display.sh"
source "$source/launcher/vorlan_test_lib.sh"

start_xvfb "$work/xvfb.log" || { echo "FAIL: no Xvfb display could be started"; exit 1; }
make_drive "$work/c"
export DOS_DRIVES="C=$work/c" XDG_CONFIG_HOME="$work/config"
ini="$XDG_CONFIG_HOME/vorlan/VORLAN.INI"

# --- The command line, and no display.
"$vorlan" --help >"$work/help" 2>&1 && grep -q '^Usage: vorlan' "$work/help" &&
  [ "$(wc -l <"$work/help")" -le 24 ] || fail "--help: $(head -3 "$work/help")"
[ "$("$vorlan" --version)" == "vorlan $(sed -n 's/^project(vorlan_talvo VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")" ] ||
  fail "--version says $("$vorlan" --version)"
(unset DISPLAY; "$vorlan" >"$work/nodisplay.out" 2>"$work/nodisplay.err")
code=$?
[ $code == 1 ] && [ "$(wc -l <"$work/nodisplay.err")" == 1 ] && [ ! -s "$work/nodisplay.out" ] &&
  grep -q 'display' "$work/nodisplay.err" ||
  fail "without a display: status $code, said $(cat "$work/nodisplay.err" "$work/nodisplay.out")"

# --- Start-up: the empty window at (100, 100), 350 x 260, its 14 project items grayed.
start_vorlan
[ "$(xdotool getwindowname "$window")" == "Microsoft C/C++ Kilnmark" ] ||
  fail "the title is $(xdotool getwindowname "$window")"
expect_geometry 100 100 350 260 "without VORLAN.INI"
shot "$work/empty.png"
[ "$(region_colours "$work/empty.png" $((101 + 0)) $((100 + 38)) 348 221)" == "ffffff" ] ||
  fail "the client area holds something before a load"
expect_menu f "E E G E" "File before a load"
expect_menu t "G G G G G G" "Tools before a load"
expect_menu a "G G G G G" "Archive before a load"
expect_menu h "G G E" "Help before a load"

# F1 opens About before any load; Enter closes it, and so does Esc.
for key in Return Escape; do
  xdotool key F1
  about=$(wait_window "^About VORLAN$") || fail "F1 opened no About box"
  if [ -n "$about" ]; then
    [ "$key" == Return ] && shot "$build/vorlan_about.png"
    xdotool key "$key"
    wait_gone "$about" || fail "$key did not close the About box"
  fi
done
quit_all

# --- The saved position: kept in range, (100, 100) out of it, 0 for a word.
for row in "600 350 600 350" "601 10 100 100" "50 351 100 100" "abc 20 0 20" "-5 20 100 100"; do
  read -r left top x y <<<"$row"
  printf '[WINDOW]\r\nLEFT=%s\r\nTOP=%s\r\n' "$left" "$top" >"$ini"
  start_vorlan
  expect_geometry "$x" "$y" 350 260 "with LEFT=$left TOP=$top"
  quit_all
done

# --- Moving to (120, 80) and closing with Alt+F4 writes the place; the next start opens
# there. Quit All writes it too and deletes the backup script of the current folder.
rm -f "$ini"
start_vorlan
xdotool windowmove "$window" 120 80
wait_geometry 120 80 || fail "the window did not move"
xdotool key alt+F4
wait_ended || fail "Alt+F4 did not end VORLAN"
expect_ini 120 80 "after Alt+F4"
touch "$work/c/_B_A_C_K.BAT"
start_vorlan
expect_geometry 120 80 350 260 "after the move"
quit_all
[ ! -e "$work/c/_B_A_C_K.BAT" ] || fail "Quit All left _B_A_C_K.BAT in the current folder"
expect_ini 120 80 "after Quit All"

# --- A project named on the command line loads as Read Project loads it: a Linux path,
# a DOS path, and one that does not open (the error box, and the empty window).
for name in "$work/c/SAMPLE.PRO" 'C:\second.Pro'; do
  start_vorlan "$name"
  wait_title "Kilnmark [$([ "$name" == 'C:\second.Pro' ] && echo SECOND || echo SAMPLE)]" ||
    fail "vorlan $name loaded no project"
  quit_all
done
[ ! -e "$work/c/WORK2/_B_A_C_K.BAT" ] || fail "Quit All left the script in the work folder"
# The project is loaded before the window is first shown, so the error comes first and
# the window after it, empty.
(cd "$work/c" && exec "$vorlan" 'C:\NOSUCH.PRO') >>"$work/vorlan.log" 2>&1 &
pid=$!
error=$(wait_window "^File Open Error$") || fail "vorlan C:\NOSUCH.PRO showed no error"
# The box gives the error's number; standard error gives the reason in words.
grep -qF "vorlan: cannot open 'C:\NOSUCH.PRO': No such file or directory" "$work/vorlan.log" ||
  fail "no reason on standard error for C:\NOSUCH.PRO: $(tail -3 "$work/vorlan.log")"
[ -n "$error" ] && xdotool key Return && wait_gone "$error"
window=$(wait_window '^Microsoft C/C\+\+ Kilnmark$') || fail "no window after the error box"
xdotool windowfocus "$window" 2>/dev/null
quit_all

# --- Read Project through the dialog: a typed folder and Enter enter it (a DOS name,
# then a Linux path in another case than on disk), then a typed name and Enter.
mkdir "$work/c/PROJECTS"
cp "$work/c/SAMPLE.PRO" "$work/c/PROJECTS/ONE.PRO"
start_vorlan
read_project
type_folder 'BACK'
type_folder "$work/c/projects"
type_name 'ONE.PRO'
wait_title "Kilnmark [SAMPLE]" || fail "typing ONE.PRO in C:\\PROJECTS loaded no project"
[ -s "$work/c/WORK/_B_A_C_K.BAT" ] || fail "no _B_A_C_K.BAT in the work folder"
shot "$build/vorlan_window.png"
expect_controls "$build/vorlan_window.png"
expect_menu f "E E E E" "File after a load"
# File's pop-up: its frame unbroken down both sides, the separator under Read Project a
# line from frame to frame (design row 39).
menu_picture f "$work/menu_1x.png"
read -r px py pw ph <<<"$popup_box"
for column in $px $((px + pw - 1)); do
  [ "$(region_colours "$work/menu_1x.png" "$column" "$py" 1 "$ph")" == 000000 ] ||
    fail "File's pop-up frame is broken in column $((column - px))"
done
[ "$(region_colours "$work/menu_1x.png" "$px" $((py + 39)) "$pw" 1)" == 000000 ] ||
  fail "File's separator is not a line from frame to frame"
expect_menu t "E E E E E E" "Tools after a load"
expect_menu a "E E E E E" "Archive after a load"
expect_menu h "E E E" "Help after a load"

# Information: nine lines in a box captioned "Informations".
menu h i
info=$(wait_window "^Informations$") || fail "Information showed no box"
if [ -n "$info" ]; then
  shot "$work/info.png"
  read -r ix iy iw ih < <(window_geometry "$info")
  lines=$(text_bands "$work/info.png" $((ix + 10)) $((iy + 30)) $((iw - 20)) $((ih - 80)))
  [ "$lines" == 9 ] || fail "the Information box shows $lines lines, not 9"
  xdotool key Return
  wait_gone "$info" || fail "Enter did not close the Information box"
fi

# A click on Build starts BuildCommand.
click_client 231 57
wait_log "BUILD -f MAKEFILE" || fail "a click on Build started nothing: $(cat "$log" 2>/dev/null)"

# Pressing and holding Execute shows IDB_BITMAP4; releasing shows IDB_BITMAP3 and starts
# executeName.
move_client 215 90
xdotool mousedown 1
wait_until 'shot "$work/held.png"; [ "$(picture_difference "$work/held.png" 200 75 31 31 idb_bitmap4)" == 0 ]' 5
expect_picture "$work/held.png" 200 75 31 31 idb_bitmap4 "Execute held"
grep -q '^EXEC' "$log" && fail "Execute started while still held"
xdotool mouseup 1
wait_log "EXEC" || fail "releasing Execute started nothing"
shot "$work/released.png"
expect_picture "$work/released.png" 200 75 31 31 idb_bitmap3 "Execute released"
expect_picture "$work/released.png" 200 40 63 34 idb_bitmap1 "Build"

# A single click on a list entry starts nothing, a double-click its kind's editor.
: >"$log"
click_client 40 47           # SAMPLE.C: one click selects it
click_client 40 62 2         # the second entry, LOGO.BMP, a bitmap: a double-click
wait_log "PAINT LOGO.BMP" || fail "a double-click on LOGO.BMP started $(cat "$log")"
[ "$(wc -l <"$log")" == 1 ] || fail "the single click started something: $(cat "$log")"

# Alt+A, then B, runs Back Up.
: >"$log"
menu a b
wait_log "BACKUP" || fail "Alt+A, B did not run Back Up: $(cat "$log")"

# A rotation that cannot free generation 00 starts nothing and shows the error box: here
# generation 05 is read-only, which Back Up never deletes (root could), so no generation
# moves up and the backup's COPY would have replaced 00.
: >"$log"
for g in 0 1 2 3 4 5; do echo "g$g" >"$work/c/BACK/SAMPLE0$g.LZH"; done
chmod 444 "$work/c/BACK/SAMPLE05.LZH"
menu a b
error=$(wait_window "^Error$") || fail "Back Up with a read-only generation 05 showed no error"
if [ -n "$error" ]; then
  shot "$build/vorlan_rotation_error.png"
  xdotool key Return
  wait_gone "$error" || fail "Enter did not close the rotation's error box"
fi
[ -s "$log" ] && fail "Back Up started $(cat "$log") with generation 00 still in place"
for g in 0 1 2 3 4 5; do
  [ "$(cat "$work/c/BACK/SAMPLE0$g.LZH")" == "g$g" ] || fail "generation 0$g changed"
done
rm -f "$work/c/BACK/"SAMPLE0?.LZH

# Alt+A opens Archive with its first item highlighted; Enter chooses it: Back Up again.
: >"$log"
open_menu a
xdotool key Return
wait_log "BACKUP" || fail "Alt+A, Enter did not run Back Up: $(cat "$log")"

# Clicks count as on Windows: the press after a double-click starts a new count. Three
# quick clicks on LOGO.BMP open its editor once, four twice; three on Build start it
# twice. A click on another control after each ends the count and marks the end.
count_log() { grep -c "^$1" "$log"; }
for row in "3 PAINT 1" "4 PAINT 2"; do
  read -r clicks name want <<<"$row"
  : >"$log"
  click_client 40 62 "$clicks"
  click_client 231 57
  wait_log "BUILD" || fail "Build after $clicks clicks on LOGO.BMP started nothing"
  [ "$(count_log "$name")" == "$want" ] ||
    fail "$clicks clicks on LOGO.BMP started its editor $(count_log "$name") times, not $want"
done
: >"$log"
click_client 40 47  # away from Build: its clicks before count no more
click_client 231 57 3
click_client 40 62 2
wait_log "PAINT" || fail "a double-click on LOGO.BMP started nothing"
[ "$(count_log BUILD)" == 2 ] || fail "three clicks on Build started it $(count_log BUILD) times, not 2"

# Home, End, Page Up and Page Down move the list's selection (three targets).
wait_selected() {
  local row=$1
  wait_until 'shot "$work/list.png"; row_selected "$work/list.png" "$row"' 5
}
click_client 40 47
for row in "End 2" "Home 0" "Next 2" "Prior 0" "Down 1"; do
  read -r key want <<<"$row"
  xdotool key "$key"
  wait_selected "$want" || fail "$key did not select row $want of the list"
done

# Cancel changes nothing; a name that does not exist shows the error box and keeps the
# project; a second project rebuilds and deletes its folder's old script.
read_project
xdotool key Escape
wait_gone "$dialog" || fail "Esc did not close the file dialog"
[ "$(xdotool getwindowname "$window")" == "Kilnmark [SAMPLE]" ] || fail "Cancel changed the title"
read_project
type_name 'NOSUCH'
error=$(wait_window "^File Open Error$") || fail "a name that does not exist showed no error"
if [ -n "$error" ]; then
  xdotool key Return
  wait_gone "$error" || fail "Enter did not close the error box"
fi
[ "$(xdotool getwindowname "$window")" == "Kilnmark [SAMPLE]" ] || fail "the failed load changed the title"
echo stale >"$work/c/WORK2/_B_A_C_K.BAT"
read_project
pick_second_file  # *.pro lists SAMPLE.PRO and second.Pro, whatever their case
wait_title "Kilnmark [SECOND]" || fail "the second entry of the file list loaded no project"
grep -q stale "$work/c/WORK2/_B_A_C_K.BAT" && fail "the old script of the new work folder stayed"
[ -s "$work/c/WORK2/_B_A_C_K.BAT" ] || fail "no new script in the new work folder"

# A name typed with a composed character (Compose, x, x: "×", 0x81 0x7E in code page 932)
# loads the Linux file of that name (the dialog opens in the work folder).
printf '%s\r\n' '-NTIMES' '-WC:\WORK2' '-TX.C' >"$work/c/caf×.pro"
read_project
xdotool type --delay 30 'C:\caf'
xdotool key Multi_key x x
type_name '.pro'
wait_title "Kilnmark [TIMES]" || fail "caf×.pro, typed with Compose, loaded no project"

# Closing with a project loaded deletes its script in the work folder.
xdotool key alt+F4
wait_ended || fail "Alt+F4 did not end VORLAN"
[ ! -e "$work/c/WORK2/_B_A_C_K.BAT" ] || fail "closing left _B_A_C_K.BAT in the work folder"

# --- The desktop launch: without DOS_DRIVES the drives come from VORLAN.INI's [DRIVES]
# section (a bad entry reported as one of DOS_DRIVES is, the section kept when VORLAN
# writes its place); a project named on the command line whose work folder is empty
# works in its own folder, not in the one VORLAN was started in; the X window class is
# vorlan; SIGTERM runs the close sequence as Quit All does, and the process is gone soon
# after its window, leaving no lock file. DOS_DRIVES, when set, takes precedence.
# Waits up to one second for VORLAN's process to be gone (it should take a tenth).
gone_soon() {
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.02
  done
  return 1
}
mkdir -p "$work/desk/PROJ"
printf '%s\r\n' '-NDESK' '-W' '-TA.C' >"$work/desk/PROJ/DESK.PRO"
printf '[DRIVES]\r\nD=%s\r\nQ=%s/NO_SUCH\r\n' "$work/desk" "$work" >"$ini"
drives="$DOS_DRIVES"
unset DOS_DRIVES
start_vorlan 'D:\PROJ\DESK.PRO'
export DOS_DRIVES="$drives"
wait_title "Kilnmark [DESK]" || fail "vorlan D:\\PROJ\\DESK.PRO did not load with the drives of VORLAN.INI"
grep -qF "vorlan: VORLAN.INI [DRIVES] entry \"Q=$work/NO_SUCH\" ignored: No such file or directory" \
  "$work/vorlan.log" || fail "the bad [DRIVES] entry was not reported: $(tail -3 "$work/vorlan.log")"
[ -e "$work/desk/PROJ/_B_A_C_K.BAT" ] && [ ! -e "$work/c/_B_A_C_K.BAT" ] ||
  fail "the script of a project with an empty work folder is not beside its project file"
[[ "$(xprop -id "$window" WM_CLASS)" == *'"vorlan"'* ]] ||
  fail "the window class is $(xprop -id "$window" WM_CLASS)"
xdotool windowmove "$window" 130 90
wait_geometry 130 90 || fail "the window did not move"
kill -TERM "$pid"
gone_soon || fail "VORLAN was still there a second after SIGTERM"
wait_ended || fail "SIGTERM did not end VORLAN"
[ ! -e "$work/desk/PROJ/_B_A_C_K.BAT" ] || fail "SIGTERM left _B_A_C_K.BAT"
want=$(printf '[DRIVES]\r\nD=%s\r\nQ=%s/NO_SUCH\r\n\r\n[WINDOW]\r\nLEFT=130\r\nTOP=90\r' "$work/desk" "$work")
[ "$(cat "$ini")" == "$want" ] ||
  fail "after SIGTERM VORLAN.INI does not hold the [DRIVES] section and the place: $(cat -A "$ini")"
[ ! -e "$XDG_CONFIG_HOME/vorlan/.VORLAN.INI.lock" ] || fail "a lock file was left"
start_vorlan
kill -HUP "$pid"
gone_soon && wait_ended || fail "SIGHUP did not end VORLAN within a second"
start_vorlan
xdotool key alt+F4
gone_soon || fail "VORLAN was still there a second after Alt+F4"
wait_ended
(cd "$work/c" && exec "$vorlan" 'D:\PROJ\DESK.PRO') >>"$work/vorlan.log" 2>&1 &  # no D: here
pid=$!
error=$(wait_window "^File Open Error$") || fail "DOS_DRIVES did not take precedence over VORLAN.INI"
[ -n "$error" ] && xdotool key Return && wait_gone "$error"
window=$(wait_window '^Microsoft C/C\+\+ Kilnmark$') || fail "no window after the error box"
xdotool windowfocus "$window" 2>/dev/null
quit_all

# --- The system menu box: one click opens the system menu as Windows 3.0 lists it for
# this window (Restore, Size, Minimize, Maximize and Switch To grayed), a double-click
# closes the window.
start_vorlan
read -r wx wy _ _ < <(window_geometry "$window")
xdotool mousemove $((wx + 10)) $((wy + 10)) click 1
popup=""
wait_until 'popup=$(find_popup)' 5 || fail "the system menu box opened no menu"
if [ -n "$popup" ]; then
  got=""
  wait_until 'got=$(menu_items "$popup"); [ "$got" == "G E G G G E G" ]' 5 ||
    fail "the system menu is [$got], not [G E G G G E G]"
  xdotool key Escape
  wait_gone "$popup"
fi
xdotool mousemove $((wx + 10)) $((wy + 10)) click --repeat 2 --delay 60 1
wait_ended || { fail "a double-click on the system menu box did not close VORLAN"; stop_vorlan; }

# --- At scale 2 the window is twice the design: every control rectangle, and every
# picture its copy enlarged pixel for pixel.
rm -f "$ini"
export VORLAN_SCALE=2
start_vorlan "$work/c/SAMPLE.PRO"
unset VORLAN_SCALE
expect_geometry 100 100 700 520 "at scale 2"
wait_title "Kilnmark [SAMPLE]" || fail "at scale 2 no project was loaded"
shot "$build/vorlan_window_2x.png"
scale=2 expect_controls "$build/vorlan_window_2x.png"
expect_menu f "E E E E" "File at scale 2"
scale=2 menu_picture f "$work/menu_2x.png"
convert "$work/menu_1x.png" -scale 200% "$work/menu_want.png"
differ=$(compare -metric AE "$work/menu_2x.png" "$work/menu_want.png" null: 2>&1)
[ "$differ" == 0 ] || fail "at scale 2 the menu bar and File's pop-up are not the 1x ones enlarged: $differ pixels differ"
quit_all

# --- Two launchers closing at once leave a valid VORLAN.INI.
rm -f "$ini"
"$vorlan" >/dev/null 2>&1 &
first=$!
"$vorlan" >/dev/null 2>&1 &
second=$!
wait_until '[ "$(xdotool search --onlyvisible --name "^Microsoft C/C\+\+ Kilnmark$" 2>/dev/null | wc -l)" -ge 2 ]' ||
  fail "the two launchers showed no two windows"
for w in $(xdotool search --onlyvisible --name '^Microsoft C/C\+\+ Kilnmark$'); do
  xdotool key --window "$w" alt+F4 2>/dev/null &  # sent to each window, both at once
done
# The keys come the moment the windows are shown, often before they are first drawn: a
# launcher closed then must end too (it once went on at full speed, waiting for the
# drawing of a window already closed).
wait_until '! running "$first" && ! running "$second"' 30 ||
  fail "Alt+F4 did not end both launchers: $(where_stuck "$first" "$second")"
stop_process "$first"
stop_process "$second"
expect_ini 100 100 "after two launchers closed at once"

end_test "PASS"
