# The two commands of the README. Both install what is missing first.
#   make play   plays the game (window when a display is there, terminal otherwise)
#   make test   builds and runs every test, then again under ASan + UBSan, and the
#               server's tests and the game's embedded server under TSan
#   make web    builds the web build (WebAssembly) into build-web/
#   make web-play  serves the web build with tovrin-server and prints the address

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
WEB_BUILD ?= build-web
FUZZ_BUILD ?= build-fuzz
INSTALL_BUILD ?= build-install
# Debian's emscripten finds its JavaScript tools (acorn) only here.
export NODE_PATH := /usr/share/nodejs

.PHONY: play test deps build build-asan build-tsan web web-play fuzz fuzz-build bench clean format install install-build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTOVRIN_SANITIZE=ON -DTOVRIN_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# ThreadSanitizer: only the server's tests and the game (with its embedded
# server), the two places where threads meet.
build-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRIN_SANITIZE_THREAD=ON -DTOVRIN_BENCH=OFF >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target backend_tests tovrin tovrin-server

web: deps
	@emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WEB_BUILD) -j $(JOBS)
	@bash scripts/make-web-site.sh $(WEB_BUILD)

web-play: build web
	@bash scripts/web-play.sh $(BUILD) $(WEB_BUILD)

play: build
	@./$(BUILD)/tovrin play --data data

# The fuzz targets (tests/fuzz) with clang's libFuzzer: make test runs each seed
# once, make fuzz fuzzes each for FUZZ_SECONDS (60 by default).
fuzz-build: deps
	@if command -v clang++ >/dev/null 2>&1; then \
	  cmake -S tests/fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null \
	  && cmake --build $(FUZZ_BUILD) -j $(JOBS); \
	else echo "fuzz targets skipped: clang++ is not installed"; fi

fuzz: fuzz-build
	@bash scripts/fuzz.sh $(FUZZ_BUILD)

test: build build-asan build-tsan web fuzz-build
	@bash scripts/run-tests.sh $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD)

# Stripped programs in $(PREFIX)/bin, the data set in $(PREFIX)/share/tovrin
# (DESTDIR=... stages it elsewhere). The programs come from a build of their
# own made for size (TOVRIN_SMALL, -Os); the test builds keep their debug symbols.
install-build: deps
	@cmake -S . -B $(INSTALL_BUILD) -DCMAKE_BUILD_TYPE=MinSizeRel -DTOVRIN_SMALL=ON -DTOVRIN_BENCH=OFF >/dev/null
	@cmake --build $(INSTALL_BUILD) -j $(JOBS) --target tovrin tovrin-server

install: install-build
	@cmake --install $(INSTALL_BUILD) --strip --prefix $(PREFIX)

# bench/peer-start.sh measures the game as installed (the build made for size).
bench: build install-build
	@TOVRIN_INSTALL_BUILD=$(INSTALL_BUILD) bash scripts/run-benchmarks.sh $(BUILD)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(WEB_BUILD) $(FUZZ_BUILD) $(INSTALL_BUILD)
