#include "songfiles/StaffRoom.h"

#include "base/NotationCodes.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TNotenMap.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"
#include "songfiles/PartNoteKeys.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <utility>
#include <vector>

namespace {

// How far a staff's drawing reaches beyond its lines, in layout units:
// above its top line and below its bottom line (the lower staff's of a
// grand staff).
struct TStaffReach {
    int32_t Above = 0;
    int32_t Below = 0;
};

// Layout units: a staff step is 10, the five lines span 80.
constexpr int32_t StepUnits = 10;
constexpr int32_t StaffSpan = 80;
constexpr int StaffSteps = 8; // bottom line to top line
// A head reaches half a space past its step; a stem and its beam or flag
// reach this far past the lines from a note near the middle line.
constexpr int32_t HeadReach = 10;
constexpr int32_t StemReach = 25;
// A stem is 70 units from the head's centre, a short value's beam or flag
// anchored a little further out; its beam stands at the tip.
constexpr int32_t StemTipReach = 75;
// A drum staff's beam over its notes never stands lower than over the top
// space, one under them never higher than under the first space.
constexpr int DrumBeamLowestStep = StaffSteps - 1;
constexpr int DrumBeamDownHighestStep = 1;
// A compound meter's beat holds three of its notes.
constexpr int CompoundBeatNotes = 3;
constexpr int CompoundDenominator = 8;
// Room kept between what two staves draw, and between a staff's lowest
// note and the top of its lyric row.
constexpr int32_t StaffGap = 20;
constexpr int32_t LyricGap = 10;
// Room between the chord names' baseline and the highest note, stem or beam.
constexpr int32_t ChordGap = 10;
// A lyric row is about this many times its font size high.
constexpr double LyricLineFactor = 1.3;
// A chord name stands on its baseline this share of the chord font's size
// below the row's top, as the page canvases draw it (the size is in points,
// a layout unit a pixel at 96 per inch, and the font's ascent and leading
// stand over the baseline); the row's top is half the size above the chord
// distance.
constexpr double ChordBaselineShare = 1.5;
constexpr int HighestWrittenKey = part_note_keys::HighestKey;

// Where a clef's staff stands and how far its glyph reaches past the lines.
struct TClefPlace {
    int BottomKey;   // key of the bottom line as written
    int Written;     // added to a key to write it
    int32_t Above;   // the clef glyph above the top line
    int32_t Below;   // and below the bottom line (with an octave mark)
};

constexpr TClefPlace TreblePlace{64, 0, ClefReachAboveStaff(ck_Treble), 30};
constexpr TClefPlace BassPlace{43, 0, ClefReachAboveStaff(ck_Bass), 5};
// A drum staff's lines, on which each key stands at its map's place.
constexpr TClefPlace DrumLines{TreblePlace.BottomKey, 0, 0, 0};

TClefPlace PlaceOfClef(uint8_t keyType)
{
    switch (keyType) {
    case ck_Bass: return BassPlace;
    case ck_TrebleOctaveDown: return {64, 12, ClefReachAboveStaff(ck_TrebleOctaveDown), 60};
    case ck_TrebleOctaveUp: return {64, -12, ClefReachAboveStaff(ck_TrebleOctaveUp), 30};
    case ck_BassOctaveDown: return {43, 12, ClefReachAboveStaff(ck_BassOctaveDown), 15};
    case ck_Alto: return {53, 0, ClefReachAboveStaff(ck_Alto), 0};
    case ck_Tenor: return {50, 0, ClefReachAboveStaff(ck_Tenor), 0};
    default: return TreblePlace;
    }
}

// The highest and lowest written key of the notes on one staff.
struct TKeySpan {
    int Low = std::numeric_limits<int>::max();
    int High = std::numeric_limits<int>::min();
    bool Any() const { return Low <= High; }
    void Add(int key)
    {
        Low = std::min(Low, key);
        High = std::max(High, key);
    }
};

// The written steps of a staff's notes, beat by beat: a chord or a beam
// group never leaves its beat (three notes of a compound meter's), so the
// notes that point one group's stems stand in it.  A beat of notes struck
// at more than one tick may be beamed.
class TStepSet {
public:
    void Add(const TStepSet &other)
    {
        for (std::size_t w = 0; w < FWords.size(); ++w)
            FWords[w] |= other.FWords[w];
    }
    void Add(int step)
    {
        const int s = std::clamp(step, 0, HighestStep);
        FWords[std::size_t(s / WordBits)] |= uint64_t(1) << (s % WordBits);
    }
    // The lowest step held at or above a step, and the highest at or below
    // one; none: the largest or smallest int.
    int LowestFrom(int from) const
    {
        for (int w = std::max(from, 0) / WordBits; w < Words && from <= HighestStep; ++w) {
            uint64_t bits = FWords[std::size_t(w)];
            if (w == from / WordBits && from > 0)
                bits &= ~uint64_t(0) << (from % WordBits);
            if (bits)
                return w * WordBits + std::countr_zero(bits);
        }
        return std::numeric_limits<int>::max();
    }
    int HighestTo(int to) const
    {
        for (int w = std::min(to, HighestStep) / WordBits; w >= 0 && to >= 0; --w) {
            uint64_t bits = FWords[std::size_t(w)];
            if (w == to / WordBits && to % WordBits != WordBits - 1)
                bits &= (uint64_t(1) << (to % WordBits + 1)) - 1;
            if (bits)
                return w * WordBits + WordBits - 1 - std::countl_zero(bits);
        }
        return std::numeric_limits<int>::min();
    }

private:
    static constexpr int WordBits = 64, Words = 2, HighestStep = WordBits * Words - 1;
    std::array<uint64_t, Words> FWords{};
};

struct TBeatSteps {
    std::pair<int32_t, int32_t> BarBeat;
    TStepSet Steps;
    int32_t FirstTick = 0;
    bool Beamed = false;
};
using TBeatList = std::vector<TBeatSteps>;

int WrittenStep(int key, const TClefPlace &clef)
{
    return DiatonicStep(std::clamp(key + clef.Written, 0, HighestWrittenKey));
}

// What the stems, beams and flags of one staff reach beyond its lines.  A
// chord or beam group points its stems away from whichever of its highest
// and lowest notes stands farther from the middle line (down from the
// middle line itself), so in a beat whose highest note stands far above
// the middle a note well below it may carry a stem down with the beam
// under it, and the other way round.  Within a beat the notes may form any
// group.  A beam under beamed notes stands as if its group's lowest note
// stood no higher than the given step.
TStaffReach StemReachOf(const TBeatList &beats, const TClefPlace &clef,
                        int beamDownHighestStep = std::numeric_limits<int>::max())
{
    TStaffReach r;
    const int bottom = DiatonicStep(clef.BottomKey);
    const int top = bottom + StaffSteps, middle = bottom + StaffSteps / 2;
    const auto reach = [&](const TStepSet &steps, bool beamed) {
        const int downLimit = beamed ? beamDownHighestStep : std::numeric_limits<int>::max();
        const int low = steps.LowestFrom(0);
        const int high = steps.HighestTo(std::numeric_limits<int>::max());
        if (low > high)
            return;
        const int lowestDown = steps.LowestFrom(std::min(middle, 2 * middle - high + 1));
        if (lowestDown <= high)
            r.Below = std::max(r.Below, (bottom - std::min(lowestDown, downLimit)) * StepUnits + StemTipReach);
        const int highestUp = steps.HighestTo(std::max(middle - 1, 2 * middle - low));
        if (highestUp >= low)
            r.Above = std::max(r.Above, (highestUp - top) * StepUnits + StemTipReach);
    };
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const TBeatSteps &beat = beats[i];
        reach(beat.Steps, beat.Beamed);
        // A beam may join the notes of a beat and the next one's: low
        // notes of one beat then point the stems of the high notes of the
        // other up, their beam over those.
        if (i + 1 < beats.size()) {
            const TBeatSteps &next = beats[i + 1];
            if (beat.Beamed && next.Beamed && next.BarBeat.first == beat.BarBeat.first &&
                next.BarBeat.second == beat.BarBeat.second + 1) {
                TStepSet joined = beat.Steps;
                joined.Add(next.Steps);
                reach(joined, true);
            }
        }
    }
    return r;
}

