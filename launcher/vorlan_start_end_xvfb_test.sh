#!/bin/bash
# VORLAN's start and end as a user meets them, on a private Xvfb without a window manager:
# SIGTERM at any moment of the start-up, SIGTERM and SIGHUP with a dialog up, the error box
# of a project that does not open standing over the shown main window, the keyboard left
# with the frame after a load, the box of a work folder on a drive that is not mapped,
# Execute's DOS box kept open at the program's end.
#   vorlan_start_end_xvfb_test.sh SOURCE_DIR
set -u
source="${1:?usage: vorlan_start_end_xvfb_test.sh SOURCE_DIR}"
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
vorlan="$bin/vorlan"
pictures="$source/launcher/resources/pictures"
# shellcheck source=../tests/test_lib.sh
source "$source/tests/test_lib.sh"
source "$source/platform/win/xvfb_display.sh"
source "$source/launcher/vorlan_test_lib.sh"

start_xvfb "$work/xvfb.log" || { echo "FAIL: no Xvfb display could be started"; exit 1; }
make_drive "$work/c"
printf '%s\r\n' '-NEMPTY' '-WC:\WORK2' >"$work/c/EMPTY.PRO"
export DOS_DRIVES="C=$work/c" XDG_CONFIG_HOME="$work/config"
unset VORLAN_SCALE VORLAN_KANA
ini="$XDG_CONFIG_HOME/vorlan/VORLAN.INI"
script="$work/c/WORK/_B_A_C_K.BAT"

# Checks what the close sequence leaves after VORLAN ended on $1: status 0, no backup
# script, the place in VORLAN.INI.
expect_closed() {
  [ ! -e "$script" ] || fail "$1 left _B_A_C_K.BAT in the work folder"
  grep -q '^LEFT=100' "$ini" 2>/dev/null || fail "$1 did not write VORLAN.INI"
}

# --- SIGTERM the moment the backup script is there, while VORLAN still starts: the close
# sequence runs all the same (status 0, no script, VORLAN.INI written), every time.
for run in $(seq 20); do
  rm -f "$ini" "$script"
  (cd "$work/c" && exec "$vorlan" "$work/c/SAMPLE.PRO") >>"$work/vorlan.log" 2>&1 &
  pid=$!
  until [ -e "$script" ] || ! running "$pid"; do :; done
  kill -TERM "$pid"
  wait_until '! running "$pid"' 10 || { fail "run $run: SIGTERM at start did not end VORLAN"; stop_vorlan; break; }
  wait "$pid"
  code=$?
  pid=""
  [ $code == 0 ] || { fail "run $run: SIGTERM at start ended VORLAN with status $code"; break; }
  expect_closed "run $run: SIGTERM at start"
  [ "$failures" == 0 ] || break
done

# --- SIGTERM and SIGHUP with the file dialog, the About box or a pop-up menu up: it goes,
# the close sequence runs, the process is gone within a second.
for row in "TERM ^Open$" "HUP ^Open$" "TERM ^About.VORLAN$" "HUP ^About.VORLAN$" "TERM File's"; do
  read -r signal title <<<"$row"
  rm -f "$ini"
  start_vorlan "$work/c/SAMPLE.PRO"
  wait_title "Kilnmark [SAMPLE]" || fail "SAMPLE.PRO did not load"
  case "$title" in
    "^Open$") menu f r ;;
    "File's") open_menu f ;;
    *) xdotool key F1 ;;
  esac
  if [ "$title" == "File's" ]; then
    box=$popup title="File's pop-up"
  else
    box=$(wait_window "$title") || { fail "no $title came"; stop_vorlan; continue; }
  fi
  kill -"$signal" "$pid"
  wait_gone "$box" 1 || fail "SIG$signal left $title on the screen"
  wait_until '! running "$pid"' 1 || { fail "SIG$signal with $title up did not end VORLAN within a second"; stop_vorlan; continue; }
  wait_ended
  expect_closed "SIG$signal with $title up"
done

# --- A project that does not open: its error box stands over the main window, which is
# shown first.
(cd "$work/c" && exec "$vorlan" 'C:\NONE.PRO') >>"$work/vorlan.log" 2>&1 &
pid=$!
error=$(wait_window '^File Open Error$') || fail "vorlan C:\\NONE.PRO showed no error box"
window=$(xdotool search --name '^Microsoft C/C\+\+ Kilnmark$' | head -1)
if [ -n "$error" ]; then
  [ -n "$window" ] && viewable "$window" || fail "the error box came before its main window was shown"
  read -r wx wy ww wh < <(window_geometry "${window:-$error}")
  read -r ex ey ew eh < <(window_geometry "$error")
  [ "$ex" -ge "$wx" ] && [ "$ey" -ge "$wy" ] && [ $((ex + ew)) -le $((wx + ww)) ] &&
    [ $((ey + eh)) -le $((wy + wh)) ] ||
    fail "the error box ($ex $ey $ew $eh) is not over its main window ($wx $wy $ww $wh)"
  xdotool key Return
  wait_gone "$error" || fail "Enter did not close the error box"
