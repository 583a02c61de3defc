#!/bin/bash
# The DOS box as a user meets it: WinExec (through the win_exec_run starter) opens .PIF
# programs and .BAT files in a real terminal window on a private Xvfb display, watched
# from outside with xdotool and xwininfo. A program's window must be 80 x 25 cells, close
# by itself when the program ends, stay open after PAUSE or a failed start until a key
# is pressed; without a display the program runs on the starter's own output.
# A screenshot of the open box is left in the build folder as dos_box.png (and the box
# of the failed start as dos_box_failure.png).
#   dos_box_xvfb_test.sh WIN_EXEC_RUN
set -u
run="$(realpath "${1:?usage: dos_box_xvfb_test.sh WIN_EXEC_RUN}")"  # started from A:\WORK
[ -x "$run" ] || { echo "FAIL: no starter at $1"; exit 1; }
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
build="$(dirname "$bin")"
work="$(cd "$(mktemp -d /tmp/dos_box_xvfb.XXXXXX)" && pwd -P)"
status=0
. "$(dirname "$0")/../win/xvfb_display.sh"

cleanup() {
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  status=1
}

# Waits up to $2 seconds (default 5) for file $1.
wait_for_file() {
  for _ in $(seq $((${2:-5} * 10))); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

window_open() { xwininfo -id "$1" >/dev/null 2>&1; }

# Waits up to 5 seconds for window $1 to go away.
wait_until_closed() {
  for _ in $(seq 50); do
    window_open "$1" || return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 5 seconds for the doscmd whose command line holds $1 to wait for a key (to
# be blocked reading its standard input: system call 0 on descriptor 0).
wait_for_key_wait() {
  local pid
  for _ in $(seq 50); do
    for pid in $(pgrep -x doscmd); do
      grep -qF -- "$1" "/proc/$pid/cmdline" 2>/dev/null || continue
      [[ "$(cat "/proc/$pid/syscall" 2>/dev/null)" == "0 0x0 "* ]] && return 0
    done
    sleep 0.1
  done
  return 1
}

# Waits up to 5 seconds for window $1 to show some lines of text (dark pixels beyond
# those of a cursor), so that a screenshot shows what the program wrote.
wait_for_text() {
  local dark
  for _ in $(seq 50); do
    dark=$(import -window "$1" png:- 2>/dev/null |
      convert - -threshold 50% -format '%[fx:int(w*h*(1-mean))]' info: 2>/dev/null)
    [ "${dark:-0}" -gt 200 ] && return 0  # a cursor alone is some 30
    sleep 0.1
  done
  return 1
}

# The terminal window on our display, waiting up to 10 seconds for it to be shown.
find_box() {
  timeout 10 xdotool search --sync --onlyvisible --class xterm 2>/dev/null | head -1
}

# A key typed into window $1. xterm ignores synthetic events (xdotool key --window
# sends those), so the window gets the focus and the key comes as if from the keyboard.
press_key() {
  xdotool windowfocus "$1"
  xdotool key space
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

# Drive A: is the temporary folder; the work folder is A:\WORK. TERMINAL is unset so that
# the box is x-terminal-emulator or xterm, as on a plain desktop.
mkdir -p "$work/a/WORK"
export DOS_DRIVES="A=$work/a"
unset TERMINAL DOS_FOLDERS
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
  window_open "$box" || fail "the box closed while BOXDEMO ran"
  touch "$log/pif.release"
  wait_until_closed "$box" || fail "the box stayed open after BOXDEMO ended"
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
  window_open "$box" || fail "the box of GO.BAT closed before a key was pressed"
  press_key "$box"
  wait_until_closed "$box" || fail "the box of GO.BAT stayed open after a key"
fi

# c. A program found but unable to start in the box (its interpreter is missing): the
# reason stays in the window until a key is pressed.
start 'BADPROG.PIF' "$work/bad.out"
box=$(find_box)
if [ -z "$box" ]; then
  fail "no terminal window is shown for BADPROG.PIF"
  cat "$work/bad.out"
else
  if wait_for_key_wait BADPROG && window_open "$box"; then
    import -window root "$build/dos_box_failure.png" || fail "no screenshot"
    press_key "$box"
    wait_until_closed "$box" || fail "the box of BADPROG stayed open after a key"
  else
    fail "the box of BADPROG does not wait for a key with the reason shown"
  fi
fi

# d. No display: the same .PIF program runs without a window, on the starter's output.
export BOXDEMO_TAG=console
touch "$log/console.release"
(unset DISPLAY; start 'BOXDEMO.PIF A:\X -k' "$work/console.out"; exit $status) || status=1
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
  for _ in $(seq 50); do
    grep -qxF "$shown" "$work/console.out" && break
    sleep 0.1
  done
  grep -qxF "$shown" "$work/console.out" ||
    fail "BOXDEMO's lines are not on the starter's output: $(cat "$work/console.out")"
else
  fail "BOXDEMO did not run without a display: $(cat "$work/console.out")"
fi
[ $status == 0 ] && echo "PASS"
exit $status
