#!/bin/bash
# VORLAN's keyboard and its finer look, on a private Xvfb without a window manager: Alt
# alone arms the menu bar (File highlighted as when its pop-up is open; Enter opens it,
# Esc or Alt again leaves), Alt+Space opens the system menu, the minimize box is a raised
# button, and with VORLAN_KANA=1 the katakana mnemonics are drawn on the Latin text's
# cell, single-struck, their underline clear below them, at scale 1 and 2. Screenshots
# of the katakana menus are left in the build folder: vorlan_kana_1x.png, vorlan_kana_2x.png.
#   vorlan_keys_look_xvfb_test.sh SOURCE_DIR
set -u
source="${1:?usage: vorlan_keys_look_xvfb_test.sh SOURCE_DIR}"
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
vorlan="$bin/vorlan"
build="$(dirname "$bin")"
pictures="$source/launcher/resources/pictures"
# shellcheck source=../tests/test_lib.sh
source "$source/tests/test_lib.sh"
source "$source/platform/win/xvfb_display.sh"
source "$source/launcher/vorlan_test_lib.sh"

start_xvfb "$work/xvfb.log" || { echo "FAIL: no Xvfb display could be started"; exit 1; }
make_drive "$work/c"
export DOS_DRIVES="C=$work/c" XDG_CONFIG_HOME="$work/config"
unset VORLAN_SCALE VORLAN_KANA

# The menu bar's row (client row -18 to -2, the line under it left out) in screenshot $1,
# as a checksum.
bar_row() {
  read -r x y _ _ < <(window_geometry "$window")
  convert "$1" -crop "$((348 * scale))x$((17 * scale))+$((x + scale))+$((y + 20 * scale))" +repage rgb:- | md5sum
}
# mnemonic_marks IMAGE X Y W SCALE: the underlined characters of a line of text whose
# 16-row cell starts at (X, Y) on the screen, W wide, at SCALE, in design pixels: for each
# underline (a run of at least 6 dark pixels on row 14 or 15 of the cell), "gap,height,thin":
# gap 1 when the row above it is clear over its width, height the rows of ink of the
# character above it, thin 1 when a row of the character has a stroke one pixel wide.
mnemonic_marks() {
  local s=$5
  convert "$1" -crop "${4}x$((16 * s))+${2}+${3}" +repage -colorspace Gray -depth 8 txt:- |
    awk -v s="$s" -v W="$4" '
      NR > 1 { split($1, p, /[,:]/); v = $2; gsub(/[()]/, "", v); split(v, c, ",")
        if (p[1] % s == 0 && p[2] % s == 0) d[p[1] / s, p[2] / s] = (c[1] + 0 < 100) }
      END {
        w = int(W / s); out = ""
        for (r = 14; r <= 15; r++) {
          for (x = 0; x < w;) {
            if (!d[x, r]) { x++; continue }
            x0 = x
            while (x < w && d[x, r]) x++
            if (x - x0 < 6) continue
            gap = 1; top = -1; thin = 0
            for (i = x0; i < x; i++) if (d[i, r - 1]) gap = 0
            for (y = 0; y < r - 1; y++) {
              run = 0
              for (i = x0; i <= x; i++) {
                if (i < x && d[i, y]) { run++; if (top < 0) top = y; continue }
                if (run == 1) thin = 1
                run = 0
              }
            }
            out = out (out == "" ? "" : " ") gap "," (top < 0 ? 0 : r - 1 - top) "," thin
          }
        }
        print out
      }'
}

start_vorlan "$work/c/SAMPLE.PRO"
wait_title "Kilnmark [SAMPLE]" || fail "SAMPLE.PRO did not load"
shot "$work/plain.png"
plain=$(bar_row "$work/plain.png")

# --- The minimize box: white along its top and left, gray along its bottom and right.
read -r wx wy ww _ < <(window_geometry "$window")
box=$((wx + ww - 19))  # its left column: 18 wide, inside the border
for edge in "white $box $((wy + 1)) 17 1" "white $box $((wy + 1)) 1 17" \
  "gray $((box + 1)) $((wy + 18)) 17 1" "gray $((box + 17)) $((wy + 2)) 1 17"; do
  read -r colour x y w h <<<"$edge"
  want=$([ "$colour" == white ] && echo ffffff || echo 808080)
  [ "$(region_colours "$work/plain.png" "$x" "$y" "$w" "$h")" == "$want" ] ||
    fail "the minimize box is not raised: its $colour edge at $x,$y is $(region_colours "$work/plain.png" "$x" "$y" "$w" "$h" | tr '\n' ' ')"
done