TStaffReach Widest(const TStaffReach &a, const TStaffReach &b)
{
    return {std::max(a.Above, b.Above), std::max(a.Below, b.Below)};
}

// What the notes of one staff reach beyond its lines, on its clef's staff.
TStaffReach ReachOf(const TKeySpan &keys, const TClefPlace &clef)
{
    TStaffReach r;
    if (!keys.Any())
        return r;
    const int bottom = DiatonicStep(clef.BottomKey);
    const int top = bottom + StaffSteps;
    const int high = DiatonicStep(std::clamp(keys.High + clef.Written, 0, HighestWrittenKey));
    const int low = DiatonicStep(std::clamp(keys.Low + clef.Written, 0, HighestWrittenKey));
    r.Above = std::max({r.Above, StemReach, (high - top) * StepUnits + HeadReach});
    r.Below = std::max({r.Below, StemReach, (bottom - low) * StepUnits + HeadReach});
    return r;
}

// What a drum staff draws beyond its lines: heads, above them the stems
// with their beams and flags from the highest heads (its upper voice
// points them up), and below them the stems of the groups that point down.
TStaffReach DrumReachOf(const TKeySpan &places, const TBeatList &beats)
{
    const TClefPlace &lines = DrumLines;
    TStaffReach r = ReachOf(places, lines);
    const int bottom = DiatonicStep(lines.BottomKey);
    r.Below = std::max(r.Below, StemReachOf(beats, lines, bottom + DrumBeamDownHighestStep).Below);
    if (!places.Any())
        return r;
    const int top = bottom + StaffSteps;
    const bool beamed = std::any_of(beats.begin(), beats.end(), [](const TBeatSteps &b) { return b.Beamed; });
    const int highest = DiatonicStep(std::clamp(places.High, 0, HighestWrittenKey));
    const int high = beamed ? std::max(highest, bottom + DrumBeamLowestStep) : highest;
    r.Above = std::max(r.Above, (high - top) * StepUnits + StemTipReach);
    return r;
}

