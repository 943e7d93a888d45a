#include "engraving/ChordSpelling.h"

#include "drawing/StaffPosition.h"
#include "engraving/SpellingAgreement.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TTonartListe.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

constexpr int ChordSpellingStepsPerOctave = 7;
constexpr int SemitonesPerOctave = 12;
constexpr int DegreeSemitones[ChordSpellingStepsPerOctave] = {0, 2, 4, 5, 7, 9, 11};

// Key indices whose spelling has exceptions.
constexpr uint8_t KeyCSharpMajor = 1;
constexpr uint8_t KeyFSharpMajor = 7;
constexpr uint8_t KeyGFlatMajor = 8;
constexpr uint8_t KeyCFlatMajor = 15;
constexpr int PitchC = 0, PitchE = 4, PitchF = 5, PitchB = 11;

// Flat names of the twelve pitch classes: (degree, -1 for a flat).
constexpr TKeyStep FlatTable[SemitonesPerOctave] = {{0, 0}, {1, 2}, {1, 0}, {2, 2}, {2, 0}, {3, 0},
                                                    {4, 2}, {4, 0}, {5, 2}, {5, 0}, {6, 2}, {6, 0}};

// The pitch class of the tonic of each key index (C, C sharp, D flat ...
// C flat).
constexpr int KeyTonics[16] = {0, 1, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 11, 11, 11};
// The raised sixth and seventh of a major key's relative minor, in
// semitones above the major tonic (B and C sharp in F major: D minor).
constexpr int RaisedSixthAboveTonic = 6, RaisedSeventhAboveTonic = 8;

bool IsBlackKey(int pitch) { return KeyStepTable[pitch].Accidental != 0; }

// Tablature grace notes whose auxiliary note lies above or below.
constexpr uint8_t FirstAuxGrace = 9, LastAuxGrace = 16, FirstUpperAuxGrace = 13;
constexpr int ColumnWidth = 3;
constexpr int CrowdedSteps = 5;

int NaturalKey(int step)
{
    return SemitonesPerOctave * (step / ChordSpellingStepsPerOctave + 1) +
           DegreeSemitones[step % ChordSpellingStepsPerOctave];
}

// A spelling as step and alteration against the natural of the step; the
// key is counted as in octave 0 when it lies below 12.
struct TSpelling {
    int Step;
    int Alt;
    int Key;

    // The neighbouring step above (dir 1) or below (-1) when it names the
    // same key with at most one sharp or flat.
    bool Respell(int dir)
    {
        const int step = Step + dir;
        if (step < 0)
            return false;
        const int alt = Key - NaturalKey(step);
        if (alt < -1 || alt > 1)
            return false;
        Step = step;
        Alt = alt;
        return true;
    }
};

bool IsDrumTabOrAccordion(uint8_t keyType)
{
    return keyType == KeyTypeNoteMap || keyType == 11 || keyType == KeyTypeAccordion;
}

bool IsLineTablature(uint8_t keyType) { return keyType >= 9 && keyType <= 11; }

int SoundingKey(const TSpellContext &ctx, const TNoteItem &item)
{
    if (ctx.KeyType == KeyTypeNoteMap || ctx.KeyType == 11)
        return item.Key2;
    if (ctx.KeyType == KeyTypeAccordion)
        return ctx.AccordionKey ? ctx.AccordionKey(item) : item.Key2;
    return item.Key2 + (ctx.Track ? ctx.Track->AbsTrans : 0);
}

} // namespace

bool IsDegreeOfKey(uint8_t barKey, int pitch)
{
    if (barKey >= std::size(KeyTonics))
        return false;
    const int above = (pitch - KeyTonics[barKey] + SemitonesPerOctave) % SemitonesPerOctave;
    return std::find(std::begin(DegreeSemitones), std::end(DegreeSemitones), above) != std::end(DegreeSemitones);
}

bool IsRaisedMinorDegree(uint8_t barKey, int pitch)
{
    if (barKey >= std::size(KeyTonics))
        return false;
    const int above = (pitch - KeyTonics[barKey] + SemitonesPerOctave) % SemitonesPerOctave;
    return above == RaisedSixthAboveTonic || above == RaisedSeventhAboveTonic;
}


