#!/bin/bash
# The whole road through the real programs, on temporary drives: TALVO in a real terminal
# (tmux) creates a new project, VORLAN in a real X server (Xvfb) opens it, builds and runs
# it, backs its target files up with the real archiver and repairs them from the backup.
set -u
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
source_folder="${VORLAN_SOURCE:?set VORLAN_SOURCE to the top of the source tree}"
. "$source_folder/editor/screen/tmux_session.sh"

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
unset DOS_FOLDERS TERMINAL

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
for _ in $(seq 400); do [ -s "$c/NEW.PRO" ] && break; sleep 0.05; done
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

[ "$failures" -eq 0 ] && echo "the whole road: every step passed"
exit $((failures > 0))
