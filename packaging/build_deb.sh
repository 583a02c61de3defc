#!/usr/bin/env bash
# The Debian package, built by debhelper (dpkg-buildpackage -us -uc -b) from a copy of
# the source tree, so that the package's build never touches the build folders of the
# presets:
#   build_deb.sh SOURCE_FOLDER OUT_FOLDER
# leaves OUT_FOLDER/vorlan_VERSION_ARCH.deb, with its .changes and every file that one
# names beside it, and prints its name; the copy and the build's log stay in
# OUT_FOLDER/deb. DEB_BUILD_OPTIONS is honoured: nocheck leaves out the unit tests,
# parallel=N sets the jobs.
set -euo pipefail
source="$(realpath "${1:?usage: build_deb.sh SOURCE_FOLDER OUT_FOLDER}")"
out="$(realpath -m "${2:?usage: build_deb.sh SOURCE_FOLDER OUT_FOLDER}")"
version="$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)"
project="$(sed -n 's/^project([^ ]* VERSION \([^ )]*\).*/\1/p' "$source/CMakeLists.txt")"
if [ "$version" != "$project" ]; then
  echo "build_deb.sh: debian/changelog is at $version, CMakeLists.txt's project() at" \
    "$project: add a changelog entry (dch -v $project)" >&2
  exit 1
fi
# Without the tests the build needs none of their packages (the profile nocheck).
if [[ " ${DEB_BUILD_OPTIONS:-} " == *" nocheck "* && -z ${DEB_BUILD_PROFILES:-} ]]; then
  export DEB_BUILD_PROFILES=nocheck
fi
work="$out/deb"
tree="$work/vorlan-$version"
rm -rf "$work"
mkdir -p "$tree"
# The build folders of the presets (build, build-asan, build-fuzz) and git stay behind.
tar -C "$source" --exclude-vcs --exclude=./build --exclude='./build-*' -cf - . |
  tar -C "$tree" -xf -
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log" >&2
  echo "build_deb.sh: dpkg-buildpackage failed; its log is $work/build.log" >&2
  exit 1
fi
# The .changes names the .deb, its debug symbols' package and the .buildinfo as files
# beside it: they all move with it.
name="vorlan_${version}_$(dpkg-architecture -qDEB_HOST_ARCH)"
files="$(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$work/$name.changes")"
for file in $files "$name.changes"; do
  rm -f "${out:?}/$file"
  mv "$work/$file" "$out/"
done
echo "$out/$name.deb"
