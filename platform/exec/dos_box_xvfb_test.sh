#!/bin/bash
# The DOS box as a user meets it: WinExec (through the win_exec_run starter) opens .PIF
# programs and .BAT files in a real terminal window on a private Xvfb display, watched
# from outside with xdotool and xwininfo. A program's window must be 80 x 25 cells,
# titled with its command line, close by itself when the program ends well, stay open
# after PAUSE until a key, and after a failed start, a failed program (a build with a
# compile error) or a failed batch file (a backup with a mistyped archive tool) until
# Enter, with a last line saying what ended how; without a display the program runs on
# the starter's own output. Screenshots are left in the build folder: dos_box.png of the
# open box, dos_box_failure.png of the failed start, dos_box_failed_build.png and
# dos_box_failed_backup.png.
#   dos_box_xvfb_test.sh WIN_EXEC_RUN
set -u
run="$(realpath "${1:?usage: dos_box_xvfb_test.sh WIN_EXEC_RUN}")"  # started from A:\WORK
[ -x "$run" ] || { echo "FAIL: no starter at $1"; exit 1; }
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
build="$(dirname "$bin")"
# shellcheck source=../../tests/test_lib.sh
. "$(dirname "$0")/../../tests/test_lib.sh"
. "$(dirname "$0")/../win/xvfb_display.sh"

# Waits up to $2 seconds (default 5) for file $1.
wait_for_file() { wait_until "[ -e '$1' ]" "${2:-5}"; }

# Waits up to 5 seconds for the doscmd whose command line holds $1 to wait for a key (to
# be blocked reading its standard input: system call 0 on descriptor 0).
wait_for_key_wait() {
  local words=$1
  wait_until 'key_waiting "$words"' 5
}
key_waiting() {
  local pid
  for pid in $(pgrep -x doscmd); do
    grep -qF -- "$1" "/proc/$pid/cmdline" 2>/dev/null || continue
    [[ "$(cat "/proc/$pid/syscall" 2>/dev/null)" == "0 0x0 "* ]] && return 0
  done
  return 1
}

# Waits up to 5 seconds for window $1 to show some lines of text (dark pixels beyond
# those of a cursor), so that a screenshot shows what the program wrote.
wait_for_text() { wait_until "[ \"\$(dark_pixels $1)\" -gt 200 ]" 5; }  # a cursor alone is some 30
dark_pixels() {
  local dark
  dark=$(import -window "$1" png:- 2>/dev/null |
    convert - -threshold 50% -format '%[fx:int(w*h*(1-mean))]' info: 2>/dev/null)
  echo "${dark:-0}"
}

# The terminal window on our display (an xterm, the DOS box's terminal here), waiting up
# to 10 seconds for it to be shown.
find_box() { wait_window --class xterm; }

# A key typed into window $1. xterm ignores synthetic events (xdotool key --window
# sends those), so the window gets the focus and the key comes as if from the keyboard.
press_key() {
  xdotool windowfocus "$1"
  xdotool key "${2:-space}"
}