bool KeepsItsSharp(uint8_t barKey, int key)
{
    return key >= 0 && barKey != NoBarKey && !KeyUsesSharps(barKey) &&
           IsBlackKey(key % SemitonesPerOctave) && IsRaisedMinorDegree(barKey, key % SemitonesPerOctave);
}

namespace {

// What the neighbours of a black key ask, and how firmly: a neighbour note
// between two of one pitch, or the key signature's own black key, before a
// second that would become a third, before a semitone that would become a
// unison, before a leap.
enum TNeighbourWeight : int { nwLeap = 1, nwSemitone = 1, nwTone = 2, nwKey = 2, nwNeighbourNote = 3 };
struct TNeighbourVote {
    TBlackKeySpelling Spelling = TBlackKeySpelling::ByKey;
    int Weight = 0;
};

TNeighbourVote NeighbourVote(int key, int before, int after, uint8_t barKey)
{
    using enum TBlackKeySpelling;
    if (key < 0 || !IsBlackKey(key % SemitonesPerOctave))
        return {};
    // A neighbour note between two of one pitch a semitone away is raised
    // below them and lowered above them, whatever the key (B A# B in B flat).
    if (before >= 0 && before == after && !IsBlackKey(before % SemitonesPerOctave)) {
        if (before == key + 1)
            return {Sharp, nwNeighbourNote};
        if (before == key - 1)
            return {Flat, nwNeighbourNote};
    }
    // In a passage the key signature's own black keys stand as it writes
    // them (D major's F sharp before an F natural).
    if (IsDegreeOfKey(barKey, key % SemitonesPerOctave))
        return {ByKey, nwKey};
    // A white neighbour a tone away stands a second from one spelling and a
    // diminished third from the other (E F# or E Gb): the second is
    // written.  The sharp takes the letter of the white key below the black
    // key, the flat the letter of the one above.
    int sharpThirds = 0, flatThirds = 0;
    for (const int neighbour : {before, after}) {
        if (neighbour < 0 || IsBlackKey(neighbour % SemitonesPerOctave))
            continue;
        sharpThirds += neighbour - key == 2;
        flatThirds += key - neighbour == 2;
    }
    if (sharpThirds != flatThirds)
        return {sharpThirds < flatThirds ? Sharp : Flat, nwTone};
    // A semitone to a white neighbour is a second: a raised note rises to
    // the next one (D C# D, C C# D), a lowered one falls (C Db C, D Db C).
    // The note it moves on to decides first, else the one it comes from (A
    // G# in a falling line).
    for (const int neighbour : {after, before}) {
        if (neighbour < 0 || IsBlackKey(neighbour % SemitonesPerOctave))
            continue;
        if (neighbour == key + 1)
            return {Sharp, nwSemitone};
        if (neighbour == key - 1)
            return {Flat, nwSemitone};
    }
    // A leap within the octave to a white neighbour is written as the
    // plain interval (the minor third G# B, not the augmented second Ab B),
    // as the notes of a chord are.
    uint16_t leapedTo = 0;
    for (const int neighbour : {before, after})
        if (neighbour >= 0 && !IsBlackKey(neighbour % SemitonesPerOctave) &&
            std::abs(neighbour - key) < SemitonesPerOctave)
            leapedTo = uint16_t(leapedTo | (1u << (neighbour % SemitonesPerOctave)));
    if (!leapedTo)
        return {};
    const TBlackKeySpelling leap = HarmonySpelling(key, leapedTo);
    return {leap, leap == ByKey ? 0 : int(nwLeap)};
}

} // namespace

TBlackKeySpelling NeighbourSpelling(int key, int before, int after, uint8_t barKey)
{
    const TNeighbourVote vote = NeighbourVote(key, before, after, barKey);
    if (KeepsItsSharp(barKey, key) && vote.Weight < nwNeighbourNote)
        return TBlackKeySpelling::Sharp;
    return vote.Spelling;
}

