# Shared by the tests that run a program on the text screen in a real terminal (tmux).
# Source it (from bash) after tests/test_lib.sh ($work, fail, wait_until...); it sets up
# a private tmux server, killed on exit.
#   tm ARGS...                 tmux on the private server
#   pane SESSION               the pane's text
#   wait_for SESSION TEXT      waits up to 20 s for TEXT in the pane
#   wait_line SESSION TEXT     the same for TEXT as a whole line
#   reversed_cells SESSION     the reversed cells of the pane as " row:column" words
#   expect_screen SESSION FILE waits up to 20 s for the pane to be the screen in FILE;
#                              in update mode (UPDATE_GOLDEN=1) writes the settled pane
#                              into FILE instead
[ -n "${test_lib_loaded:-}" ] || { echo "FAIL: source tests/test_lib.sh before tmux_session.sh"; exit 1; }
server="screen-test-$$-$RANDOM"
tm() { tmux -L "$server" -f /dev/null "$@"; }
at_exit 'tm kill-server 2>/dev/null'

pane() { tm capture-pane -p -t "$1"; }

wait_for() { wait_match "$1" "$2" -qF; }
wait_line() { wait_match "$1" "$2" -qxF; }
wait_match() {
  local session=$1 text=$2 how=$3
  wait_until 'pane "$session" | grep "$how" -- "$text"' 20 && return 0
  fail "\"$text\" never showed"; pane "$session"; return 1
}

# Reads the attribute escapes of capture-pane -e: SGR 7 starts reverse video, 0 and 27
# end it; colour arguments (38;5;n, 48;5;n) are skipped. A wide character takes two
# columns and counts as one cell, at its first column.
reversed_cells() {
  tm capture-pane -p -e -N -t "$1" | perl -CSD -ne '
    chomp; my ($column, $reverse, @cells) = (0, 0);
    while (length) {
      if (s/^\e\[([0-9;]*)m//) {
        my @p = split /;/, ($1 eq "" ? "0" : $1);
        while (@p) { my $v = shift @p;
          if ($v == 38 || $v == 48) { shift @p; shift @p; next; }
          $reverse = 1 if $v == 7; $reverse = 0 if $v == 0 || $v == 27; }
      } elsif (s/^\e[^a-zA-Z]*[a-zA-Z]//) {
      } else { s/^(.)//s; push @cells, ($. - 1) . ":$column" if $reverse;
        $column += $1 =~ /\p{East_Asian_Width=Wide}|\p{East_Asian_Width=Fullwidth}/ ? 2 : 1; }
    }
    print " $_" for @cells; END { print "\n" }'
}

# A screen file holds the pane's rows (trailing blanks dropped, as tmux captures them)
# and, on its last line, the reversed cells.
screen_now() { pane "$1"; echo "reversed$(reversed_cells "$1")"; }

expect_screen() {
  local session=$1 file=$2 rows last="" now
  if update_golden; then  # the pane once it has stayed the same for half a second
    wait_until 'now=$(screen_now "$session"); [ "$now" == "$last" ] || { last=$now; sleep 0.5; false; }' 20
    echo "$now" >"$file"
    echo "updated $file"
    return 0
  fi
  rows=$(($(wc -l <"$file") - 1))
  wait_until '[ "$(pane "$session")" == "$(head -"$rows" "$file")" ] &&
    [ "reversed$(reversed_cells "$session")" == "$(tail -1 "$file")" ]' 20 && return 0
  fail "the pane does not match $(basename "$file")"
  diff <(pane "$session") <(head -"$rows" "$file")
  echo "pane     reversed$(reversed_cells "$session")"; echo "expected $(tail -1 "$file")"
  return 1
}
