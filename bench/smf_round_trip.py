#!/usr/bin/python3
"""MIDI file round trip: each file is read into a song and written back by
bench_smf (the program's own reader and writer), then both files are read
with mido, an independent reader, and compared.

Kept are: every note (channel, key, start and length within one tick),
controller, program change, pitch bend (channel, value, tick within one
tick), tempo (to the whole beat per minute the song model holds), lyric
(karaoke texts of ".kar" files count as lyrics) and track name.  A key
struck again while it still sounds on that channel is compared as the song
model keeps it: the sounding note ends at the new strike (up to a shortest
note, a 32nd of a quarter's, before it), and the new note takes the key's
last note-off before its next strike.  Notes the song model must repair (a
note of no length, a note never ended) are counted apart and not compared.  Events the writer adds (start programs and volumes,
line breaks) are listed, not counted as faults.  Like the song model, the
comparison takes identical channel messages of one channel and tick as one.

Usage: bench/smf_round_trip.py [--build DIR] [--keep DIR] [-v] file.mid ...
Prints one line per file and at the end "files kept whole: N of M".
Needs Debian's python3-mido.
"""

import argparse
import bisect
import collections
import os
import subprocess
import sys
import tempfile

try:
    import mido
except ImportError:
    sys.exit("mido is missing: apt-get install python3-mido")

NOTE, CONTROLLER, PROGRAM, BEND, TEMPO, LYRIC, TRACK_NAME = (
    "notes", "controllers", "programs", "pitch bends", "tempos", "lyrics", "track names")
KINDS = (NOTE, CONTROLLER, PROGRAM, BEND, TEMPO, LYRIC, TRACK_NAME)


def is_karaoke_text(text):
    return not text.startswith("@") and not text.startswith("%")


def clean_lyric(text):
    text = text.replace("\r", "").replace("\n", "").replace("\t", " ")
    return text.lstrip("/\\").strip()


class SoundingKey:
    """One key of one channel as the song model pairs its notes: a strike
    while the key sounds ends the sounding note at the strike, a shortest
    note early at most; of the note-offs read after such a strike the last
    one before the next strike ends the new note.  Each ended note is
    (start, length, how much earlier its end may lie)."""

    def __init__(self):
        self.start = None
        self.owed = 0
        self.pending = None
        self.early = 0

    def strike(self, tick, shortest):
        ended = []
        if self.pending is not None:
            ended.append(self._end(self.pending))
        if self.start is not None and tick - self.start <= shortest:
            self.owed += 1  # one note with the strike before it
            return ended
        if self.start is not None:
            self.owed += 1
            ended.append((self.start, tick - self.start, shortest))
        else:
            self.owed = 0
        self.start, self.early = tick, 0
        return ended

    def release(self, tick):
        if self.start is None:
            return []  # no open note: the note-off ends nothing
        if self.owed > 0:
            self.owed -= 1
            self.pending = tick
            return []
        self.pending = None
        return [self._end(tick)]

    def close(self):
        if self.pending is not None:
            return [self._end(self.pending)]
        if self.start is not None:
            return [(self.start, None, 0)]  # never ended
        return []

    def _end(self, tick):
        note = (self.start, tick - self.start, self.early)
        self.start, self.pending, self.owed = None, None, 0
        return note


