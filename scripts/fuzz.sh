#!/usr/bin/env bash
# Fuzzes each target under tests/fuzz for a bounded time (FUZZ_SECONDS each,
# 60 by default), starting from its seeds. Findings are written to
# build-fuzz/findings/<target>/; the corpus grows in build-fuzz/corpus/<target>/.
# Usage: scripts/fuzz.sh [BUILD_DIR] (the folder make fuzz builds, build-fuzz)
set -euo pipefail
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
status=0
for target in "$build"/fuzz_*; do
  name=${target##*/fuzz_}
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  while IFS= read -r seed; do
    [ -n "$seed" ] && cp -n "$seed" "$corpus/" 2>/dev/null || true
  done < "$build/seeds-$name.txt"
  echo "== fuzz $name for ${seconds}s =="
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" 2>"$build/fuzz-$name.log"; then
    echo "fuzz $name: a finding, see $findings/ and $build/fuzz-$name.log"
    tail -n 30 "$build/fuzz-$name.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz-$name.log" | sed "s/^/  /"
  fi
done
exit $status
