#include "engraving/SpellingAgreement.h"

#include "song/TMidiCounterColl.h"
#include "song/TTonartListe.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int PitchClasses = 12, Letters = 7;
constexpr int MidiKeys = 128;
constexpr uint8_t StatusKind = 0xF0, NoteOnStatus = 0x90, NoteOffStatus = 0x80;
// The letter (C = 0 .. B = 6) of each white pitch class, -1 for a black one.
constexpr int LetterOf[PitchClasses] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};

bool IsBlack(int pitchClass) { return LetterOf[pitchClass] < 0; }

// A black key of the bar's key signature written as the signature has it.
bool IsSignatureBlackKey(uint8_t barKey, int pitchClass, bool sharp)
{
    return IsDegreeOfKey(barKey, pitchClass) && sharp == KeyUsesSharps(barKey);
}

// Intervals that name a chord's members: (semitones, letters) of the minor
// and major third, the fourth, the fifth, the sixths and the minor seventh.
struct TInterval {
    int Semitones, Letters;
};
constexpr TInterval MinorSeventh{10, 6};

bool IsChordInterval(int semitones, int letters)
{
    constexpr TInterval Named[] = {{3, 2}, {4, 2}, {5, 3}, {7, 4}, {8, 5}, {9, 5}, MinorSeventh};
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

// A way to write the black keys sounding: bit n set writes pitch class n
// sharp.
struct TWay {
    int Pairs = 0;                       // chord intervals, key signature's names
    std::array<int, PitchClasses> Partners{}; // chord intervals but sevenths, per key
};

TWay Weigh(uint16_t sounding, uint16_t sharps, uint8_t barKey)
{
    TWay way;
    const auto letter = [sharps](int pitchClass) { return LetterIn(pitchClass, (sharps >> pitchClass) & 1u); };
    for (int low = 0; low < PitchClasses; ++low) {
        if (!((sounding >> low) & 1u))
            continue;
        if (IsBlack(low) && IsSignatureBlackKey(barKey, low, (sharps >> low) & 1u))
            ++way.Pairs;
        for (int high = low + 1; high < PitchClasses; ++high) {
            if (!((sounding >> high) & 1u) || (!IsBlack(low) && !IsBlack(high)))
                continue;
            const int up = high - low;
            const int letters = (letter(high) - letter(low) + Letters) % Letters;
            if (IsChordInterval(up, letters) || IsChordInterval(PitchClasses - up, (Letters - letters) % Letters)) {
                ++way.Pairs;
                // A seventh (or the second it turns into) adds a key to a
                // chord; thirds, fourths, fifths and sixths make one.
                const bool seventh = up == MinorSeventh.Semitones || PitchClasses - up == MinorSeventh.Semitones;
                way.Partners[std::size_t(low)] += !seventh;
                way.Partners[std::size_t(high)] += !seventh;
            }
        }
    }
    return way;
}

// The result of every pitch class of a sonority, two bits each: written
// sharp (or flat), and strong; and a third: decided.
constexpr int BitsPerClass = 3;
constexpr uint32_t SharpBit = 1u, StrongBit = 2u, DecidedBit = 4u;

uint64_t HarmonyOfAll(uint16_t sounding, uint8_t barKey)
{
    int blacks[PitchClasses];
    int count = 0;
    for (int pc = 0; pc < PitchClasses; ++pc)
        if (((sounding >> pc) & 1u) && IsBlack(pc))
            blacks[count++] = pc;
    // Per black key and name: the best way that writes it so.
    struct TBest {
        int Pairs = -1;
        int Partners = 0;
    };
    std::array<std::array<TBest, 2>, PitchClasses> best{};
    for (uint32_t choice = 0; choice < (1u << count); ++choice) {
        uint16_t sharps = 0;
        for (int i = 0; i < count; ++i)
            if ((choice >> i) & 1u)
                sharps = uint16_t(sharps | (1u << blacks[i]));
        const TWay way = Weigh(sounding, sharps, barKey);
        for (int i = 0; i < count; ++i) {
            TBest &b = best[std::size_t(blacks[i])][(choice >> i) & 1u];
            const int partners = way.Partners[std::size_t(blacks[i])];
            if (way.Pairs > b.Pairs || (way.Pairs == b.Pairs && partners > b.Partners))
                b = {way.Pairs, partners};
        }
    }
    uint64_t result = 0;
    for (int i = 0; i < count; ++i) {
        const auto &[flat, sharp] = best[std::size_t(blacks[i])];
        if (flat.Pairs == sharp.Pairs)
            continue;
        const TBest &won = sharp.Pairs > flat.Pairs ? sharp : flat;
        const uint32_t bits =
            DecidedBit | (sharp.Pairs > flat.Pairs ? SharpBit : 0u) | (won.Partners >= 2 ? StrongBit : 0u);
        result |= uint64_t(bits) << (BitsPerClass * blacks[i]);
    }
    return result;
}

// A score strikes few sonorities again and again, in every system and in
// every layout of it: the results asked for last stay at hand, one per slot
// that the sonority picks, for each thread that lays out.
uint64_t KeptHarmonyOfAll(uint16_t sounding, uint8_t barKey)
{
    struct TEntry {
        uint32_t Id = 0; // 0: empty; else the sonority and key, plus one
        uint64_t All = 0;
    };
    constexpr unsigned SlotBits = 12;
    thread_local std::array<TEntry, 1u << SlotBits> kept;
    const uint32_t id = (uint32_t(sounding) << 8 | barKey) + 1;
    TEntry &e = kept[(id * 2654435761u) >> (32 - SlotBits)];
    if (e.Id != id)
        e = {id, HarmonyOfAll(sounding, barKey)};
    return e.All;
}

THarmonySpelling HarmonyIn(uint64_t all, int key)
{
    const uint32_t bits = uint32_t(all >> (BitsPerClass * (key % PitchClasses))) & 7u;
    if (!(bits & DecidedBit))
        return {};
    return {bits & SharpBit ? TBlackKeySpelling::Sharp : TBlackKeySpelling::Flat, (bits & StrongBit) != 0};
}

} // namespace