TBlackKeySpelling LineSpelling(std::span<const int> run, int before, int after, uint8_t barKey)
{
    if (run.empty())
        return TBlackKeySpelling::ByKey;
    if (run.size() == 1)
        return NeighbourSpelling(run.front(), before, after, barKey);
    const TBlackKeySpelling keySpelling = KeyUsesSharps(barKey) ? TBlackKeySpelling::Sharp : TBlackKeySpelling::Flat;
    int sharps = 0, flats = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const int previous = i == 0 ? before : run[i - 1];
        const int next = i + 1 == run.size() ? after : run[i + 1];
        TNeighbourVote vote = NeighbourVote(run[i], previous, next, barKey);
        if (vote.Spelling == TBlackKeySpelling::ByKey && vote.Weight > 0)
            vote.Spelling = keySpelling;
        (vote.Spelling == TBlackKeySpelling::Sharp ? sharps : flats) +=
            vote.Spelling == TBlackKeySpelling::ByKey ? 0 : vote.Weight;
    }
    if (sharps != flats)
        return sharps > flats ? TBlackKeySpelling::Sharp : TBlackKeySpelling::Flat;
    return keySpelling;
}

TNoteName SpellKey(int key, uint8_t barKey, bool sharpsOnly, bool alternative, TBlackKeySpelling black)
{
    key = std::clamp(key, 0, 255);
    const int virtualKey = key < SemitonesPerOctave ? key + SemitonesPerOctave : key;
    const int pitch = key % SemitonesPerOctave;
    const int octave = virtualKey / SemitonesPerOctave - 1;
    bool sharps = sharpsOnly || KeyUsesSharps(barKey);
    if (!sharpsOnly && IsBlackKey(pitch)) {
        if (black != TBlackKeySpelling::ByKey)
            sharps = black == TBlackKeySpelling::Sharp;
        else if (!sharps && IsRaisedMinorDegree(barKey, pitch))
            sharps = true;
    }
    const TKeyStep &entry = sharps ? KeyStepTable[pitch] : FlatTable[pitch];
    TSpelling s{octave * ChordSpellingStepsPerOctave + entry.Degree,
                entry.Accidental == 1   ? 1
                : entry.Accidental == 2 ? -1
                                        : 0,
                virtualKey};
    if (!sharpsOnly) {
        if ((barKey == KeyCSharpMajor || barKey == KeyFSharpMajor) && pitch == PitchF)
            s.Respell(-1);
        else if (barKey == KeyCSharpMajor && pitch == PitchC)
            s.Respell(-1);
        else if ((barKey == KeyGFlatMajor || barKey == KeyCFlatMajor) && pitch == PitchB)
            s.Respell(1);
        else if (barKey == KeyCFlatMajor && pitch == PitchE)
            s.Respell(1);
    }
    if (alternative) {
        if (s.Alt > 0)
            s.Respell(1);
        else if (s.Alt < 0)
            s.Respell(-1);
        else if (!s.Respell(1))
            s.Respell(-1);
    }
    TNoteName name;
    name.Step = std::clamp(s.Step, 0, int(HighestStaffStep));
    name.Sign = s.Alt > 0 ? saSharp : s.Alt < 0 ? saFlat : saNone;
    return name;
}

namespace {

// A chord's black keys are written alike in a key of flats: where one of
// them is no raised degree of the key's minor, the raised ones are written
// flat with it (D flat, F, A flat; not C sharp, F, A flat).  A chord whose
// only black keys are raised degrees keeps them sharp (A, C sharp, E).
TBlackKeySpelling ChordBlackKeys(const TSpellContext &ctx, std::span<TNoteItem *const> chord)
{
    if (ctx.Black != TBlackKeySpelling::ByKey || chord.size() < 2 || KeyUsesSharps(ctx.BarKey))
        return ctx.Black;
    for (const TNoteItem *item : chord)
        if (item && item->IsNote()) {
            const int pitch = SoundingKey(ctx, *item) % SemitonesPerOctave;
            if (IsBlackKey(pitch) && !IsRaisedMinorDegree(ctx.BarKey, pitch))
                return TBlackKeySpelling::Flat;
        }
    return TBlackKeySpelling::ByKey;
}

} // namespace

