# Shared by the Xvfb tests of VORLAN. Source it after platform/win/xvfb_display.sh (and
# so tests/test_lib.sh), with $vorlan (the program) and $pictures (the XPM folder) set;
# VORLAN started by start_vorlan is ended on exit. Positions are in screen pixels;
# "client" positions count from the main window's client area, as the controls'
# rectangles do.
pid=""
at_exit stop_vorlan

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

# Gives window $1 the input focus and waits until it has it.
focus() {
  local id=$1
  xdotool windowfocus "$id" 2>/dev/null
  wait_until '[ "$(xdotool getwindowfocus 2>/dev/null)" == "$id" ]' 5
}

# Where the processes $@ stand, for a failure's message: each one's state, and for each
# of its threads the kernel function it waits in and its kernel stack (where readable);
# then the windows shown. A test that times out tells so what the program waited for.
where_stuck() {
  local p t
  for p in "$@"; do
    if [ -z "$p" ] || [ ! -d "/proc/$p" ]; then
      echo "process ${p:-?} has ended;"
      continue
    fi
    echo "process $p ($(cut -d' ' -f3 "/proc/$p/stat")):"
    for t in "/proc/$p/task/"*; do
      echo "  thread ${t##*/} $(cut -d' ' -f3 "$t/stat") in $(cat "$t/wchan" 2>/dev/null)," \
        "system call $(cut -d' ' -f1 "$t/syscall" 2>/dev/null)," \
        "stack $(head -6 "$t/stack" 2>/dev/null | awk '{printf "%s ", $2}');"
    done
  done
  local id
  echo "windows named:"
  for id in $(xdotool search --name . 2>/dev/null); do
    echo "  $id '$(xdotool getwindowname "$id" 2>/dev/null)'" \
      "$(xwininfo -id "$id" 2>/dev/null | sed -n 's/^ *Map State: //p')"
  done
}

# Starts VORLAN in C:\ with arguments $@; $window is its main window, with the focus.
# Without a window the test ends.
start_vorlan() {
  (cd "$work/c" && exec "$vorlan" "$@") >>"$work/vorlan.log" 2>&1 &
  pid=$!
  # Up to 40 seconds, for a machine that runs every test of the build at once.
  window=$(window_seconds=40 wait_window '^(Microsoft C/C\+\+ Kilnmark|Kilnmark \[.*\])$') || {
    fail "VORLAN showed no window: $(tail -3 "$work/vorlan.log") $(where_stuck "$pid" ${manager:-})
      $([ -f "$work/openbox.log" ] && echo "openbox said: $(tail -5 "$work/openbox.log")")"
    end_test ""  # nothing after this can pass
  }
  focus "$window" || fail "VORLAN's window did not take the focus"
}

# Waits up to 10 seconds for VORLAN to end, and checks its exit status 0.
wait_ended() {
  local code
  wait_until '! running "$pid"' 10 || { echo "not ended: $(where_stuck "$pid")"; return 1; }
  wait "$pid"
  code=$?
  pid=""
  [ $code == 0 ] || fail "VORLAN ended with status $code"
  return 0
}

stop_vorlan() {
  stop_process "$pid"
  pid=""
}

# Opens pop-up Alt+$1 of the focused window; $popup is its window.
open_menu() {
  xdotool key "alt+$1"
  wait_until 'popup=$(find_popup)' 5 || { fail "Alt+$1 opened no pop-up"; return 1; }
}

# Menu Alt+$1 of the main window, its item $2, by their mnemonics.
menu() {
  focus "$window" || fail "VORLAN's window did not take the focus"
  open_menu "$1" && xdotool key "$2"
}

# File > Quit All, then VORLAN must end.
quit_all() {
  menu f x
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
  local place="$1 $2"
  wait_until '[ "$(window_geometry "$window" | cut -d" " -f1,2)" == "$place" ]' 5
}

