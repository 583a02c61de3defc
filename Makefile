# The two commands of the README: `make run` and `make test`.
# Both install what is missing (scripts/install-deps), then build with the CMake presets.
JOBS ?= $(shell nproc)
# The build tool runs make again below this one; it need not say where it goes.
unexport MAKEFLAGS MAKELEVEL

.PHONY: run test deps build build-asan clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

run: build
	@scripts/run-main

test: build build-asan
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)

clean:
	rm -rf build build-asan
