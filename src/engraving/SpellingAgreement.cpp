#include "engraving/SpellingAgreement.h"

#include "song/TMidiCounterColl.h"

#include <array>
#include <limits>

namespace {

constexpr int PitchClasses = 12, Letters = 7;
constexpr int MidiKeys = 128;
constexpr uint8_t StatusKind = 0xF0, NoteOnStatus = 0x90, NoteOffStatus = 0x80;
// The letter (C = 0 .. B = 6) of each white pitch class, -1 for a black one.
constexpr int LetterOf[PitchClasses] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};

bool IsBlack(int pitchClass) { return LetterOf[pitchClass] < 0; }

// Intervals that name a chord's members: (semitones, letters) of the minor
// and major third, the fourth, the fifth, the sixths and the minor seventh.
bool IsChordInterval(int semitones, int letters)
{
    struct TInterval {
        int Semitones, Letters;
    };
    constexpr TInterval Named[] = {{3, 2}, {4, 2}, {5, 3}, {7, 4}, {8, 5}, {9, 5}, {10, 6}};
    for (const TInterval &i : Named)
        if (i.Semitones == semitones && i.Letters == letters)
            return true;
    return false;
}

// The letter of a pitch class: its own for a white key, for a black key
// that of the white key below (sharps) or above (flats).
int LetterIn(int pitchClass, bool sharps)
{
    if (!IsBlack(pitchClass))
        return LetterOf[pitchClass];
    return sharps ? LetterOf[pitchClass - 1] : LetterOf[pitchClass + 1];
}

// How many pairs of the keys sounding stand a chord interval apart when
// every black key among them is written sharp, or every one flat.
int ChordIntervals(uint16_t sounding, bool sharps)
{
    int count = 0;
    for (int low = 0; low < PitchClasses; ++low) {
        if (!((sounding >> low) & 1u))
            continue;
        for (int high = low + 1; high < PitchClasses; ++high) {
            if (!((sounding >> high) & 1u) || (!IsBlack(low) && !IsBlack(high)))
                continue;
            const int up = high - low;
            const int letters = (LetterIn(high, sharps) - LetterIn(low, sharps) + Letters) % Letters;
            count += IsChordInterval(up, letters) ||
                     IsChordInterval(PitchClasses - up, (Letters - letters) % Letters);
        }
    }
    return count;
}

} // namespace

TBlackKeySpelling HarmonySpelling(int key, uint16_t sounding)
{
    if (key < 0 || !IsBlack(key % PitchClasses))
        return TBlackKeySpelling::ByKey;
    // The black keys sounding together are written alike, as sharps or as
    // flats, whichever makes more of the chord's intervals.
    sounding = uint16_t(sounding | (1u << (key % PitchClasses)));
    const int sharp = ChordIntervals(sounding, true), flat = ChordIntervals(sounding, false);
    if (sharp == flat)
        return TBlackKeySpelling::ByKey;
    return sharp > flat ? TBlackKeySpelling::Sharp : TBlackKeySpelling::Flat;
}

void TSpellingAgreement::BeginBar(int32_t start, int32_t end)
{
    FStart = start;
    FEnd = end;
    FNotes.clear();
    FAgreed.clear();
}

void TSpellingAgreement::AddPartNotes(const TMidiCounterColl &notes, int32_t partStart)
{
    constexpr int32_t Open = -1;
    constexpr int32_t NoEnd = std::numeric_limits<int32_t>::max();
    // Notes held into the bar are found from a bar's length before it.
    const int64_t from = int64_t(FStart) - (int64_t(FEnd) - FStart) - partStart;
    const int64_t to = int64_t(FEnd) - partStart;
    std::array<int32_t, MidiKeys> open;
    open.fill(Open);
    const auto close = [&](int key, int32_t tick) {
        if (open[std::size_t(key)] != Open && tick + partStart > FStart)
            FNotes.push_back({open[std::size_t(key)] + partStart, tick + partStart, key});
        open[std::size_t(key)] = Open;
    };
    const int first = notes.FirstAtOrAfter(int32_t(std::max<int64_t>(from, 0)));
    for (int i = first; i < notes.Count(); ++i) {
        const TMidiCounter &entry = *notes.Items(i);
        if (entry.Tick >= to)
            break;
        for (const TMidiMsg &m : entry.Messages) {
            const uint8_t kind = m.Status & StatusKind;
            if (m.Data1 >= MidiKeys || (kind != NoteOnStatus && kind != NoteOffStatus))
                continue;
            close(m.Data1, entry.Tick);
            if (kind == NoteOnStatus && m.Data2 > 0)
                open[m.Data1] = entry.Tick;
        }
    }
    for (int key = 0; key < MidiKeys; ++key)
        if (open[std::size_t(key)] != Open)
            FNotes.push_back({open[std::size_t(key)] + partStart, NoEnd, key});
}

uint16_t TSpellingAgreement::SoundingAt(int32_t tick) const
{
    uint16_t classes = 0;
    for (const TSounding &n : FNotes)
        if (n.Start <= tick && tick < n.End)
            classes = uint16_t(classes | (1u << (n.Key % PitchClasses)));
    return classes;
}

TBlackKeySpelling TSpellingAgreement::Agreed(int32_t tick, int key) const
{
    const auto found = FAgreed.find({tick, key});
    return found == FAgreed.end() ? TBlackKeySpelling::ByKey : found->second;
}

void TSpellingAgreement::Agree(int32_t tick, int key, TBlackKeySpelling spelling)
{
    if (spelling != TBlackKeySpelling::ByKey)
        FAgreed.try_emplace({tick, key}, spelling);
}

void TSpellingAgreement::Struck(const TMidiMsg *note, int key, TBlackKeySpelling spelling)
{
    if (note && spelling != TBlackKeySpelling::ByKey)
        FStruck[note] = {key, spelling};
}

TBlackKeySpelling TSpellingAgreement::StruckAs(const TMidiMsg *note, int key) const
{
    const auto found = note ? FStruck.find(note) : FStruck.end();
    return found != FStruck.end() && found->second.Key == key ? found->second.Spelling : TBlackKeySpelling::ByKey;
}
