#!/bin/bash
# doscmd's prompt as a user meets it, in a real terminal (tmux): commands typed at
# "A:\>", a line taken back from the history and edited, a line dropped with Ctrl-C, a
# batch file started there and stopped with Ctrl-C ("Terminate batch job (Y/N)?"), the
# prompt back as before, EXIT.
set -u
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
# shellcheck source=../../tests/test_lib.sh
. "$(dirname "$0")/../../tests/test_lib.sh"
. "$(dirname "$0")/../../editor/screen/tmux_session.sh"

mkdir -p "$work/a"
printf '@ECHO OFF\r\n:AGAIN\r\nGOTO AGAIN\r\n' >"$work/a/LOOP.BAT"
# The pane's shell outlives a Ctrl-C, so that doscmd's status can be read.
tm new-session -d -x 80 -y 25 -s dos -c "$work/a" \
  "trap : INT; env DOS_DRIVES='A=$work/a' '$bin/doscmd'; echo EXITED \$?; sleep 60"
wait_line dos 'A:\>'

type_line() {
  tm send-keys -t dos -l "$1"
  tm send-keys -t dos Enter
}

type_line 'ECHO first'
wait_line dos 'first'
# The history: Up brings the line back, and it is edited at its end.
tm send-keys -t dos Up
tm send-keys -t dos -l ' again'
tm send-keys -t dos Enter
wait_line dos 'first again'
# Editing inside the line.
tm send-keys -t dos -l 'ECHO abd'
tm send-keys -t dos Left
tm send-keys -t dos -l c
tm send-keys -t dos Enter
wait_line dos 'abcd'

type_line 'MD WORK'
type_line 'CD WORK'
type_line 'ECHO kept > NOTE.TXT'
wait_line dos 'A:\WORK>'
wait_until '[ "$(cat "$work/a/WORK/NOTE.TXT" 2>/dev/null)" == "kept " ]' ||
  fail "ECHO > NOTE.TXT made no file: $(ls -A "$work/a/WORK")"

# Ctrl-C drops the line typed so far: nothing of it runs.
tm send-keys -t dos -l 'ECHO dropped'
tm send-keys -t dos C-c
wait_for dos 'ECHO dropped^C'
type_line 'CD ..'

# A batch file that never ends is stopped between two of its lines.
type_line 'LOOP'
wait_for dos 'A:\>LOOP'
tm send-keys -t dos C-c
wait_for dos 'Terminate batch job (Y/N)?'
tm send-keys -t dos y
wait_line dos 'Terminate batch job (Y/N)?y'
# The prompt comes back (the batch file's ECHO OFF ended with it).
type_line 'ECHO back'
wait_line dos 'back'
pane dos | grep -qxF 'A:\>ECHO back' || fail "no prompt after the batch file: $(pane dos)"
pane dos | grep -q 'dropped$' && fail "the dropped line ran"

type_line 'EXIT'
wait_line dos 'EXITED 0'

end_test "doscmd's prompt in tmux: all steps passed"
