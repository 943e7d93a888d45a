#include "styles/BandPartFill.h"

#include "scorelayout/ChordNameMarks.h"
#include "scorelayout/ChordNames.h"
#include "song/TStrCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "styles/ChordNoteMapping.h"
#include "styles/ChordSheetMeter.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t PatternQuarter = 96;
constexpr int Octave = 12;
constexpr int MaxMaskedInstrument = 15;
constexpr int LowerStaffVoice = 4;
constexpr int LowerStaffKey = 54;
constexpr uint8_t NoteOn = 0x90;
// Part kinds of the voice leading: Intro, First, Repeat, Ending.
constexpr int KindIntro = 0;
constexpr int KindFirst = 1;
constexpr int KindRepeat = 2;
constexpr int KindEnding = 3;

struct TSlotChord {
    std::string Name;
    uint16_t Mask = AllInstrumentsMask;
    int Function = 0;
    bool Readable = false; // the name reads as a chord (or as "x")
};
using TChordBar = std::array<TSlotChord, ChordSlotsPerBar>;

// One note waiting to go into the part.
struct TGenNote {
    int32_t Start = 0;
    int32_t End = 0;
    int Key = 0;
    uint8_t Velocity = 0;
};

// What one segment of a bar plays against.
struct TSegment {
    int BarIndex = 0;
    int32_t Offset = 0;    // bar start in part ticks
    int32_t Step = 0;      // ticks of a chord slot's beat
    int32_t BarLength = 0; // ticks
    int FirstBeat = 0;     // 0-based
    int Length = 0;        // beats
    int Position = 0;
    int Variation = 1;
    ChordRecord Current;
    ChordRecord Next;
    bool CurrentIsX = false;
    bool ChordStarts = false; // the current chord begins here
    bool NewBass = false;     // ... on another bass note than the chord before

    int32_t From() const { return FirstBeat * Step; }
    int32_t To() const { return std::min((FirstBeat + Length) * Step, BarLength); }
};

// Where a bar's chord slots stand: a beat of Step ticks, Beats of them in
// the bar, the first Slots of them (at most four) holding chords.
struct TBarGrid {
    int32_t Step = 0;
    int32_t Length = 0;
    int Beats = 0;
    int Slots = 0;
    bool Compound = false;
};

int KindIndexOfVariant(int variant)
{
    switch (variant) {
    case pvIntro: return KindIntro;
    case pvFirst: return KindFirst;
    case pvRepeat: return KindRepeat;
    default: return KindEnding;
    }
}

int VariationOfVariant(int variant) { return variant == pvRepeat || variant == pvRepeatEnding ? 2 : 1; }

bool InstrumentInMask(int instrument, uint16_t mask)
{
    return instrument <= MaxMaskedInstrument && ((mask >> instrument) & 1) != 0;
}

int32_t Quarter() { return TickerResolution().Resolution; }
int32_t SixtyFourth() { return std::max(1, Quarter() / 16); }

int FoldKey(int key)
{
    while (key < 0)
        key += Octave;
    while (key > 127)
        key -= Octave;
    return key;
}

ChordRecord ParseSlot(const TSlotChord &slot)
{
    ChordRecord chord;
    std::string text = slot.Name;
    ParseChordName(chord, text, ProgramUsesGermanChordNames());
    chord.ScaleKind = uint8_t(slot.Function);
    return chord;
}

// Whether the band can play the slot's chord: a name the chord names read,
// or a no-chord mark, a rest.  A name they refuse is no chord to play, nor
// a rest: the chord before it goes on, as a musician reads past a symbol he
// does not know.
bool ReadsAsChord(const std::string &name)
{
    if (name.empty())
        return false;
    if (IsNoChordMark(name))
        return true;
    ChordRecord chord;
    std::string text = name;
    return ParseChordName(chord, text, ProgramUsesGermanChordNames());
}

ChordRecord NoChordCopy(const ChordRecord &chord)
{
    ChordRecord copy = chord;
    copy.NoChord = true;
    return copy;
}

