# The two set-up commands: `make run` builds and starts Quillmar in the current
# directory, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Files for `make run` to open, as in `make run ARGS=notes.txt`.
ARGS ?=

.PHONY: run test build configure deps clean

deps:
	@bash scripts/ensure-deps.sh

# Configured once; the build runs CMake again by itself when a CMakeLists.txt
# or the set of sources changes.
configure: deps
	@test -f $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The build shows its progress on one line in a terminal and nothing when
# nothing changed; compiler messages come through whole.
build: configure
	@bash scripts/quiet-build.sh $(BUILD) $(JOBS)

# Only the program and what it links, not the tests and benchmarks. The
# program does not start without a desktop file; the smallest valid one is
# the nil object, two zero bytes.
run: configure
	@bash scripts/quiet-build.sh $(BUILD) $(JOBS) quillmar
	@test -e QLM.DSK || printf '\000\000' > QLM.DSK
	@$(BUILD)/quillmar $(ARGS)

test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 300

clean:
	rm -rf $(BUILD)
