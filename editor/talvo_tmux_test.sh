#!/bin/bash
# TALVO in a real terminal (tmux) on temporary drives: a new project is typed in on the
# general, product items and target files screens, with programs chosen in the file
# picker, saved with Ctrl-S and left with Ctrl-Q. The saved file must be byte for byte
# the expected one, the exit status 3, and the panes must match the expected screens
# cell for cell, reverse video included. UPDATE_GOLDEN=1 writes the screens and the
# file as they now are into testdata/ instead.
set -u
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
expected="$(cd "$(dirname "$0")" && pwd)/testdata"
# shellcheck source=../tests/test_lib.sh
. "$(dirname "$0")/../tests/test_lib.sh"
. "$(dirname "$0")/screen/tmux_session.sh"

# The drives: A: holds the project and a tool folder, C: the command interpreter, D: an
# editor, T: the editor itself, so that its own command is T:\talvo.PIF.
mkdir -p "$work/a/TOOLS" "$work/c" "$work/d" "$work/t"
touch "$work/a/TOOLS/LHA.EXE" "$work/a/BUILD.BAT" "$work/a/README.TXT" "$work/c/COMMAND.COM" \
      "$work/d/EDIT.EXE"
cp "$bin/talvo" "$work/t/talvo"
drives="A=$work/a;C=$work/c;D=$work/d;T=$work/t"

tm new-session -d -x 80 -y 25 -s main -c "$work/a" \
  "env DOS_DRIVES='$drives' '$work/t/talvo' -T NEW.PRO; echo EXITED \$?; sleep 60"

# Waits up to 20 seconds until the pane is the expected screen testdata/$1.screen.
expect_main_screen() { expect_screen main "$expected/$1.screen"; }

type_text() { tm send-keys -t main -l "$1"; }
press() { tm send-keys -t main "$@"; }

# General screen of the new project: only the new-file defaults.
expect_main_screen general_new || exit 1
type_text SAMPLE; press Enter; type_text SAMPLE.EXE; press Enter
type_text "Sample program"; press Enter; type_text 'A:\'; press Enter Enter
type_text 'A:\BACKUP'; press Enter Enter
expect_main_screen general_filled

# Product items: Archive Tool from the picker in A:\TOOLS, Build Command typed, Text
# Editor from the picker on drive D:.
press C-p
wait_for main "[Define Product Items]"
press C-r
expect_main_screen picker
press Enter
wait_for main "LHA.EXE"
press Right Right Enter
wait_for main 'Archive Tool  : A:\TOOLS\LHA.EXE'
press Enter; type_text BUILD.BAT; press Down Down Down
press C-r
wait_for main "File Refine .. Please Select"
press l
wait_for main "LogDisk:"
press d
wait_for main "EDIT.EXE"
press Enter
wait_for main 'Text Editor   : D:\EDIT.EXE'
expect_main_screen product_items
press Escape
wait_for main "[Define General]"

# Target files, with their kinds.
press C-t
wait_for main "[Edit and Archive Target File Definithin]"
type_text SAMPLE.C; press Enter; type_text SAMPLE.RC; press Enter
type_text SAMPLE.ICO; press Tab; press Enter; type_text LOGO.BMP; press C-b
expect_main_screen target_files
press Escape
wait_for main "[Define General]"

# Save, then leave.
press C-s
wait_until '[ -s "$work/a/NEW.PRO" ]' 20
press C-q
wait_for main "EXITED 3"
update_golden && cp "$work/a/NEW.PRO" "$expected/NEW.PRO"
cmp "$work/a/NEW.PRO" "$expected/NEW.PRO" || {
  fail "NEW.PRO is not the expected file"; diff <(cat -A "$work/a/NEW.PRO") <(cat -A "$expected/NEW.PRO")
}
[ "$(ls "$work/a")" == "$(printf 'BUILD.BAT\nNEW.PRO\nREADME.TXT\nTOOLS')" ] ||
  fail "files left on A: $(ls "$work/a" | tr '\n' ' ')"

end_test "talvo in tmux: all steps passed"
