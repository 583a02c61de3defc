#!/bin/bash
# TALVO on real terminals (tmux) where the terminal back end meets them: a window of
# 80 x 24, too small for the screen (the size request, the message, Ctrl-Q and Ctrl-C
# there); Alt with a letter and bytes that are not UTF-8 in a field; the alternate
# screen entered once and the cursor on the field; a locale that is not UTF-8; Home and
# End under each TERM, the fall-back description and the refused terminals. Each run
# starts on its own window; the shell behind TALVO reports the exit status and the
# terminal modes it was given back.
set -u
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
# shellcheck source=../tests/test_lib.sh
. "$(dirname "$0")/../tests/test_lib.sh"
. "$(dirname "$0")/screen/tmux_session.sh"

cp "$bin/talvo" "$work/talvo"
printf -- '-NAB\r\n-TMAIN.C\r\n' >"$work/SAMPLE.PRO"  # a project name holds 8
# Half-width katakana (0xB1 0xB2) and bytes with no picture in the comment.
printf -- '-NKANA\r\n-C\xb1\xb2 x\x80y\xff\r\n-WA:\\\r\n' >"$work/KANA.PRO"

# start SESSION WIDTH HEIGHT FILE [ENV...]: TALVO on FILE once the pane's output is
# being recorded into $work/SESSION.out (pipe-pane), so that nothing it writes is missed;
# $launcher, when set, starts it.
start() {
  local session=$1 width=$2 height=$3 file=$4; shift 4
  tm new-session -d -x "$width" -y "$height" -s "$session" -c "$work" \
    "while [ ! -e $session.go ]; do sleep 0.02; done; ${launcher:-} env TERM=xterm-256color $* DOS_DRIVES= ./talvo $file; \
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

# Home and End under each terminal description a user meets; the keys tmux sends are
# the same whatever the description says, so where it names others (or none, as vt100)
# TALVO knows them itself. No fall-back is told.
for term in xterm xterm-256color screen tmux-256color linux vt100; do
  start "t-$term" 80 25 SAMPLE.PRO TERM=$term
  wait_line "t-$term" "Project Name: AB" || continue
  tm send-keys -t "t-$term" End
  tm send-keys -t "t-$term" -l Z
  tm send-keys -t "t-$term" Home
  tm send-keys -t "t-$term" -l Y
  wait_line "t-$term" "Project Name: YABZ" || fail "Home and End under TERM=$term"
  # vt100 cannot hide the cursor; it stands on the field all the same.
  [ "$(cursor "t-$term" | cut -d' ' -f2-)" == "15 4" ] || fail "TERM=$term: cursor $(cursor "t-$term")"
  tm send-keys -t "t-$term" C-q
  ended "t-$term" 3
  pane "t-$term" | grep -q "driven as" && fail "TERM=$term: a fall-back was told"
done

# A terminal whose own description is missing is driven as xterm-256color, then xterm,
# and TALVO says so once it has ended; with neither it is refused before the screen
# opens. First a description in a private terminfo folder (TERMINFO), used while it is
# there and missed once it is removed from it.
mkdir "$work/private"
infocmp -x xterm-256color | sed '1,/^[a-z]/s/^xterm-256color|[^,]*,/talvo-term|a private terminal,/' |
  tic -x -o "$work/private" - || fail "cannot build the private terminfo folder"
for run in present removed; do
  [ "$run" == removed ] && rm -r "$work/private"/*
  start "own-$run" 160 25 SAMPLE.PRO TERM=talvo-term TERMINFO=$work/private HOME=$work
  wait_line "own-$run" "Project Name: AB" || continue
  tm send-keys -t "own-$run" -l Q
  wait_line "own-$run" "Project Name: QAB"
  tm send-keys -t "own-$run" C-q
  ended "own-$run" 3
done
pane own-present | grep -q "driven as" && fail "a fall-back was told while the description was there"
wait_line own-removed "talvo: the terminal \"talvo-term\" has no description here, so it was driven as xterm-256color (the package ncurses-term has most)"

# The rest needs the system's terminfo folders hidden: a mount namespace (root) puts a
# private folder over each of them.
printf '#!/bin/sh\nfor d in /etc/terminfo /lib/terminfo /usr/share/terminfo; do mount --bind "$1" $d || exit 9; done\nshift; exec "$@"\n' >"$work/hidden"
chmod +x "$work/hidden"
mkdir "$work/plain" "$work/none"
infocmp -x xterm | tic -x -o "$work/plain" - || fail "cannot build the folder with xterm"
refusals=("dumb|TERM=dumb|talvo: the terminal \"dumb\" cannot move the cursor or clear the screen; run talvo in a terminal window such as xterm (in Emacs: M-x term)")
if unshare -m "$work/hidden" "$work/none" true; then
  launcher="unshare -m $work/hidden $work/plain"
  start f-plain 160 25 SAMPLE.PRO TERM=xterm-kitty
  wait_line f-plain "Project Name: AB" && tm send-keys -t f-plain C-q
  ended f-plain 3
  wait_line f-plain "talvo: the terminal \"xterm-kitty\" has no description here, so it was driven as xterm (the package ncurses-term has most)"
  refusals+=("none|TERM=xterm-kitty|talvo: cannot use the terminal \"xterm-kitty\": neither its description nor xterm's is installed (install ncurses-term)")
else
  echo "skipped: xterm as the last fall-back and no description at all (unshare -m refused)"
fi

# Refused before anything is drawn or read: one that cannot move the cursor or clear
# (TERM=dumb, as in Emacs' M-x shell), and none at all.
for entry in "${refusals[@]}"; do
  session=${entry%%|*} rest=${entry#*|}
  environment=${rest%%|*} line=${rest#*|}
  launcher=
  [ "$session" == none ] && launcher="unshare -m $work/hidden $work/none"
  start "r-$session" 200 25 SAMPLE.PRO $environment
  wait_line "r-$session" "$line"
  ended "r-$session" 1
  grep -qaF $'\e' "$work/r-$session.out" && fail "$session: escape bytes sent before the refusal"
  grep -qaF "PreRead" "$work/r-$session.out" && fail "$session: the project was read before the refusal"
done
launcher=

end_test "talvo on terminals: all passed"
