#include "BarAnalysisRig.h"

#include "base/QorErrors.h"
#include "scorelayout/NoteTables.h"
#include "song/TGraficCollection.h"
#include "song/TNotenMap.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace voice_analysis_test {

namespace {

constexpr uint16_t M44 = MeterWord(4, 4);

std::vector<const TNoteItem *> NotesOf(const TBarNoteObject &items)
{
    std::vector<const TNoteItem *> notes;
    for (const auto &it : items)
        if (it->IsNote())
            notes.push_back(it.get());
    return notes;
}

// Key signature tables as the engine builds them: the given steps of every
// octave carry the sign.
TStepAccidentals KeyTable(std::initializer_list<int> degrees, uint8_t sign)
{
    TStepAccidentals t{};
    for (int i = 0; i < StaffStepCount; ++i)
        for (int d : degrees)
            if (i % 7 == d)
                t[std::size_t(i)] = sign;
    return t;
}

TEST(VoiceAnalysis, StartsAreQuantisedOntoTheSixteenthOrKeptOnTriplets)
{
    struct TCase {
        int32_t Start, Expected;
    };
    for (const TCase c : {TCase{30, 24}, TCase{32, 32}, TCase{50, 48}}) {
        TBarRig rig(M44);
        rig.Note(c.Start, 64);
        const auto notes = NotesOf(rig.Analyse());
        ASSERT_EQ(notes.size(), 1u) << c.Start;
        EXPECT_EQ(notes[0]->Tick, c.Expected) << c.Start;
        EXPECT_EQ(notes[0]->RawTick, c.Start);
    }
}

// Four thirty-seconds and an eighth in the first beat: a score that writes
// thirty-seconds keeps them; one that stops at sixteenths puts every start
// onto the sixteenth grid.
TEST(VoiceAnalysis, ThirtySecondsAreWrittenOnlyWhenTheScoreGoesDownToThem)
{
    for (uint16_t ppq : {96, 480}) {
        for (uint8_t noteMin : {NoteMinSixteenth, NoteMinThirtySecond}) {
            SCOPED_TRACE("ppq " + std::to_string(ppq) + ", note min " + std::to_string(noteMin));
            TBarRig rig(M44, ppq);
            const int32_t t32 = rig.Res().ThirtySecond;
            for (int i = 0; i < 4; ++i)
                rig.Note(i * t32, t32, uint8_t(60 + i));
            rig.Note(4 * t32, 4 * t32, 67);
            TVoiceInput in = rig.Input();
            in.NoteMin = noteMin;
            const auto notes = NotesOf(rig.Analyse(in));
            if (noteMin == NoteMinThirtySecond) {
                ASSERT_EQ(notes.size(), 5u);
                for (int i = 0; i < 4; ++i) {
                    EXPECT_EQ(notes[std::size_t(i)]->Tick, i * t32) << i;
                    EXPECT_EQ(notes[std::size_t(i)]->ValueIndex, nvThirtySecond) << i;
                }
                EXPECT_EQ(notes[4]->Tick, 4 * t32);
                EXPECT_EQ(notes[4]->ValueIndex, nvEighth);
            } else {
                ASSERT_FALSE(notes.empty());
                for (const TNoteItem *n : notes) {
                    EXPECT_EQ(n->Tick % rig.Res().Sixteenth, 0) << n->Tick;
                    EXPECT_NE(n->ValueIndex, nvThirtySecond) << n->Tick;
                }
            }
        }
    }
}

TEST(VoiceAnalysis, OneBarRepeatSymbolReplacesTheNotes)
{
    TBarRig rig(M44);
    rig.Note(0, 96);
    TGraficCollection global;
    global.InsertSorted(0, 0, 0, rsOneBarRepeat, 0, 0, 0);
    TVoiceInput in = rig.Input();
    in.GlobalSymbols = &global;
    const TBarNoteObject &items = rig.Analyse(in);
    EXPECT_EQ(rig.Output.RepeatCode, rsOneBarRepeat);
    EXPECT_EQ(rig.Output.Repeat.Count, 1);
    ASSERT_EQ(items.Count(), 1);
    EXPECT_TRUE(items.Items(0)->Flags & nfBarFill);
    EXPECT_EQ(items.Items(0)->ValueIndex, nvMultiRest);
    EXPECT_TRUE(NotesOf(items).empty());
}

TEST(VoiceAnalysis, ContinuedRepeatCountsOnFromThePreviousBar)
{
    TBarRig rig(M44);
    TGraficCollection global;
    global.InsertSorted(0, 0, 0, rsRepeatContinued, 0, 0, 0);
    TBarRepeat previous{2, 7, true};
    TVoiceInput in = rig.Input();
    in.GlobalSymbols = &global;
    in.PreviousRepeat = &previous;
    in.LayoutBar = 9;
    rig.Analyse(in);
    EXPECT_EQ(rig.Output.Repeat.Count, 3);
    EXPECT_EQ(rig.Output.Repeat.FirstBar, 7);
    EXPECT_TRUE(rig.Output.Repeat.EndsRepeat);
    EXPECT_FALSE(previous.EndsRepeat);
}

TEST(VoiceAnalysis, SlashTrackWritesEighthSlashes)
{
    TBarRig rig(M44);
    rig.Note(0, 96);
    rig.Track.ShowNoteSymb = 2;
    const TBarNoteObject &items = rig.Analyse();
    EXPECT_EQ(rig.Output.RepeatCode, rsSlashes);
    EXPECT_EQ(items.Count(), 8);
}

TEST(VoiceAnalysis, RepeatSymbolsOfABar)
{
    TGraficCollection list;
    list.InsertSorted(384, 0, 0, 112, 0, 0, 0);     // at the start of bar 2
    list.InsertSorted(384 * 3 - 1, 0, 0, 114, 0, 0, 0); // on the last tick of bar 3
    list.InsertSorted(384 * 3 + 96, 0, 0, 110, 0, 0, 0); // inside bar 4
    struct TCase {
        int32_t Start;
        bool Slashes;
        uint8_t Code;
        bool Temporary;
    };
    for (const TCase c : {TCase{384, false, 112, false}, TCase{768, false, 114, false},
                          TCase{384 * 3, false, 0, false}, TCase{384 * 3, true, rsSlashes, true},
                          TCase{0, false, 0, false}}) {
        const TBarRepeatSymbol s = FindBarRepeatSymbol(&list, c.Start, c.Start + 384, c.Slashes);
        EXPECT_EQ(s.Code(), c.Code) << c.Start;
        EXPECT_EQ(bool(s.Temporary), c.Temporary) << c.Start;
    }
    EXPECT_FALSE(FindBarRepeatSymbol(nullptr, 0, 384, false));
}

TEST(VoiceAnalysis, AccidentalsInForceInTheBar)
{
    // D major: F sharp shows nothing, F natural a natural, F sharp again a
    // sharp.
    TBarRig rig(M44);
    rig.Key = 3;
    rig.Accidentals = KeyTable({3, 0}, saSharp);
    rig.Note(0, 96, 66);
    rig.Note(96, 96, 65);
    rig.Note(192, 96, 66);
    const auto notes = NotesOf(rig.Analyse());
    ASSERT_EQ(notes.size(), 3u);
    for (const TNoteItem *n : notes)
        EXPECT_EQ(n->Key, 31); // F4
    EXPECT_EQ(notes[0]->Accidental, saNone);
    EXPECT_EQ(notes[1]->Accidental, saNatural);
    EXPECT_EQ(notes[2]->Accidental, saSharp);
    EXPECT_EQ(notes[0]->Key2, 66);
}

TEST(VoiceAnalysis, CrowdedChordAccidentalsMoveToFurtherColumns)
{
    // C sharp, E flat and G sharp in C major: three signs within a fifth.
    TBarRig rig(M44);
    rig.Note(0, 96, 61);
    rig.Note(0, 96, 63);
    rig.Note(0, 96, 68);
    const auto notes = NotesOf(rig.Analyse());
    ASSERT_EQ(notes.size(), 3u);
    // Highest first: G sharp in the first column, the others further out.
    EXPECT_EQ(notes[0]->Accidental, saSharp);
    EXPECT_EQ(notes[1]->Accidental, saSharp + 3); // D sharp (C major spells sharps)
    EXPECT_EQ(notes[2]->Accidental, saSharp + 6);
}

TEST(VoiceAnalysis, LastBarLosesTheFinalBarLength)
{
    TBarRig rig(M44);
    rig.Section.Schlusse = 3; // quarters
    rig.Section.Schlussn = 1;
    rig.Note(0, 96);
    TVoiceInput in = rig.Input();
    in.LastLayoutBar = true;
    in.FinalBar = true;
    const TBarNoteObject &items = rig.Analyse(in);
    int32_t last = 0;
    for (const auto &it : items)
        last = std::max(last, it->EndTick);
    EXPECT_EQ(last, 287);
    // Any other bar is filled to its end.
    in.LastLayoutBar = false;
    const TBarNoteObject &full = rig.Analyse(in);
    last = 0;
    for (const auto &it : full)
        last = std::max(last, it->EndTick);
    EXPECT_EQ(last, 383);
}

TEST(VoiceAnalysis, NoteOverTheBarLineIsTiedIntoTheNextBar)
{
    // Bar 2 of 4/4 (384..768); the note sounds from 288 to 480.
    TBarRig rig(M44, 96, 384);
    rig.Note(288, 192);
    const auto notes = NotesOf(rig.Analyse());
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0]->Tick, 384);
    EXPECT_TRUE(notes[0]->Flags & nfTiedIn);
    EXPECT_EQ(notes[0]->RawTick, 288);

    // The same note seen from bar 1: tied out at its end.
    TBarRig first(M44);
    first.Note(288, 192);
    const auto pieces = NotesOf(first.Analyse());
    ASSERT_FALSE(pieces.empty());
    EXPECT_TRUE(pieces.back()->Flags & nfTiedOut);
    ASSERT_EQ(first.Output.SoundingOut.size(), 1u);
    EXPECT_EQ(first.Output.SoundingOut[0].End, 480);
}

