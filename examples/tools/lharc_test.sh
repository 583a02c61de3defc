#!/bin/sh
# A real round trip through lharc and Debian's lha: twelve files added in two calls,
# as a backup script does, then extracted elsewhere over older copies.
#   lharc_test.sh PATH-TO-LHARC
set -u
lharc=$1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/proj" "$work/restore"
cd "$work/proj" || exit 1
names="WINMAIN.C WINMAIN.H DIALOGS.C DIALOGS.H RESOURCE.H SAMPLE.RC SAMPLE.DEF SAMPLE.ICO TOOLBAR.BMP MAKEFILE README.TXT HELP.TXT"
for name in $names; do
  printf '%s\r\nline two\r\n\032' "$name" > "$name"
done
head -c 3000 /dev/urandom > TOOLBAR.BMP

"$lharc" A SAMPLE WINMAIN.C WINMAIN.H DIALOGS.C DIALOGS.H RESOURCE.H SAMPLE.RC SAMPLE.DEF SAMPLE.ICO >/dev/null 2>&1 \
  || fail "first add"
"$lharc" a SAMPLE.LZH TOOLBAR.BMP MAKEFILE README.TXT HELP.TXT >/dev/null 2>&1 || fail "second add"
[ -f SAMPLE.LZH ] || fail "no SAMPLE.LZH"
[ -e SAMPLE.bak ] && fail "lha's SAMPLE.bak left behind"
count=$(lha l SAMPLE.LZH | grep -c '^\[generic\]')
[ "$count" = 12 ] || fail "SAMPLE.LZH lists $count files, not 12"

cd "$work/restore" || exit 1
echo older > WINMAIN.C
"$lharc" X "$work/proj/sample.lzh" >/dev/null 2>&1 || fail "extract (archive named in another case)"
for name in $names; do
  cmp -s "$work/proj/$name" "$name" || fail "$name differs after extraction"
done

# A name as a DOS disk matches it, and a host path inside the current folder.
cd "$work/proj" || exit 1
"$lharc" A LOWER winmain.c "$work/proj/HELP.TXT" >/dev/null 2>&1 || fail "add by other case and host path"
lha l LOWER.LZH | grep -q ' WINMAIN.C$' || fail "winmain.c not stored as WINMAIN.C"
lha l LOWER.LZH | grep -q ' HELP.TXT$' || fail "host path not stored relative"

"$lharc" X NOSUCH.LZH >/dev/null 2>&1 && fail "extracting a missing archive succeeded"
"$lharc" A EMPTY NOSUCH.C >/dev/null 2>&1 && fail "adding only missing files succeeded"
[ -e EMPTY.LZH ] && fail "EMPTY.LZH made from nothing"
"$lharc" A PART WINMAIN.C NOSUCH.C >/dev/null 2>&1 && fail "a missing file went unreported"
"$lharc" Q SAMPLE >/dev/null 2>&1 && fail "unknown command letter accepted"

[ $failures -eq 0 ] && echo "lharc round trip: ok"
exit $((failures > 0))
