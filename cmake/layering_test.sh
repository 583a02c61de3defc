#!/usr/bin/env bash
# The layering check on small trees of its own: a tree that keeps its arrows passes, and
# each fault of the table below fails with a line naming it.
#   layering_test.sh CHECK_SCRIPT
set -uo pipefail
check="$(realpath "${1:?usage: layering_test.sh CheckLayering.cmake}")"
# shellcheck source=../tests/test_lib.sh
. "$(dirname "$0")/../tests/test_lib.sh"
tree="$work/tree"
mkdir "$tree"

# A tree of three folders: app -> lib -> base, the README showing the arrows.
make_tree() {
  rm -rf "${tree:?}"/*
  mkdir -p "$tree/cmake" "$tree/app" "$tree/lib" "$tree/base"
  printf '%s\n' 'app/   -> lib/' 'lib/   -> base/' 'base/  -> nothing of ours' \
    'never: base/ -> app/' >"$tree/cmake/folder_arrows.txt"
  printf '%s\n' '# tree' '' '    app/   -> lib/' '    lib/   -> base/' \
    '    base/  -> nothing of ours' >"$tree/README.md"
  echo '#include "lib/lib.h"' >"$tree/app/main.cpp"
  echo '#include "base/base.h"' >"$tree/lib/lib.cpp"
  : >"$tree/lib/lib.h"
  : >"$tree/base/base.h"
  : >"$tree/base/base.cpp"
  printf '%s\n' 'app|app|main.cpp|lib|' 'lib|lib|lib.cpp|base|base' 'base|base|base.cpp||' \
    >"$tree/targets.txt"
}

run_check() {
  cmake -DSOURCE_DIR="$tree" -DMANIFEST="$tree/targets.txt" -P "$check" 2>&1
}

make_tree
if ! out="$(run_check)"; then
  fail "a tree that keeps its arrows is refused: $out"
fi

# Each case: a change to the tree, " => ", the words its fault line must hold.
cases=(
  'echo "#include \"app/x.h\"" >>"$tree/base/base.cpp" => base -> app is not an allowed arrow'
  'echo "#include \"../lib/lib.h\"" >>"$tree/app/main.cpp" => climbs with ..'
  'echo "#include \"base/base.h\"" >>"$tree/app/main.cpp" => app -> base is not an allowed arrow'
  'sed -i "s#^base|base|base.cpp||\$#base|base|base.cpp|app|#" "$tree/targets.txt" => target base links app'
  'sed -i "/lib\/   -> base/d" "$tree/README.md" => lacks the line [lib/   -> base/]'
  'echo "base/  -> app/" >>"$tree/cmake/folder_arrows.txt" => both allowed and forbidden'
  'sed -i "s#^app|app|main.cpp|lib|\$#app|app|main.cpp||#" "$tree/targets.txt" => links no target of lib'
)
for c in "${cases[@]}"; do
  change="${c%% => *}"
  want="${c#* => }"
  make_tree
  eval "$change"
  if out="$(run_check)"; then
    fail "[$change] passes the check"
  elif [[ "$out" != *"$want"* ]]; then
    fail "[$change] says [$out], not [$want]"
  fi
done

end_test "layering check: every case as expected"