// Position codes of the bars of drum parts after the first.
int DrumPosition(int variant, int i, int count, int &variation)
{
    const bool last = i == count - 1;
    switch (variant) {
    case pvIntro: return last ? bpLastIntro : bpIntro;
    case pvFirst:
    case pvRepeat: return last ? bpLastOfPart : bpOther;
    default:
        if (i < count - 2)
            return bpOther;
        variation = 1;
        return last ? bpLastOfEnding : bpBeforeLastOfEnding;
    }
}

int InstrumentPosition(int variant, int i, int count, int &variation)
{
    const bool last = i == count - 1;
    switch (variant) {
    case pvIntro: return last ? bpLastIntro : bpIntro;
    case pvFirst:
    case pvRepeat: return i == 0 ? bpFirstOfPart : last ? bpLastOfPart : bpOther;
    default:
        if (i < count - 2)
            return bpOther;
        variation = 1;
        return i == 0 ? bpFirstOfPart : last ? bpLastOfEnding : bpBeforeLastOfEnding;
    }
}

// The position code of a segment over a slash chord.
int SlashPosition(int c, int variation)
{
    switch (c) {
    case 1:
    case 2: return bpSlashIntro;
    case 7:
    case 8: return bpSlashRepeat;
    case 13:
    case 14:
    case 17: return variation == 1 ? bpSlashFirst : bpSlashRepeat;
    case 0:
    case 3:
    case 18: return c;
    default: return bpSlashFirst;
    }
}

// A whole bar 0, about half a bar 1, a beat 2; 3 more without a chord.
// In the compound meters half a bar is one of two dotted beats.
int RhythmClass(int length, const TBarGrid &grid, bool noChord)
{
    int r = 2;
    if (length >= grid.Beats || length >= 4)
        r = 0;
    else if (grid.Compound)
        r = 2 * length >= grid.Beats ? 1 : 2;
    else if (length >= 2)
        r = 1;
    return noChord ? r + 3 : r;
}

// The chord tones above the root a voicing takes.
std::vector<int> VoicingTones(const ChordRecord &chord)
{
    const int third = ChordThird(chord);
    if (chord.ExtensionCount == 0) {
        if (chord.Dim)
            return {0, 3, 6, 9};
        return {0, third, 7 + chord.Fifth};
    }
    std::vector<int> tones{ChordSeventh(chord), third};
    AppendChordTensions(chord, tones);
    return tones;
}

// The keys of the chord in the position whose lowest note lies nearest the
// last note, within the instrument's range.
std::vector<int> VoiceChord(const ChordRecord &chord, const TGenInfo &info)
{
    std::vector<int> classes;
    for (int tone : VoicingTones(chord))
        classes.push_back(((ChordRootClass(chord) + tone) % Octave + Octave) % Octave);
    std::vector<int> best;
    int bestDistance = 1 << 20;
    for (std::size_t r = 0; r < classes.size(); ++r) {
        // The lowest note of this inversion in each octave of the range.
        for (int low = info.Low - Octave; low <= info.High; ++low) {
            if (((low % Octave) + Octave) % Octave != classes[r] || low < info.Low || low > info.High)
                continue;
            const int distance = std::abs(low - info.LastNote);
            if (distance >= bestDistance)
                continue;
            bestDistance = distance;
            best.clear();
            int key = low;
            for (std::size_t n = 0; n < classes.size(); ++n) {
                const int pc = classes[(r + n) % classes.size()];
                while (((key % Octave) + Octave) % Octave != pc)
                    ++key;
                best.push_back(key);
            }
        }
    }
    return best;
}

int PitchClassOf(int key) { return ((key % Octave) + Octave) % Octave; }

// The pitch class of the bass note a chord stands on.
int BassClassOf(const ChordRecord &chord) { return PitchClassOf(ChordRootClass(chord) + ChordBassInterval(chord)); }

