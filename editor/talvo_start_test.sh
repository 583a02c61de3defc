#!/bin/bash
# TALVO's start-up refusals with the real program: standard input that is not a
# terminal, and project files it cannot read (a FIFO, a folder, a device, a write-only
# file, one whose reading fails, a wildcard name). Each must end at once with status 1 and one line on standard
# error, before anything is drawn. The refusals run on a terminal (script gives one), and
# as root as nobody, since root would read the write-only file all the same (its mode
# stops any other user, its owner too).
set -u
talvo="${VORLAN_BIN:?set VORLAN_BIN to the bin folder of the build}/talvo"
# shellcheck source=../tests/test_lib.sh
. "$(dirname "$0")/../tests/test_lib.sh"

# Standard input that is not a terminal: one line, nothing on standard output.
timeout 10 "$talvo" "$work/NEW.PRO" </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "</dev/null: status $status"
[ "$(cat "$work/err")" == "talvo: standard input is not a terminal" ] ||
  fail "</dev/null: standard error \"$(cat "$work/err")\""
[ -s "$work/out" ] && fail "</dev/null: wrote $(od -c "$work/out" | head -2)"

cp "$talvo" "$work/talvo"
mkdir "$work/FOLDER.PRO"
mkfifo "$work/PIPE.PRO"
ln -s /proc/self/mem "$work/MEM.PRO" # opens, then its first read fails (EIO)
printf -- '-NSECRET\r\n' >"$work/WRITE.PRO"
chmod 0222 "$work/WRITE.PRO"
chmod 0755 "$work"
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
cases=(
  "PIPE.PRO|talvo: PIPE.PRO: Not a regular file"
  "FOLDER.PRO|talvo: FOLDER.PRO: Is a directory"
  "WRITE.PRO|talvo: WRITE.PRO: Permission denied"
  "MEM.PRO|talvo: MEM.PRO: Input/output error"
  "/dev/zero|talvo: /dev/zero: Not a regular file"
  "*.PRO|talvo: *.PRO: A file name cannot hold * or ?"
)
for entry in "${cases[@]}"; do
  name=${entry%%|*} line=${entry#*|}
  # script gives TALVO a terminal; what it prints there lands in the typescript.
  (cd "$work" && timeout 10 "${as_user[@]}" \
    script -qec "DOS_DRIVES= ./talvo '$name'" /dev/null </dev/null >"$work/screen" 2>&1)
  status=$?
  [ "$status" -eq 1 ] || fail "$name: status $status"
  shown=$(tr -d '\r' <"$work/screen")
  [ "$shown" == "$line" ] || fail "$name: the terminal shows \"$(cat -v "$work/screen")\""
done
chmod 0644 "$work/WRITE.PRO"
[ "$(od -c <"$work/WRITE.PRO" | head -1)" == "$(printf -- '-NSECRET\r\n' | od -c | head -1)" ] ||
  fail "WRITE.PRO changed"

end_test "talvo start-up refusals: all passed"
