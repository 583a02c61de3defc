# Shared by the tests that run a program on the text screen in a real terminal (tmux).
# Source it; it sets up a private tmux server and a work folder, both removed on exit.
#   tm ARGS...                 tmux on the private server
#   fail TEXT                  counts a failure ($failures) and says why
#   pane SESSION               the pane's text
#   wait_for SESSION TEXT      waits up to 20 s for TEXT in the pane
#   wait_line SESSION TEXT     the same for TEXT as a whole line
#   reversed_cells SESSION     the reversed cells of the pane as " row:column" words
work=$(mktemp -d)
server="screen-test-$$-$RANDOM"
export TERM=xterm-256color LANG=C.UTF-8
unset TMUX
tm() { tmux -L "$server" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

pane() { tm capture-pane -p -t "$1"; }

wait_for() { wait_match "$1" "$2" -qF; }
wait_line() { wait_match "$1" "$2" -qxF; }
wait_match() {
  local session=$1 text=$2 how=$3
  for _ in $(seq 400); do
    pane "$session" | grep "$how" -- "$text" && return 0
    sleep 0.05
  done
  fail "\"$text\" never showed"; pane "$session"; return 1
}

# Reads the attribute escapes of capture-pane -e: SGR 7 starts reverse video, 0 and 27
# end it; colour arguments (38;5;n, 48;5;n) are skipped.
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
      } else { s/^(.)//s; push @cells, ($. - 1) . ":$column" if $reverse; $column++; }
    }
    print " $_" for @cells; END { print "\n" }'
}
