# Shared by the Xvfb tests of VORLAN. Source it after platform/win/xvfb_display.sh, with
# $vorlan (the program), $work (a private folder), $pictures (the XPM folder) and
# $status (0) set. Positions are in screen pixels; "client" positions count from the
# main window's client area, as the controls' rectangles do.

fail() {
  echo "FAIL: $*"
  status=1
}

# Drive C: for the tests: a project whose commands are recorders in its work folder
# (each writes its name and arguments into started.log), a second project in another
# case, a text file the dialog must not list.
make_drive() {
  local c="$1" name
  mkdir -p "$c/WORK" "$c/WORK2" "$c/BACK"
  printf '%s\r\n' '-NSAMPLE' '-CThe sample' '-WC:\WORK' '-EEXEC' '-PC:\BACK' '-RBACKUP' \
    '+BBUILD -f MAKEFILE' '+EEDIT' '+GPAINT' '+JTOOL1 x' \
    '-TSAMPLE.C' '-BLOGO.BMP' '-TMAIN.H' >"$c/SAMPLE.PRO"
  printf '%s\r\n' '-NSECOND' '-WC:\WORK2' '-TX.C' >"$c/second.Pro"
  echo notes >"$c/NOTES.TXT"
  for name in BUILD EXEC EDIT PAINT BACKUP; do
    printf '#!/bin/sh\necho "%s $*" >>"$(dirname "$0")/started.log"\n' "$name" >"$c/WORK/$name"
    chmod 755 "$c/WORK/$name"
  done
  log="$c/WORK/started.log"
}

# The first visible window whose name matches the regular expression $1, waiting up to
# 10 seconds; nothing when none comes.
wait_window() {
  local id
  id=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1)
  [ -n "$id" ] && echo "$id"
}

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Waits up to 5 seconds for window $1 to be gone or unmapped.
wait_gone() {
  for _ in $(seq 50); do
    viewable "$1" || return 0
    sleep 0.1
  done
  return 1
}

# Starts VORLAN in C:\ with arguments $@; $window is its main window.
start_vorlan() {
  (cd "$work/c" && exec "$vorlan" "$@") >>"$work/vorlan.log" 2>&1 &
  pid=$!
  window=$(wait_window '^(Microsoft C/C\+\+ Kilnmark|Kilnmark \[.*\])$') ||
    fail "VORLAN showed no window: $(tail -3 "$work/vorlan.log")"
  xdotool windowfocus "$window" 2>/dev/null
  sleep 0.2
}

# Waits up to 10 seconds for VORLAN to end, and checks its exit status 0.
wait_ended() {
  local code
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && return 1
  wait "$pid"
  code=$?
  pid=""
  [ $code == 0 ] || fail "VORLAN ended with status $code"
  return 0
}

stop_vorlan() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
  fi
}

# File > Quit All, then VORLAN must end.
quit_all() {
  xdotool key alt+f
  sleep 0.3
  xdotool key x
  wait_ended || { fail "Quit All did not end VORLAN"; stop_vorlan; }
}

# X, Y, width and height of window $1 on the screen.
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

expect_geometry() {
  local got
  got=$(window_geometry "$window")
  [ "$got" == "$1 $2 $3 $4" ] || fail "$5: the window is at $got, not $1 $2 $3 $4"
}

# Waits up to 5 seconds for the main window to be at ($1, $2).
wait_geometry() {
  for _ in $(seq 50); do
    read -r x y _ _ < <(window_geometry "$window")
    [ "$x $y" == "$1 $2" ] && return 0
    sleep 0.1
  done
  return 1
}

wait_title() {
  for _ in $(seq 100); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" == "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

expect_ini() {
  local want
  want=$(printf '[WINDOW]\r\nLEFT=%s\r\nTOP=%s\r' "$1" "$2")
  [ "$(cat "$ini" 2>/dev/null)" == "$want" ] || fail "$3: VORLAN.INI holds $(cat -A "$ini" 2>/dev/null)"
}

shot() { import -window root "$1"; }

# The colours (hex, lower case) in a rectangle of a screenshot, one line each.
region_colours() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -unique-colors -depth 8 txt:- |
    awk 'NR > 1 {print tolower(substr($3, 2, 6))}'
}

