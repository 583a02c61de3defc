#!/usr/bin/env bash
# Every folder README that lists its files lists all of them: each C++ file and shell
# script of the folder is named there by its stem (`foo` for foo.cpp, foo.h and
# foo_test.cpp), so the next developer finds every file in its folder's table.
#   folder_readmes_test.sh SOURCE_DIR
set -uo pipefail
cd "${1:?usage: folder_readmes_test.sh SOURCE_DIR}" || exit 1
missing=0
while read -r readme; do
  folder="$(dirname "$readme")"
  [ "$folder" = . ] && continue
  grep -q '^| file ' "$readme" || continue  # a README without a file table
  while read -r file; do
    name="$(basename "$file")"
    stem="${name%.*}"
    stem="${stem%_test}"
    if ! grep -qF "$stem" "$readme"; then
      echo "$readme does not name $name"
      missing=$((missing + 1))
    fi
  done < <(git ls-files -- "$folder" | grep -E "^$folder/[^/]+\.(cpp|h|sh)$")
done < <(git ls-files -- '*README.md')
[ "$missing" -eq 0 ] && echo "every folder README names every file of its folder"
exit "$((missing > 0))"