wait_title() {
  local title=$1
  wait_until '[ "$(xdotool getwindowname "$window" 2>/dev/null)" == "$title" ]'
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
# highlighted title in a small one of its own); status 1 when none is open.
find_popup() {
  local id best="" area size=0
  for id in $(xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null); do
    xwininfo -id "$id" | grep -q 'Override Redirect State: yes' || continue
    read -r _ _ w h < <(window_geometry "$id")
    area=$((w * h))
    [ $area -gt $size ] && size=$area && best=$id
  done
  [ -n "$best" ] && [ $size -gt 2000 ] && echo "$best"
}

# The items of pop-up $1 as a screenshot shows them, top to bottom: E enabled, G grayed.
menu_items() {
  local px py pw ph
  shot "$work/menu.png"
  read -r px py pw ph < <(window_geometry "$1")
  text_kinds "$work/menu.png" $((px + 4)) $((py + 2)) $((pw - 8)) $((ph - 4))
}

# Opens pop-up Alt+$1 and checks its items ($2, as menu_items says them); $3 names it.
expect_menu() {
  local popup got="" want=$2
  open_menu "$1" || return
  wait_until 'got=$(menu_items "$popup"); [ "$got" == "$want" ]' 5 ||
    fail "$3: the items are [$got], not [$2]"
  xdotool key Escape
  wait_gone "$popup"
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
  local line=$1
  wait_until 'grep -q "^$line" "$log" 2>/dev/null'
}

# How many pixels of client rectangle ($2, $3, $4 x $5) of screenshot $1 differ from
# picture $6 1:1 from its top-left corner (at $scale, its copy enlarged pixel for pixel).
picture_difference() {
  local x y
  x=$(client_x "$2")
  y=$(client_y "$3")
  convert "$1" -crop "$(($4 * scale))x$(($5 * scale))+${x}+${y}" +repage "$work/crop.png"
  convert "$pictures/$6.xpm" -crop "${4}x${5}+0+0" +repage -scale "$((100 * scale))%" "$work/want.png"
  compare -metric AE "$work/crop.png" "$work/want.png" null: 2>&1
}

# Checks that the rectangle shows the picture (the arguments of picture_difference);
# $7 names the check.
expect_picture() {
  local differ
  differ=$(picture_difference "$@")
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

# File > Read Project; $dialog is the file dialog, with the focus.
read_project() {
  menu f r
  dialog=$(wait_window '^Open$') || { fail "Read Project opened no file dialog"; return 1; }
  focus "$dialog" || fail "the file dialog did not take the focus"
}

# The pixels of the dialog's folder name (client (170, 24), 140 x 18; the dialog draws
# a frame of 4 and a caption of 19 above its client area), as a checksum.
folder_shown() {
  local dx dy
  read -r dx dy _ _ < <(window_geometry "$dialog")
  import -window root -crop "140x18+$((dx + 4 + 170))+$((dy + 23 + 24))" +repage rgb:- | md5sum
}

# Types folder $1 into the dialog's name field and presses Enter: the dialog enters it
# (the folder it shows changes) and stays open.
enter_folder() {
  local before
  before=$(folder_shown)
  xdotool type --delay 30 "$1"
  xdotool key Return
  wait_until '[ "$(folder_shown)" != "$before" ]' 5 || fail "the file dialog did not enter $1"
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
  enter_folder "$1"
  viewable "$dialog" || fail "the file dialog closed after the folder $1"
}

# In the dialog, "..", Enter (the dialog opens in the current folder, the work folder
# after a load), then a double-click on the second entry of the file list (rows of 15
# pixels from client (8, 50); the dialog draws a frame of 4 and a caption of 19 above
# its client area).
pick_second_file() {
  enter_folder '..'
  read -r dx dy _ _ < <(window_geometry "$dialog")
  xdotool mousemove $((dx + 4 + 60)) $((dy + 23 + 50 + 2 + 15 + 7))
  xdotool click --repeat 2 --delay 60 1
  wait_gone "$dialog" || { shot "$build/vorlan_dialog_failure.png"; fail "the file dialog stayed open after its second file"; }
}

# Opens pop-up Alt+$1 and crops screenshot $2 to the menu bar and the pop-up (from the
# bar's top-left corner to the pop-up's bottom-right); $popup_box is the pop-up's
# "x y w h" in the crop.
menu_picture() {
  local popup wx wy px py pw ph left top
  open_menu "$1" || return 1
  read -r px py pw ph < <(window_geometry "$popup")
  # Drawn once its first item shows the highlight.
  wait_until 'shot "$work/menu.png"; region_colours "$work/menu.png" "$px" "$py" "$pw" "$ph" | grep -q 000080' 5 ||
    fail "the pop-up of Alt+$1 showed no highlighted item"
  read -r wx wy _ _ < <(window_geometry "$window")
  left=$((wx + scale)) top=$((wy + 20 * scale))
  convert "$work/menu.png" -crop "$((px + pw - left))x$((py + ph - top))+${left}+${top}" +repage "$2"
  popup_box="$((px - left)) $((py - top)) $pw $ph"
  xdotool key Escape
  wait_gone "$popup"
}
