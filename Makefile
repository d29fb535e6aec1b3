# The two commands of the README, and the steps they are made of.
BUILD_DIR := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

FUZZ_SECONDS ?= 60

.PHONY: run test build bench fuzz deps clean

run: build
	scripts/run

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS)

bench: build
	scripts/bench

# Runs the BMP reader under libFuzzer with the sanitizers; new finds land in build-fuzz/corpus.
fuzz: deps
	cmake -S . -B build-fuzz -DPOTRINA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=all"
	cmake --build build-fuzz -j$(JOBS)
	mkdir -p build-fuzz/corpus
	build-fuzz/tests/fuzz/bmp_reader_fuzz build-fuzz/corpus tests/fuzz/corpus/bmp -max_total_time=$(FUZZ_SECONDS) -max_len=4096

deps:
	scripts/deps

clean:
	rm -rf $(BUILD_DIR) build-fuzz