# --- Alt alone arms the bar: File highlighted as with its pop-up open, no pop-up.
open_menu f
shot "$work/open.png"
xdotool key Escape
wait_gone "$popup"
xdotool key alt
wait_until 'shot "$work/armed.png"; [ "$(bar_row "$work/armed.png")" == "$(bar_row "$work/open.png")" ]' 5 ||
  fail "Alt alone did not highlight File as its open pop-up does"
find_popup >/dev/null && fail "Alt alone opened a pop-up"
# Esc leaves, and so does Alt again; then Alt and Enter, or Down, open File.
for leave in Escape alt; do
  xdotool key alt
  wait_until 'shot "$work/armed.png"; [ "$(bar_row "$work/armed.png")" != "$plain" ]' 5
  xdotool key "$leave"
  wait_until 'shot "$work/left.png"; [ "$(bar_row "$work/left.png")" == "$plain" ]' 5 ||
    fail "$leave did not leave the armed menu bar"
done
for key in Return Down; do
  xdotool key alt
  wait_until 'shot "$work/armed.png"; [ "$(bar_row "$work/armed.png")" != "$plain" ]' 5
  xdotool key "$key"
  popup=""
  wait_until 'popup=$(find_popup)' 5 || fail "Alt, then $key opened no pop-up"
  if [ -n "$popup" ]; then
    got=""
    wait_until 'got=$(menu_items "$popup"); [ "$got" == "E E E E" ]' 5 ||
      fail "Alt, then $key opened [$got], not File"
    xdotool key Escape
    wait_gone "$popup"
  fi
done
# Right moves the highlight to Tools: Enter opens its six items.
xdotool key alt
wait_until 'shot "$work/armed.png"; [ "$(bar_row "$work/armed.png")" != "$plain" ]' 5
xdotool key Right Return
popup=""
wait_until 'popup=$(find_popup)' 5 || fail "Alt, Right, Enter opened no pop-up"
got=""
[ -n "$popup" ] && { wait_until 'got=$(menu_items "$popup"); [ "$got" == "E E E E E E" ]' 5 ||
  fail "Alt, Right, Enter opened [$got], not Tools"; xdotool key Escape; wait_gone "$popup"; }

# --- Alt+Space opens the system menu; Esc closes it, and the window goes on.
xdotool key alt+space
popup=""
wait_until 'popup=$(find_popup)' 5 || fail "Alt+Space opened no system menu"
if [ -n "$popup" ]; then
  got=""
  wait_until 'got=$(menu_items "$popup"); [ "$got" == "G E G G G E G" ]' 5 ||
    fail "Alt+Space opened [$got], not the system menu"
  xdotool key Escape
  wait_gone "$popup"
fi
quit_all

# --- The katakana mnemonics at scale 1 and 2: on the menu bar and in Archive's pop-up
# (Repair1's ﾙ once ran into its underline), each underline clear of its character, the
# character single-struck and 11 rows tall or more (the 7 x 14 face's were 10 at most,
# smaller than the Latin text).
export VORLAN_KANA=1
for scale in 1 2; do
  export VORLAN_SCALE=$scale
  start_vorlan "$work/c/SAMPLE.PRO"
  wait_title "Kilnmark [SAMPLE]" || fail "SAMPLE.PRO did not load with VORLAN_KANA=1"
  shot "$work/kana_bar.png"
  read -r wx wy _ _ < <(window_geometry "$window")
  marks=$(mnemonic_marks "$work/kana_bar.png" $((wx + scale)) $((wy + 20 * scale)) $((348 * scale)) "$scale")
  [ "$(wc -w <<<"$marks")" == 4 ] || fail "at scale $scale the menu bar shows underlines [$marks], not 4"
  for mark in $marks; do
    [[ "$mark" == 1,* ]] || fail "at scale $scale an underline of the menu bar touches its character: $marks"
  done
  open_menu a
  wait_until 'shot "$build/vorlan_kana_${scale}x.png"; region_colours "$build/vorlan_kana_${scale}x.png" $(window_geometry "$popup") | grep -q 000080' 5
  read -r px py pw _ < <(window_geometry "$popup")
  for item in 1 2 3 4; do  # the first, highlighted, is left out
    mark=$(mnemonic_marks "$build/vorlan_kana_${scale}x.png" "$px" $((py + scale * (2 + 20 * item))) "$pw" "$scale")
    IFS=, read -r gap height thin <<<"$mark"
    [ "$gap" == 1 ] && [ "${height:-0}" -ge 11 ] && [ "$thin" == 1 ] ||
      fail "at scale $scale Archive's item $item shows its katakana as [$mark], not clear of its underline, 11 rows or more, single-struck"
  done
  xdotool key Escape
  wait_gone "$popup"
  kill -TERM "$pid"  # Quit All's letter is a katakana now
  wait_ended || fail "SIGTERM did not end VORLAN"
done

end_test "PASS"