// The meter in force at a song's tick.
const TTaktArtFeld *MeterAt(const TTaktArtListe &meters, int32_t at)
{
    const TTaktArtFeld *found = nullptr;
    for (const auto &meter : meters)
        if (meter->beginC <= at)
            found = meter.get();
    return found;
}

// The bar and the beat within it of a song's tick, and the ticks the beat
// spans.
struct TBeatAt {
    std::pair<int32_t, int32_t> BarBeat;
    int32_t From, To;
};

TBeatAt BeatOf(const TTapeSong &song, int32_t at)
{
    const int32_t quarter = std::max<int32_t>(1, TickerResolution().Resolution);
    const TTaktArtFeld *meter = song.TaktArtList ? MeterAt(*song.TaktArtList, at) : nullptr;
    if (!meter)
        return {{0, at / quarter}, at - at % quarter, at - at % quarter + quarter};
    int32_t beat = std::max<int32_t>(1, 4 * quarter / std::max<int32_t>(1, meter->Denominator));
    if (meter->Denominator >= CompoundDenominator && meter->Numerator % CompoundBeatNotes == 0)
        beat *= CompoundBeatNotes;
    int32_t bar = 0, barStart = 0;
    song.TaktArtList->TickToBarStart(at, bar, barStart);
    const int32_t index = (at - barStart) / beat, from = barStart + index * beat;
    return {{bar, index}, from, from + beat};
}

// The song's ticks of a line, both ends held; the whole song by default.
struct TTickSpan {
    int32_t From = 0;
    int32_t To = std::numeric_limits<int32_t>::max();
};

// Calls f with the song's tick and the key of every note of the staff's
// track struck within the span.
template <typename F>
void ForEachStaffNote(const TTapeSong &song, const TPrintTrackObject &staff, TTickSpan span, F f)
{
    const TTrackHeader *track = song.Track(staff.TrackNr);
    if (!track)
        return;
    for (const auto &part : *track->PartList) {
        if (part->PartStart > span.To)
            break;
        const int32_t from = span.From > part->PartStart ? span.From - part->PartStart : 0;
        ForEachNoteIn(*part, from, span.To - part->PartStart,
                      [&](int32_t tick, int key) { f(part->PartStart + tick, key); });
    }
}

