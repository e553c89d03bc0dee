# Two commands for a new user: `make run` opens the window, `make test` runs the whole suite.
# Both install what is missing first. `make web` adds the page's toolchain (Emscripten), and
# `make test` that and the browser the page's tests drive (Chromium), which `make run` never needs.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps web-deps web-test-deps configure build run web test bench bench-page package clean

all: build

deps:
	@scripts/install-deps

web-deps:
	@scripts/install-deps --web

web-test-deps:
	@scripts/install-deps --web-tests

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target plant
	$(BUILD_DIR)/bin/plant

web: web-deps configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target web

test: web-test-deps build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target plant-bench
	$(BUILD_DIR)/bin/plant-bench

bench-page: web-test-deps web
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target plant-render
	/usr/bin/python3 bench/page_press.py $(BUILD_DIR)/web $(BUILD_DIR)/bin/plant-render

# Only what the packages hold: the programs and their manual pages, none of the tests.
package: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target packaged
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR)
