#!/usr/bin/env bash
# Checks every track of data/audio/ as a listener would: its length, its
# loudness beside the others, its loop point (the step from the last sample to
# the first that the players take out, against the level of the music either
# side of it), and draws its spectrogram to look at. The Ogg Opus files are decoded with
# opusdec (sox reads no Opus) at 48 kHz, the rate the players get.
#
#   bash scripts/check-audio.sh [OUT_DIR]     spectrograms to OUT_DIR (default /tmp/tovrin-audio)
#
# Fails when a track is shorter than a minute, when its loudness is more than
# 3 dB from the median of the tracks, or when its loop point steps more than
# twice the level of the music either side of it (a pop the players' 5 ms
# join would only soften).
set -euo pipefail

cd "$(dirname "$0")/.."
OUT=${1:-/tmp/tovrin-audio}
mkdir -p "$OUT"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

tracks=$(python3 - <<'EOF'
import json, re
text = open("data/audio/audio.json", encoding="utf-8").read()
text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
for name, entry in json.loads(text)["music"].items():
    print(name, entry["file"])
EOF
)

echo "track      length   RMS dB   peak dB   loop step / RMS of the 20 ms either side"
while read -r name file; do
  opusdec --quiet --float --rate 48000 "data/audio/$file" "$TMP/$name.wav" 2>/dev/null
  sox -V1 "$TMP/$name.wav" -t f32 -c 1 "$TMP/$name.f32"
  sox -V1 "$TMP/$name.wav" -n spectrogram -x 1200 -y 257 -z 90 -t "$name" -o "$OUT/$name.png"
  python3 - "$name" "$TMP/$name.f32" 48000 >> "$TMP/report" <<'EOF'
import array, math, sys
name, raw, rate = sys.argv[1], sys.argv[2], int(sys.argv[3])
s = array.array("f")
with open(raw, "rb") as f:
    s.frombytes(f.read())
n = len(s)
rms = math.sqrt(sum(x * x for x in s) / n)
peak = max(abs(x) for x in s)
# The step the players take out over 5 ms after the loop point: between where
# the last two samples head and the first one; against the level of the 20 ms
# either side of it.
loop = abs(s[0] - (2 * s[-1] - s[-2]))
w = rate // 50
ends = math.sqrt(sum(x * x for x in list(s[:w]) + list(s[-w:])) / (2 * w))
print(f"{name} {n / rate:.1f} {20 * math.log10(rms):.2f} {20 * math.log10(peak):.2f} {loop:.4f} {ends:.4f}")
EOF
done <<< "$tracks"

python3 - "$TMP/report" <<'EOF'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
median = statistics.median(float(r[2]) for r in rows)
bad = 0
for name, length, rms, peak, loop, ends in rows:
    faults = []
    if float(length) < 60:
        faults.append("shorter than a minute")
    if abs(float(rms) - median) > 3:
        faults.append(f"{float(rms) - median:+.1f} dB from the median")
    # The coding errors of the two ends explain a step of the order of the
    # music's level there; a pop or a garbled packet is many times larger.
    if float(loop) > 2 * float(ends):
        faults.append("a click at the loop point")
    bad += bool(faults)
    print(f"{name:9}  {float(length):6.1f} s  {rms:>6}   {peak:>6}    {loop} / {ends}  {'; '.join(faults) or 'ok'}")
print(f"median loudness {median:.2f} dB RMS")
sys.exit(1 if bad else 0)
EOF
echo "spectrograms: $OUT/*.png"
