#!/usr/bin/env bash
# What a user installs: `cmake --install` into a DESTDIR under another prefix, and the
# Debian package that debhelper builds (make package), each run from the paths it put
# the programs in; lintian checks the package; the package's TALVO then creates a
# project in a real terminal (tmux), which the desktop types as ours.
#   install_test.sh BUILD_FOLDER
set -uo pipefail
build="$(realpath "${1:?usage: install_test.sh BUILD_FOLDER}")"
here="$(realpath "$(dirname "$0")")"
. "$(dirname "$0")/../tests/test_lib.sh"  # $work, fail, wait_until, end_test
. "$(dirname "$0")/../editor/screen/tmux_session.sh"  # tm, wait_for
. "$(dirname "$0")/../platform/win/xvfb_display.sh"
vorlan_pid=""
at_exit 'stop_process "$vorlan_pid"'
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
programs=(vorlan talvo doscmd lharc)

# Every program answers --version with its name and the build's version; vorlan and
# lharc refuse an option they do not know with one line and status 2.
check_programs() {  # BIN_FOLDER
  local status
  for program in "${programs[@]}"; do
    if [ ! -x "$1/$program" ]; then
      fail "$1/$program is not installed"
    elif [ "$("$1/$program" --version </dev/null)" != "$program $version" ]; then
      fail "$1/$program --version does not print '$program $version'"
    fi
  done
  for program in vorlan lharc; do
    "$1/$program" --bogus </dev/null >/dev/null 2>"$work/refusal"
    status=$?
    [ "$status" = 2 ] && [ "$(wc -l <"$work/refusal")" = 1 ] ||
      fail "$program --bogus gave status $status and: $(cat "$work/refusal")"
  done
  # After -- a word is a file: VORLAN gets as far as the display, TALVO as the terminal.
  env -u DISPLAY "$1/vorlan" -- --bogus </dev/null >/dev/null 2>"$work/refusal"
  status=$?
  [ "$status" = 1 ] && ! grep -q unexpected "$work/refusal" ||
    fail "vorlan -- --bogus gave status $status and: $(cat "$work/refusal")"
  "$1/talvo" -- --help </dev/null >"$work/answer" 2>&1
  status=$?
  [ "$status" = 1 ] && grep -q 'not a terminal' "$work/answer" ||
    fail "talvo -- --help gave status $status and: $(cat "$work/answer")"
  # Each --help names the environment and the [DRIVES] section of VORLAN.INI.
  for program in vorlan talvo; do
    for word in DOS_DRIVES DOS_FOLDERS XDG_CONFIG_HOME '[DRIVES]'; do
      "$1/$program" --help | grep -qF -- "$word" || fail "$program --help does not name $word"
    done
  done
}

check_data() {  # SHARE_FOLDER
  for page in "${programs[@]}"; do
    zcat "$1/man/man1/$page.1.gz" 2>/dev/null | grep -q '^\.SH NAME' ||
      fail "no manual page $page.1.gz in $1"
  done
  for entry in vorlan talvo; do
    desktop-file-validate "$1/applications/$entry.desktop" || fail "the desktop entry $entry is not valid"
  done
  grep -qx 'Terminal=true' "$1/applications/talvo.desktop" || fail "TALVO's entry opens no terminal"
  # The user's guide with its pictures, and the sample project whole, its empty backup
  # folder too.
  for file in README.md docs/screenshots/vorlan.png examples/sample/SAMPLE.PRO \
    examples/sample/WORK/SAMPLE.C examples/sample/BACKUP; do
    [ -e "$1/doc/vorlan/$file" ] || [ -e "$1/doc/vorlan/$file.gz" ] || fail "no doc/vorlan/$file in $1"
  done
  # Docks and task bars match VORLAN's window (its X class vorlan) to the entry by this.
  grep -qx 'StartupWMClass=vorlan' "$1/applications/vorlan.desktop" ||
    fail "the desktop entry does not name the window class vorlan"
  for size in 32x32 128x128; do
    [ -f "$1/icons/hicolor/$size/apps/vorlan.png" ] || fail "no $size icon in $1"
  done
  local metainfo="$1/metainfo/org.example.vorlan.metainfo.xml"
  appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "the AppStream metadata is not valid: $(cat "$work/appstream.log")"
  grep -qF "<release version=\"$version\"" "$metainfo" ||
    fail "the AppStream metadata does not name the release $version"
  # bash-completion finds each program's completion in the data folder.
  for program in "${programs[@]}"; do
    XDG_DATA_DIRS="$1" bash -c '. /usr/share/bash-completion/bash_completion &&
      __load_completion "$1" && complete -p "$1"' - "$program" >/dev/null 2>&1 &&
      [ -f "$1/bash-completion/completions/$program" ] ||
      fail "bash-completion does not find the completion of $program in $1"
  done
  [ -f "$1/mime/packages/vorlan-project.xml" ] || fail "no file type in $1"
}

DESTDIR="$work/root" cmake --install "$build" --prefix /opt/vorlan >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
check_programs "$work/root/opt/vorlan/bin"
check_data "$work/root/opt/vorlan/share"

# Every library the build needs (debian-packages.txt) is a build dependency of the package.
for package in $(grep '^lib.*-dev$' "$here/../debian-packages.txt"); do
  grep -q "^ $package[ ,]" "$here/../debian/control" ||
    fail "debian/control's Build-Depends do not name $package"
done
for package in $(sed -n '/^Build-Depends:/,/^[^ ]/s/^ \(lib[^ ,]*-dev\).*/\1/p' "$here/../debian/control"); do
  grep -qx "$package" "$here/../debian-packages.txt" "$here/../debian-packages-test.txt" ||
    fail "debian/control's Build-Depends name $package, which no package list has"
