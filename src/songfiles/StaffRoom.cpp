#include "songfiles/StaffRoom.h"

#include "base/NotationCodes.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TNotenMap.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "songfiles/PartNoteKeys.h"

#include <algorithm>
#include <limits>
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
// A drum staff's upper voice points its stems up whatever the heads'
// places: the cymbals' stems and beams rise from the highest heads.  A
// stem is 70 units from the head's centre; its beam stands at the tip.
constexpr int32_t StemTipReach = 75;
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

constexpr TClefPlace TreblePlace{64, 0, 30, 30};
constexpr TClefPlace BassPlace{43, 0, 0, 5};

TClefPlace PlaceOfClef(uint8_t keyType)
{
    switch (keyType) {
    case ck_Bass: return BassPlace;
    case ck_TrebleOctaveDown: return {64, 12, 30, 60};
    case ck_TrebleOctaveUp: return {64, -12, 60, 30};
    case ck_BassOctaveDown: return {43, 12, 0, 15};
    case ck_Alto: return {53, 0, 0, 0};
    case ck_Tenor: return {50, 0, 0, 0};
    default: return TreblePlace;
    }
}

// The clef's place, with or without what its glyph reaches past the lines.
TClefPlace Glyph(TClefPlace place, bool withGlyph)
{
    if (!withGlyph)
        place.Above = place.Below = 0;
    return place;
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

// What the notes of one staff reach beyond its lines, with its clef.
TStaffReach ReachOf(const TKeySpan &keys, const TClefPlace &clef)
{
    TStaffReach r{clef.Above, clef.Below};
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

// What a drum staff draws beyond its lines: heads, and above them the
// stems with their beams and flags from the highest heads.
TStaffReach DrumReachOf(const TKeySpan &places)
{
    const TClefPlace lines{TreblePlace.BottomKey, 0, 0, 0};
    TStaffReach r = ReachOf(places, lines);
    if (!places.Any())
        return r;
    const int bottom = DiatonicStep(lines.BottomKey);
    const int top = bottom + StaffSteps;
    const int high = DiatonicStep(std::clamp(places.High, 0, HighestWrittenKey));
    r.Above = std::max(r.Above, (high - top) * StepUnits + StemTipReach);
    return r;
}

// Calls f with the key of every note of the staff's track.
template <typename F>
void ForEachStaffKey(const TTapeSong &song, const TPrintTrackObject &staff, F f)
{
    const TTrackHeader *track = song.Track(staff.TrackNr);
    if (!track)
        return;
    for (const auto &part : *track->PartList)
        ForEachNoteKey(*part, f);
}

bool SongHasLyrics(const TTapeSong &song) { return song.KaraokeList && !song.KaraokeList->Empty(); }

// The staves a page shows, in order.
std::vector<TPrintTrackObject *> ShownStaves(TScoreData &layout)
{
    std::vector<TPrintTrackObject *> staves;
    if (!layout.PrintSection->PrintTrackList)
        return staves;
    for (const auto &s : *layout.PrintSection->PrintTrackList)
        if (s->ShowTrack)
            staves.push_back(s.get());
    return staves;
}

// Staves whose lines this room does not know (tablature, accordion) keep
// the room they have.
bool KnowsStaff(const TPrintTrackObject &s) { return s.KeyType <= ck_Tenor || s.KeyType == KeyTypeNoteMap; }

// The row hangs from yText below the top line (of the lower staff of a
// grand staff): its top stands this far down when it clears what the
// staff reaches below its lines.
int32_t LyricRowBelow(const TStaffReach &reach) { return StaffSpan + reach.Below + LyricGap; }

// The lyric row of a staff below its lowest note; what the staff then
// reaches below its lines, the row included.
int32_t PlaceLyricRow(TPrintTrackObject &s, const TStaffReach &reach, int32_t rowHeight)
{
    s.yText = std::max(s.yText, LyricRowBelow(reach));
    s.LEyText = s.yText;
    return std::max(reach.Below, s.yText + rowHeight - StaffSpan);
}

bool SongHasChords(const TTapeSong &song) { return song.ChordList && !song.ChordList->Empty(); }

// The chord distance at which the row's names stand on a baseline clear of
// what the staff's notes reach above its lines: stems and beams of high
// notes no longer run through them.
int32_t ChordRowAbove(int32_t notesAbove, int32_t fontSize)
{
    return notesAbove + ChordGap + int32_t(fontSize * ChordBaselineShare) - fontSize / 2;
}

// The chord row of a staff above its highest note, stem and beam; what the
// staff then reaches above its lines, the row included.
int32_t PlaceChordRow(TPrintTrackObject &s, int32_t notesAbove, int32_t fontSize)
{
    s.yChord = std::max(s.yChord, ChordRowAbove(notesAbove, fontSize));
    s.LeyChord = s.yChord;
    // The row stays in the staff's room above its lines, below what the page
    // writes over the first staff (title, tempo).
    const int32_t rowTop = s.yChord + fontSize / 2;
    if (rowTop + ChordGap > s.yFirst) {
        s.yFirst = rowTop + ChordGap;
        s.LEyFirst = s.yFirst;
        s.TrackH = s.StaffHeight(true);
    }
    return rowTop;
}

// What the staff's notes, stems and clef reach (the lyric row aside); the
// clef's glyph left out when only the notes count.
TStaffReach StaffReachOfNotes(const TTapeSong &song, const TPrintTrackObject &staff, bool clefGlyph = true)
{
    if (staff.KeyType == KeyTypeNoteMap) {
        // A drum staff draws each key at its map's place, as a key on a
        // treble staff stands.
        TKeySpan places;
        ForEachStaffKey(song, staff, [&](int key) {
            const uint8_t place = staff.NoteMapLine(key);
            if (place != NoStaffPosition)
                places.Add(place);
        });
        return DrumReachOf(places);
    }
    if (staff.KeyType == ck_Grand) {
        TKeySpan upper, lower;
        ForEachStaffKey(song, staff, [&](int key) {
            const int written = key + staff.Transpose;
            (key >= staff.SplitKey ? upper : lower).Add(written);
        });
        return {ReachOf(upper, Glyph(TreblePlace, clefGlyph)).Above, ReachOf(lower, Glyph(BassPlace, clefGlyph)).Below};
    }
    TKeySpan keys;
    ForEachStaffKey(song, staff, [&](int key) { keys.Add(key + staff.Transpose); });
    return ReachOf(keys, Glyph(PlaceOfClef(staff.KeyType), clefGlyph));
}

// What the staff's notes, stems and beams reach above its lines, its clef
// aside: the chord row starts after the clef.
int32_t NotesAbove(const TTapeSong &song, const TPrintTrackObject &staff)
{
    return StaffReachOfNotes(song, staff, false).Above;
}

} // namespace

void LowerLyricRowBelowNotes(const TTapeSong &song, TPrintTrackObject &staff)
{
    if (!KnowsStaff(staff))
        return;
    staff.yText = std::max(staff.yText, LyricRowBelow(StaffReachOfNotes(song, staff)));
    staff.LEyText = staff.yText;
}

void KeepStavesApart(const TTapeSong &song, TScoreData &layout)
{
    const std::vector<TPrintTrackObject *> staves = ShownStaves(layout);
    if (staves.empty())
        return;
    const TPrintSectionData &section = *layout.PrintSection;
    const int32_t rowHeight = int32_t(section.LyricsFont.Size * LyricLineFactor);
    const bool lyrics = SongHasLyrics(song);
    const bool chords = SongHasChords(song);
    std::vector<TStaffReach> reach(staves.size());
    for (std::size_t i = 0; i < staves.size(); ++i) {
        TPrintTrackObject &s = *staves[i];
        if (!KnowsStaff(s))
            continue;
        reach[i] = StaffReachOfNotes(song, s);
        if (lyrics && s.Lyrics)
            reach[i].Below = PlaceLyricRow(s, reach[i], rowHeight);
        if (chords && s.Chords)
            reach[i].Above = std::max(reach[i].Above, PlaceChordRow(s, NotesAbove(song, s), section.ChordFont.Size));
    }
    // Each staff and the one below it; the last one and the next system's
    // first, which a system's gap keeps further apart.
    for (std::size_t i = 0; i < staves.size(); ++i) {
        TPrintTrackObject &upper = *staves[i];
        const bool last = i + 1 == staves.size();
        const TPrintTrackObject &lower = last ? *staves.front() : *staves[i + 1];
        if (!KnowsStaff(upper) || !KnowsStaff(lower))
            continue;
        const int32_t systemGap = last && staves.size() > 1 ? section.yToNextSys : 0;
        const int32_t apart = upper.yNext - StaffSpan + systemGap + lower.yFirst;
        const int32_t needed = reach[i].Below + reach[last ? 0 : i + 1].Above + StaffGap;
        if (needed > apart) {
            upper.yNext += needed - apart;
            upper.TrackH = upper.StaffHeight(true);
            upper.LEyNext = upper.yNext;
        }
    }
}
