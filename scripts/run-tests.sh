#!/usr/bin/env bash
# Runs every test of the normal build, then every test of the sanitizer build.
# Services the tests need (a local PostgreSQL server) are started here.
set -euo pipefail
build=${1:-build}
asan=${2:-build-asan}
fuzz=${3:-build-fuzz}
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