# Waits up to 5 seconds for file $1 to hold the fixed string $2.
wait_for_text_in() {
  for _ in $(seq 50); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Starts command line $1 with win_exec_run in the work folder, output to file $2, and
# checks that it reported a start and came back at once.
start() {
  local begin end result
  begin=$(date +%s%N)
  (cd "$work/a/WORK" && timeout 10 "$run" "$1" >"$2" 2>&1 </dev/null)
  end=$(date +%s%N)
  result=$(grep -m1 -x '[0-9]*' "$2")
  [ "${result:-0}" -gt 32 ] || fail "[$1] gave [${result:-nothing}], not a start"
  [ $(((end - begin) / 1000000)) -lt 2000 ] ||
    fail "[$1] took $(((end - begin) / 1000000)) ms: the start must not wait"
}

start_xvfb "$work/xvfb.log" || { echo "FAIL: no Xvfb display could be started"; exit 1; }

# Drive A: is the temporary folder; the work folder is A:\WORK. The box is an xterm,
# whatever terminal the desktop would choose.
mkdir -p "$work/a/WORK"
export DOS_DRIVES="A=$work/a" TERMINAL=xterm
export PATH="$bin:$PATH"

# The console program: shows and records its folder, arguments, terminal size and
# standard files (BOXDEMO_TAG names the record), then runs until it is released.
cat >"$work/a/WORK/BOXDEMO" <<'EOF'
#!/bin/sh
log="$(dirname "$0")/$BOXDEMO_TAG"
input=$(readlink /proc/$$/fd/0)
output=$(readlink /proc/$$/fd/1)
size=$(stty size 2>/dev/null || echo none)
echo "BOXDEMO in $(pwd -P) with: $*"
echo "terminal rows and columns: $size"
{
  pwd -P
  for word in "$@"; do echo "arg $word"; done
  echo "size $size"
  echo "stdin $input"
  echo "stdout $output"
} >"$log.part"
mv "$log.part" "$log.log"
i=0
while [ ! -e "$log.release" ] && [ -d "$(dirname "$0")" ] && [ $i -lt 600 ]; do
  sleep 0.1
  i=$((i + 1))
done
EOF
chmod 755 "$work/a/WORK/BOXDEMO"
printf '@ECHO OFF\r\nECHO Batch file GO with %%1\r\nBOXDEMO %%1\r\nPAUSE\r\n' >"$work/a/WORK/GO.BAT"
printf '#!/nonexistent/interpreter\necho never\n' >"$work/a/WORK/BADPROG"
chmod 755 "$work/a/WORK/BADPROG"
log="$work/a/WORK"

# a. A .PIF program in its 80 x 25 box, in the work folder with its arguments; the box
# closes by itself when the program ends.
export BOXDEMO_TAG=pif
start 'BOXDEMO.PIF A:\X -k' "$work/pif.out"
box=$(find_box)
if [ -z "$box" ]; then
  fail "no terminal window is shown for BOXDEMO.PIF"
  cat "$work/pif.out"
else
  geometry=$(xwininfo -id "$box")
  width=$(sed -n 's/^ *Width: //p' <<<"$geometry")
  height=$(sed -n 's/^ *Height: //p' <<<"$geometry")
  cells=$(sed -n 's/^ *-geometry \([0-9]*x[0-9]*\).*/\1/p' <<<"$geometry")
  [ "$cells" == "80x25" ] || fail "the box is $cells cells, not 80x25"
  # 80 x 25 cells of a readable font: wider than tall, 5 to 16 pixels a cell across.
  [ "$width" -gt "$height" ] && [ "$width" -ge 400 ] && [ "$width" -le 1280 ] &&
    [ "$height" -ge 150 ] && [ "$height" -le 800 ] ||
    fail "the box is $width x $height pixels, not 80 x 25 cells"
  if wait_for_file "$log/pif.log"; then
    expected="$work/a/WORK
arg $work/a/X
arg -k
size 25 80"
    [ "$(head -4 "$log/pif.log")" == "$expected" ] ||
      fail "BOXDEMO saw $(cat "$log/pif.log"), expected $expected"
    grep -q '^stdin /dev/pts/' "$log/pif.log" && grep -q '^stdout /dev/pts/' "$log/pif.log" ||
      fail "BOXDEMO did not run on the box's terminal: $(tail -2 "$log/pif.log")"
  else
    fail "BOXDEMO did not run in the box"
  fi
  wait_for_text "$box" || fail "the box shows no text of BOXDEMO"
  import -window root "$build/dos_box.png" || fail "no screenshot"
  window_exists "$box" || fail "the box closed while BOXDEMO ran"
  touch "$log/pif.release"
  wait_closed "$box" || fail "the box stayed open after BOXDEMO ended"
fi

# b. A batch file that ends with PAUSE: its box stays after the commands ran, until a key.
export BOXDEMO_TAG=bat
touch "$log/bat.release"
start 'GO HELLO' "$work/bat.out"
box=$(find_box)
if [ -z "$box" ]; then
  fail "no terminal window is shown for GO.BAT"
  cat "$work/bat.out"
else
  wait_for_file "$log/bat.log" && [ "$(sed -n 2p "$log/bat.log")" == "arg HELLO" ] ||
    fail "the batch file did not run BOXDEMO HELLO"
  wait_for_key_wait GO.BAT || fail "GO.BAT does not wait for a key at its PAUSE"
  window_exists "$box" || fail "the box of GO.BAT closed before a key was pressed"
  press_key "$box"
  wait_closed "$box" || fail "the box of GO.BAT stayed open after a key"
fi

# c. A program found but unable to start in the box (its interpreter is missing): the
# reason stays in the window until a key is pressed.
start 'BADPROG.PIF' "$work/bad.out"
box=$(find_box)
if [ -z "$box" ]; then
  fail "no terminal window is shown for BADPROG.PIF"
  cat "$work/bad.out"
else
  if wait_for_key_wait BADPROG && window_exists "$box"; then
    import -window root "$build/dos_box_failure.png" || fail "no screenshot"
    press_key "$box" space
    window_exists "$box" || fail "the box of BADPROG closed on a key other than Enter"
    press_key "$box" Return
    wait_closed "$box" || fail "the box of BADPROG stayed open after Enter"
  else
    fail "the box of BADPROG does not wait for Enter with the reason shown"
  fi
fi

# e. Builds: one that fails keeps its box, titled with its command line, open with the
# compiler's message and a last line naming make and its status, until Enter; one that
# succeeds closes by itself. The terminal logs what it shows (xterm -l), so that the
# test reads the box's text.
cat >"$work/a/WORK/make" <<'EOF'
#!/bin/sh
if [ -e "$(dirname "$0")/BROKEN" ]; then
  echo "MAIN.C:3:1: error: expected ';' before '}' token"
  exit 2
fi
echo "cc -o MAIN MAIN.C"
while [ ! -e "$(dirname "$0")/build.release" ] && [ -d "$(dirname "$0")" ]; do sleep 0.1; done
EOF
chmod 755 "$work/a/WORK/make"
touch "$work/a/WORK/BROKEN"
export TERMINAL="xterm -l -lf $work/failed_build.log"
start 'MAKE.PIF -k' "$work/make.out"
box=$(find_box)
if [ -z "$box" ]; then
  fail "no terminal window is shown for MAKE.PIF"
  cat "$work/make.out"
else
  title=$(xdotool getwindowname "$box")
  [ "$title" == "MAKE.PIF -k" ] || fail "the build's box is titled [$title], not [MAKE.PIF -k]"
  last="make ended with status 2 - press Enter to close this window"
  if wait_for_key_wait make && wait_for_text_in "$work/failed_build.log" "$last"; then
    grep -qF "MAIN.C:3:1: error: expected" "$work/failed_build.log" ||
      fail "the failed build's box does not show the compiler's message"
    wait_for_text "$box"
    import -window root "$build/dos_box_failed_build.png" || fail "no screenshot"
    window_exists "$box" || fail "the failed build's box closed by itself"
    press_key "$box" Return
    wait_closed "$box" || fail "the failed build's box stayed open after Enter"
  else
    fail "the failed build's box does not wait for Enter: $(cat "$work/failed_build.log")"
  fi
fi
rm "$work/a/WORK/BROKEN"
export TERMINAL="xterm -l -lf $work/build.log"
start 'MAKE.PIF -k' "$work/make.out"
box=$(find_box)
if [ -z "$box" ]; then
  fail "no terminal window is shown for the build that succeeds"
else
  wait_for_text_in "$work/build.log" "cc -o MAIN" || fail "the build did not run in its box"
  touch "$work/a/WORK/build.release"
  wait_closed "$box" || fail "the box of the build that succeeded stayed open"
  ! grep -q "press Enter" "$work/build.log" || fail "the build that succeeded asked for Enter"
fi

# f. A Back Up whose archive tool is mistyped: the script's lines fail one after another
# ("Bad command or file name", then COPY and DEL find no archive), and the box stays
# open with them, the script named in its last line, until Enter.
printf 'LHARQ A SAMPLE MAIN.C MAKEFILE \r\nCOPY SAMPLE.LZH A:\\BK\\SAMPLE00.LZH\r\nDEL SAMPLE.LZH\r\n' \
  >"$work/a/WORK/_B_A_C_K.BAT"
mkdir -p "$work/a/BK"
export TERMINAL="xterm -l -lf $work/backup.log"
start '_B_A_C_K.BAT' "$work/backup.out"
box=$(find_box)
if [ -z "$box" ]; then
  fail "no terminal window is shown for the backup script"
else
  last="_B_A_C_K.BAT ended with status 1 - press Enter to close this window"
  if wait_for_key_wait _B_A_C_K.BAT && wait_for_text_in "$work/backup.log" "$last"; then
    grep -qF "Bad command or file name" "$work/backup.log" ||
      fail "the failed backup's box does not say Bad command or file name"
    grep -qF "cannot start 'LHARQ A SAMPLE MAIN.C MAKEFILE': LHARQ not found" \
      "$work/backup.log" || fail "the failed backup's box does not name the failed start"
    wait_for_text "$box"
    import -window root "$build/dos_box_failed_backup.png" || fail "no screenshot"
    press_key "$box" Return
    wait_closed "$box" || fail "the failed backup's box stayed open after Enter"
  else
    fail "the failed backup's box does not wait for Enter: $(cat "$work/backup.log")"
  fi
fi
unset TERMINAL

# d. No display: the same .PIF program runs without a window, on the starter's output.
export BOXDEMO_TAG=console
touch "$log/console.release"
(unset DISPLAY; start 'BOXDEMO.PIF A:\X -k' "$work/console.out"; exit $((failures > 0))) || failures=$((failures + 1))
if wait_for_file "$log/console.log"; then
  expected="$work/a/WORK
arg $work/a/X
arg -k
size none
stdin /dev/null
stdout $work/console.out"
  [ "$(cat "$log/console.log")" == "$expected" ] ||
    fail "BOXDEMO without a display saw $(cat "$log/console.log"), expected $expected"
  shown="BOXDEMO in $work/a/WORK with: $work/a/X -k"
  wait_until 'grep -qxF "$shown" "$work/console.out"' 5 ||
    fail "BOXDEMO's lines are not on the starter's output: $(cat "$work/console.out")"
else
  fail "BOXDEMO did not run without a display: $(cat "$work/console.out")"
fi
end_test "PASS"
