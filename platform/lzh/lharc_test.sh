#!/bin/sh
# lharc as a user meets it: round trips of a table of contents, archives read and written
# by Debian's lha (jlha) and lhasa in both directions, broken archives, the command line.
#   lharc_test.sh PATH-TO-LHARC
set -u
lharc=$1
# shellcheck source=../../tests/test_lib.sh
. "$(dirname "$0")/../../tests/test_lib.sh"
mkdir "$work/toc" "$work/proj" "$work/out"
cd "$work/toc" || exit 1

# The table of contents.
: > EMPTY.TXT
printf 'x' > ONE.BIN
printf 'first line\r\nsecond line\r\nfirst line\r\n' > CRLF.TXT
head -c 1048576 /dev/urandom > RANDOM.BIN
: > BIG.C
# 1 MiB of the project's own sources: many blocks of codes, as real source text makes.
source=${VORLAN_SOURCE:-$(dirname "$0")/../..}
order=sort
while [ "$(wc -c < BIG.C)" -lt 1048576 ]; do
  find "$source/platform" "$source/launcher" "$source/editor" "$source/project" \
    \( -name '*.cpp' -o -name '*.h' \) | $order | xargs cat >> BIG.C
  order="sort -r"
done
head -c 1048576 BIG.C > BIG.TMP && mv BIG.TMP BIG.C
head -c 200000 /dev/zero | tr '\0' 'z' > SAME.BIN
printf 'mixed case\n' > MixedCase.c
printf 'lower case\n' > lower.h
mkdir -p SUB
printf 'in a folder\r\n' > SUB/DEEP.TXT
names="EMPTY.TXT ONE.BIN CRLF.TXT RANDOM.BIN BIG.C SAME.BIN MixedCase.c lower.h SUB/DEEP.TXT"
i=0
many=""
while [ $i -lt 191 ]; do
  printf 'member %d\r\n' $i > "M$i.TXT"
  many="$many M$i.TXT"
  i=$((i + 1))
done

# Two calls, as a backup script makes them; then the 200 members are all there.
# shellcheck disable=SC2086
"$lharc" a ../proj/ALL $names || fail "first add"
# shellcheck disable=SC2086
"$lharc" A ../proj/ALL.LZH $many || fail "second add"
cd "$work/proj" || exit 1
cp "$work/toc/BIG.C" "$work/toc/ONE.BIN" "$work/toc/CRLF.TXT" . && mkdir SUB && cp "$work/toc/SUB/DEEP.TXT" SUB
[ -f ALL.LZH ] || fail "no ALL.LZH"
ls -a | grep -q '^\.ALL' && fail "a temporary file was left behind"
count=$("$lharc" l ALL | grep -c -e '-lh[05]-')
[ "$count" = 200 ] || fail "lharc l lists $count members, not 200"
"$lharc" l ALL | grep -e 'RANDOM.BIN' | grep -q -e '-lh0-' || fail "random bytes not stored"
big=$("$lharc" l ALL | awk '/ BIG.C$/ {print $2}')
[ "${big:-1048576}" -lt 524288 ] || fail "1 MiB of source text packed to ${big:-nothing}"
"$lharc" t ALL >/dev/null || fail "lharc t on its own archive"

