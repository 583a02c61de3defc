#!/bin/bash
# The screen demo in a real terminal (tmux): keys go in with send-keys, and the pane,
# reverse video included, must match the text memory model that the demo dumps at each
# key wait. Also: the small-window message, and the terminal given back on exit and on
# an ending signal.
set -u
demo="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}/screen_demo"
# shellcheck source=../tests/test_lib.sh
. "$(dirname "$0")/../tests/test_lib.sh"
. "$(dirname "$0")/screen/tmux_session.sh"

# Starts the demo (arguments: session, shell commands run before it) in a fresh 80 x 25
# window; the shell behind it reports the exit status and the terminal modes it was
# given back.
start() {
  tm new-session -d -x 80 -y 25 -s "$1" \
    "sh -c 'ulimit -c 0; ${2:-}echo \$\$ > $work/$1.pid; exec env TERM=screen-256color LANG=C.UTF-8 SCREEN_DEMO_DUMP=$work/$1.dump $demo'; \
     echo EXITED \$?; echo MODES \$(stty -a | tr ' ;' '\n\n' | grep -E '^-?(icanon|echo|isig|ixon)\$' | sort); sleep 60"
}

# The bytes the demo of SESSION has read so far, and whether it has read every byte
# typed (nothing waits in the input queue of the pane's terminal, FIONREAD).
read_bytes() { sed -n 's/^rchar: //p' "/proc/$(cat "$work/$1.pid")/io"; }
input_taken() {
  perl -e 'use Fcntl; sysopen(my $tty, $ARGV[0], O_RDONLY | O_NOCTTY | O_NONBLOCK) or exit 1;
    my $n = pack("L", 0); ioctl($tty, 0x541B, $n) or exit 1; exit(unpack("L", $n) != 0)' \
    "$(tm display -p -t "$1" '#{pane_tty}')"
}

# Waits until the pane shows the model of the last key wait exactly: every character of
# the 25 rows and every reversed cell.
expect_model() {
  local session=$1 step=$2 dump="$work/$1.dump"
  wait_until '[ -f "$dump" ] &&
    [ "$(pane "$session")" == "$(head -25 "$dump" | sed "s/ *\$//")" ] &&
    [ "reversed$(reversed_cells "$session")" == "$(tail -1 "$dump")" ]' 20 && return 0
  fail "$step: the pane does not match the model"
  diff <(pane "$session") <(head -25 "$dump" | sed 's/ *$//')
  echo "pane  reversed$(reversed_cells "$session")"; echo "model $(tail -1 "$dump")"
  return 1
}

# step NAME KEY-CODE LINE KEYS...: sends keys, waits for the demo to see the last one
# (its code shows on row 23), checks that LINE is a row of the screen and that the pane
# matches the model.
step() {
  local name=$1 code=$2 text=$3; shift 3
  tm send-keys -t main "$@"
  wait_line main "Last key $code" && wait_line main "$text" && expect_model main "$name"
}

start main
wait_line main "Last key 0000" || exit 1
expect_model main "first screen"
wait_line main "Kana: ﾃﾞﾓ"
wait_line main "Other: ····"
wait_line main "Kanji: 表示"

step "typing"          006F "Field:        hello" -l hello
# Under TERM=screen the terminal does not know Shift-Left: its "\e[1;2D" is one key
# without a role, neither Esc nor typed text.
step "unknown sequence"  0000 "Field:        hello" S-Left
step "cursor left"     3B00 "Field:        hello" Left
step "backspace (DEL)" 0008 "Field:        helo" BSpace
step "cursor right"    3C00 "Field:        helo" Right
step "delete at end"   3900 "Field:        helo" DC
step "backspace (^H)"  0008 "Field:        hel" C-h
step "cursor up"       3A00 "Result -1" Up
step "cursor down"     3D00 "Result 1" Down
step "ctrl-q"          0011 "Result 3" C-q
step "ctrl-s"          0013 "Result 5" C-s
step "ctrl-c is a key" 0003 "Field:        hel" C-c
step "ctrl-z is a key" 001A "Field:        hel" C-z
step "tab"             0009 "Field:        hel" Tab
step "home"            3E00 "Field:        hel" Home
step "delete"          3900 "Field:        el" DC
step "ctrl-e"          0005 "Result 5" C-e
step "enter"           000D "Result 1" Enter
[ "$(pane main | sed -n 3p)" == "Field:" ] || fail "ctrl-e left \"$(pane main | sed -n 3p)\""

step "prompt" 0012 "Read ? <Y/N>" C-r
[ "$(tm display -p -t main '#{cursor_flag} #{cursor_x} #{cursor_y}')" == "1 12 21" ] ||
  fail "prompt cursor: $(tm display -p -t main '#{cursor_flag} #{cursor_x} #{cursor_y}')"
step "prompt answered" 0079 "Answer Y" y
[ "$(tm display -p -t main '#{cursor_flag}')" == "0" ] || fail "the cursor stays shown after the prompt"

# Too small: the message, and keys are not taken until the window is large again.
tm resize-window -t main -x 60 -y 20
wait_for main "This window is too small: 60 columns by 20 lines."
read_before=$(read_bytes main)
tm send-keys -t main -l Q
wait_until '[ "$(read_bytes main)" -gt "$read_before" ] && input_taken main' 5 || fail "the demo did not read the key typed into the small window"
tm resize-window -t main -x 80 -y 25
wait_line main "Last key 0079" && expect_model main "enlarged again"
pane main | grep -q Q && fail "a key typed into the small window was taken"
step "typing after resize" 0041 "Field:        A" -l A
# A double-byte character is one key, its trail byte in the scan code's place; it takes
# two cells, the cursor behind it.
step "kanji"           A68E "Field:        A表示" -l 表示
step "left over kanji" 3B00 "Field:        A表示" Left
step "backspace kanji" 0008 "Field:        A示" BSpace

tm send-keys -t main Escape
wait_line main "EXITED 0"
wait_line main 'Demo ended with "A示"'
wait_line main "MODES echo icanon isig ixon"

# Every ending signal gives the terminal back too: from outside, a file size limit, a
# crash, a real-time signal.
for signal in TERM:143 HUP:129 INT:130 QUIT:131 USR1:138 XFSZ:153 SEGV:139 RTMIN:162; do
  name=${signal%:*} status=${signal#*:}
  start "sig$name"
  wait_line "sig$name" "Last key 0000" || continue
  kill "-$name" "$(cat "$work/sig$name.pid")"
  wait_line "sig$name" "EXITED $status"
  wait_line "sig$name" "MODES echo icanon isig ixon"
done

# A signal ignored when the program started stays ignored.
start ignored "trap \"\" XFSZ; "
wait_line ignored "Last key 0000" &&
  kill -XFSZ "$(cat "$work/ignored.pid")" &&
  tm send-keys -t ignored -l i &&
  wait_line ignored "Last key 0069"

end_test "screen demo: all steps passed"