TEST(VoiceAnalysis, NoteJustOverTheBarLineBeforeARestIsNotTied)
{
    TBarRig first(M44);
    first.Note(288, 102); // 6 ticks into the next bar, then nothing
    const auto pieces = NotesOf(first.Analyse());
    ASSERT_FALSE(pieces.empty());
    EXPECT_FALSE(pieces.back()->Flags & nfTiedOut);

    TBarRig second(M44, 96, 384);
    second.Note(288, 102);
    EXPECT_TRUE(NotesOf(second.Analyse()).empty());
}

TEST(VoiceAnalysis, TwelveBeatBarStartsWithCleanBeatWords)
{
    TBarRig rig(MeterWord(12, 4));
    rig.FlagRecord.BeatRecords.fill(2048); // left over from another voice
    rig.Note(0, 96);
    rig.Analyse();
    for (int b = 9; b < 12; ++b)
        EXPECT_EQ(rig.FlagRecord.BeatRecords[std::size_t(b)], 1u) << "beat " << b;
}

TEST(VoiceAnalysis, VoicesGoToTheirSlots)
{
    TBarRig rig(M44);
    rig.Track.Voices = 1;
    rig.Note(0, 192, 72, 0);
    rig.Note(0, 384, 60, 1);
    TVoiceInput in = rig.Input();
    in.VoiceClass = 0;
    in.VoiceFilter = true;
    auto notes = NotesOf(rig.Analyse(in));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->Key2, 72);
    in.VoiceClass = 1;
    notes = NotesOf(rig.Analyse(in));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->Key2, 60);
}

