#!/usr/bin/env bash
# The bash completions of the four programs, as bash-completion runs them: each line of
# the table is typed up to its last word, and what is offered must be what it names.
#   completion_test.sh COMPLETION_FOLDER BIN_FOLDER
set -uo pipefail
# shellcheck source=../tests/test_lib.sh
. "$(dirname "$0")/../tests/test_lib.sh"
folder="$(realpath "${1:?usage: completion_test.sh COMPLETION_FOLDER BIN_FOLDER}")"
PATH="$(realpath "${2:?no BIN_FOLDER}"):$PATH"
. /usr/share/bash-completion/bash_completion || { echo "FAIL: no bash-completion"; exit 1; }
mkdir "$work/files" && cd "$work/files" || exit 1
mkdir SUB
printf '[Project Define File for A]\r\n' >A.PRO
: >b.pro
: >-x.PRO
: >notes.txt
: >RUN.BAT
: >BACK.LZH
: >old.lzh
printf 'member\n' >MAIN.C
printf 'spaced\n' >'TWO WORDS.TXT'
lharc a ARC MAIN.C 'TWO WORDS.TXT' >/dev/null || { echo "FAIL: lharc could not make ARC.LZH"; exit 1; }
rm MAIN.C 'TWO WORDS.TXT'

# Offered LINE: the words offered (sorted, one line) when LINE is typed; a line ending in
# a blank completes an empty word.
offered() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$1"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  local program="${COMP_WORDS[0]}"
  . "$folder/$program"
  local function
  function=$(complete -p "$program" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  "$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

while IFS='|' read -r line expected; do
  [ -z "$line" ] && continue
  got="$(offered "$line")"
  [ "$got" == "$expected" ] || fail "'$line' offered '$got', not '$expected'"
done <<'TABLE'
vorlan |A.PRO SUB b.pro
vorlan --|-- --help --version
vorlan -- |-x.PRO A.PRO SUB b.pro
vorlan --help |
talvo A|A.PRO
talvo -- -|-x.PRO
lharc |a l t x
lharc a |ARC.LZH BACK.LZH SUB old.lzh
lharc x ARC.LZH |MAIN.C TWO\ WORDS.TXT
lharc x ARC T|TWO\ WORDS.TXT
lharc -- x ARC |MAIN.C TWO\ WORDS.TXT
lharc a ARC n|notes.txt
lharc t ARC --|-- --help --version
doscmd |/C /K /W
doscmd /c RU|RUN.BAT
doscmd /C -- RU|RUN.BAT
doscmd /C RUN.BAT n|notes.txt
doscmd --h|--help
TABLE
end_test "completion: every line offers what it should"
