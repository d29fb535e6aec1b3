# The two commands of the README, and the steps they are made of.
BUILD_DIR := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local

.PHONY: run test build configure install deb bench fuzz sanitize deps clean

# Ninja where it is installed (make deps installs it), for a folder not yet configured with another.
generator = $$(test -f $(1)/CMakeCache.txt || ! command -v ninja >/dev/null || echo -G Ninja)

# The program alone (build/potrina and the library it loads), then runs it on this desktop, or on a
# virtual X display where there is none.
run: build
	scripts/run

# Everything ctest runs (the program, the test programs, their helpers) and the benchmark programs, so
# that `make bench` keeps building, while the real desktops the tests also run on are installed; then
# every test, as many at once as there are cores: they mostly wait for a display.
test: configure
	scripts/deps --desktops >$(BUILD_DIR)/desktops.log 2>&1 & desktops=$$!; \
	cmake --build $(BUILD_DIR) -j$(JOBS) && cmake --build $(BUILD_DIR) -j$(JOBS) --target benchmarks; built=$$?; \
	wait $$desktops || { cat $(BUILD_DIR)/desktops.log; exit 1; }; exit $$built
	ctest --test-dir $(BUILD_DIR) -j$(JOBS) --output-on-failure

# The program alone: build/potrina and the library it loads.
build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS) --target potrina

# The build folder configured, with what the build needs installed first.
configure:
	scripts/deps
	cmake -S . -B $(BUILD_DIR) $(call generator,$(BUILD_DIR)) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Installs what `make build` built (building first only when there is nothing yet), so that
# `make build && sudo make install` compiles nothing as root. DESTDIR=... stages it elsewhere.
install:
	@test -x $(BUILD_DIR)/potrina || $(MAKE) build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The Debian package, build/potrina_<version>_<arch>.deb, from the program as `make build` leaves it.
deb: build
	cd $(BUILD_DIR) && cpack -G DEB

# The program and the benchmark programs, then the benchmarks on virtual displays of each size.
bench: build
	cmake --build $(BUILD_DIR) -j$(JOBS) --target benchmarks
	scripts/deps --bench
	scripts/bench

# The core and the fuzz targets alone, with clang, in build-fuzz. Runs the BMP reader, the settings
# file's reader, and the drawing with what a settings file gives, under libFuzzer with the sanitizers,
# each for FUZZ_SECONDS; new finds land in build-fuzz/corpus/<seeds>.
fuzz_run = mkdir -p build-fuzz/corpus/$(2) && \
	$(3) build-fuzz/tests/fuzz/$(1) build-fuzz/corpus/$(2) tests/fuzz/corpus/$(2) -max_total_time=$(FUZZ_SECONDS) -max_len=4096

fuzz:
	scripts/deps
	cmake -S . -B build-fuzz $(call generator,build-fuzz) -DPOTRINA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=all"
	cmake --build build-fuzz -j$(JOBS)
	$(call fuzz_run,bmp_reader_fuzz,bmp)
	$(call fuzz_run,ini_fuzz,ini)
	# fontconfig keeps its font cache for the life of the process, which the leak check would take for ours.
	$(call fuzz_run,settings_fuzz,settings,ASAN_OPTIONS=detect_leaks=0)

# What ctest runs (not the benchmarks), with AddressSanitizer and UndefinedBehaviorSanitizer, in a folder
# of its own; then the whole suite, end-to-end included. Any report fails the test that caused it.
sanitize:
	scripts/deps
	scripts/deps --desktops
	cmake -S . -B build-sanitize $(call generator,build-sanitize) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
	cmake --build build-sanitize -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-sanitize --output-on-failure

# Builds nothing: installs the Debian packages the build, the tests and the desktops they run on need.
deps:
	scripts/deps
	scripts/deps --desktops

# Removes every build folder.
clean:
	rm -rf $(BUILD_DIR) build-fuzz build-sanitize
