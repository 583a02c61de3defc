#!/bin/bash
# Every writing path of the programs, run again and again with one system call made to
# fail, or the process killed at it (strace's fault injection), as a user could meet it
# on a full or failing disk or at a power cut: TALVO's Ctrl-S (a plain file, a symbolic
# link, a file with two hard links), doscmd's COPY, REN and DEL, lharc a and x, VORLAN's
# backup script at load and VORLAN.INI at Quit All (on Xvfb).
#
# Each operation is a row (below): a fixture, the operation, how it reports a failure,
# and its next start. A clean run first shows the new state and which calls of each
# kind touch the fixture (strace -y); of those, the first, the last and one between are
# each made to fail with the errors the kind can meet, and each is killed (SIGKILL). A
# point holds when:
#   - a run that reports nothing leaves exactly the new state;
#   - a run that reports a failure, or was killed, leaves after the next start of the
#     operation's program the old state or the new one: old or new bytes under every
#     name, nothing else under the name, no temporary left;
#   - a run killed or failing at the point did so at a call on the fixture (else the
#     point was missed, and counts as a failure).
# A state is every name of the fixture's folders with its kind, its link count and its
# bytes' checksum (or a link's target), so a half-written file, a temporary or a lost
# hard link all show. A few fixed points come first: the faults once found at them.
#
# Adding an operation: a line in the table (NAME SYSCALLS ERRORS-ONLY-FIRST) and the
# functions setup_NAME, run_NAME, reported_NAME and next_NAME, with optional fixed_NAME
# (fixed points), watch_NAME (the folder whose calls are sampled, the fixture's unless
# set), skip_NAME and after_NAME (calls left out: those matching, those before the first
# line matching) and whole_NAME (a test of a state that is whole although neither old nor
# new). FAULT_ROWS='talvo_plain copy' runs only those rows; FAULT_VERBOSE=1 names each
# point as it runs.
#   fault_test.sh SOURCE_DIR
set -u
source="${1:?usage: fault_test.sh SOURCE_DIR}"
bin="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}"
tests="$(dirname "$bin")/tests"
# shellcheck source=test_lib.sh
source "$source/tests/test_lib.sh"

# --- The table: name, the system calls sampled, "first" when only the first error of a
# kind is tried (for the slow rows). The errors tried for each kind of call follow it.
table="
talvo_plain   openat,read,getdents64,fchmod,write,fsync,linkat,close,rename
talvo_link    openat,read,write,fsync,linkat,close,rename
talvo_hard    openat,read,write,fsync,ftruncate,linkat,close,unlink
copy          openat,read,getdents64,write,fsync,linkat,close,rename
ren           renameat2,linkat,unlink
del           unlink
lharc_a       openat,read,getdents64,write,fsync,linkat,close,rename,unlink
lharc_x       openat,read,getdents64,write,fsync,linkat,close,rename,unlink
vorlan_load   openat,read,write,fsync,linkat,rename first
vorlan_ini    openat,read,write,fsync,linkat,rename first
"
# Every kind the clean run traces: those sampled, and flock, which marks where Quit All
# begins.
all_kinds=openat,read,getdents64,fchmod,write,fsync,ftruncate,linkat,close,rename,renameat2,unlink,flock
declare -A errors=(
  [openat]="EACCES ENOSPC" [read]="EIO" [getdents64]="EIO" [fchmod]="EPERM"
  [write]="ENOSPC EIO" [fsync]="EIO" [ftruncate]="EIO" [linkat]="EXDEV ENOSPC"
  [close]="EIO" [rename]="EXDEV EIO" [renameat2]="EXDEV EIO" [unlink]="EACCES EIO"
)

# The fixture of a point: $fx, made afresh.
fx="$work/fx"
points=0

# --- TALVO: Ctrl-S on A:\P.PRO through the scripted keyboard (talvo_scripted: the same
# editor and files, its keys from the command line). The keys type a name, save, answer a
# failure's "Press any key !" (or type a letter more) and leave.
talvo_keys=$'NEW\x13x\x11'
old_project=$'[Project Define File for OLD]\r\n-NOLD\r\n-CA comment\r\n[Target Files]\r\n-TA.C\r\n'

