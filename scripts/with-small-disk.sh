#!/usr/bin/env bash
# Runs a command with a small file system of its own (a 2 MB tmpfs in a
# private mount namespace, made with unshare) named in TOVRIN_SMALL_DISK, for
# the tests of the save on a full disk. Where the machine does not allow it,
# says so and runs the command without (its test then skips).
# Usage: scripts/with-small-disk.sh COMMAND [ARGS...]
set -euo pipefail
if [ "${TOVRIN_SMALL_DISK_INSIDE:-}" = 1 ]; then
  disk=$(mktemp -d)
  mount -t tmpfs -o size=2m tovrin-small-disk "$disk"
  export TOVRIN_SMALL_DISK=$disk
  exec "$@"
fi
if command -v unshare >/dev/null 2>&1 \
    && unshare --user --map-root-user --mount true 2>/dev/null \
    && unshare --user --map-root-user --mount sh -c 'd=$(mktemp -d); mount -t tmpfs -o size=1m t "$d"' 2>/dev/null; then
  exec env TOVRIN_SMALL_DISK_INSIDE=1 unshare --user --map-root-user --mount "$0" "$@"
fi
echo "with-small-disk: SKIPPED the small file system: this machine allows no private tmpfs (unshare)" >&2
exec "$@"
