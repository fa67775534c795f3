#!/usr/bin/env bash
# `make bench`: runs every benchmark program of the build (bench/*.cpp, built as
# BUILD/bench/bench_NAME) and then every benchmark script (bench/*.sh, given the
# build folder). Each prints its own figures; a failing one is reported and the
# others still run.
set -uo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
# A throw-away PostgreSQL cluster for bench_postgres_batch (TOVRIN_TEST_PG).
if [ -z "${TOVRIN_BENCH_PG:-}" ] && [ -x scripts/start-test-services.sh ]; then
  # shellcheck disable=SC1091
  source scripts/start-test-services.sh
fi
failed=()
for program in "$build"/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "=== $(basename "$program")"
  "$program" || failed+=("$(basename "$program")")
done
for script in bench/*.sh; do
  [ -f "$script" ] || continue
  echo "=== $script"
  bash "$script" "$build" || failed+=("$script")
done
if ((${#failed[@]})); then
  echo "benchmarks that failed: ${failed[*]}" >&2
  exit 1
fi
