#!/usr/bin/env bash
# The package built as Debian's build machines build it: `dpkg-buildpackage -b` with the
# tests on, as an ordinary user, in a clean Debian 12 chroot that holds only the
# essential packages, build-essential and the Build-Depends (the buildd variant of
# debootstrap, as sbuild's chroots); then the package installed there and its
# autopkgtest (debian/tests) run on it, as that user.
#   chroot_build.sh [OUT_FOLDER]      (as root; OUT_FOLDER is build/chroot unless given)
# leaves in OUT_FOLDER the .changes and the files it names (the .deb among them),
# build.log and test.log; the status is 0 when the build, its unit tests and the
# autopkgtest all passed.
# The chroot, packages installed, is kept as a tarball in VORLAN_CHROOT_CACHE
# (/var/cache/vorlan-chroot unless set), named after what it holds, so that a later run
# only unpacks it; a new one is made by debootstrap from DEBIAN_MIRROR
# (http://deb.debian.org/debian unless set) whenever the dependencies change.
set -euo pipefail
source="$(cd "$(dirname "$0")/.." && pwd -P)"
out="$(realpath -m "${1:-$source/build/chroot}")"
cache="${VORLAN_CHROOT_CACHE:-/var/cache/vorlan-chroot}"
mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"
suite=bookworm
jobs="$(nproc)"
say() { echo "chroot_build: $*" >&2; }
[ "$(id -u)" -eq 0 ] || { say "needs root (debootstrap, chroot, mounts)"; exit 1; }
for tool in debootstrap dpkg-parsechangelog; do
  command -v "$tool" >/dev/null || { say "needs $tool (debian-packages-test.txt)"; exit 1; }
done
arch="$(dpkg --print-architecture)"
version="$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)"

# A field of a control file, its continuation lines joined.
field() { # FILE FIELD
  awk -v name="$2:" '$1 == name { f = 1; sub(/^[^:]*:/, ""); print; next }
    f && /^[ \t]/ { print; next } { f = 0 }' "$1" | tr -s '\n\t ' '   '
}
build_depends="$(field "$source/debian/control" Build-Depends)"
# The autopkgtest's packages except the package itself (the build makes that).
test_depends="$(field "$source/debian/tests/control" Depends | tr ',' '\n' |
  sed 's/^ *//; s/ *$//' | grep -vx -e '' -e vorlan -e '@' | sort -u | tr '\n' ' ')"
key="$(printf '%s\n' "$suite" "$arch" "$mirror" "$build_depends" "$test_depends" |
  sha256sum | cut -c1-16)"
tarball="$cache/$suite-$arch-$key.tar.gz"