// A drum staff places its notes by its map, by the default drum map when it
// has none; a key its map leaves out still sounds and stands where the
// default map puts keys that name no drum.
TEST(VoiceAnalysis, DrumStaffPlacesEveryKey)
{
    constexpr uint8_t Snare = 38, BassDrum = 36, SnarePlace = 72;
    TBarRig rig(M44);
    rig.Track.KeyType = KeyTypeNoteMap;
    rig.Note(0, 96, BassDrum);
    rig.Note(96, 96, Snare);
    auto notes = NotesOf(rig.Analyse());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->Key2, GeneralMidiDrumMap().StaffPositionOfKey(BassDrum));
    EXPECT_EQ(notes[1]->Key2, GeneralMidiDrumMap().StaffPositionOfKey(Snare));

    std::array<uint8_t, 256> table;
    table.fill(NoStaffPosition);
    table[2 * Snare] = SnarePlace;
    table[2 * Snare + 1] = 0;
    rig.Track.NoteMap = TNotenMap::CreateDrumMap(table, 5);
    notes = NotesOf(rig.Analyse());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->Key2, UnmappedDrumPosition);
    EXPECT_EQ(notes[1]->Key2, SnarePlace);
}

TEST(VoiceAnalysis, TooCoarseResolutionIsARangeError)
{
    TBarRig rig(M44, 4);
    rig.Note(0, 4);
    EXPECT_THROW(rig.Analyse(), ERangeError);
    // 100 ticks per quarter: the 16th triplet is no whole tick, and works.
    TBarRig hundred(M44, 100);
    hundred.Note(0, 33);
    hundred.Note(33, 33);
    hundred.Note(66, 34);
    const auto notes = NotesOf(hundred.Analyse());
    ASSERT_GE(notes.size(), 3u);
    for (const TNoteItem *n : notes) {
        EXPECT_GE(n->Tick, 0);
        EXPECT_LT(n->EndTick, 400);
    }
}