// The notes of a part being filled.  Those that may still sound at the
// next chord change, or be tied onto, are kept apart, so that a long part
// is not searched note by note at every change.
class TGenNotes {
public:
    // Adds a note; a tied one lengthens an earlier note of its key that
    // ends right where it starts.  Untied, a repeated key is struck again,
    // also where the chord changes.
    void Add(int32_t start, int32_t end, int key, uint8_t velocity, bool tied)
    {
        key = FoldKey(key);
        if (tied)
            for (auto it = FOpen.rbegin(); it != FOpen.rend(); ++it) {
                TGenNote &n = FNotes[*it];
                if (n.Key == key && n.End <= start && start - n.End < SixtyFourth() - 1) {
                    n.End = std::max(n.End, end);
                    return;
                }
            }
        FOpen.push_back(FNotes.size());
        FNotes.push_back({start, end, key, velocity});
    }

    // Notes still sounding where a new chord begins stop there unless they
    // belong to it; a bass keeps only the note the new chord stands on.
    void EndOutsideChord(int32_t tick, const ChordRecord &chord, bool bass, bool silent)
    {
        const int bassClass = BassClassOf(chord);
        std::size_t kept = 0;
        for (std::size_t i : FOpen) {
            TGenNote &n = FNotes[i];
            if (n.Start < tick && n.End > tick) {
                const bool belongs = bass ? PitchClassOf(n.Key) == bassClass : IsChordTone(chord, n.Key);
                if (silent || !belongs)
                    n.End = tick;
            }
            // Later notes start at the tick or after it: one that ended
            // more than a tie's gap before it is done with.
            if (n.End >= tick - SixtyFourth())
                FOpen[kept++] = i;
        }
        FOpen.resize(kept);
    }

    // Writes the notes into the part, earlier ones first.
    void Flush(TPart &part, bool lowerStaff)
    {
        std::stable_sort(FNotes.begin(), FNotes.end(),
                         [](const TGenNote &a, const TGenNote &b) { return a.Start < b.Start; });
        for (const TGenNote &n : FNotes) {
            TMidiMsg *on = nullptr;
            part.Notes->InsertNoteResolvingOverlap(n.Start, n.End, nullptr, nullptr, false, 0, 0, 0, n.Velocity,
                                                   uint8_t(n.Key), NoteOn, &on);
            if (on && lowerStaff && n.Key < LowerStaffKey)
                on->SetVoice(0, LowerStaffVoice, true);
        }
        FNotes.clear();
        FOpen.clear();
    }

private:
    std::vector<TGenNote> FNotes;
    std::vector<std::size_t> FOpen;
};

} // namespace

int StyleBarSixteenths(uint8_t meterCode)
{
    switch (meterCode) {
    case 2: return 8;
    case 3: return 12;
    case 5: return 20;
    case 21: return 6;
    case 24: return 12;
    default: return 16;
    }
}

TGenInfo TGenInfo::For(uint8_t generatorType, int32_t transpose)
{
    TGenInfo info;
    if (generatorType == gtChord) {
        info.Low = transpose + 53;
        info.High = transpose + 61;
        info.SavedLastNote.fill(info.Low + 2);
    } else {
        info.Low = 3 * transpose + 38;
        info.High = 3 * transpose + 67;
    }
    info.SwitchTo(KindFirst);
    return info;
}

void TGenInfo::SwitchTo(int kindIndex)
{
    KindIndex = kindIndex;
    LastNote = SavedLastNote[std::size_t(kindIndex)];
    Direction = SavedDirection[std::size_t(kindIndex)];
}

void TGenInfo::Save(bool withDirection)
{
    SavedLastNote[std::size_t(KindIndex)] = LastNote;
    if (withDirection)
        SavedDirection[std::size_t(KindIndex)] = Direction;
}

TBandFillRun::TBandFillRun(TTapeSong &song, const TStyleObject &style, TBandRandom random)
    : Song(song), Style(style), Random(std::move(random)), TickFactor(std::max(1, Quarter() / PatternQuarter))
{}

