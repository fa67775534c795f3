#!/usr/bin/env bash
# Puts the web build together in BUILD/site: the page, the module (JS, wasm and
# the packaged data set), the pictures, the font subset, the icons, the web
# app manifest and the service worker, each text file also precompressed
# (.gz, and .br when brotli is there) for tovrin-server.
# Usage: make-web-site.sh [WEB_BUILD]
set -euo pipefail
build=${1:-build-web}
root=$(cd "$(dirname "$0")/.." && pwd)
site=$build/site
mkdir -p "$site/images" "$site/audio" "$site/fonts" "$site/icons"

cp "$root"/web/index.html "$root"/web/tovrin.css "$root"/web/tovrin-page.js "$root"/web/manifest.webmanifest "$site/"
cp "$root"/src/frontend/web/tovrin-audio.js "$site/"
cp "$build"/tovrin-web.js "$build"/tovrin-web.wasm "$build"/tovrin-web.data "$site/"
rm -f "$site"/images/*.webp "$site"/images/*.png
for picture in "$root"/data/images/*.webp "$root"/data/images/*.png; do
  if [ -f "$picture" ]; then cp "$picture" "$site/images/"; fi
done
if compgen -G "$root/data/audio/*.ogg" >/dev/null; then cp "$root"/data/audio/*.ogg "$site/audio/"; fi

font_stamp=$(cat "$root"/scripts/make-web-font.py; find "$root/data" "$root/web" -type f \( -name '*.txt' -o -name '*.tsv' -o -name '*.json' -o -name '*.scenario' -o -name '*.html' -o -name '*.js' \) -print0 | sort -z | xargs -0 cat)
font_stamp=$(printf '%s' "$font_stamp" | sha256sum | cut -c1-16)
if [ ! -f "$site/fonts/tovrin-gothic.woff2" ] || [ "$(cat "$site/fonts/.stamp" 2>/dev/null)" != "$font_stamp" ]; then
  font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
  /usr/bin/python3 "$root/scripts/make-web-font.py" "$font" "$site/fonts/tovrin-gothic.woff2" "$root/data" "$root/web" >/dev/null
  echo "$font_stamp" > "$site/fonts/.stamp"
fi
if [ ! -f "$site/icons/icon-512.png" ] || [ "$root/scripts/make-web-icons.sh" -nt "$site/icons/icon-512.png" ]; then
  bash "$root/scripts/make-web-icons.sh" "$site/icons"
fi

# The service worker lists the build's files; its version is their hash, so
# a new build replaces what phones keep.
files=(index.html tovrin.css tovrin-page.js tovrin-audio.js manifest.webmanifest tovrin-web.js tovrin-web.wasm tovrin-web.data
  fonts/tovrin-gothic.woff2 icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png)
version=$(cd "$site" && cat "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf '"%s",' "${files[@]}")
sed -e "s/@BUILD_VERSION@/$version/" -e "s|@BUILD_FILES@|[${list%,}]|" "$root/web/sw.js" > "$site/sw.js"

# Precompressed copies, made again only when the file changed.
have_brotli=0
command -v brotli >/dev/null 2>&1 && have_brotli=1
for f in "$site"/*.html "$site"/*.css "$site"/*.js "$site"/*.wasm "$site"/*.data "$site"/*.webmanifest; do
  if [ ! -f "$f.gz" ] || [ "$f" -nt "$f.gz" ]; then gzip -9 -n -k -f "$f"; fi
  if ((have_brotli)) && { [ ! -f "$f.br" ] || [ "$f" -nt "$f.br" ]; }; then brotli -q 11 -k -f "$f"; fi
done
echo "web build: $site"
