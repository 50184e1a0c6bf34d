# The two set-up commands: `make run` builds and starts Quillmar in the current
# directory, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps clean

deps:
	@bash scripts/ensure-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The program does not start without a desktop file; the smallest valid one is
# the nil object, two zero bytes.
run: build
	@test -e QLM.DSK || printf '\000\000' > QLM.DSK
	@$(BUILD)/quillmar

test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 300

clean:
	rm -rf $(BUILD)
