#!/bin/bash
# The monkey: random keys into the real TALVO in tmux, then a save that must hold what
# the screens show, and a TALVO that is idle, not stuck.
#   talvo_monkey_test.sh [KEYS [SEED]]        KEYS 1500 unless given; SEED at random
# Keys: printable characters, control keys, known, unknown and cut-short escape
# sequences, Alt with a letter, half-width katakana as UTF-8 and as raw bytes, kanji and
# kana as UTF-8 (a sound mark, a letter code page 932 lacks), and
# window resizes, some below 80 x 25. Never Ctrl-Q or Ctrl-C (they end TALVO) and never
# "/" (a Linux path would let a save leave the sandbox drives). The seed is printed:
# the same seed replays the same keys.
# At the end: back on the general screen, Rename to C:\MONKEY.PRO without reading,
# Ctrl-S; the file must have the format's lines, and its values must be those shown on
# the general screen, the product items screen and the first page of target files.
set -u
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
keys=${1:-1500}
seed=${2:-$(( (RANDOM << 15) | RANDOM ))}
echo "monkey: $keys keys, seed $seed (replay: VORLAN_BIN=$bin $0 $keys $seed)"
. "$(cd "$(dirname "$0")/.." && pwd)/tests/test_lib.sh"
. "$(cd "$(dirname "$0")/.." && pwd)/editor/screen/tmux_session.sh"

# Drives: A: where TALVO starts, C: the command interpreter and the saved file, T: the
# editor itself, Z: a folder of its own, so no DOS path reaches the host's root.
mkdir -p "$work/a/TOOLS" "$work/c" "$work/t" "$work/z"
touch "$work/a/TOOLS/LHA.EXE" "$work/a/BUILD.BAT" "$work/c/COMMAND.COM"
cp "$bin/talvo" "$work/t/talvo"
drives="A=$work/a;C=$work/c;T=$work/t;Z=$work/z"
# Sanitizer reports go to files: any such file is a failure.
sanitizers="ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:log_path=$work/sanitizer"
sanitizers="$sanitizers UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=$work/sanitizer"
tm new-session -d -x 80 -y 25 -s main -c "$work/a" \
  "env DOS_DRIVES='$drives' $sanitizers '$work/t/talvo' MONKEY.PRO; echo EXITED \$?; sleep 600"
wait_for main "[Define General]" || exit 1
talvo_pid=$(pgrep -f "^$work/t/talvo" | head -1)
[ -n "$talvo_pid" ] || { echo "FAIL: no TALVO process"; exit 1; }

