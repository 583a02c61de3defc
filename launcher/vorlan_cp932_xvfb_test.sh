#!/bin/bash
# VORLAN on a project whose texts are code page 932, on a private Xvfb display: the name,
# the comment and the target names drawn in the bitmap faces (kanji from the 16-dot JIS X
# 0208 face, half-width katakana from the menus' face), crisp (black and white only) and
# at scale 2 and 3 the 1x pixels enlarged. The fixture is UTF-8
# text turned into code page 932 by iconv. The 1x screenshot is left in the build folder
# as vorlan_cp932.png. A double-click on the target ソース.C starts the text editor (a
# recorder) on the Linux file of that name, in the locale's encoding.
#   vorlan_cp932_xvfb_test.sh SOURCE_DIR
set -u
source="${1:?usage: vorlan_cp932_xvfb_test.sh SOURCE_DIR}"
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
vorlan="$bin/vorlan"
build="$(dirname "$bin")"
pictures="$source/launcher/resources/pictures"
# shellcheck source=../tests/test_lib.sh
source "$source/tests/test_lib.sh"
source "$source/platform/win/xvfb_display.sh"
source "$source/launcher/vorlan_test_lib.sh"

start_xvfb "$work/xvfb.log" || { echo "FAIL: no Xvfb display could be started"; exit 1; }
xlsfonts | grep -q 'jisx0208.1983-0$' || fail "the X server has no JIS X 0208 face (xfonts-base)"
mkdir -p "$work/c/WORK"
printf '%s\r\n' '-N表示' '-Cサンプル・プログラム' '-WC:\WORK' '+EEDIT' '-Tソース.C' '-Tｿｰｽ.C' |
  iconv -f UTF-8 -t CP932 >"$work/c/JP.PRO" || exit 1
echo 'int main(void) { return 0; }' >"$work/c/WORK/ソース.C"
# The editor records the file it was given, and whether that file is there.
printf '#!/bin/sh\n[ -f "$1" ] && echo "EDIT $*" >>"$(dirname "$0")/started.log"\n' >"$work/c/WORK/EDIT"
chmod 755 "$work/c/WORK/EDIT"
log="$work/c/WORK/started.log"
export DOS_DRIVES="C=$work/c" XDG_CONFIG_HOME="$work/config" LC_ALL=C.UTF-8
unset VORLAN_KANA

# The labels' and the list's insides at the scale, as a picture of their own.
crop_text() {
  local x y
  x=$(client_x "$2")
  y=$(client_y "$3")
  convert "$1" -crop "$(($4 * scale))x$(($5 * scale))+${x}+${y}" +repage "$6"
}

for scale in 1 2 3; do
  export VORLAN_SCALE=$scale
  start_vorlan JP.PRO
  wait_title "Kilnmark [表示]" || fail "scale $scale: the title is $(xdotool getwindowname "$window")"
  shot "$work/window_$scale.png"
  if [ $scale == 1 ]; then
    cp "$work/window_1.png" "$build/vorlan_cp932.png"
    # The kanji face draws each character 16 pixels wide, where the Latin face's "?" is far
    # narrower: the comment's ten characters reach past client column 11 + 150.
    [ "$(region_colours "$work/window_1.png" "$(client_x 161)" "$(client_y 21)" 10 14 | tr '\n' ' ')" == "000000 ffffff " ] ||
      fail "the comment's characters are not 16 pixels wide"
  fi
  # Name label, comment label, the list's first two rows: black text on white, nothing else.
  crop_text "$work/window_$scale.png" 11 4 118 14 "$work/name_$scale.png"
  crop_text "$work/window_$scale.png" 11 21 307 14 "$work/comment_$scale.png"
  crop_text "$work/window_$scale.png" 11 41 100 32 "$work/list_$scale.png"
  for part in name comment list; do
    colours=$(region_colours "$work/${part}_$scale.png" 0 0 $((307 * scale)) $((32 * scale)) | tr '\n' ' ')
    [ "$colours" == "000000 ffffff " ] || fail "scale $scale: the $part shows the colours $colours"
    if [ $scale != 1 ]; then
      convert "$work/${part}_1.png" -scale "$((100 * scale))%" "$work/want.png"
      differ=$(compare -metric AE "$work/${part}_$scale.png" "$work/want.png" null: 2>&1)
      [ "$differ" == 0 ] || fail "scale $scale: the $part is not its 1x pixels enlarged ($differ differ)"
    fi
  done
  if [ $scale == 1 ]; then
    # Information shows the comment on its second line as the label does.
    menu h i
    info=$(wait_window "^Informations$") || fail "Information showed no box"
    if [ -n "$info" ]; then
      shot "$work/info.png"
      read -r ix iy _ _ < <(window_geometry "$info")
      convert "$work/info.png" -crop "160x14+$((ix + 4 + 16))+$((iy + 23 + 16 + 16))" +repage "$work/info_comment.png"
      convert "$work/comment_1.png" -crop "160x14+0+0" +repage "$work/label_comment.png"
      differ=$(compare -metric AE "$work/info_comment.png" "$work/label_comment.png" null: 2>&1)
      [ "$differ" == 0 ] || fail "Information does not show the comment as its label does ($differ differ)"
      xdotool key Return
      wait_gone "$info" || fail "Enter did not close the Information box"
    fi
    click_client 40 46 2  # the first target, ソース.C
    wait_log "EDIT ソース.C" || fail "a double-click on ソース.C started $(cat "$log" 2>/dev/null)"
  fi
  quit_all
done
unset VORLAN_SCALE
scale=1

end_test "vorlan with code page 932 under Xvfb: all steps passed"