namespace {

// A transposing staff writes other keys than the staves it sounds with: it
// keeps to its own line and key.
bool SoundsAsWritten(const TSpellContext &ctx)
{
    return !ctx.Track || ctx.Track->AbsTrans % SemitonesPerOctave == 0;
}

bool IsTiedPiece(const TNoteItem &item) { return item.Flags & (nfContinued | nfTiedIn); }

// How the note's black key is written.  A tied piece keeps the name its
// note was struck with.  A struck note: as a note of the same pitch, in any
// octave and on any staff, was written at the same moment; else as the
// chord that sounds names its members, where the note is no step of a line
// or the chord itself sounds its pitch (a line's G sharp between F sharp
// and G stays a second over F and C; under an A flat chord it is the
// chord's A flat); else as the staff wrote the key earlier in the bar; else
// as its neighbours in the line ask; else as the notes sounding with it
// lean; else as the chord's other black keys and the key do.
TBlackKeySpelling BlackKeyOfNote(const TSpellContext &ctx, const TNoteItem &item, int key, TBlackKeySpelling chord)
{
    if (!ctx.Agreement || !SoundsAsWritten(ctx) || key < 0 || !IsBlackKey(key % SemitonesPerOctave))
        return chord;
    TSpellingAgreement &agreement = *ctx.Agreement;
    if (const TBlackKeySpelling agreed = IsTiedPiece(item) ? agreement.StruckAs(item.Event(), key)
                                                           : agreement.Agreed(item.Tick, key);
        agreed != TBlackKeySpelling::ByKey)
        return agreed;
    const int ownKey = item.Event() ? int(item.Event()->Data1) : key;
    const bool line = ctx.Black != TBlackKeySpelling::ByKey;
    const THarmonySpelling harmony = !line || agreement.ChordToneSounds(ownKey, item.RawTick)
                                         ? agreement.Harmony(key, item.RawTick, ctx.BarKey)
                                         : THarmonySpelling{};
    if (harmony.Strong)
        return harmony.Spelling;
    if (const TBlackKeySpelling earlier = ctx.Accidentals ? agreement.InBar(ctx.Accidentals, key) : TBlackKeySpelling::ByKey;
        earlier != TBlackKeySpelling::ByKey)
        return earlier;
    if (line)
        return ctx.Black;
    return harmony.Spelling != TBlackKeySpelling::ByKey ? harmony.Spelling : chord;
}

void AgreeOnNote(const TSpellContext &ctx, const TNoteItem &item, int key, const TNoteName &name)
{
    if (!ctx.Agreement || !SoundsAsWritten(ctx) || name.Sign == saNone)
        return;
    const TBlackKeySpelling spelling = name.Sign == saSharp ? TBlackKeySpelling::Sharp : TBlackKeySpelling::Flat;
    // A held note names its pitch for what is struck with it and after it
    // in the bar, as a struck one does.
    ctx.Agreement->Agree(item.Tick, key, spelling);
    if (ctx.Accidentals)
        ctx.Agreement->NameInBar(ctx.Accidentals, key, spelling);
    if (!IsTiedPiece(item) && item.Flags & nfTiedOut)
        ctx.Agreement->Struck(item.Event(), key, spelling);
}

// The written names of a chord's notes: the tied pieces first, whose names
// are kept, so that a key struck with them in another octave takes theirs.
std::array<TNoteName, MaxChordNotes> NamesOfChord(const TSpellContext &ctx, std::span<TNoteItem *const> chord,
                                                  bool noSpelling)
{
    const TBlackKeySpelling black = ChordBlackKeys(ctx, chord);
    std::array<TNoteName, MaxChordNotes> names{};
    for (const bool tied : {true, false})
        for (std::size_t i = 0; i < chord.size(); ++i) {
            const TNoteItem *item = chord[i];
            if (!item || !item->IsNote() || IsTiedPiece(*item) != tied)
                continue;
            const bool alternative = item->SignValue() != 0;
            const int key = SoundingKey(ctx, *item);
            names[i] = SpellKey(key, ctx.BarKey, noSpelling, alternative,
                                noSpelling ? black : BlackKeyOfNote(ctx, *item, key, black));
            if (!noSpelling && !alternative)
                AgreeOnNote(ctx, *item, key, names[i]);
        }
    return names;
}

} // namespace

