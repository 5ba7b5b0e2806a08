# The two set-up commands of the README:
#   make run   installs the packages when missing, builds, starts qe701 on the demonstration city
#   make test  installs, builds, runs every test on SQLite and again on a throwaway PostgreSQL
BUILD ?= build
JOBS ?= $(shell nproc)
CTEST_JOBS ?= $(shell nproc)

.PHONY: run test build deps install clean bench

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

install: build
	@if [ -f scripts/install-local.sh ]; then bash scripts/install-local.sh $(BUILD); fi

run: install
	$(BUILD)/app/qe701 --demonstracao

test: build
	@bash scripts/run-tests.sh $(BUILD) $(CTEST_JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD)