talvo() { # talvo WRAPPER... -- KEYS FILE
  local wrapper=()
  while [ "$1" != "--" ]; do wrapper+=("$1"); shift; done
  shift
  # In the background and waited for: a program killed on purpose is no news of the shell.
  DOS_DRIVES="A=$fx/a" "${wrapper[@]}" "$tests/talvo_scripted" "$1" "$2" >"$fx.out" 2>"$fx.err" &
  wait $! 2>/dev/null
  status=$?
}
talvo_reported() { [ $status != 3 ] || grep -q '^row 18:' "$fx.out" || [ -s "$fx.err" ]; }
talvo_next() { talvo -- $'\x11' 'A:\P.PRO'; }

setup_talvo_plain() { mkdir -p "$fx/a" && printf '%s' "$old_project" >"$fx/a/P.PRO"; }
run_talvo_plain() { talvo "$@" -- "$talvo_keys" 'A:\P.PRO'; }
reported_talvo_plain() { talvo_reported; }
next_talvo_plain() { talvo_next; }
fixed_talvo_plain() {
  # A file that cannot be read is never a new project: a read error, a second open that
  # fails (the first one found the file).
  echo "read P\.PRO 1 EIO"
  echo "openat P\.PRO 2 EACCES"
  echo "openat P\.PRO 2 ENOSPC"
  echo "rename P\.PRO 1 KILL" # the new file named, not yet in place: cleared next time
}

setup_talvo_link() {
  mkdir -p "$fx/a/REAL" && printf '%s' "$old_project" >"$fx/a/REAL/P.PRO" &&
    ln -s REAL/P.PRO "$fx/a/P.PRO"
}
run_talvo_link() { talvo "$@" -- "$talvo_keys" 'A:\P.PRO'; }
reported_talvo_link() { talvo_reported; }
next_talvo_link() { talvo_next; }

setup_talvo_hard() {
  mkdir -p "$fx/a" && printf '%s' "$old_project" >"$fx/a/P.PRO" && ln "$fx/a/P.PRO" "$fx/a/Q.PRO"
}
run_talvo_hard() { talvo "$@" -- "$talvo_keys" 'A:\P.PRO'; }
reported_talvo_hard() { talvo_reported; }
next_talvo_hard() { talvo_next; }
fixed_talvo_hard() {
  echo "write P\.PRO 1 KILL"     # the file rewritten in place, its old bytes in the copy
  echo "ftruncate P\.PRO 1 KILL" # the file emptied: the next start restores it
  echo "unlink \.old 1 EACCES"   # the copy cannot be removed: said, and cleared next time
}

# --- doscmd: COPY A.TXT B.TXT over an older B.TXT, REN A.TXT C.TXT, DEL A.TXT, each a
# batch file in drive C:'s root. Only calls on the files they work on are sampled: the
# batch file's own reading is the interpreter's, not the command's.
doscmd() { # doscmd WRAPPER... -- BATCH
  local wrapper=()
  while [ "$1" != "--" ]; do wrapper+=("$1"); shift; done
  (cd "$fx/c" && DOS_DRIVES="C=$fx/c" exec "${wrapper[@]}" "$bin/doscmd" /C "$2") >"$fx.out" 2>"$fx.err" &
  wait $! 2>/dev/null
  status=$?
}
setup_doscmd() { # setup_doscmd BATCH-NAME COMMAND
  mkdir -p "$fx/c" && printf 'new bytes, more of them\r\n' >"$fx/c/A.TXT" &&
    printf 'old\r\n' >"$fx/c/B.TXT" && printf '@%s\r\n' "$2" >"$fx/c/$1"
}
setup_copy() { setup_doscmd X.BAT "COPY A.TXT B.TXT"; }
run_copy() { doscmd "$@" -- X.BAT; }
reported_copy() { [ $status != 0 ]; }
next_copy() { run_copy; }
setup_ren() { setup_doscmd X.BAT "REN A.TXT C.TXT"; }
run_ren() { doscmd "$@" -- X.BAT; }
reported_ren() { [ $status != 0 ]; }
next_ren() { :; }
setup_del() { setup_doscmd X.BAT "DEL A.TXT"; }
run_del() { doscmd "$@" -- X.BAT; }
reported_del() { [ $status != 0 ]; }
next_del() { :; }
skip_copy="\.BAT"
skip_ren="\.BAT"
skip_del="\.BAT"

