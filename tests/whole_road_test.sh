#!/bin/bash
# The whole road through the real programs, on temporary drives: TALVO in a real terminal
# (tmux) creates a new project; VORLAN in a real X server (Xvfb) opens it through its file
# dialog, builds it and runs it in DOS boxes, backs its target files up with the real
# archiver, repairs them from the backup, opens TALVO again through Edit Project, and
# quits.
set -u
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
source_folder="${VORLAN_SOURCE:?set VORLAN_SOURCE to the top of the source tree}"
. "$source_folder/tests/test_lib.sh"  # $work, fail, wait_until, end_test
. "$source_folder/editor/screen/tmux_session.sh"  # tm, pane, wait_for
# VORLAN's test helpers: start_vorlan, read_project, type_name, click_client, menu...
vorlan="$bin/vorlan" pictures="$source_folder/launcher/resources/pictures"
. "$source_folder/platform/win/xvfb_display.sh"
. "$source_folder/launcher/vorlan_test_lib.sh"

# Drive C: holds the project file, the work folder with a small C program and its other
# targets, and the backup folder.
c="$work/c"
mkdir -p "$c/WORK" "$c/BACKUP"
cat >"$c/WORK/HELLO.C" <<'SOURCE'
#include <stdio.h>
#include <unistd.h>

int main(void) {
  FILE* record = fopen("RAN.TXT", "w");
  fprintf(record, "%s\n", isatty(0) ? ttyname(0) : "no terminal");
  fclose(record);
  printf("Hello from the whole road\n");
  return 0;
}
SOURCE
printf 'HELLO: HELLO.C\n\tcc -o HELLO HELLO.C\n' >"$c/WORK/MAKEFILE"
printf 'make -f MAKEFILE\r\n' >"$c/WORK/BUILD.BAT"
printf 'What the project is about.\r\n' >"$c/WORK/README.TXT"
cp "$source_folder/examples/sample/WORK/LOGO.BMP" "$c/WORK/LOGO.BMP"
head -c 300 /dev/urandom >"$c/WORK/HELLO.ICO"
head -c 1000 /dev/urandom >"$c/WORK/DATA.BIN"
targets=(HELLO.C MAKEFILE README.TXT HELLO.ICO LOGO.BMP DATA.BIN)
export DOS_DRIVES="C=$c" PATH="$bin:$PATH"
# The DOS boxes are xterms, whatever terminal the desktop would choose, that log what
# they are sent, one log a box, so that what TALVO shows in its box can be read.
mkdir "$work/boxes"
printf '#!/bin/sh\nexec %s -l -lf "%s/$$.log" "$@"\n' "$(command -v xterm)" "$work/boxes" >"$work/boxes/xterm"
chmod +x "$work/boxes/xterm"
export TERMINAL="$work/boxes/xterm"

type_text() { tm send-keys -t main -l "$1"; }
press() { tm send-keys -t main "$@"; }

# 1. TALVO, started in C:\, creates C:\NEW.PRO.
tm new-session -d -x 80 -y 25 -s main -c "$c" "talvo NEW.PRO; echo EXITED \$?; sleep 60"
wait_for main "[Define General]" || exit 1

# The general fields; MsDos Prompt is emptied first, whatever interpreter was found.
type_text NEW; press Enter; type_text HELLO.PIF; press Enter
type_text "Hello, the whole road"; press Enter; type_text 'C:\WORK'; press Enter
press C-e; type_text BASH.PIF; press Enter; type_text 'C:\BACKUP'; press Enter
wait_for main 'BackUpFolder: C:\BACKUP'

# The product items: the Build Command chosen in the picker (C:\, then WORK, then the
# batch file behind /. and /..), the archive and repair tools typed, the profile editor
# replaced by one that opens this project.
press C-p
wait_for main "[Define Product Items]"
type_text "LHARC A"; press Enter
press C-r
wait_for main "File Refine .. Please Select"
wait_for main "/WORK"
press Right Enter
wait_for main "BUILD.BAT"
press Right Right Enter
wait_for main 'Build Command : C:\WORK\BUILD.BAT'
for _ in $(seq 14); do press Down; done
press C-e; type_text 'TALVO.PIF C:\NEW.PRO'; press Enter
type_text "LHARC X"; press Enter
wait_for main 'Repair Tool   : LHARC X'
press Escape
wait_for main "[Define General]"

