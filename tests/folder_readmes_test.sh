#!/usr/bin/env bash
# Every folder README that lists its files lists all of them: each C++ file and shell
# script of the folder is named there by its whole name, or by the whole name of the
# file it belongs to (foo_test.cpp and foo.h by foo.cpp, foo.cpp by foo.h), so the next
# developer finds every file in its folder's table. A name inside a longer name
# (io.cpp inside radio.cpp, or a stem alone) does not count.
#   folder_readmes_test.sh SOURCE_DIR
set -uo pipefail
cd "${1:?usage: folder_readmes_test.sh SOURCE_DIR}" || exit 1
missing=0
# Whether README names one of the files given as a whole name: no letter, digit, "_",
# "." or "/" before it, no letter, digit or "_" after it.
named() { # README NAME...
  local readme=$1 name
  shift
  for name in "$@"; do
    grep -qP "(?<![\\w./])\\Q$name\\E(?!\\w)" "$readme" && return 0
  done
  return 1
}
while read -r readme; do
  folder="$(dirname "$readme")"
  [ "$folder" = . ] && continue
  grep -q '^| file ' "$readme" || continue  # a README without a file table
  while read -r file; do
    name="$(basename "$file")"
    stem="${name%.*}"
    stem="${stem%_test}"
    if ! named "$readme" "$name" "$stem.cpp" "$stem.h" "$stem.sh"; then
      echo "$readme does not name $name"
      missing=$((missing + 1))
    fi
  done < <(git ls-files -- "$folder" | grep -E "^$folder/[^/]+\.(cpp|h|sh)$")
done < <(git ls-files -- '*README.md')
[ "$missing" -eq 0 ] && echo "every folder README names every file of its folder"
exit "$((missing > 0))"