# --- lharc: a adds A.C and B.C to C:\ARC.LZH, which holds an older A.C; x extracts that
# archive into C:\OUT over an older A.C.
lharc() { # lharc WRAPPER... -- FOLDER WORDS...
  local wrapper=()
  while [ "$1" != "--" ]; do wrapper+=("$1"); shift; done
  local folder=$2
  shift 2
  (cd "$folder" && DOS_DRIVES="C=$fx/c" exec "${wrapper[@]}" "$bin/lharc" "$@") >"$fx.out" 2>"$fx.err" &
  wait $! 2>/dev/null
  status=$?
}
# The files' times are fixed, since an archive holds them.
setup_lharc() {
  mkdir -p "$fx/c/OUT" && printf 'old a\r\n' >"$fx/c/A.C" && touch -d '2020-01-02 03:04' "$fx/c/A.C" &&
    (cd "$fx/c" && DOS_DRIVES="C=$fx/c" "$bin/lharc" a ARC.LZH A.C >/dev/null) &&
    printf 'the new a, longer than the old one\r\n' >"$fx/c/A.C" && printf 'b\r\n' >"$fx/c/B.C" &&
    touch -d '2021-01-02 03:04' "$fx/c/A.C" "$fx/c/B.C"
}
setup_lharc_a() { setup_lharc; }
run_lharc_a() { lharc "$@" -- "$fx/c" a ARC.LZH A.C B.C; }
reported_lharc_a() { [ $status != 0 ]; }
next_lharc_a() { run_lharc_a; }
setup_lharc_x() {
  setup_lharc && (cd "$fx/c" && DOS_DRIVES="C=$fx/c" "$bin/lharc" a ARC.LZH A.C B.C >/dev/null) &&
    printf 'old a\r\n' >"$fx/c/OUT/A.C"
}
run_lharc_x() { lharc "$@" -- "$fx/c/OUT" x ../ARC.LZH; }
reported_lharc_x() { [ $status != 0 ]; }
next_lharc_x() { run_lharc_x; }

# --- VORLAN on Xvfb: loading C:\SAMPLE.PRO writes the backup script into its work
# folder C:\WORK over an older one; Quit All (File, Quit All) writes VORLAN.INI, whose
# [DRIVES] section is kept.
vorlan() { # vorlan WRAPPER... -- [PROJECT]: started, $vpid the traced program's
  local wrapper=()
  while [ "$1" != "--" ]; do wrapper+=("$1"); shift; done
  shift
  (cd "$fx/c" && exec env DOS_DRIVES="C=$fx/c" XDG_CONFIG_HOME="$fx/config" \
    "${wrapper[@]}" "$bin/vorlan" "$@") >"$fx.out" 2>"$fx.err" &
  vpid=$!
  disown "$vpid" # ended on purpose: no news of the shell
}
# The first window VORLAN shows, or "" when it ended first; its name in $shown.
vorlan_window() {
  local id
  window=""
  wait_until '! running $vpid || { id=$(xdotool search --onlyvisible --name "Kilnmark|File Open Error" 2>/dev/null | head -1) && [ -n "$id" ]; }' 30
  [ -n "${id:-}" ] && window=$id && shown=$(xdotool getwindowname "$window" 2>/dev/null)
  [ -n "$window" ]
}
# Ends what is left of the started VORLAN (the program under strace too) and reaps it.
vorlan_end() {
  local child
  for child in $(cat "/proc/$vpid/task/$vpid/children" 2>/dev/null); do kill -9 "$child"; done
  kill -9 "$vpid" 2>/dev/null
  wait_until '! running $vpid' 10
  wait_until '[ -z "$(xdotool search --onlyvisible --name "Kilnmark|File Open Error" 2>/dev/null)" ]' 10
}
vorlan_drive() {
  mkdir -p "$fx/c/WORK" "$fx/config/vorlan" &&
    printf '%s\r\n' '-NSAMPLE' '-WC:\WORK' '-PC:\BACK' '+ALHARC a' '-TA.C' '-TB.C' >"$fx/c/SAMPLE.PRO" &&
    printf 'old script\r\n' >"$fx/c/WORK/_B_A_C_K.BAT" &&
    printf '[DRIVES]\nC=/srv/dos\n\n[WINDOW]\nleft=120\ntop=80\n' >"$fx/config/vorlan/VORLAN.INI"
}
vorlan_reported() { [ -s "$fx.err" ] || [ "${shown:-}" == "File Open Error" ]; }

