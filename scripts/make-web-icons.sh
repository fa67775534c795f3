#!/usr/bin/env bash
# Draws the web app's icons (home screen, tab): a red shrine gate under a
# night sky with the moon, at 512 and 192 pixels, and a maskable one with
# room around the gate. Usage: make-web-icons.sh OUTPUT_FOLDER
set -euo pipefail
out=${1:?usage: make-web-icons.sh OUTPUT_FOLDER}
mkdir -p "$out"
draw() { # size, inset (share of the icon kept clear), file
  local s=$1 inset=$2 file=$3
  local k
  k=$(awk -v s="$s" -v i="$inset" 'BEGIN { printf "%.4f", s * (1 - 2 * i) / 512 }')
  local o
  o=$(awk -v s="$s" -v i="$inset" 'BEGIN { printf "%.1f", s * i }')
  convert -size "${s}x${s}" gradient:'#1d2a4a-#6b4a7a' \
    -fill '#fff6d8' -draw "translate $o,$o scale $k,$k circle 380,120 380,170" \
    -fill '#d8402f' \
    -draw "translate $o,$o scale $k,$k roundrectangle 60,150 452,185 14,14" \
    -draw "translate $o,$o scale $k,$k rectangle 96,230 416,255" \
    -draw "translate $o,$o scale $k,$k rectangle 140,175 176,450" \
    -draw "translate $o,$o scale $k,$k rectangle 336,175 372,450" \
    -fill '#2b2b2b' \
    -draw "translate $o,$o scale $k,$k rectangle 50,138 462,152" \
    -draw "translate $o,$o scale $k,$k rectangle 244,185 268,230" \
    -fill '#e9d8b0' -draw "translate $o,$o scale $k,$k rectangle 0,450 512,512" \
    -strip "$file"
}
draw 512 0 "$out/icon-512.png"
draw 192 0 "$out/icon-192.png"
draw 512 0.1 "$out/icon-maskable-512.png"
