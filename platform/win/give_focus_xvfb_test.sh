#!/bin/bash
# Without a window manager VORLAN gives the keyboard to a window once it is first drawn.
# A window closed before that (Alt+F4 typed the moment it appears, as two launchers
# closed at once get it) must end that wait: on a private Xvfb display the helper
# closes its window in the wait's first round and must end within ten seconds.
#   give_focus_xvfb_test.sh CLOSE_BEFORE_DRAWN
set -u
run="${1:?usage: give_focus_xvfb_test.sh CLOSE_BEFORE_DRAWN}"
# shellcheck source=../../tests/test_lib.sh
. "$(dirname "$0")/../../tests/test_lib.sh"
. "$(dirname "$0")/xvfb_display.sh"

start_xvfb "$work/xvfb.log" || { echo "FAIL: no Xvfb display could be started"; exit 1; }
for round in 1 2 3; do
  timeout 10 "$run"
  status=$?
  [ $status == 124 ] && fail "round $round: the wait for the first drawing went on after the close"
  [ $status == 124 ] || [ $status == 0 ] || fail "round $round: ended with status $status"
done
end_test "give focus: a window closed before it is drawn ends the wait"
