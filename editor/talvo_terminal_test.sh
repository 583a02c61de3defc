#!/bin/bash
# TALVO on real terminals (tmux) where the terminal back end meets them: a window of
# 80 x 24, too small for the screen (the size request, the message, Ctrl-Q and Ctrl-C
# there). Each run starts on its own window; the shell behind TALVO reports the exit
# status and the terminal modes it was given back.
set -u
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
. "$(dirname "$0")/screen/tmux_session.sh"

cp "$bin/talvo" "$work/talvo"
printf -- '-NSAMPLE\r\n-TMAIN.C\r\n' >"$work/SAMPLE.PRO"

# start SESSION WIDTH HEIGHT [ENV...]: TALVO on SAMPLE.PRO once the pane's output is
# being recorded into $work/SESSION.out (pipe-pane), so that nothing it writes is missed.
start() {
  local session=$1 width=$2 height=$3; shift 3
  tm new-session -d -x "$width" -y "$height" -s "$session" -c "$work" \
    "while [ ! -e $session.go ]; do sleep 0.02; done; env $* DOS_DRIVES= ./talvo SAMPLE.PRO; \
     echo EXITED \$?; echo MODES \$(stty -a | tr ' ;' '\n\n' | grep -E '^-?(icanon|echo|isig|ixon)\$' | sort); sleep 60"
  tm pipe-pane -o -t "$session" "cat >>'$work/$session.out'"
  touch "$work/$session.go"
}

# ended SESSION STATUS: TALVO ended with STATUS and gave the terminal back.
ended() {
  wait_line "$1" "EXITED $2" && wait_line "$1" "MODES echo icanon isig ixon"
}

# 80 x 24: TALVO asks for 80 x 25 (tmux refuses), says why nothing shows, and leaves on
# Ctrl-Q with its normal status.
start small 80 24
wait_line small "This window is too small: 80 columns by 24 lines. Please make it at least 80" &&
  wait_line small "columns by 25 lines. Ctrl-Q leaves without saving, Ctrl-C ends the program."
grep -qF $'\e[8;25;80t' "$work/small.out" || fail "no window-size request: $(cat -v "$work/small.out" | head -c 300)"
tm send-keys -t small -l x
tm send-keys -t small C-q
ended small 3

# Ctrl-C ends it as an interrupt does.
start interrupt 80 24
wait_for interrupt "Ctrl-C ends the program."
tm send-keys -t interrupt C-c
ended interrupt 130

# A tiny window: the message broken between words, the numbers as they are.
start tiny 20 6
wait_line tiny "This window is too" && wait_line tiny "small: 20 columns by" &&
  wait_line tiny "6 lines. Please make"
tm send-keys -t tiny C-q
wait_line tiny "EXITED 3"  # the modes line wraps in 20 columns

[ "$failures" -eq 0 ] && echo "talvo on terminals: all passed"
exit $((failures > 0))