class Events:
    """The events of one file that the comparison looks at, in ticks of the
    given division."""

    def __init__(self, path, karaoke):
        self.midi = mido.MidiFile(path, clip=True)
        self.division = self.midi.ticks_per_beat
        self.notes = []  # (channel, key, start, length, earlier end allowed)
        self.repaired = []  # notes the song model must change
        self.other = collections.defaultdict(list)  # kind -> [(key tuple, tick)]
        self.names = collections.Counter()
        karaoke = karaoke or self._has_karaoke_mark()
        for track in self.midi.tracks:
            self._read_track(track, karaoke)

    def _has_karaoke_mark(self):
        return any(m.type == "text" and m.text.startswith("@KMIDI")
                   for t in self.midi.tracks for m in t)

    def _read_track(self, track, karaoke):
        tick = 0
        keys = collections.defaultdict(SoundingKey)  # (channel, key) -> its state
        shortest = max(1, self.division // 32)
        for m in track:
            tick += m.time
            if m.type == "note_on" and m.velocity > 0:
                self._end_notes(keys[(m.channel, m.note)].strike(tick, shortest), m)
            elif m.type in ("note_off", "note_on"):
                self._end_notes(keys[(m.channel, m.note)].release(tick), m)
            elif m.type == "control_change":
                self.other[CONTROLLER].append(((m.channel, m.control, m.value), tick))
            elif m.type == "program_change":
                self.other[PROGRAM].append(((m.channel, m.program), tick))
            elif m.type == "pitchwheel":
                self.other[BEND].append(((m.channel, m.pitch), tick))
            elif m.type == "set_tempo":
                self.other[TEMPO].append(((round(mido.tempo2bpm(m.tempo), 3),), tick))
            elif m.type == "lyrics" or (karaoke and m.type == "text" and is_karaoke_text(m.text)):
                text = clean_lyric(m.text)
                if text:
                    self.other[LYRIC].append(((text,), tick))
            elif m.type == "track_name" and m.name.strip():
                self.names[m.name.strip()] += 1
        for (channel, key), state in keys.items():
            for start, length, early in state.close():
                target = self.repaired if length is None else self.notes
                target.append((channel, key, start, length or 0, early))

    def _end_notes(self, ended, m):
        for start, length, early in ended:
            target = self.repaired if length == 0 else self.notes
            target.append((m.channel, m.note, start, length, early))


def match_timed(wanted, given, scale, tolerance, same=None):
    """The wanted (key, tick) events that have no partner among the given
    ones within the tolerance, and the given ones left over; ticks of
    given are scaled into the wanted file's ticks.  same: when keys need
    not be equal to match."""
    pools = {}
    for key, ticks in given:
        pools.setdefault(key, []).append(ticks * scale)
    for ticks in pools.values():
        ticks.sort()
    lost = []
    for key, tick in wanted:
        pool = None
        candidates = [key] if key in pools or same is None else [k for k in pools if same(k, key)]
        for candidate in candidates:
            if candidate not in pools:
                continue
            ticks = pools[candidate]
            i = bisect.bisect_left(ticks, tick - tolerance)
            if i < len(ticks) and ticks[i] <= tick + tolerance:
                ticks.pop(i)
                pool = candidate
                break
        if pool is None:
            lost.append((key, tick))
    added = [(k, t) for k, ticks in pools.items() for t in ticks]
    return lost, added


def match_notes(wanted, given, scale, tolerance):
    pools = collections.defaultdict(list)
    for channel, key, start, length, _ in given:
        pools[(channel, key)].append((start * scale, length * scale))
    for notes in pools.values():
        notes.sort()
    lost = []
    for channel, key, start, length, early in wanted:
        notes = pools.get((channel, key), [])
        i = bisect.bisect_left(notes, (start - tolerance, -1))
        found = None
        while i < len(notes) and notes[i][0] <= start + tolerance:
            if -tolerance - early <= notes[i][1] - length <= tolerance:
                found = i
                break
            i += 1
        if found is None:
            lost.append((channel, key, start, length))
        else:
            notes.pop(found)
    added = [(c, k, s, l) for (c, k), notes in pools.items() for s, l in notes]
    return lost, added


def unique(events):
    return list(dict.fromkeys(events))


def same_tempo(a, b):
    # The song model holds whole beats per minute.
    return abs(a[0] - b[0]) <= 0.5 + 1e-6


def compare(original_path, written_path):
    karaoke = original_path.lower().endswith(".kar")
    a = Events(original_path, karaoke)
    b = Events(written_path, karaoke)
    scale = a.division / b.division
    tolerance = max(1.0, scale) + 1e-6
    lost, added = {}, {}
    repaired_in = {(c, k) for c, k, _, _, _ in a.repaired}
    lost[NOTE], extra = match_notes(a.notes, b.notes, scale, tolerance)
    # What the repair made of the notes it changed is not compared.
    added[NOTE] = [n for n in extra if (n[0], n[1]) not in repaired_in]
    for kind in (CONTROLLER, PROGRAM, BEND):
        lost[kind], added[kind] = match_timed(unique(a.other[kind]), unique(b.other[kind]), scale, tolerance)
    lost[LYRIC], added[LYRIC] = match_timed(a.other[LYRIC], b.other[LYRIC], scale, tolerance)
    lost[TEMPO], added[TEMPO] = match_timed(a.other[TEMPO], b.other[TEMPO], scale, tolerance, same_tempo)
    lost[TRACK_NAME] = list((a.names - b.names).elements())
    added[TRACK_NAME] = list((b.names - a.names).elements())
    return a, lost, added


def first(events, count=3):
    return ", ".join(str(e) for e in events[:count]) + (" ..." if len(events) > count else "")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--keep", help="folder for the written files (else a temporary one)")
    parser.add_argument("-v", "--verbose", action="store_true", help="list the first events of each kind lost")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench", "bench_smf")
    if not os.access(bench, os.X_OK):
        sys.exit(f"bench_smf is not built in {args.build}")
    out = args.keep or tempfile.mkdtemp(prefix="smf_round_trip.")
    os.makedirs(out, exist_ok=True)
    whole = 0
    for path in args.files:
        name = os.path.basename(path)
        written = os.path.join(out, name)
        if os.path.exists(written):
            os.remove(written)
        run = subprocess.run([bench, path], env=dict(os.environ, MV_BENCH_OUT=out),
                             capture_output=True, text=True)
        if run.returncode != 0 or not os.path.exists(written):
            print(f"{name}: not read or written back: {run.stderr.strip()}")
            continue
        try:
            original, lost, added = compare(path, written)
        except (OSError, EOFError, ValueError, KeyError) as e:
            print(f"{name}: mido cannot read a file: {e}")
            continue
        losses = [f"{len(lost[k])} {k} lost" for k in KINDS if lost[k]]
        additions = [f"{len(added[k])} {k} added" for k in KINDS if added[k]]
        counts = (f"{len(original.notes)} notes, {len(original.repaired)} repaired apart")
        verdict = "kept whole" if not losses else "; ".join(losses)
        print(f"{name}: {verdict} ({counts}{'; ' + ', '.join(additions) if additions else ''})")
        if args.verbose:
            for k in KINDS:
                if lost[k]:
                    print(f"    lost {k}: {first(lost[k])}")
                if added[k]:
                    print(f"    added {k}: {first(added[k])}")
        whole += not losses
    print(f"files kept whole: {whole} of {len(args.files)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
