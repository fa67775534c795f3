#!/usr/bin/env bash
# `make web-play`: serves the web build (build-web/site) and the data set with
# tovrin-server and prints the address to open. WEB_PLAY_PORT (default 8080)
# and WEB_PLAY_LISTEN (default 127.0.0.1; 0.0.0.0 lets a phone on the same
# network in) change where it listens. Ctrl-C stops it.
# Usage: web-play.sh [BUILD] [WEB_BUILD]
set -euo pipefail
build=${1:-build}
web=${2:-build-web}
root=$(cd "$(dirname "$0")/.." && pwd)
port=${WEB_PLAY_PORT:-8080}
listen=${WEB_PLAY_LISTEN:-127.0.0.1}
if [ ! -f "$web/site/index.html" ]; then
  echo "web-play: no web build in $web/site (run make web)" >&2
  exit 2
fi
config=$(cd "$web" && pwd)/web-play.toml
# The data set's own version, so the version check of the served game passes.
data_version=$(awk -F'\t' '$1 == "asset_utage_ver" { print $3 }' "$root/data/params/params.tsv")
cat > "$config" <<TOML
# Written by scripts/web-play.sh.
[server]
listen_address = "$listen"
port = $port
[versions]
data_version = "${data_version:-1}"
[data]
folder = "$root/data"
[web]
folder = "$(cd "$web" && pwd)/site"
[storage]
sqlite_path = "$(cd "$web" && pwd)/web-play-logs.sqlite"
TOML
shown=$listen
if [ "$listen" = "0.0.0.0" ]; then
  shown=$(hostname -I 2>/dev/null | awk '{print $1}')
  shown=${shown:-127.0.0.1}
fi
echo "web-play: open http://$shown:$port/ (Ctrl-C stops the server)"
exec "$build/tovrin-server" serve --config "$config"
