#!/usr/bin/env bash
# The file type as the desktop sees it (update-mime-database, then gio): project define
# files are application/x-vorlan-project by their first line whatever their name's case,
# and a qmake .pro is not, on a system where no other package names *.pro and on one
# where another package's MIME data does.
#   file_type_test.sh MIME_XML PROJECT_FILE...
set -uo pipefail
# shellcheck source=../tests/test_lib.sh
. "$(dirname "$0")/../tests/test_lib.sh"
xml="$(realpath "${1:?usage: file_type_test.sh MIME_XML PROJECT_FILE...}")"
shift
[ $# -gt 0 ] || { echo "FAIL: no project file to check"; exit 1; }
ours=application/x-vorlan-project
qmake=application/vnd.qt.qmakeprofile
mkdir -p "$work/files"

# A data folder with the system's base types, ours, and the packages named after it.
database() {  # NAME MIME_XML...
  local data="$work/$1"
  shift
  mkdir -p "$data/mime/packages"
  cp /usr/share/mime/packages/freedesktop.org.xml "$@" "$data/mime/packages/"
  XDG_DATA_DIRS="$data" update-mime-database "$data/mime" || fail "update-mime-database refuses $*"
}
cat >"$work/qmake.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/vnd.qt.qmakeprofile">
    <comment>Qt Project file</comment>
    <sub-class-of type="text/plain"/>
    <glob pattern="*.pro"/>
  </mime-type>
</mime-info>
XML
database alone "$xml"
database beside "$xml" "$work/qmake.xml"

# The files: each project file as named and with its name in lower case; a qmake project
# in both cases.
checked=()
for file in "$@"; do
  name="$(basename "$file")"
  cp "$file" "$work/files/$name"
  cp "$file" "$work/files/ours_${name,,}"
  checked+=("$name" "ours_${name,,}")
done
printf 'TEMPLATE = app\nSOURCES += main.cpp\n' >"$work/files/hello.pro"
cp "$work/files/hello.pro" "$work/files/HELLO.PRO"

type_of() {  # DATA_FOLDER FILE
  XDG_DATA_HOME="$work/home" XDG_DATA_DIRS="$work/$1" \
    gio info -a standard::content-type "$work/files/$2" | sed -n 's/^ *standard::content-type: //p'
}
for name in "${checked[@]}"; do
  for where in alone beside; do
    got="$(type_of "$where" "$name")"
    [ "$got" = "$ours" ] || fail "$name ($where): typed '$got', not $ours"
  done
done
for name in hello.pro HELLO.PRO; do
  got="$(type_of alone "$name")"
  [ "$got" = text/plain ] || fail "qmake's $name (alone): typed '$got', not text/plain"
  got="$(type_of beside "$name")"
  [ "$got" = "$qmake" ] || fail "qmake's $name (beside qmake's type): typed '$got', not $qmake"
done
end_test "file_type: project define files are ours, qmake's are not"
