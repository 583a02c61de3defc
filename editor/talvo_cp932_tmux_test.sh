#!/bin/bash
# TALVO in a real terminal (tmux, UTF-8 locale) on a project whose texts are code page
# 932: the comment shows in its columns, kanji typed go in, move and go out whole, a field
# takes no half character, a character the code page lacks beeps, and the saved file holds
# the code page's bytes. The fixtures are UTF-8 text, turned into code page 932 by iconv.
set -u
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
testdata="$(cd "$(dirname "$0")" && pwd)/testdata"
# shellcheck source=../tests/test_lib.sh
. "$(dirname "$0")/../tests/test_lib.sh"
. "$(dirname "$0")/screen/tmux_session.sh"

# T: holds the editor itself, so that the project's editor item is T:\talvo.PIF.
mkdir -p "$work/a" "$work/c" "$work/t"
touch "$work/c/COMMAND.COM"
cp "$bin/talvo" "$work/t/talvo"
iconv -f UTF-8 -t CP932 "$testdata/JAPANESE.PRO.utf8" >"$work/a/JP.PRO" || exit 1
iconv -f UTF-8 -t CP932 "$testdata/JAPANESE_SAVED.PRO.utf8" >"$work/expected.pro" || exit 1

tm new-session -d -x 80 -y 25 -s main -c "$work/a" \
  "env DOS_DRIVES='A=$work/a;C=$work/c;T=$work/t' '$work/t/talvo' JP.PRO; echo EXITED \$?; sleep 60"
# A bell in the pane leaves a file behind.
tm set-option -g bell-action any
tm set-hook -g alert-bell "run-shell 'touch $work/bell'"

type_text() { tm send-keys -t main -l "$1"; }
press() { tm send-keys -t main "$@"; }
# check STEP ROW-TEXT INDICATOR CURSOR: waits until the pane shows ROW-TEXT as a line, the
# position indicator and the field's cursor as the only reversed cell (row:column).
check() {
  local step=$1 text=$2 indicator=$3 cursor=$4
  wait_until 'pane main | grep -qxF -- "$text" && pane main | head -1 | grep -qF -- "$indicator" &&
    [ "$(reversed_cells main)" == " $cursor" ]' 20 && return 0
  fail "$step: expected \"$text\", $indicator, cursor at $cursor"
  pane main; echo "reversed$(reversed_cells main)"
  return 1
}

wait_line main "Proj.Comment: サンプル・プログラム" || exit 1
check "start" "Project Name: A" "[000]" "4:14"
# Ten double-byte characters over twenty columns: End puts the cursor behind them.
press Down Down End
check "end of the comment" "Proj.Comment: サンプル・プログラム" "[020]" "6:34"
press Home; type_text "表示"
check "typed" "Proj.Comment: 表示サンプル・プログラム" "[004]" "6:18"
press Left
check "left" "Proj.Comment: 表示サンプル・プログラム" "[002]" "6:16"
press Delete
check "delete" "Proj.Comment: 表サンプル・プログラム" "[002]" "6:16"
press BSpace
check "backspace" "Proj.Comment: サンプル・プログラム" "[000]" "6:14"
type_text "表示"
check "typed again" "Proj.Comment: 表示サンプル・プログラム" "[004]" "6:18"
[ -e "$work/bell" ] && fail "a bell before any refused character"
type_text "é"
wait_until '[ -e "$work/bell" ]' 20 || fail "no bell for a character that code page 932 lacks"
check "refused" "Proj.Comment: 表示サンプル・プログラム" "[004]" "6:18"

# The project name takes 8 bytes: behind "A", three kanji; the fourth would be half in.
press Up Up End; type_text "表示表示"
check "full field" "Project Name: A表示表" "[007]" "4:21"
type_text "BC"
check "the last byte" "Project Name: A表示表B" "[008]" "4:22"

# The target whose second byte is 0x5C shows as itself.
press C-t
wait_for main "ソース.C" || exit 1
press Escape
wait_for main "[Define General]"

press C-s
wait_until 'cmp -s "$work/a/JP.PRO" "$work/expected.pro"' 20 || {
  fail "JP.PRO is not the expected code page 932 file"
  diff <(iconv -f CP932 -t UTF-8 "$work/a/JP.PRO" | cat -A) <(cat -A "$testdata/JAPANESE_SAVED.PRO.utf8")
}
press C-q
wait_for main "EXITED 3"

# A file named in Japanese on the command line (in the locale's encoding) is the project's
# file, shown in the code page on row 20.
cp "$work/expected.pro" "$work/a/表示.PRO"
tm new-session -d -x 80 -y 25 -s named -c "$work/a" \
  "env DOS_DRIVES='A=$work/a;C=$work/c;T=$work/t' '$work/t/talvo' 表示.PRO; echo EXITED \$?; sleep 60"
wait_line named "Proj.Comment: 表示サンプル・プログラム" && wait_line named "Project Define File:  表示.PRO"
tm send-keys -t named C-q
wait_for named "EXITED 3"

end_test "talvo in tmux with code page 932: all steps passed"
