#!/usr/bin/env bash
# Makes the README's screenshots: plays tests/play/screenshot-tour.play in the
# game's window (`tovrin play --window --script`) on a private Xvfb display,
# where every frame of the run is drawn in the window and each `screenshot
# NAME` line saves the window's own pixels; then scales them down to 540 x 960
# into docs/screenshots/.
#
#   scripts/make-screenshots.sh [BUILD_DIR]     (default: build)
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build}
bash scripts/install-deps.sh
if [ ! -x "$build/tovrin" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tovrin
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window at the canvas's full size (1080 x 1920), so the pictures are
# scaled down once, here, rather than drawn small.
cat >"$work/settings.toml" <<'TOML'
[window]
scale = 1.0
TOML

# xvfb-run picks a free display and removes it afterwards. The screen is
# taller than the window, so the window is not shrunk to fit it.
xvfb-run -a -s "-screen 0 1200x2100x24" \
  "$build/tovrin" play --window --data data --settings "$work/settings.toml" \
  --script tests/play/screenshot-tour.play --screenshot-dir "$work/shots"

mkdir -p docs/screenshots
for shot in "$work"/shots/*.png; do
  convert "$shot" -resize 540x960 -strip "docs/screenshots/$(basename "$shot")"
done
ls -1 docs/screenshots/*.png