# Every file of the table of contents in folder, byte for byte, names in the same case;
# with "any-case", names compared without regard to case.
same_tree() {  # same_tree WHAT FOLDER [any-case]
  if [ $# = 2 ]; then
    diff -r "$work/toc" "$2" >/dev/null || fail "$1: the files differ: $(diff -rq "$work/toc" "$2" | head -3)"
    return
  fi
  (cd "$work/toc" && find . -type f -exec md5sum {} + | tr 'A-Z' 'a-z' | sort) > "$work/want"
  (cd "$2" && find . -type f -exec md5sum {} + | tr 'A-Z' 'a-z' | sort) > "$work/got"
  cmp -s "$work/want" "$work/got" || fail "$1: the files differ: $(diff "$work/want" "$work/got" | head -3)"
}

# lharc's archive, read by lharc, jlha and lhasa (which gives MS-DOS names in lower case).
rm -rf "$work/out" && mkdir "$work/out"
(cd "$work/out" && "$lharc" x ../proj/all.lzh) || fail "lharc x"
same_tree "lharc x" "$work/out"
rm -rf "$work/out" && mkdir "$work/out"
(cd "$work/out" && lha xqf ../proj/ALL.LZH </dev/null) || fail "lha x"
same_tree "lha x" "$work/out"
rm -rf "$work/out" && mkdir "$work/out"
lhasa "-xfw=$work/out" ALL.LZH >/dev/null || fail "lhasa x"
same_tree "lhasa x" "$work/out" any-case
[ "$(lha l ALL.LZH | grep -c '^\[MS-DOS\]')" = 200 ] || fail "lha l does not list 200 members"

# jlha's archive, read by lharc.
# shellcheck disable=SC2086
(cd "$work/toc" && lha aq ../proj/JL.LZH $names $many >/dev/null 2>&1 </dev/null) || fail "lha a"
rm -rf "$work/out" && mkdir "$work/out"
(cd "$work/out" && "$lharc" x ../proj/JL.LZH) || fail "lharc x of lha's archive"
same_tree "lharc x of lha's archive" "$work/out"

# Broken archives: t and x fail with one line, and x extracts nothing.
size=$(wc -c < ALL.LZH)
broken="$work/broken.lzh"
check_broken() {  # check_broken WHAT
  "$lharc" t "$broken" >/dev/null 2>&1 && fail "$1: t succeeded"
  rm -rf "$work/out" && mkdir "$work/out"
  (cd "$work/out" && "$lharc" x "$broken" 2>"$work/err")
  [ $? = 1 ] || fail "$1: x did not exit 1"
  [ "$(wc -l < "$work/err")" = 1 ] || fail "$1: not one line on stderr: $(cat "$work/err")"
  [ -z "$(ls -A "$work/out")" ] || fail "$1: x extracted something"
}
for cut in 10 1000 $((size / 2)) $((size - 2)) $((size - 1)); do
  head -c $cut ALL.LZH > "$broken"
  check_broken "cut at $cut of $size"
done
cp ALL.LZH "$broken"
# The byte's bits are all turned over, so it differs whatever it held.
byte=$(od -An -tu1 -j $((size / 3)) -N1 "$broken" | tr -d ' ')
printf "\\$(printf '%03o' $((255 - byte)))" | dd of="$broken" bs=1 seek=$((size / 3)) conv=notrunc 2>/dev/null
cmp -s ALL.LZH "$broken" && fail "the flipped byte is the same as before"
check_broken "a flipped byte"
printf 'no archive\r\n' > "$broken"
check_broken "junk"
: > "$broken"
check_broken "an empty file"
cp "$broken" BROKEN.LZH
"$lharc" a BROKEN ONE.BIN 2>/dev/null && fail "adding to a broken archive succeeded"
[ -s BROKEN.LZH ] && fail "the broken archive was replaced"

# The command line: names as on a DOS disk, DOS paths, replacing, choosing members.
cd "$work/out" && rm -rf ./* || exit 1
"$lharc" x ../proj/all CRLF.TXT || fail "x of one member, the archive named in lower case"
[ "$(ls)" = CRLF.TXT ] || fail "x of one member extracted: $(ls)"
cd "$work/proj" || exit 1
"$lharc" a LOWER crlf.txt "$work/proj/ONE.BIN" 'SUB\DEEP.TXT' || fail "add by other case, host and DOS path"
listing=$("$lharc" l LOWER.LZH)
for name in CRLF.TXT ONE.BIN SUB/DEEP.TXT; do
  echo "$listing" | grep -q " $name\$" || fail "LOWER.LZH has no $name: $listing"
done
printf 'changed\r\n' > CRLF.TXT
"$lharc" a LOWER CRLF.TXT || fail "replacing a member"
[ "$("$lharc" l LOWER | grep -c ' CRLF.TXT$')" = 1 ] || fail "CRLF.TXT not replaced in place"
(cd "$work/out" && DOS_DRIVES="Q=$work" "$lharc" x 'Q:\PROJ\LOWER.LZH' CRLF.TXT) || fail "x by DOS path"
cmp -s CRLF.TXT "$work/out/CRLF.TXT" || fail "the replaced member did not come back"
# Case twins: two files whose names differ only in case are two members; a name is found
# exactly first, and replaces the member of exactly its name, else one in another case.
mkdir "$work/twins" && cd "$work/twins" || exit 1
printf 'upper\n' > xt_CONNMARK.h && printf 'lower\n' > xt_connmark.h && printf 'make\n' > makefile
"$lharc" a N xt_CONNMARK.h xt_connmark.h || fail "adding case twins"
"$lharc" l N | grep -q ' xt_CONNMARK.h$' && "$lharc" l N | grep -q ' xt_connmark.h$' ||
  fail "case twins are not two members: $("$lharc" l N)"
(mkdir ../twins.out && cd ../twins.out && lhasa -xq ../twins/N.LZH >/dev/null) || fail "lhasa x of twins"
cmp -s xt_CONNMARK.h ../twins.out/xt_CONNMARK.h && cmp -s xt_connmark.h ../twins.out/xt_connmark.h ||
  fail "lhasa did not restore both twins"
printf 'upper, changed\n' > xt_CONNMARK.h
"$lharc" a N xt_CONNMARK.h || fail "replacing one twin"
[ "$("$lharc" l N | grep -c -e '-lh[05]-')" = 2 ] || fail "replacing one twin: $("$lharc" l N)"
(rm -f ../twins.out/* && cd ../twins.out && lhasa -xq ../twins/N.LZH >/dev/null)
cmp -s xt_CONNMARK.h ../twins.out/xt_CONNMARK.h && cmp -s xt_connmark.h ../twins.out/xt_connmark.h ||
  fail "replacing xt_CONNMARK.h changed the wrong twin"
"$lharc" a M MAKEFILE || fail "MAKEFILE finding makefile"
"$lharc" l M | grep -q ' makefile$' || fail "MAKEFILE did not add makefile: $("$lharc" l M)"
mv makefile Makefile && "$lharc" a M Makefile || fail "adding Makefile"
[ "$("$lharc" l M | grep -c ' [Mm]akefile$')" = 1 ] ||
  fail "Makefile did not replace makefile, the only member in another case: $("$lharc" l M)"
cd "$work/proj" || exit 1
"$lharc" a PART ONE.BIN NOSUCH.C 2>/dev/null && fail "a missing file went unreported"
"$lharc" l PART | grep -q ' ONE.BIN$' || fail "the file that was there was not added"
"$lharc" a PART PART.LZH 2>/dev/null && fail "the archive was added to itself"
[ "$("$lharc" l PART | grep -c -e '-lh[05]-')" = 1 ] || fail "PART.LZH changed when added to itself"
"$lharc" a EMPTY NOSUCH.C 2>/dev/null && fail "adding only missing files succeeded"
[ -e EMPTY.LZH ] && fail "EMPTY.LZH made from nothing"
"$lharc" x NOSUCH 2>/dev/null && fail "extracting a missing archive succeeded"
"$lharc" x ALL NOSUCH.C 2>/dev/null && fail "extracting a missing member succeeded"
# A message names the file that was looked for: NAME.LZH for a name without extension.
for command in "x NOSUCH" "t NOSUCH" "l BROKEN" "x ALL NOSUCH.C"; do
  # shellcheck disable=SC2086
  said=$("$lharc" $command 2>&1 >/dev/null)
  archive=${command#? }
  archive=${archive%% *}.LZH
  case $said in
    "lharc: $archive: "*) ;;
    *) fail "lharc $command said \"$said\", not naming $archive" ;;
  esac
done
"$lharc" q ALL 2>/dev/null
[ $? = 2 ] || fail "an unknown command letter did not exit 2"
"$lharc" a -q ALL ONE.BIN 2>"$work/err"
[ $? = 2 ] && [ "$(wc -l < "$work/err")" = 1 ] || fail "an unknown option: not one line and 2"
# The file size limit: the write fails with its reason and the old archive stays whole.
cp LOWER.LZH LIMIT.LZH
prlimit --fsize=200 "$lharc" a LIMIT BIG.C 2>"$work/err"
[ $? = 1 ] && [ "$(wc -l < "$work/err")" = 1 ] || fail "past the size limit: not one line and 1: $(cat "$work/err")"
cmp -s LOWER.LZH LIMIT.LZH || fail "past the size limit: the archive changed"
ls -a | grep -q '^\.LIMIT' && fail "past the size limit: a temporary file was left behind"
(cd "$work/out" && rm -f ./* && prlimit --fsize=200 "$lharc" x ../proj/ALL BIG.C 2>"$work/err")
[ $? = 1 ] || fail "extracting past the size limit did not exit 1: $(cat "$work/err")"
# After -- a word that begins with - is a name: added and extracted again.
printf 'dash\n' > ./-x.txt
"$lharc" a DASH -- -x.txt >/dev/null 2>"$work/err" || fail "lharc a DASH -- -x.txt: $(cat "$work/err")"
(cd "$work/out" && rm -f ./* ./-x.txt && "$lharc" x ../proj/DASH -- -x.txt >/dev/null 2>&1)
cmp -s ./-x.txt "$work/out/-x.txt" || fail "-x.txt did not come back from DASH.LZH"
"$lharc" -- x DASH --help >/dev/null 2>"$work/err"
[ $? = 1 ] && grep -q -- '--help' "$work/err" || fail "after --, --help was not a member name"
# What a stores x restores: a FIFO, a device or a name x could not bring back is refused
# at once with its reason, the others are added, and no temporary stays.
mkfifo PIPE
printf 'Y' > "$(printf 'Y\377.TXT')"
timeout 20 "$lharc" a ODD PIPE /dev/zero /dev/null "$(printf 'Y\377.TXT')" ONE.BIN 2>"$work/err"
status=$?
[ $status = 1 ] || fail "lharc a on a FIFO, devices and a 0xFF name ended with $status"
# (A name of a 0xFF byte is no text of the locale's encoding: code page 932 cannot hold it.)
for said in "PIPE: is a FIFO" "/dev/zero: is a device" "/dev/null: is a device" \
  "has no form in code page 932"; do
  grep -q -- "$said" "$work/err" || fail "lharc a did not say \"$said\": $(cat "$work/err")"
done
[ "$("$lharc" l ODD | grep -c -e '-lh[05]-')" = 1 ] || fail "ODD.LZH does not hold ONE.BIN alone"
timeout 20 "$lharc" a NONE /dev/zero 2>/dev/null
[ $? = 1 ] && [ ! -e NONE.LZH ] || fail "lharc a /dev/zero: not 1, or an archive was written"
ls -a | grep -q '^\.\(ODD\|NONE\)' && fail "lharc a left a temporary behind"
# A temporary left by a killed lharc (its process gone) goes at the next run; one of a
# live process stays.
(cd "$work/out" && rm -rf ./* && sh -c 'exit 0' &
  dead=$!
  wait $dead
  : > .vorlan-temporaries && ln .vorlan-temporaries ".vorlan-temporaries.$dead-0" &&
    ln .vorlan-temporaries ".vorlan-temporaries.$$-0"
  printf 'half' > ".ONE.BIN.$dead-0.tmp"
  printf 'live' > ".ONE.BIN.$$-0.tmp"
  "$lharc" x ../proj/ALL ONE.BIN 2>"$work/err" || fail "x beside stale temporaries: $(cat "$work/err")"
  [ ! -e ".ONE.BIN.$dead-0.tmp" ] || fail "the stale temporary of x stayed"
  [ -e ".ONE.BIN.$$-0.tmp" ] || fail "the temporary of a live process was removed"
  [ ! -e ".vorlan-temporaries.$dead-0" ] && [ -e ".vorlan-temporaries.$$-0" ] ||
    fail "the folder's mark: $(ls -a)"
  rm -f ".ONE.BIN.$$-0.tmp" .vorlan-temporaries*)
sh -c 'exit 0' &
dead=$!
wait $dead
cp ALL.LZH ".ALL.LZH.$dead-0.tmp"
: > .vorlan-temporaries && ln .vorlan-temporaries ".vorlan-temporaries.$dead-0"
"$lharc" a ALL ONE.BIN 2>"$work/err" || fail "a beside a stale temporary: $(cat "$work/err")"
[ ! -e ".ALL.LZH.$dead-0.tmp" ] || fail "the stale temporary of a stayed"
[ ! -e .vorlan-temporaries ] && [ ! -e ".vorlan-temporaries.$dead-0" ] ||
  fail "the mark of a killed lharc stayed"
# Interrupted (SIGTERM, SIGINT, SIGHUP) while it decodes, x leaves neither member nor
# temporary.
i=0
while [ $i -lt 48 ]; do cat BIG.C; i=$((i + 1)); done > HUGE.TXT
"$lharc" a HUGE HUGE.TXT >/dev/null || fail "lharc a HUGE"
# Interrupted while it writes its unnamed archive, a leaves no archive and no temporary.
for signal in TERM INT HUP; do
  env --default-signal=INT "$lharc" a CUT HUGE.TXT >/dev/null 2>&1 &
  pid=$!
  wait_until "ls -l /proc/$pid/fd 2>/dev/null | grep -q '(deleted)'" 20
  kill -$signal $pid
  wait $pid
  [ ! -e CUT.LZH ] && ! ls -a | grep -q '^\.CUT' || fail "a killed by SIG$signal left $(ls -a | grep CUT)"
done
for signal in TERM INT HUP; do
  (cd "$work/out" && rm -rf ./* ./.[!.]* 2>/dev/null
    # A program started in the background of a script ignores SIGINT unless told not to.
    env --default-signal=INT "$lharc" x ../proj/HUGE >/dev/null 2>&1 &
    pid=$!
    wait_until "ls -a | grep -q '^\.HUGE'" 20
    kill -$signal $pid
    wait $pid
    [ -z "$(ls -A)" ] || fail "x killed by SIG$signal left $(ls -A)")
done
rm -f HUGE.TXT HUGE.LZH

# A member named with control bytes (jlha stores the name as it is): refused as unsafe,
# and in a real terminal l, t and x set no title and print no raw control byte.
evil="$(printf 'T\033]2;owned\007.txt')"
(mkdir "$work/evil" && cd "$work/evil" && printf 'x' >"$evil" && jlha a EVIL.LZH "$evil" >/dev/null 2>&1 &&
  rm -f "$evil") || fail "jlha could not make EVIL.LZH"
session="lharc-test-$$"
tmux -L "$session" new-session -d -x 120 -y 20 -s evil "cd '$work/evil' && sh" &&
  at_exit "tmux -L '$session' kill-server 2>/dev/null"
tmux -L "$session" send-keys "'$lharc' l EVIL; '$lharc' t EVIL; '$lharc' x EVIL; echo \"done \$?\"" Enter
wait_until "tmux -L '$session' capture-pane -p | grep -q '^done 1'" 10 ||
  fail "lharc l, t, x of EVIL.LZH did not end with 1: $(tmux -L "$session" capture-pane -p)"
[ "$(tmux -L "$session" display -p '#{pane_title}')" != owned ] || fail "a member's name set the terminal's title"
tmux -L "$session" capture-pane -p | grep -q 'T?]2;owned?.txt: unsafe name' ||
  fail "x did not refuse the name with ? for its control bytes: $(tmux -L "$session" capture-pane -p)"
[ ! -e "$work/evil/$evil" ] || fail "x extracted the unsafe name"
"$lharc" l "$work/evil/EVIL" 2>&1 | LC_ALL=C grep -q "$(printf '[\001-\037\177]')" && fail "l printed a raw control byte"

"$lharc" --help | grep -q 'lharc COMMAND ARCHIVE' || fail "--help"
"$lharc" --version | grep -q '^lharc [0-9]' || fail "--version"

end_test "lharc: ok"