const std::vector<TPatternNote> &TBandFillRun::NotesOf(const TPattern &pattern)
{
    auto found = FNotes.find(&pattern);
    if (found != FNotes.end())
        return found->second;
    std::vector<TPatternNote> &notes = FNotes[&pattern];
    const std::vector<TMidiCounterColl::TNoteOffLink> offs = pattern.Notes->NoteOffsOfNoteOns();
    std::size_t n = 0;
    for (const TMidiCounter &entry : *pattern.Notes)
        for (const TMidiMsg &m : entry.Messages)
            if (m.EventKind() == NoteOn && m.Data2 > 0) {
                const TMidiCounterColl::TNoteOffLink &off = offs[n++];
                notes.push_back({entry.Tick, off.Msg ? off.Tick : -1, m.Data1, m.Data2, m.Flags});
            }
    return notes;
}

namespace {

int32_t BarOffset(TTapeSong &song, const TPart &part, int barIndex)
{
    return song.TaktArtList->BarToTick(part.StartTaktNr + barIndex + 1) - part.PartStart;
}

// The sheet bar that sounds at a song tick.
const TBandBar *SheetBarAt(TTapeSong &song, int32_t tick)
{
    const TBandSong *sheet = ChordSheetOf(song);
    return sheet && song.BandStruct ? sheet->GetBar(song.BandStruct->ValueAtTick(tick)) : nullptr;
}

void WriteControllers(TPart &part, const TPattern &pattern, int32_t offset, int32_t factor)
{
    for (const TMidiCounter &entry : *pattern.Controllers)
        for (const TMidiMsg &m : entry.Messages)
            part.Ctrls->InsertEvent(offset + entry.Tick * factor, m.Status, m.Data1, m.Data2, m.Flags);
}

TBarGrid GridOfBar(TTapeSong &song, const TPart &part, int barIndex)
{
    const TTaktArtListe &meters = *song.TaktArtList;
    const int32_t bar = part.StartTaktNr + barIndex + 1;
    TBarGrid grid;
    grid.Length = std::max<int32_t>(1, meters.GetBarLengthTicks(bar));
    grid.Step = std::max<int32_t>(1, ChordSlotStepAt(meters, meters.BarToTick(bar), Quarter()));
    grid.Compound = grid.Step != Quarter();
    grid.Beats = std::max(1, int((grid.Length + grid.Step - 1) / grid.Step));
    grid.Slots = std::min(grid.Beats, ChordSlotsPerBar);
    return grid;
}

// The chords of the part's bars from the song's chord list, with the masks
// of the sheet bars that sound there.
std::vector<TChordBar> BuildPartChordBars(TTapeSong &song, const TPart &part)
{
    std::vector<TChordBar> bars(std::size_t(std::max(0, part.TaktNum)));
    for (int i = 0; i < int(bars.size()); ++i) {
        const TBarGrid grid = GridOfBar(song, part, i);
        const int32_t start = song.TaktArtList->BarToTick(part.StartTaktNr + i + 1);
        const TBandBar *sheetBar = SheetBarAt(song, start);
        for (int j = 0; j < grid.Slots; ++j) {
            const int32_t tick = start + j * grid.Step;
            TSlotChord &slot = bars[std::size_t(i)][std::size_t(j)];
            slot.Name = i == 0 && j == 0 ? TextAtTick(*song.ChordList, tick) : TextExactlyAtTick(*song.ChordList, tick);
            if (slot.Name.size() > std::size_t(ChordNameMaxLength))
                slot.Name.resize(std::size_t(ChordNameMaxLength));
            slot.Readable = ReadsAsChord(slot.Name);
            if (!slot.Name.empty() && sheetBar)
                slot.Mask = sheetBar->Slots[std::size_t(ChordSlotOfBeat(*sheetBar, grid.Slots, j))].InstrumentMask;
        }
    }
    return bars;
}

// Harmonic functions of the named slots in the key the chords suggest.
void AnalyseChordFunctions(std::vector<TChordBar> &bars)
{
    int key = UnknownChordKey, localKey = UnknownChordKey;
    ChordRecord previous, record;
    TSlotChord *previousSlot = nullptr;
    for (TChordBar &bar : bars)
        for (TSlotChord &slot : bar) {
            if (slot.Name.empty())
                continue;
            record = ChordRecord();
            if (!AnalyseChordScale(slot.Name, key, localKey, ProgramUsesGermanChordNames(), previous, record))
                continue;
            if (previousSlot)
                previousSlot->Function = previous.ScaleKind;
            slot.Function = record.ScaleKind;
            previous = record;
            previousSlot = &slot;
        }
}

// The key the pattern's C stands for: the root in the octave that puts the
// segment's first note (firstOffset semitones above the root, the slash
// bass when the pattern starts on the root of a slash chord) nearest the
// last note, kept inside the instrument's range.  A line that starts on
// the fifth so steps to it, not to the root below it.
int PlaceBassRoot(const ChordRecord &chord, const TGenInfo &info, int firstOffset)
{
    const int target = ((ChordRootClass(chord) + firstOffset) % Octave + Octave) % Octave;
    const int reference = info.LastNote > 0 ? info.LastNote : (info.Low + info.High) / 2;
    int key = reference - (((reference - target) % Octave) + Octave) % Octave;
    if (reference - key > Octave / 2)
        key += Octave;
    for (int n = 0; n < 10 && key < info.Low + 3; ++n)
        key += Octave;
    for (int n = 0; n < 10 && key > info.High - 9; ++n)
        key -= Octave;
    return key - firstOffset;
}

// The lowest C at or below the pattern's notes: the pattern's root octave.
int PatternRootC(const std::vector<TPatternNote> &notes)
{
    int lowest = 127;
    for (const TPatternNote &n : notes)
        lowest = std::min(lowest, int(n.Key));
    return lowest - lowest % Octave;
}

// Whether the pattern strikes a note at the tick or at most an eighth
// after it.
bool StrikesNear(const std::vector<TPatternNote> &notes, int32_t tick, int32_t factor)
{
    const int32_t eighth = Quarter() / 2;
    return std::any_of(notes.begin(), notes.end(), [&](const TPatternNote &n) {
        const int32_t start = n.Tick * factor;
        return n.End >= 0 && start >= tick && start <= tick + eighth;
    });
}

int32_t FirstNoteTick(const std::vector<TPatternNote> &notes)
{
    int32_t first = 0;
    bool any = false;
    for (const TPatternNote &n : notes)
        if (n.End >= 0 && (!any || n.Tick < first)) {
            first = n.Tick;
            any = true;
        }
    return first;
}

constexpr int FifthAboveRoot = 7;

bool SameBassNote(const ChordRecord &a, const ChordRecord &b) { return BassClassOf(a) == BassClassOf(b); }

bool AgainstCurrentChord(const TPatternNote &n, int32_t from, int32_t to, int32_t factor)
{
    const int32_t start = n.Tick * factor;
    return start >= from && start < to && n.End >= 0 && ((n.Flags >> NoteFlagNextChord) & 1) == 0;
}

// The segment's first note against the current chord, or none.
const TPatternNote *FirstCurrentNote(const std::vector<TPatternNote> &notes, int32_t from, int32_t to,
                                     int32_t factor)
{
    const TPatternNote *first = nullptr;
    for (const TPatternNote &n : notes)
        if (AgainstCurrentChord(n, from, to, factor) && (!first || n.Tick < first->Tick))
            first = &n;
    return first;
}

// Whether the segment's line plays only roots and fifths.
bool RootFifthLine(const std::vector<TPatternNote> &notes, int32_t from, int32_t to, int32_t factor)
{
    return std::all_of(notes.begin(), notes.end(), [&](const TPatternNote &n) {
        const int pc = PitchClassOf(n.Key);
        return !AgainstCurrentChord(n, from, to, factor) ||
               (((n.Flags >> NoteFlagFixedKey) & 1) == 0 && (pc == 0 || pc == FifthAboveRoot));
    });
}

// A root-fifth line turned round: the fifth becomes the root a fifth below
// it, the root the fifth a fourth below it, so the line keeps its shape.
int SwapRootAndFifth(int key)
{
    switch (PitchClassOf(key)) {
    case FifthAboveRoot: return key - FifthAboveRoot;
    case 0: return key - (Octave - FifthAboveRoot);
    default: return key;
    }
}

void GenerateSegment(TBandFillRun &run, const TSegment &seg, const TPattern &pattern, const TStyleInstr &instr,
                     bool chordInstrument, TGenInfo &info, TGenNotes &notes, TPart &part)
{
    const std::vector<TPatternNote> &patternNotes = run.NotesOf(pattern);
    int32_t from = seg.From();
    int32_t to = seg.To();
    // A chord that begins inside the bar is struck where it begins: a
    // pattern that strikes nothing there plays again from its first note
    // on, as it does at a bar line, up to the segment's end.
    int32_t shift = 0;
    if (seg.ChordStarts && from > 0 && !StrikesNear(patternNotes, from, run.TickFactor)) {
        const int32_t first = FirstNoteTick(patternNotes) * run.TickFactor;
        shift = from - first;
        to = first + (to - from);
        from = first;
    }
    const int rootC = PatternRootC(patternNotes);
    std::array<int, 2> bassRoot{};
    std::array<bool, 2> bassPlaced{};
    // The bass note a slash chord names is the first one the bass plays
    // over it, whatever tone the pattern starts on; so is the root of a new
    // chord.  An alternating line that starts this bar on the fifth swaps
    // root and fifth, so that it still alternates from the root.
    const bool newBass = seg.ChordStarts && (seg.NewBass || !seg.Current.BassName.empty());
    bool slashBassDue = newBass;
    const TPatternNote *first =
        chordInstrument || !newBass ? nullptr : FirstCurrentNote(patternNotes, from, to, run.TickFactor);
    const bool swapFifth = first && seg.Current.BassName.empty() && PitchClassOf(first->Key) == FifthAboveRoot &&
                           RootFifthLine(patternNotes, from, to, run.TickFactor);
    for (const TPatternNote &note : patternNotes) {
        int32_t start = note.Tick * run.TickFactor;
        if (start < from || start >= to || note.End < 0)
            continue;
        // An approach to the next chord that falls where a new chord
        // begins gives way to that chord's bass.
        const bool onNewBass = newBass && !chordInstrument && start == from;
        int32_t end = std::max(note.End * run.TickFactor, start + 1);
        if (shift != 0) {
            start += shift;
            end = std::max(start + 1, std::min(end + shift, seg.To() - 1));
        }
        const bool forNext = ((note.Flags >> NoteFlagNextChord) & 1) != 0;
        const bool fixedKey = ((note.Flags >> NoteFlagFixedKey) & 1) != 0;
        // A step to the next chord's bass when that bass is the one the line
        // already stands on approaches nothing: the line keeps its bass.
        const bool idleApproach = !chordInstrument && forNext && fixedKey && PitchClassOf(note.Key) != 0 &&
                                  SameBassNote(seg.Current, seg.Next);
        const bool useNext = forNext && !onNewBass && !idleApproach;
        const bool unmapped = fixedKey && !idleApproach;
        const bool approach = unmapped && useNext;
        const ChordRecord &chord = useNext ? seg.Next : seg.Current;
        const bool tied = ((note.Flags >> NoteFlagTie) & 1) != 0;
        if (chordInstrument && ((note.Flags >> NoteFlagVoicing) & 1) != 0) {
            const std::vector<int> keys = VoiceChord(chord, info);
            for (int key : keys)
                notes.Add(seg.Offset + start, seg.Offset + end, key, note.Velocity, tied);
            if (!keys.empty())
                info.LastNote = keys.front();
        } else if (chordInstrument) {
            const int root = ChordRootClass(chord);
            const int written = approach ? note.Key : MapPinnedNote(note.Key, chord);
            int key = (unmapped ? written : MapChordNote(note.Key, chord)) + root;
            if (root > instr.Transpose + 10)
                key -= Octave;
            else if (root <= instr.Transpose - 2)
                key += Octave;
            notes.Add(seg.Offset + start, seg.Offset + end, key, note.Velocity, tied);
            info.LastNote = key;
        } else {
            const std::size_t which = useNext ? 1 : 0;
            const int lineKey = idleApproach ? note.Key - PitchClassOf(note.Key) : note.Key;
            const int patternKey = !useNext && swapFifth && !unmapped ? SwapRootAndFifth(lineKey) : lineKey;
            int offset = 0;
            if (!useNext && slashBassDue) {
                offset = patternKey - PitchClassOf(patternKey) - rootC + ChordBassInterval(chord);
                slashBassDue = false;
            } else {
                // An unmapped step to the next chord (a chromatic approach)
                // leads to the bass note it stands on, its slash bass when
                // it has one; one against the chord sounding moves with its
                // root.
                offset = approach   ? patternKey - rootC + ChordBassInterval(chord)
                         : unmapped ? MapPinnedNote(patternKey, chord) - rootC
                                    : MapBassNote(patternKey, chord) - rootC;
            }
            if (!bassPlaced[which]) {
                bassRoot[which] = PlaceBassRoot(chord, info, offset);
                bassPlaced[which] = true;
            }
            int key = bassRoot[which] + offset;
            for (int n = 0; n < 10 && key > info.High; ++n)
                key -= Octave;
            for (int n = 0; n < 10 && key < info.Low; ++n)
                key += Octave;
            notes.Add(seg.Offset + start, seg.Offset + end, key, note.Velocity, tied);
            info.LastNote = key;
        }
    }
    WriteControllers(part, pattern, seg.Offset, run.TickFactor);
}

} // namespace

