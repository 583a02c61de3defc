#!/usr/bin/env bash
# The manual pages of the four programs, as built: man and groff find nothing to warn
# about, and each page has the sections a reader looks for.
#   man_pages_test.sh MAN_FOLDER
set -euo pipefail
folder="${1:?usage: man_pages_test.sh MAN_FOLDER}"
sections=(NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES "SEE ALSO")
variables=(DOS_DRIVES DOS_FOLDERS TERMINAL VORLAN_KANA XDG_CONFIG_HOME)
# shellcheck source=../tests/test_lib.sh
. "$(dirname "$0")/../tests/test_lib.sh"

for page in vorlan talvo doscmd lharc; do
  file="$folder/$page.1"
  [ -f "$file" ] || { fail "$file is missing"; continue; }
  warnings="$(groff -ww -man -Tutf8 -z "$file" 2>&1)"
  [ -z "$warnings" ] || fail "$page.1: groff warns: $warnings"
  warnings="$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$page.1: man warns: $warnings"
  grep -q '@VERSION@' "$file" && fail "$page.1: the version was not filled in"
  for section in "${sections[@]}"; do
    grep -q "^\.SH $section\$" "$file" || fail "$page.1: no section $section"
  done
  environment="$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH FILES/p' "$file")"
  for variable in "${variables[@]}"; do
    grep -q "^\.B $variable\$" <<<"$environment" || fail "$page.1: ENVIRONMENT lacks $variable"
  done
done
end_test "man pages: all four pass"