void SpellChord(const TSpellContext &ctx, std::span<TNoteItem *const> chord)
{
    const bool noSpelling = IsDrumTabOrAccordion(ctx.KeyType);
    const bool noSigns = noSpelling || (ctx.Track && ctx.Track->NoSign);
    TStepAccidentals none{};
    TStepAccidentals &inForce = ctx.Accidentals ? *ctx.Accidentals : none;
    int previousStep = -1;
    uint8_t previousCode = 0;
    chord = chord.first(std::min<std::size_t>(chord.size(), MaxChordNotes));
    const std::array<TNoteName, MaxChordNotes> names = NamesOfChord(ctx, chord, noSpelling);
    for (std::size_t i = 0; i < chord.size(); ++i) {
        TNoteItem *item = chord[i];
        if (!item || !item->IsNote())
            continue;
        const TNoteName &name = names[i];
        const bool continued = item->Flags & (nfContinued | nfTiedIn);
        uint8_t &force = inForce[std::size_t(name.Step)];
        uint8_t shown = saNone;
        if (!noSigns) {
            if (name.Sign == saNone)
                shown = (force == saSharp || force == saFlat) ? uint8_t(saNatural) : uint8_t(saNone);
            else
                shown = force == name.Sign ? uint8_t(saNone) : name.Sign;
            // A tied piece draws its sign only where the head routine
            // decides (at a line start), and only where the key signature
            // and the bar do not already hold it; the bar's accidentals
            // stay.
            if (shown != saNone && !continued)
                force = shown;
        }
        uint8_t code = shown;
        if (shown != saNone) {
            if (previousStep >= 0 && previousStep - name.Step < CrowdedSteps) {
                if (previousCode >= 1 && previousCode <= ColumnWidth)
                    code = uint8_t(shown + ColumnWidth);
                else if (previousCode > ColumnWidth && previousCode <= 2 * ColumnWidth)
                    code = uint8_t(shown + 2 * ColumnWidth);
            }
            previousStep = name.Step;
            previousCode = code;
        }
        item->Key = uint8_t(name.Step);
        item->Accidental = code;
        item->GraceStep = 0;
        item->GraceAccidental = 0;
        const uint8_t grace = item->VorValue();
        if (IsLineTablature(ctx.KeyType) && grace >= FirstAuxGrace && grace <= LastAuxGrace) {
            const int aux = std::clamp(name.Step + (grace >= FirstUpperAuxGrace ? 1 : -1), 0, int(HighestStaffStep));
            item->GraceStep = uint8_t(aux);
            item->GraceAccidental = inForce[std::size_t(aux)];
        }
    }
}

int WrittenKeyOfItem(uint8_t keyType, const TPrintTrackObject *track, const TNoteItem &item)
{
    TSpellContext ctx;
    ctx.KeyType = keyType;
    ctx.Track = track;
    return SoundingKey(ctx, item);
}

int AlterationOfStep(int key, int step)
{
    const int half = SemitonesPerOctave / 2;
    const int difference = (key - NaturalKey(std::max(step, 0))) % SemitonesPerOctave;
    return (difference + SemitonesPerOctave + half) % SemitonesPerOctave - half;
}

int KeyOfStep(int base, int step, int accidentalCode, int clefCode, int keySignatureSign)
{
    constexpr int NoOctaveShiftClef = 9;
    if (clefCode != NoOctaveShiftClef)
        step += ChordSpellingStepsPerOctave;
    step = std::max(step, 0);
    int alteration;
    switch (accidentalCode) {
    case 10:
    case 14: alteration = -1; break;
    case 11:
    case 15: alteration = 1; break;
    case 12:
    case 16: alteration = 0; break;
    default: alteration = keySignatureSign == saSharp ? 1 : keySignatureSign == saFlat ? -1 : 0; break;
    }
    return SemitonesPerOctave * (step / ChordSpellingStepsPerOctave) +
           DegreeSemitones[step % ChordSpellingStepsPerOctave] + alteration - base;
}