void TBandFillRun::FillDrumPart(TPart &part, int variant, int instrument)
{
    const TStyleInstr &instr = *Style.Instruments[instrument];
    int position = variant == pvIntro ? bpIntro : bpFirstOfPart;
    int variation = VariationOfVariant(variant);
    for (int i = 0; i < part.TaktNum; ++i) {
        if (i > 0)
            position = DrumPosition(variant, i, part.TaktNum, variation);
        const int32_t offset = BarOffset(Song, part, i);
        const TBandBar *sheetBar = SheetBarAt(Song, part.PartStart + offset);
        const TChordData *downbeat =
            sheetBar ? &sheetBar->Slots[std::size_t(ChordSlotOfBeat(*sheetBar, GridOfBar(Song, part, i).Slots, 0))]
                     : nullptr;
        if (downbeat && !downbeat->ChordName.empty() && !InstrumentInMask(instrument, downbeat->InstrumentMask))
            continue;
        const TPattern *pattern = SelectDrumPattern(instr, i, position, variation, Random);
        if (!pattern)
            continue;
        for (const TPatternNote &note : NotesOf(*pattern)) {
            const int velocity = std::clamp(note.Velocity + instr.KeyTable[note.Key & 0x7F], 1, 127);
            const int32_t start = offset + note.Tick * TickFactor;
            part.Notes->InsertNoteResolvingOverlap(start, start + SixtyFourth(), nullptr, nullptr, false, 0, 0, 0,
                                                   uint8_t(velocity), note.Key, NoteOn);
        }
        WriteControllers(part, *pattern, offset, TickFactor);
    }
}

