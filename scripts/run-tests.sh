#!/usr/bin/env bash
# Runs every test of the normal build, then every test of the sanitizer build,
# then the server's tests and two play scripts (the game with its embedded
# server on a loopback port) under ThreadSanitizer.
# Services the tests need (a local PostgreSQL server) are started here.
set -euo pipefail
build=${1:-build}
asan=${2:-build-asan}
fuzz=${3:-build-fuzz}
tsan=${4:-build-tsan}
jobs=$(nproc)

if [ -x scripts/start-test-services.sh ]; then
  # shellcheck disable=SC1091
  source scripts/start-test-services.sh
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== tests (RelWithDebInfo) =="
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer) =="
ctest --test-dir "$asan" --output-on-failure -j "$jobs" --timeout 600
if [ -f "$fuzz/CTestTestfile.cmake" ]; then
  echo "== fuzz targets: each seed once =="
  ctest --test-dir "$fuzz" --output-on-failure -j "$jobs" --timeout 120
else
  echo "== fuzz targets skipped: no fuzz build (clang++ missing) =="
fi
if [ -x "$tsan/tests/backend_tests" ] && [ -x "$tsan/tovrin" ]; then
  echo "== server tests and the game with its embedded server (ThreadSanitizer) =="
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
  TOVRIN_BIN="$tsan/tovrin" TOVRIN_SERVER_BIN="$tsan/tovrin-server" "$tsan/tests/backend_tests" --gtest_brief=1
  for script in tests/play/first-run.play tests/play/home-day.play; do
    "$tsan/tovrin" play --script "$script" --data data
  done
else
  echo "== ThreadSanitizer run skipped: no TSan build in $tsan (make build-tsan) =="
fi
