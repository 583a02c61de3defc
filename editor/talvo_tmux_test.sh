#!/bin/bash
# TALVO in a real terminal (tmux) on temporary drives: a new project is typed in on the
# general, product items and target files screens, with programs chosen in the file
# picker, saved with Ctrl-S and left with Ctrl-Q. The saved file must be byte for byte
# the expected one, the exit status 3, and the panes must match the expected screens
# cell for cell, reverse video included.
set -u
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
expected="$(cd "$(dirname "$0")" && pwd)/testdata"
work=$(mktemp -d)
server="talvo-test-$$-$RANDOM"
export TERM=xterm-256color LANG=C.UTF-8
unset TMUX
tm() { tmux -L "$server" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The drives: A: holds the project and a tool folder, C: the command interpreter, D: an
# editor, T: the editor itself, so that its own command is T:\talvo.PIF.
mkdir -p "$work/a/TOOLS" "$work/c" "$work/d" "$work/t"
touch "$work/a/TOOLS/LHA.EXE" "$work/a/BUILD.BAT" "$work/a/README.TXT" "$work/c/COMMAND.COM" \
      "$work/d/EDIT.EXE"
cp "$bin/talvo" "$work/t/talvo"
drives="A=$work/a;C=$work/c;D=$work/d;T=$work/t"

tm new-session -d -x 80 -y 25 -s main -c "$work/a" \
  "env DOS_DRIVES='$drives' '$work/t/talvo' -T NEW.PRO; echo EXITED \$?; sleep 60"

pane() { tm capture-pane -p -t main; }

# The reversed cells of the pane as row:column, from the attribute escapes of capture -e.
reversed_cells() {
  tm capture-pane -p -e -N -t main | perl -CSD -ne '
    chomp; my ($column, $reverse, @cells) = (0, 0);
    while (length) {
      if (s/^\e\[([0-9;]*)m//) {
        my @p = split /;/, ($1 eq "" ? "0" : $1);
        while (@p) { my $v = shift @p;
          if ($v == 38 || $v == 48) { shift @p; shift @p; next; }
          $reverse = 1 if $v == 7; $reverse = 0 if $v == 0 || $v == 27; }
      } elsif (s/^\e[^a-zA-Z]*[a-zA-Z]//) {
      } else { s/^(.)//s; push @cells, ($. - 1) . ":$column" if $reverse; $column++; }
    }
    print " $_" for @cells; END { print "\n" }'
}

# Waits up to 10 seconds for text to show in the pane.
wait_for() {
  for _ in $(seq 200); do
    pane | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "\"$1\" never showed"; pane; return 1
}

# Waits up to 10 seconds until the pane is the expected screen: its 25 rows (trailing
# blanks dropped, as tmux captures them) and, on the last line, its reversed cells.
expect_screen() {
  local file="$expected/$1.screen"
  for _ in $(seq 200); do
    [ "$(pane)" == "$(head -25 "$file")" ] &&
      [ "reversed$(reversed_cells)" == "$(tail -1 "$file")" ] && return 0
    sleep 0.05
  done
  fail "the pane does not match $1.screen"
  diff <(pane) <(head -25 "$file")
  echo "pane     reversed$(reversed_cells)"; echo "expected $(tail -1 "$file")"
  return 1
}

type_text() { tm send-keys -t main -l "$1"; }
press() { tm send-keys -t main "$@"; }

# General screen of the new project: only the new-file defaults.
expect_screen general_new || exit 1
type_text SAMPLE; press Enter; type_text SAMPLE.EXE; press Enter
type_text "Sample program"; press Enter; type_text 'A:\'; press Enter Enter
type_text 'A:\BACKUP'; press Enter Enter
expect_screen general_filled

# Product items: Archive Tool from the picker in A:\TOOLS, Build Command typed, Text
# Editor from the picker on drive D:.
press C-p
wait_for "[Define Product Items]"
press C-r
expect_screen picker
press Enter
wait_for "LHA.EXE"
press Right Right Enter
wait_for 'Archive Tool  : A:\TOOLS\LHA.EXE'
press Enter; type_text BUILD.BAT; press Down Down Down
press C-r
wait_for "File Refine .. Please Select"
press l
wait_for "LogDisk:"
press d
wait_for "EDIT.EXE"
press Enter
wait_for 'Text Editor   : D:\EDIT.EXE'
expect_screen product_items
press Escape
wait_for "[Define General]"

# Target files, with their kinds.
press C-t
wait_for "[Edit and Archive Target File Definithin]"
type_text SAMPLE.C; press Enter; type_text SAMPLE.RC; press Enter
type_text SAMPLE.ICO; press Tab; press Enter; type_text LOGO.BMP; press C-b
expect_screen target_files
press Escape
wait_for "[Define General]"

# Save, then leave.
press C-s
for _ in $(seq 200); do [ -s "$work/a/NEW.PRO" ] && break; sleep 0.05; done
press C-q
wait_for "EXITED 3"
cmp "$work/a/NEW.PRO" "$expected/NEW.PRO" || {
  fail "NEW.PRO is not the expected file"; diff <(cat -A "$work/a/NEW.PRO") <(cat -A "$expected/NEW.PRO")
}
[ "$(ls "$work/a")" == "$(printf 'BUILD.BAT\nNEW.PRO\nREADME.TXT\nTOOLS')" ] ||
  fail "files left on A: $(ls "$work/a" | tr '\n' ' ')"

[ "$failures" -eq 0 ] && echo "talvo in tmux: all steps passed"
exit $((failures > 0))
