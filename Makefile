# `make test`: install, build and run every test. `make run`: build and start AnalyzerCore until Ctrl-C.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build test sanitize run clean

deps:
	bash tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && ctest -j$(JOBS) --output-on-failure --timeout 600

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DANALYZER_SANITIZE=ON -DANALYZER_BENCH=OFF"

# The analyser program with its data under ./run-root, until Ctrl-C.
run: build
	bash tools/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-asan
