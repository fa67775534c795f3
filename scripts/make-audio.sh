#!/usr/bin/env bash
# Makes the game's music and sounds in data/audio/ from notes written here.
#
#   bash scripts/make-audio.sh            everything
#   bash scripts/make-audio.sh shrine     only the named pieces or sounds
#
# scripts/audio/compose.py writes each piece as a MIDI file (the piece played
# twice, then a tail); fluidsynth renders it with the General MIDI sound font
# of Debian's fluid-soundfont-gm; sox keeps exactly the second pass, whose
# beginning already carries the first pass's ringing notes, so the track
# loops without a seam; every track is brought to the same loudness; opusenc
# encodes it as mono Ogg Opus (files named .ogg, the Ogg container's own
# extension) at a low bitrate: the music at MUSIC_KBPS, the short sounds, whose
# attacks a low rate would smear, at SOUND_KBPS. Rendering and encoding are
# deterministic (no dither, a fixed stream serial), so a rerun gives the same
# files. The tempos are rounded so a pass is a whole number of the
# synthesiser's blocks at this rate (see compose.py): keep RATE at 24000 or a
# multiple of it.
set -euo pipefail

cd "$(dirname "$0")/.."
OUT=data/audio
mkdir -p "$OUT"
SOUNDFONT=/usr/share/sounds/sf2/FluidR3_GM.sf2
RATE=24000
# Opus's rate in kbit/s. The music's is held near it (constrained VBR): 10 is
# the lowest at which Opus still codes music with CELT (below it, it turns to
# its speech coder and the notes blur), and it keeps up to 8 kHz, where all but
# the faintest overtones of these pieces lie. Its packets hold 40 ms (two
# frames), which saves the container a byte or two a frame and changes
# nothing of the sound.
MUSIC_KBPS=10
MUSIC_OPTIONS="--cvbr --framesize 40"
SOUND_KBPS=16
SOUND_OPTIONS=""
# The loudness every track is brought to (RMS, dB below full scale).
MUSIC_RMS=-20
SOUND_RMS=-22

for tool in fluidsynth sox opusenc python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "make-audio: $tool is missing; run scripts/install-deps.sh" >&2
    exit 1
  fi
done
if [ ! -f "$SOUNDFONT" ]; then
  echo "make-audio: $SOUNDFONT is missing; run scripts/install-deps.sh (fluid-soundfont-gm)" >&2
  exit 1
fi

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

render() { # MIDI → 32-bit float WAV (no dither)
  # No chorus: its slow wobble would differ between the passes and mark the loop point.
  fluidsynth -q -n -i -C 0 -g 0.5 -r "$RATE" -O float -T wav -F "$2" "$SOUNDFONT" "$1" >/dev/null 2>&1
}

rms_db() { # the RMS level of a file in dB
  sox -V1 "$1" -n stats 2>&1 | awk '/^RMS lev dB/ { print $4 }'
}

encode() { # WAV KBPS OPTIONS NAME OUT → Ogg Opus, mono, same bytes every run
  local serial
  serial=$(printf '%s' "$4" | cksum | awk '{ print $1 % 100000 }')
  # shellcheck disable=SC2086 # OPTIONS is a list of options
  opusenc --quiet --music --comp 10 --bitrate "$2" $3 --serial "$serial" "$1" "$5"
}

python3 scripts/audio/compose.py "$TMP" "$@" > "$TMP/list"

while read -r kind name seconds; do
  render "$TMP/$name.mid" "$TMP/$name.raw.wav"
  if [ "$kind" = music ]; then
    # One pass, to the sample: the second one. The synthesiser leaves a DC
    # offset (up to -26 dB in the quieter pieces) that Opus drops and no one
    # hears, so it goes first, before the loudness is measured; filtered
    # before the cut, the pass's start carries the filter's state from the
    # first pass, as its end leads into it.
    samples=$(python3 -c "print(round($seconds * $RATE))")
    sox -V1 "$TMP/$name.raw.wav" "$TMP/$name.pass.wav" remix - highpass 10 trim "${samples}s" "${samples}s"
    target=$MUSIC_RMS
    kbps=$MUSIC_KBPS options=$MUSIC_OPTIONS
  else
    # A short sound: from its start to where it has died away.
    sox -V1 "$TMP/$name.raw.wav" "$TMP/$name.trim.wav" remix - highpass 10 silence 1 1s -60d reverse silence 1 1s -60d reverse
    sox -V1 "$TMP/$name.trim.wav" "$TMP/$name.pass.wav" fade t 0.002 "$(soxi -D "$TMP/$name.trim.wav")" 0.05
    target=$SOUND_RMS
    kbps=$SOUND_KBPS options=$SOUND_OPTIONS
  fi
  level=$(rms_db "$TMP/$name.pass.wav")
  gain=$(python3 -c "print(round($target - ($level), 2))")
  # Bring the track to the loudness of the others; a limiter keeps the peaks in range.
  sox -V1 -D "$TMP/$name.pass.wav" -b 16 "$TMP/$name.wav" gain -l "$gain"
  encode "$TMP/$name.wav" "$kbps" "$options" "$name" "$OUT/$name.ogg"
  printf '%-9s %-6s %7.1f s  %4s kB  (RMS %s dB, gain %s dB)\n' "$name" "$kind" \
    "$(soxi -D "$TMP/$name.wav")" "$(( $(stat -c %s "$OUT/$name.ogg") / 1024 ))" "$level" "$gain"
done < "$TMP/list"