// Random small bars at awkward resolutions, staff kinds and meters, with
// zero-length, overlapping and out-of-range notes: the analysis ends, and
// only the program's own errors may leave it.
TEST(VoiceAnalysis, RandomNotesNeverCrash)
{
    std::mt19937 rng(3412);
    const uint16_t resolutions[] = {96, 480, 100, 7, 1, 120, 384, 8, 12, 16, 24, 32, 48, 50, 25, 10, 6, 20, 40, 64};
    const uint8_t denominators[] = {2, 4, 8, 16};
    const uint8_t kinds[] = {0, 1, 2, 8, 11, 12};
    int analysed = 0;
    for (int round = 0; round < 2000; ++round) {
        const uint16_t ppq = resolutions[rng() % std::size(resolutions)];
        const uint16_t meter = MeterWord(uint8_t(1 + rng() % 12), denominators[rng() % std::size(denominators)]);
        std::unique_ptr<TBarRig> made;
        try {
            made = std::make_unique<TBarRig>(meter, ppq, int32_t(1 + rng() % 3) * 4 * ppq, 0);
        } catch (const ERangeError &) {
            continue;
        }
        TBarRig &rig = *made;
        rig.Track.KeyType = kinds[rng() % std::size(kinds)];
        rig.Track.AbsTrans = int32_t(rng() % 49) - 24;
        rig.Key = uint8_t(rng() % 20); // key indices above 15 too
        rig.Section.SwingOn = rng() % 2;
        const int32_t length = std::max<int32_t>(1, rig.Bar.Length);
        for (int n = int(rng() % 14); n > 0; --n) {
            const int32_t start = rig.BarStart() - length + int32_t(rng() % uint32_t(3 * length));
            const int32_t len = int32_t(rng() % uint32_t(2 * length));
            rig.Note(std::max(0, start), len, uint8_t(rng() % 128), int32_t(rng() % 16));
        }
        TVoiceInput in = rig.Input();
        in.VoiceClass = int(rng() % 16);
        in.VoiceFilter = rng() % 2;
        in.LastLayoutBar = in.FinalBar = rng() % 3 == 0;
        try {
            rig.Analyse(in);
            ++analysed;
        } catch (const EQorError &) {
        }
        for (const auto &it : *rig.Items) {
            if (it->IsNote()) {
                ASSERT_LE(it->Key, HighestStaffStep);
            }
        }
    }
    EXPECT_GT(analysed, 1000);
}

} // namespace

} // namespace voice_analysis_test
