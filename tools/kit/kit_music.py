"""Generated music for the kit's stations: a seamless loop of a few bars per station.

Each station gets its own key, mode, tempo, chord progression and timbre, derived from its slug, so
that stations sound different and the same station always sounds the same. The loop is rendered
once as 16-bit mono PCM at RATE and then played over and over by the station's encoder pipeline.
Pure standard-library Python: list comprehensions over whole notes keep a station under a second
or two of rendering.
"""

import array
import hashlib
import math
import random
import sys

RATE = 22050
BARS = 8
BEATS_PER_BAR = 4

# Scale steps in semitones and progressions as scale degrees (0-based), all pleasant to the ear.
MODES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}
PROGRESSIONS = [
    [0, 5, 3, 4],
    [0, 3, 4, 3],
    [5, 3, 0, 4],
    [0, 4, 5, 3],
    [1, 4, 0, 0],
    [0, 6, 5, 4],
]


def midi_to_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


class Style:
    """The musical choices of one station, fixed by its slug."""

    def __init__(self, slug):
        seed = int.from_bytes(hashlib.sha256(slug.encode()).digest()[:8], "big")
        self.rng = random.Random(seed)
        rng = self.rng
        self.root = 45 + rng.randrange(12)  # A2 .. G#3
        self.mode = MODES[rng.choice(sorted(MODES))]
        self.tempo = rng.randrange(72, 124, 4)
        self.progression = rng.choice(PROGRESSIONS)
        self.pad_harmonic = rng.uniform(0.0, 0.35)  # 0 = pure sine, more = reedier
        self.lead_harmonic = rng.uniform(0.1, 0.5)
        self.notes_per_beat = rng.choice([1, 2, 2, 3])
        self.rest_chance = rng.uniform(0.15, 0.4)

    def degree(self, step):
        """Semitones above the root of a scale step (may exceed one octave)."""
        octave, index = divmod(step, len(self.mode))
        return 12 * octave + self.mode[index]


def _envelope(length, attack, release):
    attack = max(1, min(attack, length // 2))
    release = max(1, min(release, length - attack))
    hold = length - attack - release
    return ([i / attack for i in range(attack)] + [1.0] * hold +
            [1.0 - i / release for i in range(release)])


def _add_note(bus, start, length, hz, amp, attack, release, harmonic):
    """Mixes one note (sine plus some second and third harmonic) into `bus`."""
    w = 2.0 * math.pi * hz / RATE
    sin = math.sin
    env = _envelope(length, attack, release)
    h2, h3 = harmonic, harmonic * 0.5
    norm = amp / (1.0 + h2 + h3)
    end = start + length
    bus[start:end] = [
        b + norm * e * (sin(w * i) + h2 * sin(2 * w * i) + h3 * sin(3 * w * i))
        for i, (b, e) in enumerate(zip(bus[start:end], env))
    ]


def _add_echo(bus, delay, gain):
    for _ in range(2):
        bus[delay:] = [a + gain * b for a, b in zip(bus[delay:], bus[:-delay])]


def render_loop(slug):
    """Returns the station's loop as 16-bit little-endian mono PCM bytes at RATE."""
    style = Style(slug)
    rng = style.rng
    beat = int(RATE * 60 / style.tempo)
    bar = beat * BEATS_PER_BAR
    length = bar * BARS
    tail = bar  # notes ringing past the end wrap round to the start
    pad = [0.0] * (length + tail)
    lead = [0.0] * (length + tail)

    for index in range(BARS):
        degree = style.progression[index % len(style.progression)]
        start = index * bar
        for voice in (0, 2, 4):  # triad, one note per voice
            hz = midi_to_hz(style.root + 12 + style.degree(degree + voice))
            _add_note(pad, start, bar + beat // 2, hz, 0.22, beat, beat, style.pad_harmonic)
        bass_hz = midi_to_hz(style.root + style.degree(degree))
        for half in range(2):
            _add_note(pad, start + half * 2 * beat, 2 * beat, bass_hz, 0.35, 200, beat, 0.3)
        step = beat // style.notes_per_beat
        for slot in range(BEATS_PER_BAR * style.notes_per_beat):
            if rng.random() < style.rest_chance:
                continue
            note = degree + rng.choice([0, 2, 4, 7, 9, 11])  # chord tones, an octave up too
            hz = midi_to_hz(style.root + 24 + style.degree(note))
            _add_note(lead, start + slot * step, step, hz, 0.2, 60, step // 2, style.lead_harmonic)

    _add_echo(lead, int(beat * 0.75), 0.3)
    mixed = [p + q for p, q in zip(pad, lead)]
    for i in range(tail):
        mixed[i] += mixed[length + i]
    del mixed[length:]
    peak = max(1e-9, max(abs(x) for x in mixed))
    scale = 0.7 * 32767 / peak
    samples = array.array("h", [int(x * scale) for x in mixed])
    if sys.byteorder != "little":
        samples.byteswap()
    return samples.tobytes()