# The chroot is unpacked outside the source tree, where no clean of the tree reaches it.
root="$(mktemp -d "${TMPDIR:-/var/tmp}/vorlan-chroot.XXXXXX")"
mounted=()
unmount() {
  local m
  for ((m = ${#mounted[@]} - 1; m >= 0; m--)); do umount -l "${mounted[m]}" 2>/dev/null || true; done
  mounted=()
}
# The chroot goes when the script ends (KEEP=1 keeps it, to look into); what was mounted
# into it is unmounted first, and the removal never leaves the file system it is on.
remove_root() {
  local m
  for m in dev/shm dev/pts dev proc; do umount -l "$root/$m" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
finish() {
  unmount
  [ -n "${KEEP:-}" ] || remove_root
}
trap finish EXIT
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
# What the build and the tests need: processes, and a /dev of the chroot's own (the few
# devices a program uses, terminals of its own, shared memory), never the host's.
mount_into() {
  local name
  mount -t proc proc "$root/proc" && mounted+=("$root/proc")
  mount -t tmpfs -o mode=755 dev "$root/dev" && mounted+=("$root/dev")
  mknod -m 666 "$root/dev/null" c 1 3 && mknod -m 666 "$root/dev/zero" c 1 5
  mknod -m 666 "$root/dev/full" c 1 7 && mknod -m 666 "$root/dev/random" c 1 8
  mknod -m 666 "$root/dev/urandom" c 1 9 && mknod -m 666 "$root/dev/tty" c 5 0
  for name in stdin:0 stdout:1 stderr:2; do ln -s "/proc/self/fd/${name#*:}" "$root/dev/${name%:*}"; done
  ln -s /proc/self/fd "$root/dev/fd"
  mkdir "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts" &&
    mounted+=("$root/dev/pts")
  ln -s pts/ptmx "$root/dev/ptmx"
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm" && mounted+=("$root/dev/shm")
}

make_tarball() {
  say "making the $suite chroot (debootstrap from $mirror), kept as $tarball"
  remove_root
  debootstrap --variant=buildd --arch="$arch" "$suite" "$root" "$mirror" >"$out/debootstrap.log" 2>&1 ||
    { tail -n 20 "$out/debootstrap.log" >&2; say "debootstrap failed"; exit 1; }
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount_into
  in_root apt-get update -qq
  # shellcheck disable=SC2086  # one word a package
  in_root env DEBIAN_FRONTEND=noninteractive apt-get satisfy -y -qq --no-install-recommends \
    "$build_depends" $test_depends >"$out/packages.log" 2>&1 ||
    { tail -n 20 "$out/packages.log" >&2; say "the packages could not be installed"; exit 1; }
  in_root apt-get clean
  unmount
  mkdir -p "$cache"
  rm -f "$cache/$suite-$arch-"*.tar.gz  # what older dependencies made
  # Written under a name of its own and renamed whole: a run beside this one unpacks
  # either no tarball or a complete one.
  tar -C "$root" --one-file-system -czf "$tarball.$$" . && mv "$tarball.$$" "$tarball"
}

mkdir -p "$out"
rm -f "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo "$out"/*.log
if [ -s "$tarball" ]; then
  say "unpacking the kept chroot $tarball"
  mkdir -p "$root"
  tar -C "$root" -xzf "$tarball"
else
  make_tarball
fi
mount_into

# The builder: an ordinary user, as on Debian's build machines, who owns the copy of the
# tree (without the presets' build folders and git, as build_deb.sh copies it).
echo "builder:x:1000:1000:builder:/home/builder:/bin/bash" >>"$root/etc/passwd"
echo "builder:x:1000:" >>"$root/etc/group"
tree="$root/home/builder/vorlan-$version"
mkdir -p "$tree"
tar -C "$source" --exclude-vcs --exclude=./build --exclude='./build-*' -cf - . | tar -C "$tree" -xf -
in_root chown -R builder:builder /home/builder
as_builder() {
  in_root setpriv --reuid=builder --regid=builder --init-groups \
    env HOME=/home/builder USER=builder LOGNAME=builder "$@"
}

say "dpkg-buildpackage -b with the tests, as builder (log: $out/build.log)"
if ! as_builder sh -c "cd ~/vorlan-$version && DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -us -uc -b" \
  >"$out/build.log" 2>&1; then
  tail -n 60 "$out/build.log" >&2
  say "the build failed; its log is $out/build.log"
  exit 1
fi
grep -E '^(100% tests passed|[0-9]+% tests passed)|tests failed out of' "$out/build.log" >&2 || true
deb="vorlan_${version}_$arch.deb"
changes="$root/home/builder/vorlan_${version}_$arch.changes"
for file in $(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$changes"); do
  cp "$root/home/builder/$file" "$out/"
done
cp "$changes" "$out/"

say "the package installed and its autopkgtest run, as builder (log: $out/test.log)"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "/home/builder/$deb" >"$out/install.log" 2>&1 ||
  { tail -n 20 "$out/install.log" >&2; say "the package could not be installed"; exit 1; }
status=0
for test in $(field "$source/debian/tests/control" Tests); do
  as_builder sh -c "cd ~/vorlan-$version && tmp=\$(mktemp -d) &&
    AUTOPKGTEST_TMP=\$tmp debian/tests/$test; s=\$?; rm -rf \"\$tmp\"; exit \$s" \
    >>"$out/test.log" 2>&1 || { say "autopkgtest $test failed"; status=1; }
done
cat "$out/test.log" >&2
[ "$status" -eq 0 ] && say "passed: $out/$deb"
exit "$status"
