#!/usr/bin/env python3
"""Writes the game's music as Standard MIDI files, composed here from notes.

    python3 scripts/audio/compose.py OUT_DIR [NAME ...]

Each piece is described below by its tempo, key, scale, chord progression and
instruments (General MIDI programs); the melody is drawn from the scale by a
seeded generator (its own small LCG, so every Python gives the same notes),
shaped as phrases that state a motif, vary it, leave it and come back. One
MIDI file holds the piece twice and a tail: make-audio.sh renders it and
keeps the second pass, whose start already carries the first pass's ringing
notes, so the track loops without a seam.

Also writes the short sounds (interface and scene effects) as MIDI files.
Prints, per file, the length of one pass in seconds.
"""

import struct
import sys

TICKS = 480  # per quarter note


class Lcg:
    """A 32-bit linear congruential generator: the same numbers everywhere."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n

    def pick(self, items):
        return items[self.below(len(items))]

    def chance(self, percent):
        return self.below(100) < percent


# ---------------------------------------------------------------------------
# Standard MIDI file writing


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self):
        self.events = []  # (tick, order, bytes)

    def add(self, tick, data, order=1):
        self.events.append((tick, order, len(self.events), bytes(data)))

    def note(self, tick, length, channel, pitch, velocity):
        pitch = max(0, min(127, pitch))
        velocity = max(1, min(127, velocity))
        self.add(tick, [0x90 | channel, pitch, velocity], 2)
        self.add(tick + max(1, length), [0x80 | channel, pitch, 0], 0)

    def encode(self):
        out = bytearray()
        last = 0
        for tick, _order, _n, data in sorted(self.events):
            out += varlen(tick - last) + data
            last = tick
        out += varlen(0) + bytes([0xFF, 0x2F, 0x00])
        return b"MTrk" + struct.pack(">I", len(out)) + bytes(out)


def write_midi(path, tracks):
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS))
        for t in tracks:
            f.write(t.encode())


# ---------------------------------------------------------------------------
# Music

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}
# The pentatonic colours the melodies lean on (degrees of the seven-note scale).
PENTATONIC = {
    "major": [0, 1, 2, 4, 5],      # do re mi so la
    "minor": [0, 2, 3, 4, 6],      # la do re mi so
    "dorian": [0, 2, 3, 4, 6],
    "mixolydian": [0, 1, 2, 4, 5],
}

# Rhythms of one bar in eighths (lengths that sum to 8).
RHYTHMS = [
    [2, 2, 2, 2], [3, 1, 2, 2], [2, 1, 1, 4], [4, 2, 2], [2, 2, 4],
    [1, 1, 2, 2, 2], [3, 1, 4], [6, 2], [2, 2, 1, 1, 2], [4, 4],
]
CALM_RHYTHMS = [[4, 4], [6, 2], [2, 2, 4], [4, 2, 2], [8], [3, 1, 4]]


class Piece:
    def __init__(self, name, bpm, key, scale, chords, melody, pad, bass, arp=None, counter=None,
                 drums=None, seed=1, calm=False, octave=0, bars_per_pass=32, swing=0, arp_pattern=None):
        self.name = name
        self.bpm = bpm
        self.key = key            # MIDI note of the tonic (around middle C)
        self.scale = scale
        self.chords = chords      # scale degrees (0-based), one per bar, cycled
        self.melody = melody      # (program, velocity); a negative velocity: up an octave the second time
        self.pad = pad
        self.bass = bass
        self.arp = arp
        self.counter = counter
        self.drums = drums
        self.seed = seed
        self.calm = calm
        self.octave = octave
        self.bars = bars_per_pass
        self.arp_pattern = arp_pattern or [0, 1, 2, 1, 3, 2, 1, 2]

    def pitch(self, degree, octave=0):
        steps = SCALES[self.scale]
        o, d = divmod(degree, len(steps))
        return self.key + 12 * (o + octave) + steps[d]

    def chord_tones(self, root):
        return [root, root + 2, root + 4]

    def make_phrase(self, rng, bars, start_degree):
        """A melody over `bars` bars: a list of (start eighth, length, degree) per bar."""
        rhythms = CALM_RHYTHMS if self.calm else RHYTHMS
        pent = PENTATONIC[self.scale]
        out = []
        degree = start_degree
        for bar in range(bars):
            rhythm = rng.pick(rhythms)
            t = 0
            notes = []
            for i, length in enumerate(rhythm):
                chord = self.chords[bar % len(self.chords)]
                if i == 0:
                    # Strong beat: a tone of the chord near where the line is.
                    choices = [c + 7 * o for c in self.chord_tones(chord) for o in (-1, 0, 1)]
                    degree = min(choices, key=lambda c: (abs(c - degree), c))
                else:
                    step = rng.pick([-2, -1, -1, 1, 1, 2, 0, 3, -3])
                    # Near the top or the bottom of the range the line turns back.
                    if (degree >= 9 and step > 0) or (degree <= -1 and step < 0):
                        step = -step
                    degree += step
                    # Keep to the pentatonic colour.
                    while degree % 7 not in pent:
                        degree += 1 if step >= 0 else -1
                degree = max(-3, min(11, degree))
                notes.append((t, length, degree))
                t += length
            out.append(notes)
        return out

    def compose(self):
        """Tracks of one pass (and where it ends), repeated twice with a tail."""
        rng = Lcg(self.seed)
        # Four phrases of 4 bars make a 16-bar section: A A' B A''.
        a = self.make_phrase(rng, 4, 4)
        a2 = [list(bar) for bar in a]
        # A': the last two bars answer instead of repeating.
        a2[2:] = self.make_phrase(rng, 2, a[2][0][2] + 2)
        a2[3] = [(0, 8, 0)] if self.calm else a2[3][:-1] + [(a2[3][-1][0], 8 - a2[3][-1][0], 0)]
        b = self.make_phrase(rng, 4, 7)
        a3 = [list(bar) for bar in a]
        a3[3] = [(0, 8, 0)]
        section = a + a2 + b + a3
        eighth = TICKS // 2
        bar_ticks = 8 * eighth
        pass_ticks = self.bars * bar_ticks

        # The beat in microseconds, a multiple of 125: a 16-bar section then lasts
        # a whole number of 8 ms steps, which is also a whole number of the
        # synthesiser's 64-sample blocks at 24 kHz, so the second pass is
        # rendered exactly like the first and the loop point has no seam.
        beat_us = round(60_000_000 / self.bpm / 125) * 125
        tempo = Track()
        tempo.add(0, [0xFF, 0x51, 0x03] + list(struct.pack(">I", beat_us)[1:]))
        tempo.add(0, [0xFF, 0x58, 0x04, 4, 2, 24, 8])
        tracks = [tempo]

        def voice(channel, program, volume=100, pan=64, reverb=60):
            t = Track()
            t.add(0, [0xC0 | channel, program])
            t.add(0, [0xB0 | channel, 7, volume])
            t.add(0, [0xB0 | channel, 10, pan])
            t.add(0, [0xB0 | channel, 91, reverb])
            t.add(0, [0xB0 | channel, 93, 20])
            tracks.append(t)
            return t

        mel = voice(0, self.melody[0], 110, 64, 70)
        pad = voice(1, self.pad[0], 80, 50, 80)
        bass = voice(2, self.bass[0], 95, 70, 40)
        arp = voice(3, self.arp[0], 85, 80, 60) if self.arp else None
        counter = voice(4, self.counter[0], 85, 40, 70) if self.counter else None
        drums = Track() if self.drums else None
        if drums:
            drums.add(0, [0xB9, 7, 100])
            drums.add(0, [0xB9, 91, 40])
            tracks.append(drums)

        sections = self.bars // 16
        for rep in range(2):  # the pass twice: make-audio.sh keeps the second
            for s in range(sections):
                base = rep * pass_ticks + s * 16 * bar_ticks
                second = s % 2 == 1  # the second section varies the colour
                for bar in range(16):
                    t0 = base + bar * bar_ticks
                    chord = self.chords[bar % len(self.chords)]
                    # Each bar's small variations come from its place in the pass, so
                    # both passes are the same and the kept one loops into itself.
                    rng = Lcg(self.seed * 1000 + s * 16 + bar)
                    humanise = rng.below(6)
                    # The melody; the second time a fifth of the notes ornamented.
                    lift = 1 if second and self.melody[1] < 0 else 0
                    for (start, length, degree) in section[bar]:
                        v = abs(self.melody[1]) - (0 if start == 0 else 10) + rng.below(8)
                        mel.note(t0 + start * eighth + humanise, length * eighth - 20, 0,
                                 self.pitch(degree, 1 + self.octave + lift), v)
                    # The pad holds the chord.
                    for i, d in enumerate(self.chord_tones(chord)):
                        pad.note(t0 + i * 6, bar_ticks - 30, 1, self.pitch(d, 0), self.pad[1])
                    # The bass: root, and the fifth on beat three.
                    bass.note(t0, 4 * eighth - 30, 2, self.pitch(chord, -1), self.bass[1])
                    bass.note(t0 + 4 * eighth, 4 * eighth - 30, 2,
                              self.pitch(chord + (4 if bar % 2 else 0), -1), self.bass[1] - 10)
                    # Broken chords in eighths.
                    if arp and (second or not self.calm or bar >= 8):
                        tones = self.chord_tones(chord) + [chord + 7]
                        for i in range(8):
                            if self.calm and i % 2:
                                continue
                            d = tones[self.arp_pattern[i] % len(tones)]
                            arp.note(t0 + i * eighth, eighth * (2 if self.calm else 1) - 10, 3,
                                     self.pitch(d, 0 + (1 if self.arp[0] in (8, 9, 10, 11, 14) else 0)),
                                     self.arp[1] - (0 if i % 4 == 0 else 12))
                    # A counter line in the second section: long notes a third below the melody.
                    if counter and second:
                        first = section[bar][0]
                        counter.note(t0, 8 * eighth - 40, 4, self.pitch(first[2] - 2, 0), self.counter[1])
                    if drums:
                        for (beat, note, vel) in self.drums(bar):
                            drums.note(t0 + int(beat * 2 * eighth), eighth, 9, note, vel)
        # A tail of silence so the last pass rings out.
        tail = Track()
        tail.add(2 * pass_ticks + 4 * bar_ticks, [0xFF, 0x01, 0x03] + list(b"end"))
        tracks.append(tail)
        seconds = self.bars * 4 * beat_us / 1_000_000
        return tracks, seconds


def festival_drums(bar):
    # Taiko on one and three, a wood block (temple block) off the beat, a small bell.
    hits = [(0, 35, 110), (2, 35, 95), (2.5, 35, 70), (1, 76, 60), (3, 76, 60), (3.5, 77, 50)]
    if bar % 4 == 3:
        hits += [(3, 38, 80), (3.5, 38, 90)]
    return hits


def town_drums(bar):
    return [(0, 75, 40), (1.5, 75, 30), (2, 75, 40), (3, 76, 30)]


PIECES = [
    # name, tempo, key, scale, chords (degrees per bar), melody, pad, bass, arp, counter
    Piece("title", 80, 62, "major", [0, 4, 5, 3, 0, 4, 3, 4],
          melody=(73, -92), pad=(48, 52), bass=(32, 78), arp=(107, 70), counter=(42, 60), seed=11),
    Piece("home", 92, 65, "major", [0, 5, 3, 4, 0, 5, 1, 4],
          melody=(0, -88), pad=(89, 48), bass=(32, 74), arp=(11, 62), counter=(71, 58), seed=23),
    Piece("shrine", 72, 62, "major", [0, 3, 5, 4, 0, 1, 3, 4],
          melody=(77, 90), pad=(49, 50), bass=(43, 70), arp=(107, 72), counter=(73, 56), seed=31, calm=True),
    Piece("town", 108, 60, "mixolydian", [0, 3, 0, 4, 5, 3, 6, 4],
          melody=(73, -90), pad=(24, 50), bass=(32, 80), arp=(12, 70), counter=(22, 50), seed=47,
          drums=town_drums),
    Piece("festival", 120, 67, "major", [0, 0, 3, 4, 0, 5, 3, 4],
          melody=(72, 96), pad=(106, 60), bass=(33, 84), arp=(106, 66), counter=(79, 56), seed=59,
          drums=festival_drums),
    Piece("night", 66, 57, "minor", [0, 5, 3, 4, 0, 5, 6, 4],
          melody=(8, -84), pad=(89, 52), bass=(42, 66), arp=(46, 62), counter=(49, 50), seed=67, calm=True),
    Piece("rain", 70, 64, "dorian", [0, 3, 6, 4, 0, 3, 5, 4],
          melody=(4, -84), pad=(92, 50), bass=(32, 70), arp=(46, 58), counter=(42, 52), seed=71, calm=True),
    Piece("memories", 76, 67, "major", [0, 2, 5, 3, 0, 4, 5, 4],
          melody=(10, -86), pad=(48, 50), bass=(42, 66), arp=(46, 60), counter=(73, 52), seed=83, calm=True),
    Piece("tender", 64, 58, "major", [0, 5, 1, 4, 3, 0, 1, 4],
          melody=(0, -86), pad=(49, 54), bass=(42, 68), arp=(46, 56), counter=(42, 56), seed=97, calm=True),
]


def fit_bars(piece):
    """The fewest 16-bar sections that last at least 62 seconds."""
    bar_seconds = 4 * 60.0 / piece.bpm
    sections = 1
    while sections * 16 * bar_seconds < 62:
        sections += 1
    piece.bars = sections * 16


# ---------------------------------------------------------------------------
# Short sounds: (name, program, channel, [(start beat, beats, pitch, velocity)], tempo)

SOUNDS = [
    ("tap", 115, 0, [(0, 0.25, 84, 70)], 120),                       # a wood block knock
    ("page", 107, 0, [(0, 0.5, 86, 45), (0.12, 0.5, 93, 35)], 120),   # a koto's brush upwards
    ("choice", 9, 0, [(0, 0.5, 84, 70), (0.25, 1, 91, 70)], 120),     # a glockenspiel's two notes
    ("ticket", 14, 0, [(0, 1.5, 79, 70)], 120),                        # a tubular bell
    ("reward", 9, 0, [(0, 0.4, 79, 70), (0.2, 0.4, 84, 70), (0.4, 0.4, 88, 70), (0.6, 1.5, 91, 80)], 120),
    ("bell", 112, 0, [(0, 1.5, 88, 80), (0.3, 1.5, 88, 70), (0.6, 2, 88, 60)], 100),  # the shrine's bell rope
]


def write_sound(out_dir, name, program, channel, notes, bpm):
    tempo = Track()
    tempo.add(0, [0xFF, 0x51, 0x03] + list(struct.pack(">I", int(60_000_000 / bpm))[1:]))
    t = Track()
    t.add(0, [0xC0 | channel, program])
    t.add(0, [0xB0 | channel, 91, 50])
    end = 0
    for (start, beats, pitch, velocity) in notes:
        tick = int(start * TICKS)
        length = int(beats * TICKS)
        t.note(tick, length, channel, pitch, velocity)
        end = max(end, tick + length)
    t.add(end + TICKS, [0xFF, 0x01, 0x03] + list(b"end"))
    write_midi(f"{out_dir}/{name}.mid", [tempo, t])


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    out_dir = sys.argv[1]
    wanted = set(sys.argv[2:])
    for piece in PIECES:
        if wanted and piece.name not in wanted:
            continue
        fit_bars(piece)
        tracks, seconds = piece.compose()
        write_midi(f"{out_dir}/{piece.name}.mid", tracks)
        print(f"music {piece.name} {seconds:.6f}")
    for (name, program, channel, notes, bpm) in SOUNDS:
        if wanted and name not in wanted:
            continue
        write_sound(out_dir, name, program, channel, notes, bpm)
        print(f"sound {name} 0")


if __name__ == "__main__":
    main()
