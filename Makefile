# Thin wrapper: the build itself is CMake + Ninja in build/.
BUILD ?= build
JOBS ?= $(shell nproc)
# Release: -O2 without debug info (see CMakeLists.txt); configure a folder of
# your own with RelWithDebInfo to debug.
BUILD_TYPE ?= Release

.PHONY: deps configure build run test bench shots clean

deps:
	./scripts/deps

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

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

clean:
	rm -rf $(BUILD)