// Gathers a staff's notes beat by beat.  The notes come in tick order part
// by part, so a note mostly falls in the beat of the note before it or
// opens the next; parts that overlap leave a beat in more than one entry
// until Beats() joins them.
class TBeatCollector {
public:
    explicit TBeatCollector(const TTapeSong &song) : FSong(song) {}
    void Add(int32_t at, int step)
    {
        if (FBeats.empty() || at < FFrom || at >= FTo) {
            const TBeatAt beat = BeatOf(FSong, at);
            FFrom = beat.From;
            FTo = beat.To;
            if (FBeats.empty() || FBeats.back().BarBeat != beat.BarBeat)
                FBeats.push_back({beat.BarBeat, {}, at, false});
        }
        TBeatSteps &current = FBeats.back();
        current.Beamed = current.Beamed || at != current.FirstTick;
        current.Steps.Add(step);
    }
    const TBeatList &Beats()
    {
        const auto earlier = [](const TBeatSteps &a, const TBeatSteps &b) { return a.BarBeat < b.BarBeat; };
        if (!std::is_sorted(FBeats.begin(), FBeats.end(), earlier))
            std::stable_sort(FBeats.begin(), FBeats.end(), earlier);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < FBeats.size(); ++i) {
            if (kept > 0 && FBeats[kept - 1].BarBeat == FBeats[i].BarBeat) {
                TBeatSteps &joined = FBeats[kept - 1];
                joined.Steps.Add(FBeats[i].Steps);
                joined.Beamed = joined.Beamed || FBeats[i].Beamed || FBeats[i].FirstTick != joined.FirstTick;
            } else {
                FBeats[kept++] = FBeats[i];
            }
        }
        FBeats.resize(kept);
        return FBeats;
    }

private:
    const TTapeSong &FSong;
    TBeatList FBeats;
    int32_t FFrom = 0, FTo = 0;
};

bool SongHasLyrics(const TTapeSong &song) { return song.KaraokeList && !song.KaraokeList->Empty(); }

// Staves whose lines this room does not know (tablature, accordion) keep
// the room they have.
bool KnowsStaff(const TPrintTrackObject &s) { return s.KeyType <= ck_Tenor || s.KeyType == KeyTypeNoteMap; }

// The row hangs from yText below the top line (of the lower staff of a
// grand staff): its top stands this far down when it clears what the
// staff reaches below its lines.
int32_t LyricRowBelow(const TStaffReach &reach) { return StaffSpan + reach.Below + LyricGap; }

bool SongHasChords(const TTapeSong &song) { return song.ChordList && !song.ChordList->Empty(); }

// The chord distance at which the row's names stand on a baseline clear of
// what the staff's notes reach above its lines: stems and beams of high
// notes no longer run through them.
int32_t ChordRowAbove(int32_t notesAbove, int32_t fontSize)
{
    return notesAbove + ChordGap + int32_t(fontSize * ChordBaselineShare) - fontSize / 2;
}

// What the staff's notes and stems reach (the lyric row and the clef's
// glyph aside: the chord row starts after the clef).
TStaffReach StaffReachOfNotes(const TTapeSong &song, const TPrintTrackObject &staff, TTickSpan span = {})
{
    if (staff.KeyType == KeyTypeNoteMap) {
        // A drum staff draws each key at its map's place, as a key on a
        // treble staff stands.
        TKeySpan places;
        TBeatCollector beats(song);
        ForEachStaffNote(song, staff, span, [&](int32_t at, int key) {
            const uint8_t place = staff.NoteMapLine(key);
            if (place == NoStaffPosition)
                return;
            places.Add(place);
            beats.Add(at, WrittenStep(place, DrumLines));
        });
        return DrumReachOf(places, beats.Beats());
    }
    if (staff.KeyType == ck_Grand) {
        TKeySpan upper, lower;
        TBeatCollector upperBeats(song), lowerBeats(song);
        ForEachStaffNote(song, staff, span, [&](int32_t at, int key) {
            const int written = key + staff.Transpose;
            const bool high = key >= staff.SplitKey;
            (high ? upper : lower).Add(written);
            (high ? upperBeats : lowerBeats).Add(at, WrittenStep(written, high ? TreblePlace : BassPlace));
        });
        return {Widest(ReachOf(upper, TreblePlace), StemReachOf(upperBeats.Beats(), TreblePlace)).Above,
                Widest(ReachOf(lower, BassPlace), StemReachOf(lowerBeats.Beats(), BassPlace)).Below};
    }
    TKeySpan keys;
    TBeatCollector beats(song);
    const TClefPlace clef = PlaceOfClef(staff.KeyType);
    ForEachStaffNote(song, staff, span, [&](int32_t at, int key) {
        keys.Add(key + staff.Transpose);
        beats.Add(at, WrittenStep(key + staff.Transpose, clef));
    });
    return Widest(ReachOf(keys, clef), StemReachOf(beats.Beats(), clef));
}

