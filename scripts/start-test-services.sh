#!/usr/bin/env bash
# Sourced by scripts/run-tests.sh: starts a throw-away PostgreSQL cluster for the
# tests and exports its connection string as TOVRIN_TEST_PG. The cluster lives in
# a temporary folder, listens only on a Unix socket inside that folder (mode
# 0700, so only its owner and root reach it, hence no password), and is stopped
# and removed when the sourcing shell exits. Without PostgreSQL installed nothing
# is exported and the PostgreSQL tests report that they were skipped.

tovrin_pg_start() {
  local initdb bindir
  initdb=$(ls /usr/lib/postgresql/*/bin/initdb 2>/dev/null | sort -V | tail -n 1 || true)
  if [ -z "$initdb" ]; then
    echo "start-test-services: no PostgreSQL server installed; PostgreSQL tests will be skipped" >&2
    return 0
  fi
  bindir=$(dirname "$initdb")

  TOVRIN_PG_DIR=$(mktemp -d /tmp/tovrin-pg.XXXXXX)
  local run=()
  # The server refuses to run as root; in CI (root) it runs as the postgres user.
  if [ "$(id -u)" -eq 0 ]; then
    if ! id postgres >/dev/null 2>&1; then
      echo "start-test-services: running as root but there is no postgres user; PostgreSQL tests will be skipped" >&2
      rm -rf "$TOVRIN_PG_DIR"
      return 0
    fi
    chown postgres: "$TOVRIN_PG_DIR"
    run=(runuser -u postgres --)
  fi
  chmod 0700 "$TOVRIN_PG_DIR"

  if ! "${run[@]}" "$bindir/initdb" -D "$TOVRIN_PG_DIR/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 \
    >"$TOVRIN_PG_DIR/initdb.log" 2>&1; then
    echo "start-test-services: initdb failed:" >&2
    cat "$TOVRIN_PG_DIR/initdb.log" >&2
    return 1
  fi
  if ! "${run[@]}" "$bindir/pg_ctl" -D "$TOVRIN_PG_DIR/data" -l "$TOVRIN_PG_DIR/server.log" -w -t 30 \
    -o "-c listen_addresses='' -k $TOVRIN_PG_DIR -p 5432 -c fsync=off" start >/dev/null; then
    echo "start-test-services: the PostgreSQL server did not start:" >&2
    cat "$TOVRIN_PG_DIR/server.log" >&2
    return 1
  fi
  TOVRIN_PG_STOP=("${run[@]}" "$bindir/pg_ctl" -D "$TOVRIN_PG_DIR/data" -m fast -w stop)
  export TOVRIN_TEST_PG="host=$TOVRIN_PG_DIR port=5432 user=postgres dbname=postgres"
  echo "start-test-services: PostgreSQL test cluster at $TOVRIN_PG_DIR" >&2
}

tovrin_pg_stop() {
  if [ -n "${TOVRIN_PG_DIR:-}" ]; then
    if [ -n "${TOVRIN_PG_STOP+x}" ]; then
      "${TOVRIN_PG_STOP[@]}" >/dev/null 2>&1 || true
    fi
    rm -rf "$TOVRIN_PG_DIR"
  fi
}

trap tovrin_pg_stop EXIT
tovrin_pg_start