# The rows of a rectangle of a screenshot, each as the darkest intensity in it (0 to 255).
row_darkness() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -depth 8 txt:- |
    awk 'NR > 1 {split($1, p, /[,:]/); y = p[2]; v = $2; gsub(/[()]/, "", v); split(v, c, ",");
      v = c[1] + 0; if (!(y in min) || v < min[y]) min[y] = v}
      END {for (y = 0; y in min; y++) print min[y]}'
}

# The bands of rows with text (dark pixels) in a rectangle, each at least 4 rows high,
# as "E" (black text) or "G" (grayed text), separated by blanks.
text_kinds() {
  row_darkness "$@" | awk '
    function close_band() { if (rows >= 4) printf "%s%s", (n++ ? " " : ""), (dark < 60 ? "E" : "G"); rows = 0; dark = 255 }
    BEGIN {rows = 0; dark = 255; n = 0}
    {if ($1 < 200) {rows++; if ($1 < dark) dark = $1} else close_band()}
    END {close_band(); print ""}'
}

# The number of text bands in a rectangle.
text_bands() { text_kinds "$@" | wc -w; }

# The open menu pop-up: the largest visible override-redirect window (FLTK shows the
# highlighted title in a small one of its own).
popup_window() {
  local id best="" area size
  for _ in $(seq 30); do
    size=0
    for id in $(xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null); do
      xwininfo -id "$id" | grep -q 'Override Redirect State: yes' || continue
      read -r _ _ w h < <(window_geometry "$id")
      area=$((w * h))
      [ $area -gt $size ] && size=$area && best=$id
    done
    [ -n "$best" ] && [ $size -gt 2000 ] && echo "$best" && return 0
    sleep 0.1
  done
  return 1
}

# Opens pop-up Alt+$1 and checks its items, top to bottom: E enabled, G grayed.
expect_menu() {
  local popup got
  xdotool key "alt+$1"
  popup=$(popup_window) || { fail "$3: Alt+$1 opened no pop-up"; return; }
  sleep 0.2
  shot "$work/menu.png"
  read -r px py pw ph < <(window_geometry "$popup")
  got=$(text_kinds "$work/menu.png" $((px + 4)) $((py + 2)) $((pw - 8)) $((ph - 4)))
  xdotool key Escape
  wait_gone "$popup"
  [ "$got" == "$2" ] || fail "$3: the items are [$got], not [$2]"
}

# The screen position of client point ($1, $2) in the design's pixels: the X window draws
# border and caption; at $scale (1 unless set) every design pixel is scale x scale.
scale=${scale:-1}
client_x() { read -r x _ _ _ < <(window_geometry "$window"); echo $((x + scale * (1 + $1))); }
client_y() { read -r _ y _ _ < <(window_geometry "$window"); echo $((y + scale * (38 + $1))); }

move_client() { xdotool mousemove "$(client_x "$1")" "$(client_y "$2")"; }

# Whether the list's row $2 (0 for the first) shows the selection bar in screenshot $1.
row_selected() {
  region_colours "$1" "$(client_x 12)" "$(client_y $((41 + 16 * $2 + 8)))" 4 1 | grep -q 000080
}

# Clicks client point ($1, $2), $3 times (a double-click for 2).
click_client() {
  move_client "$1" "$2"
  xdotool click --repeat "${3:-1}" --delay 60 1
}

