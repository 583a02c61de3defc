# The two commands of the README: `make run` and `make test`.
# Both install what is missing (scripts/install-deps), then build with the CMake presets.
JOBS ?= $(shell nproc)
# CMake runs make again below; as a fresh make it does not report every folder it enters.
CMAKE := env -u MAKELEVEL -u MAKEFLAGS -u MFLAGS cmake

.PHONY: run test bench fuzz package package-chroot screenshots deps build build-tests build-asan build-fuzz clean

# What building and running need; the tests (and the screenshots they are made like) need
# the second list as well.
PACKAGE_LISTS := debian-packages.txt
test screenshots fuzz bench package-chroot: PACKAGE_LISTS += debian-packages-test.txt

# `make fuzz FUZZ_SECONDS=600` runs every fuzz target that long; `make test` runs them briefly.
FUZZ_SECONDS ?= 300

deps:
	@scripts/install-deps $(PACKAGE_LISTS)

# `make run` and `make package` build the programs alone (a new build folder gets
# BUILD_TESTING=OFF and needs no GoogleTest); a build folder that has the tests keeps them.
build: deps
	@$(CMAKE) --preset default $(if $(wildcard build/CMakeCache.txt),,-DBUILD_TESTING=OFF) >/dev/null
	@$(CMAKE) --build --preset default -j $(JOBS)

# The programs with every test, double, fuzz replay and bench beside them.
build-tests: deps
	@$(CMAKE) --preset default -DBUILD_TESTING=ON >/dev/null
	@$(CMAKE) --build --preset default -j $(JOBS)

build-asan: deps
	@$(CMAKE) --preset asan >/dev/null
	@$(CMAKE) --build --preset asan -j $(JOBS)

build-fuzz: deps
	@$(CMAKE) --preset fuzz >/dev/null
	@$(CMAKE) --build --preset fuzz -j $(JOBS)

run: build
	@scripts/run-main

test: build-tests build-asan build-fuzz
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	fuzz/run-fuzzers 5

# The long monkey: MONKEY_KEYS random keys into the sanitizer build's TALVO.
MONKEY_KEYS ?= 20000
fuzz: build-fuzz build-asan
	fuzz/run-fuzzers $(FUZZ_SECONDS)
	VORLAN_BIN=$(CURDIR)/build-asan/bin fuzz/talvo_monkey_test.sh $(MONKEY_KEYS)

# Every bench program in the optimised build (RelWithDebInfo), each row against its floor.
bench: build-tests
	@$(CMAKE) --build --preset default --target bench

# The Debian package, build/vorlan_VERSION_ARCH.deb, built by debhelper from debian/ in a
# copy of the tree (build/deb), apart from the presets' builds. `make test` runs the unit
# tests; `make package DEB_BUILD_OPTIONS=` runs them in the package's build as well.
DEB_BUILD_OPTIONS ?= nocheck
package: deps
	@DEB_BUILD_OPTIONS="parallel=$(JOBS) $(DEB_BUILD_OPTIONS)" packaging/build_deb.sh . build

# The package as Debian's build machines build it, as root: dpkg-buildpackage -b with the
# tests as an ordinary user in a clean Debian 12 chroot, then the autopkgtest on it
# there; the results in build/chroot (packaging/chroot_build.sh).
package-chroot: deps
	@packaging/chroot_build.sh build/chroot

# The README's pictures, docs/screenshots/*.png, from the programs just built.
screenshots: build
	@scripts/screenshots build/bin

clean:
	rm -rf build build-asan build-fuzz
