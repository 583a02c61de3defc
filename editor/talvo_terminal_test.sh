#!/bin/bash
# TALVO on real terminals (tmux) where the terminal back end meets them: a window of
# 80 x 24, too small for the screen (the size request, the message, Ctrl-Q and Ctrl-C
# there); Alt with a letter and bytes that are not UTF-8 in a field; the alternate
# screen entered once and the cursor on the field; a locale that is not UTF-8. Each run
# starts on its own window; the shell behind TALVO reports the exit status and the
# terminal modes it was given back.
set -u
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
. "$(dirname "$0")/screen/tmux_session.sh"

cp "$bin/talvo" "$work/talvo"
printf -- '-NAB\r\n-TMAIN.C\r\n' >"$work/SAMPLE.PRO"  # a project name holds 8
# Half-width katakana (0xB1 0xB2) and bytes with no picture in the comment.
printf -- '-NKANA\r\n-C\xb1\xb2 x\x80y\xff\r\n-WA:\\\r\n' >"$work/KANA.PRO"

# start SESSION WIDTH HEIGHT FILE [ENV...]: TALVO on FILE once the pane's output is
# being recorded into $work/SESSION.out (pipe-pane), so that nothing it writes is missed.
start() {
  local session=$1 width=$2 height=$3 file=$4; shift 4
  tm new-session -d -x "$width" -y "$height" -s "$session" -c "$work" \
    "while [ ! -e $session.go ]; do sleep 0.02; done; env TERM=xterm-256color $* DOS_DRIVES= ./talvo $file; \
     echo EXITED \$?; echo MODES \$(stty -a | tr ' ;' '\n\n' | grep -E '^-?(icanon|echo|isig|ixon)\$' | sort); sleep 60"
  tm pipe-pane -o -t "$session" "cat >>'$work/$session.out'"
  touch "$work/$session.go"
}

# ended SESSION STATUS: TALVO ended with STATUS and gave the terminal back.
ended() {
  wait_line "$1" "EXITED $2" && wait_line "$1" "MODES echo icanon isig ixon"
}

# count SESSION BYTES: how often BYTES stand in what TALVO wrote.
count() { grep -aoF -- "$2" "$work/$1.out" | wc -l; }

cursor() { tm display -p -t "$1" '#{cursor_flag} #{cursor_x} #{cursor_y}'; }

# 80 x 24: TALVO asks for 80 x 25 (tmux refuses), says why nothing shows, and leaves on
# Ctrl-Q with its normal status.
start small 80 24 SAMPLE.PRO
wait_line small "This window is too small: 80 columns by 24 lines. Please make it at least 80" &&
  wait_line small "columns by 25 lines. Ctrl-Q leaves without saving, Ctrl-C ends the program."
grep -qF $'\e[8;25;80t' "$work/small.out" || fail "no window-size request: $(cat -v "$work/small.out" | head -c 300)"
tm send-keys -t small -l x
tm send-keys -t small C-q
ended small 3

# Ctrl-C ends it as an interrupt does.
start interrupt 80 24 SAMPLE.PRO
wait_for interrupt "Ctrl-C ends the program."
tm send-keys -t interrupt C-c
ended interrupt 130

# A tiny window: the message broken between words, the numbers as they are.
start tiny 20 6 SAMPLE.PRO
wait_line tiny "This window is too" && wait_line tiny "small: 20 columns by" &&
  wait_line tiny "6 lines. Please make"
tm send-keys -t tiny C-q
wait_line tiny "EXITED 3"  # the modes line wraps in 20 columns

# Keys in a field: Alt-x (Esc x in one read) and a byte that is no UTF-8 are keys
# without a role, and the keys behind them work; a lone Esc is still Esc.
start keys 80 25 SAMPLE.PRO
wait_line keys "Project Name: AB" || exit 1
[ "$(cursor keys)" == "0 14 4" ] || fail "cursor on the first screen: $(cursor keys)"
tm send-keys -t keys -l Z
wait_line keys "Project Name: ZAB"
tm send-keys -t keys M-x
tm send-keys -t keys -l Y
wait_line keys "Project Name: ZYAB"
tm send-keys -t keys -H ff
tm send-keys -t keys -l X
tm send-keys -t keys -H e3
tm send-keys -t keys -l W
wait_line keys "Project Name: ZYXWAB"
[ "$(cursor keys)" == "0 18 4" ] || fail "cursor after typing: $(cursor keys)"
tm send-keys -t keys Escape
wait_line keys "Project Name: AB"
# Between screens the alternate screen stays: entered once, left once at the end.
tm send-keys -t keys C-t
wait_for keys "[Edit and Archive Target File Definithin]"
tm send-keys -t keys Escape
wait_for keys "[Define General]"
tm send-keys -t keys C-p
wait_for keys "[Define Product Items]"
tm send-keys -t keys Escape
wait_for keys "[Define General]"
# Rename & Read prints its message on standard output: kept off the cells, printed on
# the normal screen at the end.
tm send-keys -t keys C-r Enter
wait_for keys "Read ? <Y/N>"
tm send-keys -t keys y
wait_line keys "Project Name: AB"
pane keys | grep -q "Read Project Define File" && fail "the message landed among the cells"
tm send-keys -t keys C-q
ended keys 3
wait_line keys "Read Project Define File"
for capability in smcup rmcup; do
  sequence=$(tput -T xterm-256color $capability)
  [ "$(count keys "$sequence")" -eq 1 ] ||
    fail "$capability sent $(count keys "$sequence") times"
done
# A change of screen sends the cells that changed, never a clear of the whole terminal.
[ "$(count keys "$(tput -T xterm-256color clear)")" -le 1 ] ||
  fail "the terminal was cleared $(count keys "$(tput -T xterm-256color clear)") times"

# Outside UTF-8 only ASCII is sent: katakana and bytes with no picture show as "?".
start ascii 80 25 KANA.PRO LANG=C LC_ALL=C
wait_line ascii "Proj.Comment: ?? x?y?" && wait_line ascii "Work  Folder: A:\\"
tm send-keys -t ascii -l Q
wait_line ascii "Project Name: QKANA"
tm send-keys -t ascii C-q
ended ascii 3
LC_ALL=C grep -qa $'[\x80-\xff]' "$work/ascii.out" && fail "8-bit bytes sent outside UTF-8"
# The same file in UTF-8 shows the katakana.
start unicode 80 25 KANA.PRO
wait_line unicode "Proj.Comment: ｱｲ x·y·"
tm send-keys -t unicode C-q
ended unicode 3

end_test "talvo on terminals: all passed"
