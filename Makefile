# Thin wrapper: the build itself is CMake + Ninja in build/.
BUILD ?= build
JOBS ?= $(shell nproc)
# Release: -O2 without debug info (see CMakeLists.txt); configure a folder of
# your own with RelWithDebInfo to debug.
BUILD_TYPE ?= Release
# ON: a compiler warning fails the build (CI). Set at the first configure of $(BUILD).
WERROR ?= OFF

.PHONY: deps configure build run test bench shots package clean

deps:
	./scripts/deps

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVELMO_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/velmo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

# make bench [ONLY=goods,register,...]: every benchmark group, or the ones named.
bench: build
	cmake --build $(BUILD) --target velmo_bench -j $(JOBS)
	./$(BUILD)/bin/velmo_bench $(BUILD)/bench-data $(ONLY)

# Pictures of the program's windows: make shots [SHOTS=<folder>].
SHOTS ?= $(BUILD)/shots
shots: configure
	cmake --build $(BUILD) --target velmo_shots -j $(JOBS)
	./$(BUILD)/bin/velmo_shots $(SHOTS)

# The Debian package of the Release build: $(BUILD)/velmo_<version>_amd64.deb.
# Builds the program and the package's files only (cmake/package.cmake).
package: configure
	@grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' $(BUILD)/CMakeCache.txt || \
	  { echo "$(BUILD) is not a Release build: the package is made from one"; exit 1; }
	cmake --build $(BUILD) --target velmo velmo_package_files -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

# doc/windows.md: which file, class and title each window has, how it is opened
# and its logic units, from a run of the screenshot tool.
windows-map: configure
	cmake --build $(BUILD) --target velmo_shots -j $(JOBS)
	./$(BUILD)/bin/velmo_shots $(SHOTS) --map doc/windows.md

clean:
	rm -rf $(BUILD)
