#!/usr/bin/env bash
# The file type as the desktop sees it (update-mime-database, then gio, and mimetype of
# File::MimeInfo, which xdg-open asks outside GNOME and which reads the content only for
# strong rules): project define files are application/x-vorlan-project by their first
# line whatever their name's case, and by an upper-case name (NAME.PRO); a lower-case
# qmake .pro is not, on a system where no other package names *.pro and on one where
# another package's MIME data does.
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

type_of() {  # TOOL DATA_FOLDER FILE
  if [ "$1" = gio ]; then
    XDG_DATA_HOME="$work/home" XDG_DATA_DIRS="$work/$2" \
      gio info -a standard::content-type "$work/files/$3" | sed -n 's/^ *standard::content-type: //p'
  else
    XDG_DATA_HOME="$work/home" XDG_DATA_DIRS="$work/$2" mimetype --brief "$work/files/$3"
  fi
}
expect_type() {  # FILE WANT_ALONE WANT_BESIDE TOOL...
  local name=$1 alone=$2 beside=$3 tool got
  shift 3
  for tool in "$@"; do
    got="$(type_of "$tool" alone "$name")"
    [ "$got" = "$alone" ] || fail "$name ($tool, alone): typed '$got', not $alone"
    got="$(type_of "$tool" beside "$name")"
    [ "$got" = "$beside" ] || fail "$name ($tool, beside qmake's type): typed '$got', not $beside"
  done
}
for name in "${checked[@]}"; do expect_type "$name" "$ours" "$ours" gio mimetype; done
expect_type hello.pro text/plain "$qmake" gio mimetype
# A qmake project under an upper-case name: gio reads the content, mimetype goes by the
# name, which is a PC-9801 project's.
expect_type HELLO.PRO text/plain "$qmake" gio
expect_type HELLO.PRO "$ours" "$ours" mimetype
end_test "file_type: project define files are ours, qmake's lower-case ones are not"