setup_vorlan_load() { vorlan_drive; }
run_vorlan_load() { # the state is taken while it shows the loaded project
  vorlan "$@" -- 'C:\SAMPLE.PRO'
  vorlan_window
  vorlan_end
}
reported_vorlan_load() { vorlan_reported; }
next_vorlan_load() { run_vorlan_load; }
watch_vorlan_load="$fx/c/"
fixed_vorlan_load() {
  echo "read SAMPLE\.PRO 1 EIO" # File Open Error, and no backup script for it
  echo "rename _B_A_C_K 1 KILL"
}

setup_vorlan_ini() { vorlan_drive; }
run_vorlan_ini() {
  vorlan "$@" --
  if vorlan_window; then
    focus "$window" && open_menu f >/dev/null && xdotool key x
    wait_until '! running $vpid' 20
  fi
  vorlan_end
}
reported_vorlan_ini() { vorlan_reported; }
next_vorlan_ini() { # a start meets the folder; then it is ended without writing
  vorlan --
  vorlan_window
  vorlan_end
}
watch_vorlan_ini="$fx/config/"
# Only Quit All's calls: the position read at start-up is not this operation's.
after_vorlan_ini="^flock"
fixed_vorlan_ini() {
  echo "read VORLAN\.INI 1 EIO" # read at Quit All: the file is left, and that is said
  echo "rename VORLAN\.INI 1 KILL"
}
# Also whole: VORLAN.INI written by the first of Quit All's two writes (LEFT, then TOP),
# its other lines as they were.
whole_vorlan_ini() {
  local ini=./config/vorlan/VORLAN.INI
  [ "$(state | grep -v "^$ini ")" == "$(grep -v "^$ini " <<<"$old_state")" ] &&
    tr -d '\r' <"$fx/$ini" | sed 's/^LEFT=120$/left=120/' |
    cmp -s - <(printf '[DRIVES]\nC=/srv/dos\n\n[WINDOW]\nleft=120\ntop=80\n')
}

# --- The engine.

# The state of the fixture: one line a name under it, in byte order.
state() {
  (cd "$fx" && find . -mindepth 1 | LC_ALL=C sort | while read -r name; do
    if [ -L "$name" ]; then
      echo "$name link $(readlink "$name")"
    elif [ -d "$name" ]; then
      echo "$name folder"
    else
      echo "$name $(stat -c %h "$name") $(md5sum <"$name" | cut -c1-32)"
    fi
  done)
}
# The row's own test of a whole state beyond the old and the new one.
whole_state() {
  declare -F "whole_$row" >/dev/null && "whole_$row"
}

fresh() {
  rm -rf "$fx" "$fx.out" "$fx.err"
  mkdir -p "$fx"
  "setup_$row" || { fail "$row: no fixture"; return 1; }
}

# The calls of kind $1 in strace log $2, numbered as strace counts them (when=N), with
# the name of what each touched; only those on the fixture (the row's watched folder).
calls_of() {
  local skip after
  skip="$(eval echo "\${skip_$row:-^\$}")"
  after="$(eval echo "\${after_$row:-}")"
  awk -v kind="$1" -v after="$after" '
    after != "" && !begun && $0 ~ after {begun = 1}
    index($0, kind "(") == 1 {n++; sub(/AT_FDCWD<[^>]*>/, ""); if (after == "" || begun) print n " " $0}' "$2" |
    grep -F -- "$watch" | grep -Ev -- "$skip" || true
}

# Runs the row's operation with injections $@ (strace -e inject=... arguments); $log is
# strace's, $killed whether the program was killed.
inject() {
  local kinds
  kinds=$(printf '%s\n' "$@" | sed -n 's/^inject=\([a-z0-9_]*\):.*/\1/p' | paste -sd, -)
  local args=()
  for spec in "$@"; do args+=(-e "$spec"); done
  log="$fx.log"
  "run_$row" strace -o "$log" -y -qq -e "trace=$kinds" "${args[@]}"
  killed=0
  grep -q '^+++ killed by SIGKILL' "$log" && killed=1
}

