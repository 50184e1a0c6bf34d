# The two set-up commands: `make run` builds and starts Quillmar in the current
# directory, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Files for `make run` to open, as in `make run ARGS=notes.txt`.
ARGS ?=

.PHONY: run test build configure deps clean

deps:
	@bash scripts/ensure-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and what it links, not the tests and benchmarks. The
# program does not start without a desktop file; the smallest valid one is
# the nil object, two zero bytes.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quillmar
	@test -e QLM.DSK || printf '\000\000' > QLM.DSK
	@$(BUILD)/quillmar $(ARGS)

test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 300

clean:
	rm -rf $(BUILD)