# The target files, of every kind.
press C-t
wait_for main "[Edit and Archive Target File Definithin]"
type_text HELLO.C; press Enter; type_text MAKEFILE; press Enter
type_text README.TXT; press Enter; type_text HELLO.ICO; press Tab; press Enter
type_text LOGO.BMP; press C-b; press Enter; type_text DATA.BIN; press C-o
wait_for main "[005]Other Kind: DATA.BIN"
press Escape
wait_for main "[Define General]"

press C-s
wait_until '[ -s "$c/NEW.PRO" ]' 20
press C-q
wait_for main "EXITED 3"
expected="[Project Define File for NEW]
-NNEW
-EHELLO.PIF
-CHello, the whole road
-WC:\\WORK
-SBASH.PIF
-PC:\\BACKUP
-R
[Command & Tools Define]
+ALHARC A
+BC:\\WORK\\BUILD.BAT
+C
+D
+E
+F
+G
+H
+I
+J
+K
+L
+M
+N
+O
+PTALVO.PIF C:\\NEW.PRO
+QLHARC X
[Target Files]
-THELLO.C
-TMAKEFILE
-TREADME.TXT
-IHELLO.ICO
-BLOGO.BMP
-ODATA.BIN"
cmp -s "$c/NEW.PRO" <(printf '%s\n' "$expected" | sed 's/$/\r/') || {
  fail "NEW.PRO is not the project typed in"
  diff <(tr -d '\r' <"$c/NEW.PRO") <(printf '%s\n' "$expected")
  exit 1
}
tm kill-session -t main

# 2. VORLAN on a private X display, started in C:\, its VORLAN.INI in the work folder.
export XDG_CONFIG_HOME="$work/config"
start_xvfb "$work/xvfb.log" || { fail "no Xvfb display could be started"; exit 1; }
start_vorlan
[ -n "$window" ] || exit 1

# Waits for every DOS box to have closed by itself; a box left open would also cover
# VORLAN's window, where the next click goes.
boxes_closed() {
  wait_until '[ -z "$(xdotool search --onlyvisible --class xterm 2>/dev/null)" ]' 10 ||
    fail "a DOS box stayed open after its program ended"
}
same_targets() {
  for name in "${targets[@]}"; do cmp -s "$c/WORK/$name" "$work/before/$name" || return 1; done
}

# Read Project, through the file dialog: the name typed over the pattern, then Enter.
read_project
[ -n "$dialog" ] || exit 1
type_name NEW.PRO
wait_title "Kilnmark [NEW]" || { fail "Read Project did not load NEW.PRO"; exit 1; }
wait_until '[ -f "$c/WORK/_B_A_C_K.BAT" ]' 5 || fail "Read Project wrote no _B_A_C_K.BAT"

# Build (its button): the batch file runs make in a DOS box and the program appears.
click_client 231 57
wait_until '[ -x "$c/WORK/HELLO" ]' 60 || { fail "Build made no HELLO"; exit 1; }

# Execute: the program runs in a DOS box, a terminal, in the work folder. The build's box
# closes first: while it is open it may lie over the button.
boxes_closed
click_client 215 90
if wait_until '[ -s "$c/WORK/RAN.TXT" ]' 20; then
  grep -q '^/dev/pts/' "$c/WORK/RAN.TXT" || fail "HELLO ran on $(cat "$c/WORK/RAN.TXT")"
else
  fail "Execute did not run HELLO"
fi
# Execute's box stays open after the program, its output readable, until Enter: once
# doscmd waits for the key (blocked reading its standard input).
key_waiting() {
  local p
  for p in $(pgrep -x doscmd); do
    [[ "$(cat "/proc/$p/syscall" 2>/dev/null)" == "0 0x0 "* ]] && return 0
  done
  return 1
}
if box=$(wait_window --class xterm) && wait_until key_waiting 10; then
  xdotool windowfocus "$box"
  xdotool key Return
  wait_closed "$box" || fail "Execute's box stayed open after Enter"