// What the staff's clef glyph reaches past its lines (a drum staff draws
// none that counts).
TStaffReach ClefReachOf(const TPrintTrackObject &staff)
{
    if (staff.KeyType == KeyTypeNoteMap)
        return {};
    if (staff.KeyType == ck_Grand)
        return {TreblePlace.Above, BassPlace.Below};
    const TClefPlace clef = PlaceOfClef(staff.KeyType);
    return {clef.Above, clef.Below};
}

// What the staff's notes, stems and clef reach, the lyric row aside.
TStaffReach StaffReachWithClef(const TTapeSong &song, const TPrintTrackObject &staff, TTickSpan span = {})
{
    return Widest(StaffReachOfNotes(song, staff, span), ClefReachOf(staff));
}

} // namespace

void LowerLyricRowBelowNotes(const TTapeSong &song, TPrintTrackObject &staff)
{
    if (!KnowsStaff(staff))
        return;
    staff.yText = std::max(staff.yText, LyricRowBelow(StaffReachWithClef(song, staff)));
    staff.LEyText = staff.yText;
}

TLineRoom RoomOfLine(const TTapeSong &song, const TScoreData &layout, int32_t fromTick, int32_t toTick,
                     std::optional<int32_t> overhangBefore)
{
    TLineRoom room;
    const TPrintSectionData &section = *layout.PrintSection;
    if (!section.PrintTrackList)
        return room;
    const TPrintTrackList &tracks = *section.PrintTrackList;
    room.Staves.resize(std::size_t(tracks.Count()));
    const TTickSpan span{fromTick, toTick};
    const int32_t rowHeight = int32_t(section.LyricsFont.Size * LyricLineFactor);
    const int32_t chordSize = section.ChordFont.Size;
    const bool lyrics = SongHasLyrics(song);
    const bool chords = SongHasChords(song);
    // The shown staves this room knows, in order, with what each reaches.
    struct TPlaced {
        const TPrintTrackObject *Staff;
        TStaffCorrection *Room;
        TStaffReach Reach;
    };
    std::vector<TPlaced> placed;
    for (int i = 0; i < tracks.Count(); ++i) {
        const TPrintTrackObject &s = *tracks.Items(i);
        if (!s.ShowTrack || !KnowsStaff(s))
            continue;
        TStaffCorrection &c = room.Staves[std::size_t(i)];
        const TStaffReach notes = StaffReachOfNotes(song, s, span);
        TStaffReach reach = Widest(notes, ClefReachOf(s));
        if (lyrics && s.Lyrics) {
            c.yText = std::max(0, LyricRowBelow(reach) - s.yText);
            reach.Below = std::max(reach.Below, s.yText + c.yText + rowHeight - StaffSpan);
        }
        if (chords && s.Chords) {
            c.yChord = std::max(0, ChordRowAbove(notes.Above, chordSize) - s.yChord);
            // The row stays in the staff's room above its lines, below what
            // the page writes over the first staff (title, tempo).
            const int32_t rowTop = s.yChord + c.yChord + chordSize / 2;
            c.yFirst = std::max(0, rowTop + ChordGap - s.yFirst);
            reach.Above = std::max(reach.Above, rowTop);
        }
        placed.push_back({&s, &c, reach});
    }
    if (placed.empty())
        return room;
    // Each staff and the one below it.
    for (std::size_t i = 0; i + 1 < placed.size(); ++i) {
        TPlaced &upper = placed[i], &lower = placed[i + 1];
        const int32_t apart =
            upper.Staff->yNext + upper.Room->yNext - StaffSpan + lower.Staff->yFirst + lower.Room->yFirst;
        upper.Room->yNext += std::max(0, upper.Reach.Below + lower.Reach.Above + StaffGap - apart);
    }
    // The last staff of the line before on the page and this line's first.
    TPlaced &first = placed.front(), &last = placed.back();
    if (overhangBefore) {
        const int32_t apart = first.Staff->yFirst + first.Room->yFirst;
        first.Room->yFirst += std::max(0, *overhangBefore + first.Reach.Above + StaffGap - apart);
    }
    const int32_t systemGap = placed.size() > 1 ? section.yToNextSys : 0;
    room.Overhang = last.Reach.Below - (last.Staff->yNext + last.Room->yNext - StaffSpan + systemGap);
    return room;
}
