# The two commands of the README, and the steps they are made of.
BUILD_DIR := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build bench deps clean

run: build
	scripts/run

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS)

bench: build
	@echo "The benchmark program arrives with the screen grab; there is nothing to measure yet."

deps:
	scripts/deps

clean:
	rm -rf $(BUILD_DIR)