THarmonySpelling HarmonyOf(int key, uint16_t sounding, uint8_t barKey)
{
    if (key < 0 || !IsBlack(key % PitchClasses))
        return {};
    sounding = uint16_t(sounding | (1u << (key % PitchClasses)));
    return HarmonyIn(KeptHarmonyOfAll(sounding, barKey), key);
}

TBlackKeySpelling HarmonySpelling(int key, uint16_t sounding)
{
    return HarmonyOf(key, sounding, NoBarKey).Spelling;
}

THarmonySpelling TSpellingAgreement::Harmony(int key, int32_t tick, uint8_t barKey)
{
    if (key < 0 || !IsBlack(key % PitchClasses))
        return {};
    const uint16_t sounding = uint16_t(SoundingAt(tick) | (1u << (key % PitchClasses)));
    return HarmonyIn(KeptHarmonyOfAll(sounding, barKey), key);
}

void TSpellingAgreement::BeginBar(int32_t start, int32_t end)
{
    FStart = start;
    FEnd = end;
    FNotes.clear();
    FAgreed.clear();
    FInBar.clear();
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
    // Whether the open note was struck together with another of the part.
    std::array<bool, MidiKeys> inChord{};
    const auto close = [&](int key, int32_t tick) {
        if (open[std::size_t(key)] != Open && tick + partStart > FStart)
            FNotes.push_back({open[std::size_t(key)] + partStart, tick + partStart, key, inChord[std::size_t(key)]});
        open[std::size_t(key)] = Open;
    };
    const int first = notes.FirstAtOrAfter(int32_t(std::max<int64_t>(from, 0)));
    for (int i = first; i < notes.Count(); ++i) {
        const TMidiCounter &entry = *notes.Items(i);
        if (entry.Tick >= to)
            break;
        int firstStruck = -1;
        for (const TMidiMsg &m : entry.Messages) {
            const uint8_t kind = m.Status & StatusKind;
            if (m.Data1 >= MidiKeys || (kind != NoteOnStatus && kind != NoteOffStatus))
                continue;
            close(m.Data1, entry.Tick);
            if (kind == NoteOnStatus && m.Data2 > 0) {
                open[m.Data1] = entry.Tick;
                // One key struck twice at a tick makes no chord.
                const bool together = firstStruck >= 0 && firstStruck != m.Data1;
                inChord[m.Data1] = together;
                if (together)
                    inChord[std::size_t(firstStruck)] = true;
                else if (firstStruck < 0)
                    firstStruck = m.Data1;
            }
        }
    }
    for (int key = 0; key < MidiKeys; ++key)
        if (open[std::size_t(key)] != Open)
            FNotes.push_back({open[std::size_t(key)] + partStart, NoEnd, key, inChord[std::size_t(key)]});
}

uint16_t TSpellingAgreement::SoundingAt(int32_t tick) const
{
    uint16_t classes = 0;
    for (const TSounding &n : FNotes)
        if (n.Start <= tick && tick < n.End)
            classes = uint16_t(classes | (1u << (n.Key % PitchClasses)));
    return classes;
}

bool TSpellingAgreement::ChordToneSounds(int key, int32_t tick) const
{
    return std::any_of(FNotes.begin(), FNotes.end(), [key, tick](const TSounding &n) {
        return n.ChordTone && n.Key % PitchClasses == key % PitchClasses && n.Start <= tick && tick < n.End &&
               !(n.Key == key && n.Start == tick);
    });
}

TBlackKeySpelling TSpellingAgreement::Agreed(int32_t tick, int key) const
{
    const auto found = FAgreed.find({tick, key % PitchClasses});
    return found == FAgreed.end() ? TBlackKeySpelling::ByKey : found->second;
}

void TSpellingAgreement::Agree(int32_t tick, int key, TBlackKeySpelling spelling)
{
    if (spelling != TBlackKeySpelling::ByKey && key >= 0)
        FAgreed.try_emplace({tick, key % PitchClasses}, spelling);
}

TBlackKeySpelling TSpellingAgreement::InBar(const void *staff, int key) const
{
    const auto found = FInBar.find({staff, key % PitchClasses});
    return found == FInBar.end() ? TBlackKeySpelling::ByKey : found->second;
}

void TSpellingAgreement::NameInBar(const void *staff, int key, TBlackKeySpelling spelling)
{
    if (spelling != TBlackKeySpelling::ByKey && key >= 0)
        FInBar.try_emplace({staff, key % PitchClasses}, spelling);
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
