#include "engraving/ChordSpelling.h"
#include "engraving/NoteEvents.h"
#include "engraving/SpellingAgreement.h"

#include "song/TNoteCounterColl.h"

#include <gtest/gtest.h>

#include <vector>

namespace chord_spelling_test {

namespace {

struct TSpellCase {
    int Key;
    uint8_t BarKey;
    bool Alternative;
    int Step;
    uint8_t Sign;
};

class Spelling : public ::testing::TestWithParam<TSpellCase> {};

TEST_P(Spelling, NameOfKey)
{
    const TSpellCase &c = GetParam();
    const TNoteName n = SpellKey(c.Key, c.BarKey, false, c.Alternative);
    EXPECT_EQ(n.Step, c.Step);
    EXPECT_EQ(n.Sign, c.Sign);
}

// Steps: C4 = 28, E4 = 30, F4 = 31, B4 = 34, C5 = 35.
INSTANTIATE_TEST_SUITE_P(
    Keys, Spelling,
    ::testing::Values(TSpellCase{60, 0, false, 28, saNone},    // C4 in C
                      TSpellCase{61, 0, false, 28, saSharp},   // C sharp in C
                      TSpellCase{61, 6, false, 28, saSharp},   // C sharp in F: the leading tone of D minor
                      TSpellCase{66, 12, false, 31, saSharp},  // F sharp in B flat: that of G minor
                      TSpellCase{71, 6, false, 34, saNone},    // B natural, the raised sixth of D minor
                      TSpellCase{61, 12, false, 29, saFlat},   // D flat in B flat
                      TSpellCase{63, 6, false, 30, saFlat},    // E flat in F
                      TSpellCase{68, 6, false, 33, saFlat},    // A flat in F
                      TSpellCase{70, 4, false, 34, saFlat},    // B flat in E flat: its minor raises white keys
                      TSpellCase{66, 3, false, 31, saSharp},   // F sharp in D
                      TSpellCase{65, 1, false, 30, saSharp},   // E sharp in C-sharp major
                      TSpellCase{65, 7, false, 30, saSharp},   // E sharp in F-sharp major
                      TSpellCase{60, 1, false, 27, saSharp},   // B sharp, an octave down
                      TSpellCase{71, 8, false, 35, saFlat},    // C flat in G-flat major, an octave up
                      TSpellCase{71, 15, false, 35, saFlat},   // C flat in C-flat major
                      TSpellCase{64, 15, false, 31, saFlat},   // F flat in C-flat major
                      TSpellCase{64, 8, false, 30, saNone},    // E stays E in G-flat major
                      TSpellCase{61, 0, true, 29, saFlat},     // C sharp asked as D flat
                      TSpellCase{61, 6, true, 29, saFlat},     // C sharp in F asked as D flat
                      TSpellCase{61, 12, true, 28, saSharp},   // D flat asked as C sharp
                      TSpellCase{64, 0, true, 31, saFlat},     // E asked as F flat
                      TSpellCase{65, 0, true, 30, saSharp},    // F asked as E sharp
                      TSpellCase{62, 0, true, 29, saNone},     // D has no single-sign neighbour
                      TSpellCase{65, 1, true, 31, saNone},     // E sharp asked back as F
                      TSpellCase{0, 1, false, 0, saNone},      // no B sharp below the lowest step
                      TSpellCase{5, 0, false, 3, saNone},      // keys below 12 count as octave 0
                      TSpellCase{127, 0, false, 67, saNone},   // G9, the highest key
                      TSpellCase{66, 16, false, 31, saSharp},  // key indices above 15 spell with sharps
                      TSpellCase{66, 255, false, 31, saSharp}));

// A black key a step from a white neighbour is written a second from it,
// whatever the key: raised below a note it rises to, lowered above one it
// falls to; a scale passage never writes a diminished third or a unison.
TEST(Spelling, NeighboursDecideABlackKey)
{
    struct TCase {
        int Key, Before, After;
        TBlackKeySpelling Spelling;
    };
    for (const TCase c : {TCase{61, 62, 62, TBlackKeySpelling::Sharp},  // D C# D
                          TCase{63, 62, 62, TBlackKeySpelling::Flat},   // D Eb D
                          TCase{61, 60, 60, TBlackKeySpelling::Flat},   // C Db C
                          TCase{61, 62, 60, TBlackKeySpelling::Flat},   // D Db C: a lowered note falls
                          TCase{61, 60, 62, TBlackKeySpelling::Sharp},  // C C# D: a raised one rises
                          TCase{66, 64, 68, TBlackKeySpelling::Sharp},  // E F# G#: not the third E Gb
                          TCase{68, 66, 69, TBlackKeySpelling::Sharp},  // F# G# A
                          TCase{68, 69, 66, TBlackKeySpelling::Sharp},  // A G# F#: not the unison A Ab
                          TCase{66, 68, 64, TBlackKeySpelling::Sharp},  // G# F# E
                          TCase{63, 65, 62, TBlackKeySpelling::Flat},   // F Eb D
                          TCase{70, 72, 68, TBlackKeySpelling::Flat},   // C Bb Ab: not the third C A#
                          TCase{66, 64, 64, TBlackKeySpelling::Sharp},  // E F# E
                          TCase{61, 63, 63, TBlackKeySpelling::ByKey},  // a tone from black keys
                          TCase{61, 65, 57, TBlackKeySpelling::ByKey},  // leaps a major third either way
                          TCase{68, 62, 71, TBlackKeySpelling::Sharp},  // D G# B: not the second Ab B
                          TCase{54, 50, 57, TBlackKeySpelling::Sharp},  // D F# A: not D Gb
                          TCase{70, 65, 62, TBlackKeySpelling::Flat},   // F Bb D: not A# D
                          TCase{68, 50, 83, TBlackKeySpelling::ByKey},  // leaps beyond the octave
                          TCase{60, 61, 61, TBlackKeySpelling::ByKey},  // a white key
                          TCase{61, -1, 62, TBlackKeySpelling::Sharp},  // the first note, rising
                          TCase{61, -1, -1, TBlackKeySpelling::ByKey}}) {
        SCOPED_TRACE(std::to_string(c.Key) + " between " + std::to_string(c.Before) + " and " +
                     std::to_string(c.After));
        EXPECT_EQ(NeighbourSpelling(c.Key, c.Before, c.After), c.Spelling);
    }
    // A passage keeps the key signature's black keys; a neighbour note
    // between two of one pitch is written as a neighbour in any key.
    constexpr uint8_t DMajor = 3, BFlatMajor = 12;
    EXPECT_EQ(NeighbourSpelling(66, -1, 65, DMajor), TBlackKeySpelling::ByKey);       // F# F in D
    EXPECT_EQ(NeighbourSpelling(66, 65, -1, DMajor), TBlackKeySpelling::ByKey);       // F F# in D
    EXPECT_EQ(NeighbourSpelling(66, 64, 68, DMajor), TBlackKeySpelling::ByKey);       // E F# G# in D
    EXPECT_EQ(NeighbourSpelling(70, 71, 71, BFlatMajor), TBlackKeySpelling::Sharp);   // B A# B in B flat
    EXPECT_EQ(NeighbourSpelling(68, 66, 69, DMajor), TBlackKeySpelling::Sharp);       // F# G# A in D
    // The leading tone of a minor in flats stays sharp but as an upper
    // neighbour note.
    constexpr uint8_t FMajor = 6;
    EXPECT_EQ(NeighbourSpelling(73, 74, 70, FMajor), TBlackKeySpelling::Sharp);       // D C# Bb in F
    EXPECT_EQ(NeighbourSpelling(73, 74, 72, FMajor), TBlackKeySpelling::Sharp);       // D C# C in F
    EXPECT_EQ(NeighbourSpelling(73, 72, 72, FMajor), TBlackKeySpelling::Flat);        // C Db C in F
    // The neighbours' choice beats the key's, and the note's own wish beats it.
    EXPECT_EQ(SpellKey(61, 6, false, false, TBlackKeySpelling::Flat).Sign, saFlat);     // C Db C in F
    EXPECT_EQ(SpellKey(63, 9, false, false, TBlackKeySpelling::Flat).Step, 30);         // D Eb D in G
    EXPECT_EQ(SpellKey(70, 12, false, false, TBlackKeySpelling::Sharp).Sign, saSharp);  // B A# B in B flat
    EXPECT_EQ(SpellKey(63, 9, false, true, TBlackKeySpelling::Flat).Sign, saSharp);
    // Staves that do not spell keep their sharps.
    EXPECT_EQ(SpellKey(63, 9, true, false, TBlackKeySpelling::Flat).Sign, saSharp);
}

// Black keys a line plays one after another are written alike, so that a
// step stays a step (F# G#, Gb Ab; never F# Ab): the firmest wishes of their
// neighbours decide, the key signature's own black keys among them, else
// the key.
TEST(Spelling, BlackKeysOfALineAreWrittenAlike)
{
    struct TCase {
        const char *Name;
        std::vector<int> Run;
        int Before, After;
        uint8_t BarKey;
        TBlackKeySpelling Expected;
    };
    constexpr uint8_t CMajor = 0, DMajor = 3, EFlatMajor = 4, FMajor = 6;
    using enum TBlackKeySpelling;
    const TCase cases[] = {
        {"E F# G# G in F: the tone from E outranks the semitone to G", {66, 68}, 64, 67, FMajor, Sharp},
        {"A G# F# F in C: seconds either way, a tie goes to the key", {68, 66}, 69, 65, CMajor, Sharp},
        {"A Ab Gb F in F: seconds either way, a tie goes to the key", {68, 66}, 69, 65, FMajor, Flat},
        {"G F# Ab G in E flat: the key's A flat", {66, 68}, 67, 67, EFlatMajor, Flat},
        {"E F# G# A in D: the key's F sharp", {66, 68}, 64, 69, DMajor, Sharp},
        {"A C# D# in F: the third from A", {61, 63}, 57, -1, FMajor, Sharp},
        {"C# D# alone in F: the key", {61, 63}, -1, -1, FMajor, Flat},
        {"C# D# alone in C: the key", {61, 63}, -1, -1, CMajor, Sharp},
        {"one black key: its neighbours alone", {68}, 62, 71, FMajor, Sharp},
        {"nothing", {}, 60, 62, CMajor, ByKey},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(LineSpelling(c.Run, c.Before, c.After, c.BarKey), c.Expected);
    }
}

// The notes sounding with a black key name it: the spelling that stands a
// third, fourth, fifth, sixth or minor seventh from the white keys wins;
// seconds and the tritone decide nothing.
TEST(Spelling, HarmonyNamesABlackKey)
{
    const auto classes = [](std::initializer_list<int> pitches) {
        uint16_t mask = 0;
        for (const int p : pitches)
            mask = uint16_t(mask | (1u << p));
        return mask;
    };
    struct TCase {
        const char *Name;
        int Key;
        uint16_t Sounding;
        TBlackKeySpelling Expected;
    };
    using enum TBlackKeySpelling;
    const TCase cases[] = {
        {"D flat under F and A flat", 49, classes({1, 5, 8}), Flat},
        {"G sharp with E and B", 68, classes({4, 8, 11}), Sharp},
        {"B flat in C seven", 70, classes({0, 4, 7, 10}), Flat},
        {"C sharp in A major", 61, classes({9, 1, 4}), Sharp},
        {"E flat in C minor", 63, classes({0, 3, 7}), Flat},
        {"C sharp over C alone: a second decides nothing", 61, classes({0, 1}), ByKey},
        {"alone", 66, classes({6}), ByKey},
        {"a white key", 60, classes({0, 4, 7}), ByKey},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(HarmonySpelling(c.Key, c.Sounding), c.Expected);
    }
}

// With a key signature its black keys count for their own names, and a
// black key the chord holds as a member (standing a chord interval from two
// of the others) is told apart from one passing by.
TEST(Spelling, HarmonyInAKeyTellsChordMembers)
{
    const auto classes = [](std::initializer_list<int> pitches) {
        uint16_t mask = 0;
        for (const int p : pitches)
            mask = uint16_t(mask | (1u << p));
        return mask;
    };
    struct TCase {
        const char *Name;
        int Key;
        uint16_t Sounding;
        uint8_t BarKey;
        TBlackKeySpelling Expected;
        bool Strong;
    };
    using enum TBlackKeySpelling;
    constexpr uint8_t C = 0, D = 3, F = 6;
    const TCase cases[] = {
        {"A sharp of F sharp major in D", 70, classes({6, 10, 1}), D, Sharp, true},
        {"A sharp of F sharp with G over it in D", 70, classes({7, 10, 1, 6}), D, Sharp, true},
        {"the key's F sharp under G, B flat, D flat", 66, classes({7, 10, 1, 6}), D, Sharp, true},
        {"A flat of an A flat chord over a G sharp in C", 56, classes({8, 0, 3}), C, Flat, true},
        {"B flat over F: one interval", 70, classes({5, 10}), C, Flat, false},
        {"B flat a second over A flat, both over F", 70, classes({5, 8, 10}), C, Flat, false},
        {"C sharp of the diminished seventh in D minor: left to the key", 61, classes({1, 4, 7, 10}), F, ByKey,
         false},
        {"E flat of E flat major in D", 63, classes({3, 7, 10}), D, Flat, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const THarmonySpelling h = HarmonyOf(c.Key, c.Sounding, c.BarKey);
        EXPECT_EQ(h.Spelling, c.Expected);
        EXPECT_EQ(h.Strong, c.Strong);
    }
}

TEST(Spelling, DrumsTablatureAndAccordionAlwaysUseSharps)
{
    const TNoteName n = SpellKey(71, 15, true, false);
    EXPECT_EQ(n.Step, 34);
    EXPECT_EQ(n.Sign, saNone);
    EXPECT_EQ(SpellKey(70, 6, true, false).Sign, saSharp);
}

struct TKeyOfStepCase {
    int Base, Step, Code, Clef, Signature, Key;
};

TEST(KeyOfStep, Table)
{
    for (const TKeyOfStepCase c : {
             TKeyOfStepCase{0, 28, 0, 0, 0, 60},   // moved up an octave unless the clef code is 9
             TKeyOfStepCase{0, 28, 0, 9, 0, 48},
             TKeyOfStepCase{12, 28, 0, 0, 0, 48},  // minus the base
             TKeyOfStepCase{0, 31, 0, 0, 1, 66},   // F with the key signature's sharp
             TKeyOfStepCase{0, 34, 0, 0, 2, 70},   // B with the key signature's flat
             TKeyOfStepCase{0, 31, 12, 0, 1, 65},  // a natural beats the signature
             TKeyOfStepCase{0, 31, 16, 0, 1, 65},
             TKeyOfStepCase{0, 31, 10, 0, 1, 64},  // flat
             TKeyOfStepCase{0, 31, 14, 0, 0, 64},
             TKeyOfStepCase{0, 31, 11, 0, 2, 66},  // sharp
             TKeyOfStepCase{0, 31, 15, 0, 0, 66},
             TKeyOfStepCase{0, 31, 3, 0, 1, 66},   // other codes follow the signature
         })
        EXPECT_EQ(KeyOfStep(c.Base, c.Step, c.Code, c.Clef, c.Signature), c.Key)
            << c.Step << " code " << c.Code << " clef " << c.Clef;
}

TEST(NextNoteBefore, OnlyANoteStartingBeforeTheLimitLessTheLength)
{
    TNoteCounterColl notes;
    notes.InsertEvent(0, 0x90, 60, 100);
    notes.InsertEvent(96, 0x80, 60, 0);
    notes.InsertEvent(192, 0x90, 62, 100);
    EXPECT_EQ(NextNoteBefore(notes, 0, 200, 10), notes.Items(1));
    EXPECT_EQ(NextNoteBefore(notes, 0, 100, 10), nullptr);   // 96 is not before 90
    EXPECT_EQ(NextNoteBefore(notes, 0, 0, 1000), notes.Items(1)); // no limit
    EXPECT_EQ(NextNoteBefore(notes, 2, 0, 0), nullptr);      // nothing after the last
    EXPECT_EQ(NextNoteBefore(notes, -5, 0, 0), nullptr);
}

TEST(NoteEvents, NotesSoundingAcrossATick)
{
    TNoteCounterColl notes;
    notes.InsertEvent(0, 0x90, 60, 100);
    notes.InsertEvent(100, 0x80, 60, 0);   // ends before
    notes.InsertEvent(50, 0x90, 64, 100);
    notes.InsertEvent(500, 0x80, 64, 0);   // across
    notes.InsertEvent(384, 0x90, 67, 100); // starts at the tick: not carried
    notes.InsertEvent(400, 0x80, 67, 0);
    notes.InsertEvent(300, 0x90, 70, 100); // no note-off: runs on
    const TCarriedNotes across = NotesSoundingAcross(notes, 384);
    ASSERT_EQ(across.size(), 2u);
    EXPECT_EQ(across[0].Key, 64);
    EXPECT_EQ(across[0].End, 500);
    EXPECT_EQ(across[1].Key, 70);
    EXPECT_EQ(across[1].End, INT32_MAX);
}

} // namespace

} // namespace chord_spelling_test
