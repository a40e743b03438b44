# Two commands for a newcomer: `make run` and `make test`. `make` alone builds build/tidemark.
BUILD := build
TEST_BUILD := build/asan
FUZZ_BUILD := build/fuzz
# Seconds per fuzz target: `make fuzz` runs each this long; `make test` runs each a few.
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 3
JOBS ?= $(shell nproc)
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The sanitizer build of the tests is built for the speed of building: unoptimised, it takes
# about a third of the processor time of an optimised one, and the suites run as fast.
TEST_CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Debug

# `make install` puts the programs, manual pages, completion and demo files under PREFIX (and
# DESTDIR in front of it, for a staged install); `make deb` makes the Debian package.
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all build run test install deb fuzz fuzz-build bench soak setup format clean

all: build

setup:
	@scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DTIDEMARK_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target tidemark tncsim man_pages changelog

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The package of the release build, in build/package/, named as Debian names it.
deb: build
	@cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package

# Runs the program in a copy of demo/ (so the configuration it writes back leaves the checkout
# clean), on the simulated KAM.
run: build
	@rm -rf demo/run && mkdir -p demo/run && find demo -maxdepth 1 -type f -exec cp {} demo/run/ \;
	@cd demo/run && ../../$(BUILD)/tidemark --com1 sim:tncsim.world $(ARGS)

# ctest counts its slots in quarters of a core: a test that computes (the unit suites, the
# package, the end-to-end suites that measure the machine) takes four, one that mostly waits on
# the wire's real time (the other end-to-end suites) takes one, so that on a small machine the
# waiting ones run side by side beyond the number of cores. They start first, being the longest.
test: setup
	@scripts/check_layers.sh
	@cmake -S . -B $(TEST_BUILD) $(TEST_CMAKE_FLAGS) -DTIDEMARK_SANITIZE=ON -DTIDEMARK_WERROR=$(if $(CI),ON,OFF) >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_TEST_SECONDS)
	@cd $(TEST_BUILD) && ctest --output-on-failure -j $$(( $(JOBS) * 4 ))

# The fuzz targets of fuzz/, built by clang with libFuzzer, AddressSanitizer and UBSan.
fuzz-build: setup
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DTIDEMARK_FUZZ=ON \
		-DTIDEMARK_TESTS=OFF -DTIDEMARK_WERROR=$(if $(CI),ON,OFF) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

# Runs every fuzz target for FUZZ_SECONDS on its seed corpus, one after the other, and prints
# the inputs run by each; a crash or hang fails it, with the input under build/fuzz/fuzz/artifacts.
# Then the seeds of the stream targets are replayed once: a parser they no longer reach fails it.
fuzz: fuzz-build
	@FUZZ_JOBS=$(JOBS) fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)
	@fuzz/coverage_check.sh $(FUZZ_BUILD)

bench: build
	@scripts/setup.sh --bench
	@bench/run.sh $(BUILD)
	@bench/network.sh $(BUILD)
	@bench/log.sh $(BUILD)

# An hour of heavy traffic in virtual time, then SOAK_MINUTES (default 10) for real in tmux.
soak: build
	@cmake -S . -B $(TEST_BUILD) $(TEST_CMAKE_FLAGS) -DTIDEMARK_SANITIZE=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS) --target tidemark_tests
	@bench/soak.sh $(BUILD) $(TEST_BUILD)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
