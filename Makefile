# The two commands of the README. Both install what is missing first.
#   make play   plays the game (window when a display is there, terminal otherwise)
#   make test   builds and runs every test, then again under ASan + UBSan

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: play test deps build build-asan bench clean format

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTOVRIN_SANITIZE=ON -DTOVRIN_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

play: build
	@./$(BUILD)/tovrin play --data data

test: build build-asan
	@bash scripts/run-tests.sh $(BUILD) $(ASAN_BUILD)

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
