#!/usr/bin/env bash
# Load test of tovrin-server on loopback: the server pinned to two cores, wrk to
# two others, 64 connections, first version checks, then log uploads. Prints the
# rate, the latency percentiles, and checks that every accepted log was stored
# (the server's accepted count, wrk's count of 200 answers, the rows in SQLite).
# Before the runs fio measures the disk's own sync rate where the store lives
# (4 KiB writes, each followed by fdatasync, on the server's cores), since a
# durable answer waits for one: 64 connections can get at most 64 answers per
# sync time. After the uploads it prints the server's own counters: logs per
# commit, the mean commit and the mean sync.
#   bench/server-load.sh [BUILD_DIR] [SECONDS]
# Environment: SERVER_CPUS (default 0,1), WRK_CPUS (2,3), CONNECTIONS (64),
# WORKERS (server event-loop threads, default 2: one per server core),
# ACKNOWLEDGE (durable: "ok" after the commit, the default; queued: "ok" once queued),
# BATCH_DELAY_MS (20, queued only), SQLITE_SYNC (full, the default, or normal),
# STORE (sqlite, the default, or postgres: a throw-away PostgreSQL cluster with
# fsync on, in a temporary folder, on PG_CPUS, default 4,5; POSTGRES_WRITERS, default 8),
# NICE (e.g. -10: runs server and wrk at a raised priority, so that other work on a
# shared machine disturbs the latency figures less; needs root), RTPRIO (e.g. 5: runs
# both under SCHED_FIFO to see the server without neighbours; needs root, and the
# kernel's real-time throttling then adds stalls of up to 50 ms each second),
# PERF (a file: perf record -g of the server during the log uploads, for perf report;
# PERF_EVENT, default cpu-clock, e.g. sched:sched_switch for where threads wait).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-10}
server_cpus=${SERVER_CPUS:-0,1}
wrk_cpus=${WRK_CPUS:-2,3}
connections=${CONNECTIONS:-64}
workers=${WORKERS:-2}
batch_delay=${BATCH_DELAY_MS:-20}
acknowledge=${ACKNOWLEDGE:-durable}
store=${STORE:-sqlite}
pg_cpus=${PG_CPUS:-4,5}
priority=()
if [ -n "${NICE:-}" ]; then priority=(nice -n "$NICE"); fi
if [ -n "${RTPRIO:-}" ]; then priority=(chrt -f "$RTPRIO"); fi
bin="$build/tovrin-server"
[ -x "$bin" ] || { echo "server-load: $bin not built (make build)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "server-load: wrk is not installed (scripts/install-deps.sh)" >&2; exit 1; }
command -v fio >/dev/null || { echo "server-load: fio is not installed (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d /tmp/tovrin-bench.XXXXXX)
server_pid=""
pg_stop=()
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if ((${#pg_stop[@]})); then "${pg_stop[@]}" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The disk: one 4 KiB write and its fdatasync at a time, for 3 s.
fio --name=sync --filename="$work/fio.data" --rw=write --bs=4k --size=4m --fdatasync=1 --runtime=3 \
  --time_based --ioengine=psync --cpus_allowed="$server_cpus" --output-format=json --output="$work/fio.json" \
  >/dev/null 2>"$work/fio.err" || { cat "$work/fio.err" >&2; echo "server-load: fio could not measure the disk" >&2; exit 1; }
rm -f "$work/fio.data"
read -r sync_rate sync_p50 sync_p99 < <(python3 -c '
import json, sys
job = json.load(open(sys.argv[1]))["jobs"][0]
lat = job["sync"]["lat_ns"]["percentile"]
print("%.0f %.2f %.2f" % (job["write"]["iops"], lat["50.000000"] / 1e6, lat["99.000000"] / 1e6))' "$work/fio.json")
[ "${sync_rate%.*}" -gt 0 ] || { echo "server-load: fio measured no sync" >&2; exit 1; }
echo "== disk (fio, 4 KiB write + fdatasync, one at a time, on CPUs $server_cpus): $sync_rate syncs/s, p50 $sync_p50 ms, p99 $sync_p99 ms; $connections connections at one sync per answer: at most $(python3 -c "print(round($connections / ($sync_p50 / 1000)))") answers/s; load $(cut -d' ' -f1-3 /proc/loadavg)"

postgres_line=""
count_rows() { sqlite3 "$work/logs.sqlite" 'SELECT count(*) FROM logs'; }
if [ "$store" = postgres ]; then
  initdb=$(ls /usr/lib/postgresql/*/bin/initdb 2>/dev/null | sort -V | tail -n 1 || true)
  [ -n "$initdb" ] || { echo "server-load: STORE=postgres but no PostgreSQL server is installed" >&2; exit 1; }
  pgbin=$(dirname "$initdb")
  as_pg=()
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$work"; as_pg=(runuser -u postgres --); fi
  chmod 0700 "$work"
  "${as_pg[@]}" "$pgbin/initdb" -D "$work/pg" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$work/initdb.log" 2>&1 ||
    { cat "$work/initdb.log" >&2; exit 1; }
  # fsync and synchronous_commit stay on: a commit is on the disk when it returns.
  "${as_pg[@]}" taskset -c "$pg_cpus" "$pgbin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w -t 30 \
    -o "-c listen_addresses='' -k $work -p 5432" start >/dev/null || { cat "$work/pg.log" >&2; exit 1; }
  pg_stop=("${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg" -m fast -w stop)
  postgres_line="postgres = \"host=$work port=5432 user=postgres dbname=postgres\"
postgres_writers = ${POSTGRES_WRITERS:-8}"
  count_rows() { psql -h "$work" -p 5432 -U postgres -d postgres -Atc 'SELECT count(*) FROM logs'; }
fi

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$work/server.toml" <<TOML
[server]
port = $port
worker_threads = $workers
keep_alive_max_requests = 100000000
[versions]
minimum_app_version = "2"
data_version = "1"
[limits]
rate_limit_per_second = 0
log_queue_capacity = 10000000
[storage]
sqlite_path = "logs.sqlite"
$postgres_line
acknowledge = "$acknowledge"
sqlite_sync = "${SQLITE_SYNC:-full}"
batch_delay_ms = $batch_delay
TOML

"${priority[@]}" taskset -c "$server_cpus" "$bin" serve --config "$work/server.toml" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 100); do
  curl -sf "http://127.0.0.1:$port/healthz" >/dev/null 2>&1 && break
  sleep 0.05
done

metric() { curl -s "http://127.0.0.1:$port/metrics" | awk -v m="$1" '$1 == m { print $2 }'; }

run() { # name script
  local perf_pid=""
  if [ -n "${PERF:-}" ] && [ "$1" = log-upload ]; then
    perf record -q -g -e "${PERF_EVENT:-cpu-clock}" -o "$PERF" -p "$server_pid" -- sleep "$seconds" \
      >"$work/perf.log" 2>&1 &
    perf_pid=$!
  fi
  echo "== $1: $connections connections, ${seconds}s, server ($workers threads) on CPUs $server_cpus, wrk on CPUs $wrk_cpus${NICE:+, nice $NICE}, $store store, $acknowledge answers, load $(cut -d' ' -f1-3 /proc/loadavg)"
  "${priority[@]}" taskset -c "$wrk_cpus" wrk -t2 -c"$connections" -d"${seconds}s" --latency -s "bench/$2" \
    "http://127.0.0.1:$port" >"$work/$1.out"
  grep -E 'Requests/sec|^ +(50|90|99)%' "$work/$1.out" | sed 's/^ */   /'
  grep '^RESULT' "$work/$1.out" | sed 's/^RESULT/   wrk:/'
  if [ -n "$perf_pid" ]; then
    wait "$perf_pid" || { cat "$work/perf.log" >&2; echo "server-load: perf record failed" >&2; exit 1; }
    echo "   perf: $PERF (perf report -i $PERF)"
  fi
}

run version-check server-version.lua
run log-upload server-log.lua

answered_ok=$(grep '^RESULT' "$work/log-upload.out" | sed -E 's/.*requests=([0-9]+) non2xx=([0-9]+).*/\1 \2/' |
  awk '{ print $1 - $2 }')
accepted=$(metric tovrin_logs_accepted_total)
refused=$(metric tovrin_logs_refused_total)
read -r logs_per_commit commit_ms sync_ms queue_ms sync_wait_ms upload_ms < <(python3 - \
  "$(metric tovrin_logs_stored_total)" "$(metric tovrin_log_batches_total)" \
  "$(metric tovrin_log_commit_seconds_total)" "$(metric tovrin_log_syncs_total)" \
  "$(metric tovrin_log_sync_seconds_total)" "$(metric tovrin_log_queue_seconds_total)" \
  "$(metric tovrin_log_sync_wait_seconds_total)" \
  "$(metric 'tovrin_http_request_duration_seconds_sum{route="log_upload"}')" \
  "$(metric 'tovrin_http_request_duration_seconds_count{route="log_upload"}')" <<'PY'
import sys
stored, batches, commit, syncs, sync, queue, sync_wait, upload, uploads = (float(v or 0) for v in sys.argv[1:])
ms = lambda total, count: "%.3f" % (1000 * total / count) if count else "-"
print("%.1f %s %s %s %s %s" % (stored / max(batches, 1), ms(commit, batches), ms(sync, syncs), ms(queue, stored),
    ms(sync_wait, batches) if syncs else "-", ms(upload, uploads)))
PY
)
echo "== server: $logs_per_commit logs a commit, $commit_ms ms a commit, $sync_ms ms a sync apart from the commit;" \
  "a log waits $queue_ms ms in the queue, a committed batch $sync_wait_ms ms for its sync; an upload takes" \
  "$upload_ms ms in the server (read to written)"
upload_load=$(cut -d' ' -f1 /proc/loadavg)
# SIGTERM: the server stops accepting and writes every queued log before it exits.
kill -TERM "$server_pid"
wait "$server_pid" || true
server_pid=""
stored=$(count_rows)
echo "== logs: wrk saw $answered_ok answered 200, the server accepted $accepted (refused $refused), stored $stored; load $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$stored" != "$accepted" ]; then
  echo "LOST: $((accepted - stored)) accepted logs are not in the store" >&2
  exit 1
fi
if [ "$stored" -lt "$answered_ok" ]; then
  echo "LOST: wrk saw $answered_ok answered, only $stored are stored" >&2
  exit 1
fi
echo "   nothing lost: stored == accepted (wrk stops with up to $connections requests in flight, so its count may be lower)"
# One line for bench/server-durable.sh: rate and percentiles (wrk's), the disk, the counters.
result() { sed -nE "s/.*requests=([0-9]+).*p50_us=([0-9]+) p99_us=([0-9]+).*/\1 \2 \3/p" "$work/$1.out"; }
read -r vrequests vp50 vp99 < <(result version-check)
read -r urequests up50 up99 < <(result log-upload)
echo "SUMMARY store=$store acknowledge=$acknowledge load=$upload_load disk_syncs=$sync_rate disk_p50_ms=$sync_p50" \
  "versions=$((vrequests / seconds)) versions_p99_us=$vp99 uploads=$((urequests / seconds)) p50_us=$up50 p99_us=$up99" \
  "logs_per_commit=$logs_per_commit commit_ms=$commit_ms sync_ms=$sync_ms stored=$stored"
