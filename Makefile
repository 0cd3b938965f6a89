# `make test`: install, build and run every test. `make run`: build and start AnalyzerEmulator until Ctrl-C.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
# Tests and tools that start `python3` get Debian's interpreter, the one the installed packages are for.
export PATH := /usr/bin:$(PATH)
# The generators and test scripts import modules from the tree; no bytecode caches are left beside them.
export PYTHONDONTWRITEBYTECODE := 1
# A new build folder is made for Ninja (no cmake process per progress line, no recursive makes); one
# configured before keeps the generator it was made with, since cmake refuses to change it in place
# (`make clean` or a new BUILD to move to Ninja).
generator = $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja)

.PHONY: deps configure build test debug sanitize tsan run run-core clean

deps:
	bash tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(call generator,$(BUILD)) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && ctest -j$(JOBS) --output-on-failure --timeout 600

# The same suite built with debug information, in build-debug, for whoever debugs.
debug:
	$(MAKE) test BUILD=build-debug CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo"

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (with debug information, so
# reports name their lines); leaks in system libraries with no frame of ours are suppressed.
sanitize:
	LSAN_OPTIONS=suppressions=$(CURDIR)/testsupport/lsan-system.supp $(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DANALYZER_SANITIZE=ON -DANALYZER_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo"

# The concurrency tests (ctest label tsan) under ThreadSanitizer, in build-tsan.
tsan: deps
	cmake -S . -B build-tsan $(call generator,build-tsan) -DANALYZER_TSAN=ON -DANALYZER_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-tsan -j$(JOBS) --target tsan-tests
	cd build-tsan && ctest -j$(JOBS) -L tsan --output-on-failure

# The emulator in ./run-root/emulator, until Ctrl-C. Builds only what it starts, quietly.
run:
	@CMAKE_FLAGS="$(CMAKE_FLAGS)" bash tools/run-build.sh $(BUILD) $(JOBS) emulator
	@bash tools/run-emulator.sh $(BUILD)

# AnalyzerCore with the separate IO-controller and channel-board simulators, data under ./run-root.
run-core:
	@CMAKE_FLAGS="$(CMAKE_FLAGS)" bash tools/run-build.sh $(BUILD) $(JOBS) core
	@bash tools/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-asan build-debug build-tsan