else
  fail "Execute's box did not wait for Enter after the program"
fi

# Back Up: generation 00 from the real archiver, once the script has run to its end.
mkdir -p "$work/before"
for name in "${targets[@]}"; do cp "$c/WORK/$name" "$work/before/"; done
menu a b
wait_until '[ -s "$c/BACKUP/NEW00.LZH" ] && [ ! -e "$c/WORK/NEW.LZH" ]' 20 ||
  { fail "Back Up made no NEW00.LZH"; exit 1; }
members=$(lha l "$c/BACKUP/NEW00.LZH" 2>&1)  # read by another LZH archiver
for name in "${targets[@]}"; do
  grep -qw -- "$name" <<<"$members" || fail "NEW00.LZH does not hold $name: $members"
done

# A target changed, another lost; Repair brings every one back byte for byte.
echo "/* changed */" >>"$c/WORK/HELLO.C"
rm "$c/WORK/DATA.BIN"
menu a r
wait_until same_targets 20 || {
  fail "Repair did not bring the targets back"
  for name in "${targets[@]}"; do cmp "$c/WORK/$name" "$work/before/$name"; done
}

# An old LHarc 1.13 backup (-lh1-, level-0 headers) in place of generation 00: Repair
# restores its member too.
cp "$source_folder/platform/lzh/testdata/LHARC113.LZH" "$c/BACKUP/NEW00.LZH"
menu a r
wait_until 'cmp -s "$c/WORK/OLD.TXT" "$source_folder/platform/lzh/testdata/LHARC113.TXT"' ||
  fail "Repair did not restore the member of an -lh1- backup"

# Edit Project: TALVO in a DOS box on the project file, left again with Ctrl-Q. The
# boxes of the build, the program and the backup have closed by themselves first.
boxes_closed
menu f e
box=$(wait_window --class xterm)
editor_pid=""
find_editor() {
  local comm pid
  for comm in /proc/[0-9]*/comm; do
    [ "$(cat "$comm" 2>/dev/null)" == talvo ] || continue
    pid=${comm#/proc/}
    pid=${pid%/comm}
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF "$c/NEW.PRO" && editor_pid=$pid
  done
  [ -n "$editor_pid" ]
}
if [ -z "$box" ]; then
  fail "Edit Project showed no DOS box"
elif ! wait_until find_editor 10; then
  fail "Edit Project started no TALVO on NEW.PRO"
else
  [[ "$(readlink "/proc/$editor_pid/fd/0")" == /dev/pts/* ]] || fail "TALVO is not on the box's terminal"
  # Ctrl-Q until TALVO ends: one typed before its screen is up is the terminal's XON.
  for _ in $(seq 20); do
    xdotool windowfocus --sync "$box" key ctrl+q
    wait_until '! running "$editor_pid"' 0.5 && break
  done
  ! running "$editor_pid" || fail "TALVO did not end on Ctrl-Q"
  # It was given the host path, and shows (and keeps) the DOS path on row 20.
  log=$(grep -laF "Project Define File Editor" "$work/boxes/"*.log | head -1)
  grep -qaF 'C:\NEW.PRO' "$log" || fail "TALVO's box does not show C:\NEW.PRO: $(grep -aF 'Project Define File:' "$log" | cat -v | head -c 300)"
  grep -qaF "$c/NEW.PRO" "$log" && fail "TALVO's box shows the host path"
  wait_closed "$box" 10 || fail "the DOS box stayed open"
fi

# Quit All: VORLAN ends, its window position in VORLAN.INI, the script removed.
ini="$XDG_CONFIG_HOME/vorlan/VORLAN.INI"
quit_all
expect_ini 100 100 "after Quit All"
[ ! -e "$c/WORK/_B_A_C_K.BAT" ] || fail "Quit All left _B_A_C_K.BAT"

end_test "the whole road: every step passed"
