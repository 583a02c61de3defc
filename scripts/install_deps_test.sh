#!/bin/bash
# scripts/install-deps as a user meets it: with every package present it prints nothing;
# it reads every list given, skipping comments and empty lines; without apt-get it says
# in one line which packages to install and goes on.
set -u
script="$(cd "$(dirname "$0")" && pwd)/install-deps"
# shellcheck source=../tests/test_lib.sh
. "$(dirname "$0")/../tests/test_lib.sh"

printf '# a comment\n\nbash\n' >"$work/present.txt"
printf 'coreutils\n# no-such-package-0\nno-such-package-1\n' >"$work/missing.txt"
printf 'no-such-package-2\n' >"$work/more.txt"

out="$("$script" "$work/present.txt" 2>&1)" || fail "a present list failed: $out"
[ -z "$out" ] || fail "a present list printed: $out"

# No apt-get on PATH: only what the script needs besides it.
mkdir "$work/bin"
for tool in dpkg-query id dirname; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
out="$(PATH="$work/bin" /bin/bash "$script" "$work/missing.txt" "$work/more.txt" 2>&1)" ||
  fail "without apt-get the script failed"
expected="Without apt-get (or sudo), install these packages (Debian's names) yourself: no-such-package-1 no-such-package-2"
[ "$out" == "$expected" ] || fail "without apt-get it said: $out"

end_test "install-deps: all steps passed"
