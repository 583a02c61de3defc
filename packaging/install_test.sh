#!/usr/bin/env bash
# What a user installs: `cmake --install` into a DESTDIR under another prefix, and the
# Debian package built by CPack, each run from the paths it put the programs in; the
# package's TALVO then creates a project in a real terminal (tmux).
#   install_test.sh BUILD_FOLDER
set -uo pipefail
build="$(realpath "${1:?usage: install_test.sh BUILD_FOLDER}")"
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
}

check_data() {  # SHARE_FOLDER
  for page in "${programs[@]}"; do
    zcat "$1/man/man1/$page.1.gz" 2>/dev/null | grep -q '^\.SH NAME' ||
      fail "no manual page $page.1.gz in $1"
  done
  desktop-file-validate "$1/applications/vorlan.desktop" || fail "the desktop entry is not valid"
  for size in 32x32 128x128; do
    [ -f "$1/icons/hicolor/$size/apps/vorlan.png" ] || fail "no $size icon in $1"
  done
  # The file type, as the desktop's MIME database sees it.
  mkdir -p "$work/mime/packages"
  cp "$1/mime/packages/vorlan-project.xml" "$work/mime/packages/"
  update-mime-database "$work/mime" || fail "update-mime-database refuses the file type"
  for glob in '*.pro' '*.PRO'; do
    grep -qF "application/x-vorlan-project:$glob" "$work/mime/globs2" ||
      fail "the file type does not claim $glob"
  done
}

DESTDIR="$work/root" cmake --install "$build" --prefix /opt/vorlan >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
check_programs "$work/root/opt/vorlan/bin"
check_data "$work/root/opt/vorlan/share"

# The .deb: its dependencies come from the programs' libraries, and it unpacks to /usr.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log") ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$(ls "$work"/package/vorlan_"$version"_*.deb 2>/dev/null | head -n 1)"
if [ -z "$deb" ]; then
  fail "no vorlan_${version}_*.deb was built"
else
  depends="$(dpkg-deb -f "$deb" Depends)"
  for library in libc6 libfltk1.3 libncursesw6; do
    grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
  done
  dpkg-deb -x "$deb" "$work/deb"
  check_programs "$work/deb/usr/bin"
  check_data "$work/deb/usr/share"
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

end_test "install: cmake --install and the .deb pass"