done

# The .deb, as debhelper builds it: lintian finds no error and no warning, and every
# note it makes is one packaging/README.md gives the reason for; its dependencies come
# from the programs' libraries, and it unpacks to /usr.
# A package built from the very same source tree by an earlier run of this test (the
# second pass of the CI, with a user's settings) is taken from the build folder instead
# of being built again: the sources it is made of, and so its bytes, are the same.
tree_key="$(cd "$here/.." && tar --exclude-vcs --exclude=./build --exclude='./build-*' \
  --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -cf - . | sha256sum | cut -c1-64)"
cache="$build/deb-cache"
if [ "$(cat "$cache/TREE" 2>/dev/null)" == "$tree_key" ] && ls "$cache"/*.deb >/dev/null 2>&1; then
  mkdir -p "$work/package" && cp "$cache"/vorlan* "$work/package/"
else
  DEB_BUILD_OPTIONS="nocheck parallel=8" "$here/build_deb.sh" "$here/.." "$work/package" \
    >"$work/deb.log" 2>&1 || { cat "$work/deb.log"; fail "the package was not built"; }
  rm -rf "$cache" && mkdir -p "$cache" && cp "$work"/package/vorlan* "$cache/" 2>/dev/null &&
    echo "$tree_key" >"$cache/TREE"
fi
deb="$(ls "$work"/package/vorlan_"$version"_*.deb 2>/dev/null | head -n 1)"
if [ -z "$deb" ]; then
  fail "no vorlan_${version}_*.deb was built"
else
  # The .changes beside the .deb names files that are there, the .deb among them.
  changes="${deb%.deb}.changes"
  listed="$(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$changes" 2>/dev/null)"
  grep -qxF "$(basename "$deb")" <<<"$listed" || fail "$changes does not name $(basename "$deb")"
  for file in $listed; do
    [ -e "$(dirname "$deb")/$file" ] || fail "$changes names $file, which is not beside it"
  done
  lintian --pedantic --display-info --display-experimental "$deb" >"$work/lintian.log" 2>&1
  [ $? -lt 2 ] || fail "lintian did not run: $(cat "$work/lintian.log")"
  grep -E '^[EW]: ' "$work/lintian.log" && fail "lintian finds errors or warnings in the package"
  for tag in $(sed -n 's/^[IPX]: [^ ]* \([^ ]*\).*/\1/p' "$work/lintian.log" | sort -u); do
    grep -qF "\`$tag\`" "$here/README.md" ||
      fail "lintian's $tag is neither fixed nor explained in packaging/README.md"
  done
  depends="$(dpkg-deb -f "$deb" Depends)"
  for library in libc6 libfltk1.3 libncursesw6; do
    grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
  done
  dpkg-deb -x "$deb" "$work/deb"
  check_programs "$work/deb/usr/bin"
  check_data "$work/deb/usr/share"
  for file in copyright changelog.gz; do
    [ -f "$work/deb/usr/share/doc/vorlan/$file" ] || fail "the package has no $file"
  done
fi
# The road's first steps from the package's paths: its TALVO creates a project, and
# records itself, as installed, as the project's editor; its VORLAN opens the project.
first_steps() {  # BIN_FOLDER
  mkdir -p "$work/road"
  tm new-session -d -x 80 -y 25 -s road -c "$work/road" \
    "env DOS_DRIVES='C=$work/road' '$1/talvo' ROAD.PRO; echo EXITED \$?; sleep 60"
  wait_for road "[Define General]" >/dev/null || return
  tm send-keys -t road -l ROAD
  tm send-keys -t road C-s
  wait_until '[ -s "$work/road/ROAD.PRO" ]' 20
  tm send-keys -t road C-q
  wait_for road "EXITED 3" >/dev/null
  local editor="Z:$(realpath "$1" | tr / '\\')\\talvo.PIF"
  [ "$(head -1 "$work/road/ROAD.PRO")" == $'[Project Define File for ROAD]\r' ] &&
    grep -qxF "+P$editor"$'\r' "$work/road/ROAD.PRO" ||
    fail "the package's talvo did not write ROAD.PRO with itself as +P$editor: $(cat -A "$work/road/ROAD.PRO")"
  start_xvfb "$work/xvfb.log" || { fail "no Xvfb display could be started"; return; }
  (cd "$work/road" && DOS_DRIVES="C=$work/road" XDG_CONFIG_HOME="$work/config" \
    exec "$1/vorlan" ROAD.PRO >"$work/vorlan.log" 2>&1) &
  vorlan_pid=$!
  local window="" title=""
  window=$(wait_window --pid "$vorlan_pid")
  wait_until 'title=$(xdotool getwindowname "$window" 2>/dev/null)
    [[ "$title" == *"[ROAD]" ]] && [ -f "$work/road/_B_A_C_K.BAT" ]' ||
    fail "the package's vorlan did not open ROAD.PRO: title '$title', $(cat "$work/vorlan.log")"
}
[ -n "${deb:-}" ] && first_steps "$work/deb/usr/bin"
# The desktop types the project the package's TALVO wrote, and the sample, as ours, and a
# qmake .pro not, with or without another package's *.pro.
if [ -s "$work/road/ROAD.PRO" ]; then
  "$here/file_type_test.sh" "$work/deb/usr/share/mime/packages/vorlan-project.xml" \
    "$work/road/ROAD.PRO" "$here/../examples/sample/SAMPLE.PRO" || fail "the file type is wrong"
fi

end_test "install: cmake --install and the .deb pass, lintian too"
