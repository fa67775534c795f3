#!/usr/bin/env bash
# Durable log uploads side by side: bench/server-load.sh for SQLite and for a
# throw-away PostgreSQL, for each build given (e.g. an older build to compare
# with), then one table: the disk's own sync rate measured in the same run, the
# version checks (no disk: the floor this machine gives), and the uploads.
#   bench/server-durable.sh [SECONDS] [BUILD_DIR...]      (default: 10 build; a first
#   argument that is not a number is a build folder, as `make bench` passes it)
# Environment as for server-load.sh (SERVER_CPUS, WRK_CPUS, NICE, ...).
# Fails when any run fails or loses a log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=10
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
builds=("$@")
((${#builds[@]})) || builds=(build)
summaries=()
for build in "${builds[@]}"; do
  for store in sqlite postgres; do
    echo "##### $build, $store" >&2
    out=$(STORE=$store bash bench/server-load.sh "$build" "$seconds" 2>&1) || { echo "$out" >&2; exit 1; }
    echo "$out" >&2
    line=$(grep '^SUMMARY ' <<<"$out") || { echo "server-durable: no figures from $build ($store)" >&2; exit 1; }
    summaries+=("build=$build ${line#SUMMARY }")
  done
done
python3 - "${summaries[@]}" <<'PY'
import sys
rows = [dict(kv.split("=", 1) for kv in line.split()) for line in sys.argv[1:]]
print("| build | store | load | disk syncs/s (p50) | version checks/s (p99) | durable uploads/s | p50 / p99 | logs a commit | commit / sync ms |")
print("|---|---|---|---|---|---|---|---|---|")
for r in rows:
    print("| %s | %s | %s | %s (%s ms) | %s (%.1f ms) | %s | %.2f / %.1f ms | %s | %s / %s |" % (
        r["build"], r["store"], r["load"], r["disk_syncs"], r["disk_p50_ms"], r["versions"],
        int(r["versions_p99_us"]) / 1000, r["uploads"], int(r["p50_us"]) / 1000, int(r["p99_us"]) / 1000,
        r["logs_per_commit"], r["commit_ms"], r["sync_ms"]))
PY