# Checks one point: the injections $@, named $point.
check_point() {
  local key="$*"
  [[ "$tried_points" != *"|$key|"* ]] || return 0 # a fixed point that is sampled as well
  tried_points+="|$key|"
  fresh || return
  points=$((points + 1))
  [ -z "${FAULT_VERBOSE:-}" ] || echo "$(date +%T.%N | cut -c1-12) $row $point"
  inject "$@"
  local hit
  if [ $killed == 1 ]; then
    hit=$(grep -B1 '^+++ killed by SIGKILL' "$log" | head -1)
  else
    hit=$(grep '(INJECTED)' "$log" | head -1)
  fi
  sed 's/AT_FDCWD<[^>]*>//' <<<"$hit" | grep -qF -- "$watch" ||
    { fail "$row $point: missed, the call was: ${hit:-none}"; return; }
  local now
  now=$(state)
  if [ $killed == 0 ] && ! "reported_$row"; then
    [ "$now" == "$new_state" ] ||
      fail "$row $point: reported nothing, yet the state is not the new one: $(diff <(echo "$new_state") <(echo "$now") | grep '^[<>]' | head -4 | tr '\n' ' ')"
    return
  fi
  local reported=$killed
  "reported_$row" && reported=1
  "next_$row" >/dev/null 2>&1
  now=$(state)
  [ "$now" == "$old_state" ] || [ "$now" == "$new_state" ] || whole_state ||
    fail "$row $point: after the next start neither the old nor the new state: $(diff <(echo "$new_state") <(echo "$now") | grep '^[<>]' | head -4 | tr '\n' ' ') (said: $(head -c 300 "$fx.out" "$fx.err" | tr '\n' ' '))"
}

# The points of kind $1: the first, the last and the middle of the calls on the fixture.
sample() {
  awk '{n[NR] = $1} END {if (NR) {print n[1]; if (NR > 2) print n[int((NR + 1) / 2)]; if (NR > 1) print n[NR]}}'
}

run_row() {
  row=$1
  local kinds=$2 firstOnly=${3:-}
  tried_points=""
  watch="$(eval echo "\${watch_$row:-}")"
  [ -n "$watch" ] || watch="$fx"
  # The clean run: the new state, and the calls it makes.
  fresh || return
  old_state=$(state)
  local dry="$work/$row.dry"
  "run_$row" strace -o "$dry" -y -qq -e "trace=$all_kinds"
  new_state=$(state)
  "reported_$row" && { fail "$row: the clean run reported a failure: $(cat "$fx.out" "$fx.err")"; return; }
  [ "$new_state" != "$old_state" ] || { fail "$row: the clean run changed nothing"; return; }
  # The fixed points: KIND REGEX NTH ERROR, the NTH call of KIND on the fixture whose
  # line matches REGEX.
  if declare -F "fixed_$row" >/dev/null; then
    while read -r kind regex nth error; do
      local n
      n=$(calls_of "$kind" "$dry" | grep -E -- "$regex" | sed -n "${nth}p" | cut -d' ' -f1)
      [ -n "$n" ] || { fail "$row: no call $nth of $kind on $regex"; continue; }
      point="fixed $kind#$n $error"
      if [ "$error" == KILL ]; then
        check_point "inject=$kind:signal=KILL:when=$n"
      else
        check_point "inject=$kind:error=$error:when=$n"
      fi
    done < <("fixed_$row")
  fi
  local kind n error
  for kind in ${kinds//,/ }; do
    for n in $(calls_of "$kind" "$dry" | sample); do
      local tried=${errors[$kind]}
      [ -n "$firstOnly" ] && tried=${tried%% *}
      for error in $tried; do
        point="$kind#$n $error"
        check_point "inject=$kind:error=$error:when=$n"
      done
      point="$kind#$n KILL"
      check_point "inject=$kind:signal=KILL:when=$n"
    done
  done
}

needs_display=0
while read -r name _; do
  [ -n "$name" ] || continue
  [[ "$name" == vorlan_* ]] && [[ " ${FAULT_ROWS:-$name} " == *" $name "* ]] && needs_display=1
done <<<"$table"
if [ $needs_display == 1 ]; then
  source "$source/platform/win/xvfb_display.sh"
  vorlan="$bin/vorlan" pictures="$source/launcher/resources/pictures"
  source "$source/launcher/vorlan_test_lib.sh"
  start_xvfb "$work/xvfb.log" || { echo "FAIL: no Xvfb display could be started"; exit 1; }
fi

while read -r name kinds first; do
  [ -n "$name" ] || continue
  [[ " ${FAULT_ROWS:-$name} " == *" $name "* ]] || continue
  before=$failures
  started=$points
  run_row "$name" "$kinds" "$first"
  echo "$name: $((points - started)) points, $((failures - before)) failed"
done <<<"$table"

[ -z "${FAULT_KEEP:-}" ] || { cp -r "$work" "$FAULT_KEEP"; }
end_test "faults: $points points, all hold"
