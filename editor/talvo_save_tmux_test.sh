#!/bin/bash
# Saving in TALVO as a user meets it, in a real terminal (tmux): Ctrl-S on a project
# file reached through a symbolic link writes the file the link leads to and keeps the
# link; Ctrl-S under a file size limit (prlimit --fsize) does not end the program but
# says "Cannot write this file," and why, leaves the old file and no temporary file;
# Ctrl-R on a file whose reading fails shows why, and Ctrl-S then refuses that file;
# started in a folder named x\y beside a folder x/y, TALVO saves into x\y.
set -u
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
# shellcheck source=../tests/test_lib.sh
. "$(dirname "$0")/../tests/test_lib.sh"
. "$(dirname "$0")/screen/tmux_session.sh"

mkdir -p "$work/a/REAL"
printf '[Project Define File for OLD]\r\n-NOLD\r\n' >"$work/a/REAL/SAMPLE.PRO"
cp "$work/a/REAL/SAMPLE.PRO" "$work/old.pro"
ln -s REAL/SAMPLE.PRO "$work/a/LINK.PRO"

# Starts TALVO on A: with the project file given, in the session named $1, in the
# folder $folder (A:'s root unless set).
start() {
  local session=$1 file=$2
  shift 2
  tm new-session -d -x 80 -y 25 -s "$session" -c "${folder:-$work/a}" \
    "env DOS_DRIVES='A=$work/a' $* '$bin/talvo' '$file'; echo EXITED \$?; sleep 60"
  wait_for "$session" "[Define General]"
}

# Through the link: the real file gets the new name, the link stays a link.
start link 'A:\LINK.PRO'
tm send-keys -t link -l NEW
tm send-keys -t link C-s C-q
wait_for link "EXITED 3"
[ -L "$work/a/LINK.PRO" ] || fail "LINK.PRO is no longer a link"
grep -q '^-NNEW' "$work/a/REAL/SAMPLE.PRO" || fail "the saved name did not reach REAL/SAMPLE.PRO"

# Under a file size limit of 100 bytes: the save fails with its reason.
cp "$work/old.pro" "$work/a/REAL/SAMPLE.PRO"
start limit 'A:\REAL\SAMPLE.PRO' prlimit --fsize=100
tm send-keys -t limit C-s
wait_line limit "Cannot write this file, File too large"
wait_line limit "Press any key !"
tm send-keys -t limit x
tm send-keys -t limit C-q
wait_for limit "EXITED 3"
cmp -s "$work/old.pro" "$work/a/REAL/SAMPLE.PRO" || fail "the old file was changed"
[ "$(ls -A "$work/a/REAL")" == "SAMPLE.PRO" ] || fail "left behind: $(ls -A "$work/a/REAL")"

# Ctrl-R on a file whose reading fails (EIO): the reason is shown, and Ctrl-S then
# refuses to save over that file.
ln -s /proc/self/mem "$work/a/MEM.PRO"
start unread 'A:\REAL\SAMPLE.PRO'
tm send-keys -t unread C-r C-e
tm send-keys -t unread -l 'A:\MEM.PRO'
tm send-keys -t unread Enter y
wait_line unread "Cannot read this file,  Input/output error"
tm send-keys -t unread x C-s
wait_line unread "Cannot write this file, not read: Input/output error"
tm send-keys -t unread x C-q
wait_for unread "EXITED 3"
[ -L "$work/a/MEM.PRO" ] || fail "MEM.PRO is no longer the link it was"

# In a folder whose name holds a backslash: the new file goes there, not into x/y.
mkdir -p "$work/a/x/y" "$work/a/x\\y"
folder="$work/a/x\\y" start odd TEST.PRO
tm send-keys -t odd -l ODD
tm send-keys -t odd C-s C-q
wait_for odd "EXITED 3"
grep -q '^-NODD' "$work/a/x\\y/TEST.PRO" 2>/dev/null || fail "TEST.PRO is not in the folder x\\y"
[ -z "$(ls -A "$work/a/x/y")" ] || fail "written into x/y: $(ls -A "$work/a/x/y")"

end_test "talvo saves in tmux: all steps passed"