# Waits up to 10 seconds for a line of started.log that begins with $1.
wait_log() {
  for _ in $(seq 100); do
    grep -q "^$1" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Checks that client rectangle ($2, $3, $4 x $5) of screenshot $1 shows picture $6 1:1
# from its top-left corner (at $scale, its copy enlarged pixel for pixel); $7 names the
# check.
expect_picture() {
  local x y differ
  x=$(client_x "$2")
  y=$(client_y "$3")
  convert "$1" -crop "$(($4 * scale))x$(($5 * scale))+${x}+${y}" +repage "$work/crop.png"
  convert "$pictures/$6.xpm" -crop "${4}x${5}+0+0" +repage -scale "$((100 * scale))%" "$work/want.png"
  differ=$(compare -metric AE "$work/crop.png" "$work/want.png" null: 2>&1)
  [ "$differ" == 0 ] || fail "$7: $differ pixels differ from $6"
}

# The loaded window: the frames of the labels and the list where their rectangles say,
# text in the labels, and the four pictures.
expect_controls() {
  local point
  for point in "10 3" "129 18" "10 20" "318 35" "10 40" "129 185"; do
    read -r px py <<<"$point"
    [ "$(region_colours "$1" "$(client_x "$px")" "$(client_y "$py")" 1 1)" == 000000 ] ||
      fail "no control frame at client ($px, $py)"
  done
  for point in "9 2" "130 19" "9 39" "130 186"; do  # just outside (the list cut to 9 rows)
    read -r px py <<<"$point"
    [ "$(region_colours "$1" "$(client_x "$px")" "$(client_y "$py")" 1 1)" == ffffff ] ||
      fail "a frame reaches client ($px, $py)"
  done
  for point in "10 3" "129 18" "9 2" "130 19"; do  # each design pixel a whole square
    read -r px py <<<"$point"
    [ "$(region_colours "$1" "$(client_x "$px")" "$(client_y "$py")" "$scale" "$scale" | wc -l)" == 1 ] ||
      fail "client ($px, $py) is not one colour at scale $scale"
  done
  region_colours "$1" "$(client_x 12)" "$(client_y 5)" $((100 * scale)) $((12 * scale)) | grep -q 000000 ||
    fail "the name label shows no text"
  region_colours "$1" "$(client_x 12)" "$(client_y 22)" $((200 * scale)) $((12 * scale)) | grep -q 000000 ||
    fail "the comment label shows no text"
  expect_picture "$1" 200 40 63 34 idb_bitmap1 "Build"
  expect_picture "$1" 200 75 31 31 idb_bitmap3 "Execute"
  expect_picture "$1" 200 110 31 31 idb_bitmap5 "Clear"
  expect_picture "$1" 232 110 31 31 idb_bitmap7 "Delete"
}

# File > Read Project; $dialog is the file dialog.
read_project() {
  xdotool key alt+f
  sleep 0.3
  xdotool key r
  dialog=$(wait_window '^Open$') || fail "Read Project opened no file dialog"
  sleep 0.2
}

# Types a name into the dialog's name field (its text is selected) and presses Enter.
type_name() {
  xdotool type --delay 30 "$1"
  xdotool key Return
  wait_gone "$dialog" || fail "the file dialog stayed open after $1"
}

# Types the name of a folder into the dialog's name field and presses Enter: the dialog
# enters it and stays open.
type_folder() {
  xdotool type --delay 30 "$1"
  xdotool key Return
  sleep 0.3
  viewable "$dialog" || fail "the file dialog closed after the folder $1"
}

# In the dialog, "..", Enter (the dialog opens in the current folder, the work folder
# after a load), then a double-click on the second entry of the file list (rows of 15
# pixels from client (8, 50); the dialog draws a frame of 4 and a caption of 19 above
# its client area).
pick_second_file() {
  xdotool type --delay 30 '..'
  xdotool key Return
  sleep 0.3
  read -r dx dy _ _ < <(window_geometry "$dialog")
  xdotool mousemove $((dx + 4 + 60)) $((dy + 23 + 50 + 2 + 15 + 7))
  xdotool click --repeat 2 --delay 60 1
  wait_gone "$dialog" || { shot "$build/vorlan_dialog_failure.png"; fail "the file dialog stayed open after its second file"; }
}
