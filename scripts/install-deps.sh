#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and play need, skipping
# those already present. Safe to run again; used by `make play` and `make test`.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libwebp-dev libpng-dev fonts-ipafont-gothic
  nlohmann-json3-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev ca-certificates
  libboost-dev libssl-dev libcli11-dev libtomlplusplus-dev
  libpq-dev postgresql haproxy
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth tmux imagemagick webp wrk hyperfine fio
  libopusfile-dev fluidsynth fluid-soundfont-gm opus-tools sox python3
  ibus ibus-anthy dbus-x11 xdotool clang-format
  emscripten nodejs chromium python3-fonttools brotli
  clang libclang-rt-14-dev
  python3-brotli
  onscripter # the peer engine bench/peer-start.sh measures the start against
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm) # Debian's nodejs comes without npm
fi

if ((${#missing[@]} > 0)); then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web build's tooling from npm (package.json, package-lock.json): the SQLite
# source compiled into the web build and the browser test driver. No package
# runs an install script (none may download anything).
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "Installing npm packages (package-lock.json)"
  npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
fi