fi
window=$(wait_window '^Microsoft C/C\+\+ Kilnmark$') || fail "no main window after the error box"
quit_all

# --- After a load the keyboard stays with the frame: Down selects nothing, and no list
# shows a focus rectangle, empty or not, until it is clicked.
list_black() {  # the list's inside (client 11, 41 to 112, 184): black pixels, if any
  region_colours "$1" "$(client_x 11)" "$(client_y 41)" 101 144 | grep -c 000000
}
start_vorlan "$work/c/EMPTY.PRO"
wait_title "Kilnmark [EMPTY]" || fail "EMPTY.PRO did not load"
xdotool key Down
shot "$work/empty_list.png"
[ "$(list_black "$work/empty_list.png")" == 0 ] || fail "the empty list shows a focus rectangle after a load"
menu f r
dialog=$(wait_window '^Open$') || fail "Read Project opened no file dialog"
type_name "$work/c/SAMPLE.PRO"
wait_title "Kilnmark [SAMPLE]" || fail "SAMPLE.PRO did not load"
focus "$window"
xdotool key Down
shot "$work/list.png"
row_selected "$work/list.png" 0 && fail "Down after a load selected the list's first row"
click_client 40 47
wait_until 'shot "$work/list.png"; row_selected "$work/list.png" 0' 5 || fail "a click did not select row 0"
xdotool key Down
wait_until 'shot "$work/list.png"; row_selected "$work/list.png" 1' 5 || fail "Down after a click did not move the selection"
quit_all

# --- A work folder on a drive that is not mapped: the box and standard error say which
# drive and how to map it, and name the [DRIVES] entry that was ignored, with why.
printf '%s\r\n' '-NFAR' '-WQ:\PROJ' '-TA.C' >"$work/c/FAR.PRO"
printf '[DRIVES]\r\nQ=~/dos\r\n' >"$ini"
unset DOS_DRIVES
start_vorlan "$work/c/FAR.PRO"
export DOS_DRIVES="C=$work/c"
error=$(wait_window '^Error$') || fail "a work folder on drive Q: showed no box"
grep -q "Drive Q: is not mapped" "$work/vorlan.log" &&
  grep -qF "Q=~/dos" "$work/vorlan.log" ||
  fail "standard error does not name drive Q: and its ignored entry: $(tail -4 "$work/vorlan.log")"
if [ -n "$error" ]; then
  shot "$work/drive_box.png"
  read -r ex ey ew eh < <(window_geometry "$error")
  lines=$(text_bands "$work/drive_box.png" $((ex + 10)) $((ey + 30)) $((ew - 20)) $((eh - 80)))
  [ "$lines" -ge 3 ] || fail "the box of an unmapped drive shows $lines lines, not the drive, the entry and the way to map it"
  xdotool key Return
  wait_gone "$error"
fi
quit_all

# --- Execute of a console program that ends well: its DOS box (a real xterm, which logs
# what it shows) stays open with the program's output and a last line naming it and its
# status, until Enter.
printf '#!/bin/sh\necho "hello from SAMPLE"\n' >"$work/c/WORK/SAMPLE"
chmod 755 "$work/c/WORK/SAMPLE"
printf '%s\r\n' '-NSHOW' '-WC:\WORK' '-ESAMPLE.PIF' >"$work/c/SHOW.PRO"
export TERMINAL="xterm -l -lf $work/execute.log"
start_vorlan "$work/c/SHOW.PRO"
wait_title "Kilnmark [SHOW]" || fail "SHOW.PRO did not load"
click_client 215 90
box=$(wait_window --class xterm) || fail "Execute showed no DOS box"
last="SAMPLE ended with status 0 - press Enter to close this window"
if [ -n "$box" ]; then
  wait_until 'grep -qF "$last" "$work/execute.log" 2>/dev/null' 10 ||
    fail "Execute's box shows no last line: $(cat "$work/execute.log" 2>/dev/null)"
  grep -qF "hello from SAMPLE" "$work/execute.log" || fail "Execute's box shows no output"
  viewable "$box" || fail "Execute's box closed by itself"
  xdotool windowfocus "$box"
  xdotool key Return
  wait_closed "$box" || fail "Execute's box stayed open after Enter"
fi
unset TERMINAL
quit_all

end_test "PASS"