# The keys, as lines "K hex..." (one write to the terminal) and "R columns rows".
generate() {
  perl -e '
    my ($count, $seed) = @ARGV; srand($seed);
    my @known = ("\e[A", "\e[B", "\e[C", "\e[D", "\eOA", "\eOB", "\eOC", "\eOD", "\e[3~",
                 "\e[H", "\e[F", "\e[1~", "\e[4~", "\e[2~", "\e[5~", "\e[6~", "\eOP", "\eOQ",
                 "\e[15~", "\e[24~", "\e[1;2A", "\e[1;5C", "\e[Z", "\e[3;2~");
    my @unknown = ("\e[99~", "\e[1;9Z", "\e[?1;2c", "\e]0;title\a", "\e[200~", "\e[M !!",
                   "\e[<0;1;1M", "\eO5Q", "\e[1;2;3;4;5;6;7;8;9X", "\eP1\e\\");
    my @cut = ("\e", "\e[", "\e[1", "\e[1;", "\eO", "\e[3", "\e[<0;");
    my ($left, @chunk) = ($count);
    sub flush { print "K ", join(" ", map { sprintf "%02x", ord } split //, join "", @chunk), "\n" if @chunk; @chunk = (); }
    while ($left-- > 0) {
      my $r = rand 100;
      my $key;
      if ($r < 30) { do { $key = chr(32 + int rand 95) } while $key eq "/"; }
      elsif ($r < 42) { $key = ("\e[A", "\e[B", "\e[C", "\e[D", "\x7f", "\r", "\t")[int rand 7]; }
      elsif ($r < 54) { do { $key = chr(1 + int rand 31) } while $key eq "\x03" || $key eq "\x11"; }
      elsif ($r < 66) { $key = $known[int rand @known]; }
      elsif ($r < 72) { $key = $unknown[int rand @unknown]; }
      elsif ($r < 77) { $key = $cut[int rand @cut]; flush(); push @chunk, $key; flush(); next; }
      elsif ($r < 81) { $key = "\e" . chr(97 + int rand 26); }
      elsif ($r < 86) { my $c = 0xFF61 + int rand 63; $key = pack("U", $c); utf8::encode($key); }
      elsif ($r < 90) { my @c = (0x8868, 0x793A, 0x30BD, 0x5341, 0x80FD, 0x2460, 0x30FC, 0xFF5E,
                                 0x304C, 0x304B, 0x3099, 0xE9);  # kanji, kana, marks; e acute lacks
                        $key = pack("U", $c[int rand @c]); utf8::encode($key); }
      elsif ($r < 95) { $key = chr(0xA1 + int rand 63); }
      elsif ($r < 99.5) { $key = "\x7f"; }
      else { flush(); my ($w, $h) = (60 + int rand 60, 20 + int rand 20);
             my $r2 = rand; ($w, $h) = $r2 < 0.5 ? (80, 25) : $r2 < 0.65 ? (80, 24) : $r2 < 0.75 ? (79, 25) : ($w, $h);
             print "R $w $h\n"; next; }
      push @chunk, $key;
      flush() if @chunk >= 1 + int rand 24;
    }
    flush();' "$keys" "$seed"
}

while read -r what rest; do
  if [ "$what" = K ]; then
    # shellcheck disable=SC2086
    tm send-keys -t main -H $rest
  else
    set -- $rest
    tm resize-window -t main -x "$1" -y "$2"
  fi
done < <(generate)
tm resize-window -t main -x 80 -y 25

# Waits until TALVO has taken every key sent: it sleeps, twice in a row, and the pane
# stays the same. 1 when it never settles (busy for ever: stuck).
settle() {
  local last="" now state
  wait_until 'state=$(awk "{print \$3}" "/proc/$talvo_pid/stat" 2>/dev/null) || return 1
    now="$state$(tm capture-pane -p -t main)"
    [ "$state" = S ] && [ "$now" = "$last" ] || { last=$now; sleep 0.05; false; }' 60
}
alive() { kill -0 "$talvo_pid" 2>/dev/null; }

# Back to the general screen, on its first field, with every earlier key taken: a marker
# typed into the project name must show there.
synced=0
for round in $(seq 10 40); do
  settle || { fail "TALVO does not settle after the keys"; break; }
  alive || break
  screen=$(pane main)
  if grep -qF "Read ? <Y/N>" <<<"$screen"; then tm send-keys -t main n; continue; fi
  if ! grep -qF "[Define General]" <<<"$screen"; then tm send-keys -t main Escape; continue; fi
  tm send-keys -t main Up Up Up Up Up Up Up C-e "M$round"
  settle || continue
  if pane main | grep -qx "Project Name: M$round"; then synced=1; break; fi
done
alive || fail "TALVO ended during the keys"
[ "$synced" -eq 1 ] || fail "never back on the general screen"

if [ "$synced" -eq 1 ]; then
  tm send-keys -t main C-r C-e 'C:\MONKEY.PRO' Enter
  wait_for main "Read ? <Y/N>"
  tm send-keys -t main n
  wait_for main 'Project Define File:  C:\MONKEY.PRO'
  settle
  tm send-keys -t main C-s
  wait_until '[ -s "$work/c/MONKEY.PRO" ]' 20
  [ -s "$work/c/MONKEY.PRO" ] || fail "Ctrl-S wrote no C:\\MONKEY.PRO"; settle
  general=$(tm capture-pane -p -N -t main)
  tm send-keys -t main C-p; wait_for main "[Define Product Items]"; settle
  items=$(tm capture-pane -p -N -t main)
  tm send-keys -t main Escape; wait_for main "[Define General]"
  tm send-keys -t main C-t; wait_for main "[Edit and Archive Target File Definithin]"
  settle
  targets=$(tm capture-pane -p -N -t main)
  tm send-keys -t main Escape; wait_for main "[Define General]"

  # The file in the format's lines; its values (code page 932) against the three screens
  # (UTF-8), cell by cell: a wide character takes two cells, and one cut by the field's
  # last cell shows as a blank.
  perl -MEncode -e '
    my ($file, $general, $items, $targets) = @ARGV;
    open my $in, "<:raw", $file or die "cannot read $file\n"; local $/; my $bytes = <$in>;
    $_ = decode("UTF-8", $_) for $general, $items, $targets;
    sub wide { $_[0] =~ /\p{East_Asian_Width=Wide}|\p{East_Asian_Width=Fullwidth}/ }
    # A pane row: a wide character covers two cells. A value: a double-byte character
    # takes two cells, and one the terminal shows narrow has a blank behind it.
    sub cells { map { wide($_) ? ($_, "") : $_ } split //, $_[0] }
    sub value_cells { map { length(encode("cp932", $_)) == 1 ? $_ : wide($_) ? ($_, "") : ($_, " ") }
                      split //, $_[0] }
    my @bad;
    push @bad, "a line does not end with CR LF" if $bytes =~ /(?<!\r)\n/ || $bytes !~ /\r\n\z/;
    my @lines = split /\r\n/, $bytes;
    my @fixed = ("[Project Define File for", (map { "-$_" } split //, "NECWSPR"),
                 "[Command & Tools Define]", (map { "+$_" } "A" .. "Q"), "[Target Files]");
    for my $i (0 .. $#fixed) {
      push @bad, "line $i is \"$lines[$i]\", expected $fixed[$i]..." if index($lines[$i] // "", $fixed[$i]) != 0;
    }
    my @value = map { decode("cp932", substr($_ // "", 2)) } @lines;
    push @bad, "first line names another project"
      if decode("cp932", $lines[0]) ne "[Project Define File for $value[1]]";
    my @g = split /\n/, $general, -1; my @p = split /\n/, $items, -1; my @t = split /\n/, $targets, -1;
    my $shown = sub { my ($row, $column, $value) = @_; my $w = 79 - $column;
      my @want = (value_cells($value), (" ") x $w); @want = @want[0 .. $w - 1];
      $want[-1] = " " if length(encode("cp932", $want[-1])) == 2;  # cut by the last cell
      my @row = (cells($row), (" ") x 80); my $got = join "", @row[$column .. $column + $w - 1];
      my $wanted = join "", @want;
      return $got eq $wanted ? "" : encode("UTF-8", "shows \"$got\", file \"$wanted\""); };
    for my $f (0 .. 6) { my $d = $shown->($g[4 + $f], 14, $value[1 + $f]);
      push @bad, "general field $f $d" if $d; }
    for my $k (0 .. 16) { my $d = $shown->($p[2 + $k], 16, $value[9 + $k]);
      push @bad, "product item $k $d" if $d; }
    my %kind = (T => "Text  File:", I => "Icon  File:", B => "BitmapFile:", O => "Other Kind:");
    my @listed = @lines[27 .. $#lines];
    for my $r (0 .. 19) {
      my $row = $t[2 + $r] // "";
      my @row = (cells($row), (" ") x 80);
      next if join("", @row[17 .. 78]) =~ /^ *$/;   # an empty entry is no line of the file
      my $line = shift @listed;
      if (!defined $line) { push @bad, "target row $r is on the screen, not in the file"; next; }
      my $d = $shown->($row, 17, decode("cp932", substr($line, 2)));
      push @bad, "target row $r $d" if $d;
      push @bad, "target row $r kind" if join("", @row[5 .. 15]) ne $kind{substr($line, 1, 1)};
    }
    print "$_\n" for @bad; exit(@bad ? 1 : 0);
  ' "$work/c/MONKEY.PRO" "$general" "$items" "$targets" || fail "the saved file is not what the screens show"
fi

# Idle, not stuck: asleep, and using no processor time while no key comes.
if alive; then
  settle || fail "TALVO keeps running with no key to read"
  before=$(awk '{print $14 + $15}' "/proc/$talvo_pid/stat")
  sleep 1
  after=$(awk '{print $14 + $15}' "/proc/$talvo_pid/stat")
  [ $((after - before)) -le 5 ] || fail "TALVO used $((after - before)) ticks in a second of no keys"
  tm send-keys -t main C-q
  wait_for main "EXITED 3" || fail "Ctrl-Q did not end TALVO"
fi
for report in "$work"/sanitizer*; do
  [ -e "$report" ] && { fail "sanitizer report"; cat "$report"; }
done
[ "$failures" -eq 0 ] && echo "monkey: $keys keys, seed $seed: all checks passed"
[ "$failures" -eq 0 ] || { echo "replay: VORLAN_BIN=$bin $0 $keys $seed"; pane main; }
exit $((failures > 0))