void TBandFillRun::FillInstrumentPart(TPart &part, int variant, int instrument, TGenInfo &info)
{
    const TStyleInstr &instr = *Style.Instruments[instrument];
    if (instr.GeneratorType == gtDrum)
        return;
    const bool chordInstrument = instr.GeneratorType == gtChord;
    std::vector<TChordBar> bars = BuildPartChordBars(Song, part);
    if (Style.MeterCode >= 1 && Style.MeterCode <= 4)
        AnalyseChordFunctions(bars);
    TGenNotes notes;
    ChordRecord lastNamed;
    bool chordSeen = false;
    bool lastNamedSilent = false;
    int lastBassClass = -1;
    const int count = int(bars.size());
    for (int i = 0; i < count; ++i) {
        const TChordBar &bar = bars[std::size_t(i)];
        const TChordBar &nextBar = bars[std::size_t(std::min(i + 1, count - 1))];
        const TBarGrid grid = GridOfBar(Song, part, i);
        TSegment seg;
        seg.BarIndex = i;
        seg.Offset = BarOffset(Song, part, i);
        seg.Step = grid.Step;
        seg.BarLength = grid.Length;
        seg.Variation = VariationOfVariant(variant);
        const int barPosition = InstrumentPosition(variant, i, count, seg.Variation);
        for (int b = 1; b <= grid.Beats;) {
            const bool named = b <= grid.Slots && bar[std::size_t(b - 1)].Readable;
            // The chord lasts to the next named slot, the last one to the
            // bar's end.
            int next = b + 1;
            while (next <= grid.Slots && !bar[std::size_t(next - 1)].Readable)
                ++next;
            int length = (next <= grid.Slots ? next : grid.Beats + 1) - b;
            if (grid.Slots >= 3) {
                if (length == 2 && b == 2)
                    length = 1;
                else if (length == 3)
                    length = b == 1 ? (grid.Beats == 3 ? 3 : 2) : 1;
            }
            seg.Current = named ? ParseSlot(bar[std::size_t(b - 1)]) : NoChordCopy(lastNamed);
            // "x" (or "N.C.") is silent up to the next chord.
            if (named)
                lastNamedSilent = IsNoChordMark(bar[std::size_t(b - 1)].Name);
            seg.CurrentIsX = lastNamedSilent;
            seg.ChordStarts = named;
            seg.NewBass = false;
            if (named) {
                // A rest stands on no bass note: the chord after it starts
                // anew, on its root whatever that is.
                const int bassClass = lastNamedSilent ? -1 : BassClassOf(seg.Current);
                seg.NewBass = lastNamedSilent || bassClass != lastBassClass;
                lastBassClass = bassClass;
            }
            const int after = b + length;
            const TSlotChord *nextSlot = after <= grid.Slots ? &bar[std::size_t(after - 1)]
                                         : after > grid.Beats ? &nextBar[0]
                                                              : nullptr;
            seg.Next = nextSlot && nextSlot->Readable ? ParseSlot(*nextSlot) : NoChordCopy(seg.Current);
            if (named) {
                chordSeen = true;
                lastNamed = seg.Current;
            }
            if (chordSeen) {
                seg.FirstBeat = b - 1;
                seg.Length = length;
                if (named)
                    notes.EndOutsideChord(seg.Offset + seg.From(), seg.Current, !chordInstrument, seg.CurrentIsX);
                seg.Position = seg.Current.BassName.empty() ? barPosition : SlashPosition(barPosition, seg.Variation);
                info.SwitchTo(KindIndexOfVariant(variant));
                const uint16_t mask = bar[std::size_t(std::min(b, grid.Slots) - 1)].Mask;
                if (instr.Active && InstrumentInMask(instrument, mask)) {
                    const int r = RhythmClass(length, grid, seg.Current.NoChord);
                    const TPattern *pattern = SelectPattern(instr, r, seg.Position, seg.Variation, i, Random);
                    if (pattern && !seg.CurrentIsX)
                        GenerateSegment(*this, seg, *pattern, instr, chordInstrument, info, notes, part);
                }
                info.Save(chordInstrument);
            }
            b += length;
        }
    }
    notes.Flush(part, instr.NotationMode == LowerStaffNotation);
}
