/*
 * Exercises the score engine directly, calling its methods and reading its fields for key tables,
 * chord text, view callbacks, line widths, accidental state, staff limits and button mapping.
 * Tests that need a song and a layout go through TScoreLayoutRig: notes are added to Build, Bind
 * connects the engine to the layout, and the test then alters the layout or the engine before the
 * call it checks. The remaining tests use a bare TScoreBase with nothing bound, so those calls
 * must work without a song. Parameterised fixtures run one body over a table of cases.
 */
#include "ScoreLayoutRig.h"

#include "base/QorErrors.h"
#include "scorelayout/THarmonicaLayout.h"
#include "song/TAttributeList.h"
#include "song/TMainAttribut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace score_base_test {

namespace {

// The accidentals of octave 4 as seven letters C..B: '-' none, '#', 'b'.
std::string OctaveText(const TStaffAccidentals &t)
{
    // The table runs octave by octave with seven letters each, so octave 4 starts at index 4 * 7 =
    // 28. Whatever is neither sharp nor flat prints as '-', so this text cannot tell a natural
    // from an empty entry.
    std::string s;
    for (int step = 0; step < StepsPerOctave; ++step) {
        const uint8_t a = t[std::size_t(4 * StepsPerOctave + step)];
        s += a == accSharp ? '#' : a == accFlat ? 'b' : '-';
    }
    return s;
}

// Key is the code handed to SetKeyAccidentals; StaffKind is written to the print track's KeyType,
// which can suppress the signs altogether.
struct TKeyCase {
    uint8_t Key;
    uint8_t StaffKind;
    const char *Octave; // C D E F G A B
};

class KeyTables : public ::testing::TestWithParam<TKeyCase> {};

TEST_P(KeyTables, MarkStepsInWritingOrder)
{
    const TKeyCase &c = GetParam();
    TScoreLayoutRig rig(96, 1);
    rig.Build.Track(2).Note(0, 96, 60);
    rig.Bind();
    // Set after Bind, so SetKeyAccidentals has to take the staff kind from the bound layout at the
    // time of the call.
    rig.Layout->PrintSection->PrintTrackList->Items(0)->KeyType = c.StaffKind;
    TScoreBase &e = rig.Engine;
    // Spoils the running table first: for a key with signs, the equality below then holds only if
    // SetKeyAccidentals also writes FAccidentals, not just the table passed to it.
    e.FAccidentals[0].fill(accNatural);
    e.SetKeyAccidentals(e.FKeyAccidentals[0], 0, c.Key);
    EXPECT_EQ(OctaveText(e.FKeyAccidentals[0]), c.Octave);
    EXPECT_EQ(e.FAccidentals[0], e.FKeyAccidentals[0]);
    // Every octave alike.
    for (int octave = 0; octave < StaffOctaves; ++octave)
        for (int step = 0; step < StepsPerOctave; ++step)
            EXPECT_EQ(e.FKeyAccidentals[0][std::size_t(octave * 7 + step)], e.FKeyAccidentals[0][std::size_t(step)]);
}

// Letters read C to B, so key 9 marks the fourth, F, and key 3 marks C and F. Codes 16 and 99 must
// give an empty table instead of failing. Keys 3, 15 and 9 lose their signs on staff kinds 8, 11
// and 12, while kind 2 keeps the five sharps of key 13.
INSTANTIATE_TEST_SUITE_P(ScoreBase, KeyTables,
                         ::testing::Values(TKeyCase{0, 0, "-------"}, TKeyCase{16, 0, "-------"},
                                           TKeyCase{99, 0, "-------"}, TKeyCase{9, 0, "---#---"},
                                           TKeyCase{3, 0, "#--#---"}, TKeyCase{13, 0, "##-###-"},
                                           TKeyCase{14, 0, "##-###-"}, TKeyCase{1, 0, "#######"},
                                           TKeyCase{6, 0, "------b"}, TKeyCase{8, 0, "bbb-bbb"},
                                           TKeyCase{15, 0, "bbbbbbb"}, TKeyCase{3, 8, "-------"},
                                           TKeyCase{15, 11, "-------"}, TKeyCase{9, 12, "-------"},
                                           TKeyCase{13, 2, "##-###-"}));

// Both ends of the staff index are checked, -1 and the first value past the tables. The engine is
// unbound, so the range error must not depend on a layout being there.
TEST(ScoreBase, KeyTableOfAStaffPastTheTablesIsARangeError)
{
    TScoreBase e;
    TStaffAccidentals t{};
    EXPECT_THROW(e.SetKeyAccidentals(t, MaxEngineStaves, 0), ERangeError);
    EXPECT_THROW(e.SetKeyAccidentals(t, -1, 0), ERangeError);
}

// Key 1 sharpens all seven letters in the KeyTables cases, so an empty table here can only come
// from NoSign.
TEST(ScoreBase, NoSignStaffKeepsAnEmptyKeyTable)
{
    TScoreLayoutRig rig(96, 1);
    rig.Build.Track(2).Note(0, 96, 60);
    rig.Bind();
    rig.Layout->PrintSection->PrintTrackList->Items(0)->NoSign = true;
    rig.Engine.SetKeyAccidentals(rig.Engine.FKeyAccidentals[0], 0, 1);
    EXPECT_EQ(OctaveText(rig.Engine.FKeyAccidentals[0]), "-------");
}

struct TChordCase {
    const char *Text;
    int Transposition;
    bool Sharps;
    const char *Shown;
};

class ChordTexts : public ::testing::TestWithParam<TChordCase> {};

TEST_P(ChordTexts, TransposeIntoTheStaffsKey)
{
    const TChordCase &c = GetParam();
    TScoreBase e;
    EXPECT_EQ(e.TransposeChordText(c.Text, nullptr, c.Transposition, c.Sharps, false, false), c.Shown);
}

// Transposition wraps by octaves: -10 + 12 and 14 - 12 are both 2, so C becomes D either way. Am
// up 3 passes the octave to C and keeps its "m". The part from '@' on is dropped, so G7@320001 up
// 2 shows as A7. Sharps only picks the spelling, C# or Db, of the same pitch.
INSTANTIATE_TEST_SUITE_P(ScoreBase, ChordTexts,
                         ::testing::Values(TChordCase{"x", 3, true, "x"}, TChordCase{"", 3, true, ""},
                                           TChordCase{"C", 0, true, "C"}, TChordCase{"C", 2, true, "D"},
                                           TChordCase{"C", -10, true, "D"}, TChordCase{"C", 14, true, "D"},
                                           TChordCase{"Am", 3, true, "Cm"}, TChordCase{"C", 1, true, "C#"},
                                           TChordCase{"C", 1, false, "Db"}, TChordCase{"G7@320001", 2, true, "A7"}));

TEST(ScoreBase, ChordSpellingSwitchInvertsSharpsForThatChordOnly)
{
    TScoreBase e;
    TAttributeList attributes;
    auto a = std::make_unique<TChordAttribut>(0);
    // Enharm has to be set before the move below, which leaves the local pointer null.
    a->Enharm = 1;
    attributes.Add(std::move(a));
    EXPECT_EQ(e.TransposeChordText("C", &attributes, 1, true, false, false), "Db");
    EXPECT_EQ(e.TransposeChordText("C", nullptr, 1, true, false, false), "C#");
}

// Stands in for a real view and logs each hit polygon as one string, so a test can compare the
// forwarded arguments with a plain vector.
class RecordingView : public TScoreBaseView {
public:
    std::string GetViewName() const override { return "ScoreEditor"; }
    void RegisterHitPolygon(TNoteItem *, int32_t x, bool, bool, const std::array<TPoint, 4> &points, int32_t weight,
                            int64_t tick) override
    {
        // Of the polygon only the x of its fourth point is kept; the note and both flags are
        // dropped. The call further down therefore logs "7:40:100:96".
        Calls.push_back(std::to_string(x) + ":" + std::to_string(points[3].x) + ":" + std::to_string(weight) + ":" +
                        std::to_string(tick));
    }
    std::vector<std::string> Calls;
};

TEST(ScoreBase, ViewSlotsGoToTheOwningView)
{
    TScoreBase headless;
    EXPECT_EQ(headless.GetViewName(), "NotionsWindow");
    headless.RegisterHitPolygon(nullptr, 1, false, false, {}, 100, 5); // nothing to tell
    // Declared before the engine that points to it, so it is destroyed after that engine.
    RecordingView view;
    TScoreBase engine(&view);
    EXPECT_EQ(engine.GetViewName(), "ScoreEditor");
    engine.RegisterHitPolygon(nullptr, 7, false, false, {TPoint{}, TPoint{}, TPoint{}, TPoint{40, 0}}, 100, 96);
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"7:40:100:96"}));
}

// These values hold straight after construction, before BindSong or BindLayout has run.
TEST(ScoreBase, CreationDefaults)
{
    TScoreBase e;
    EXPECT_EQ(e.FNoteMin, 2);
    EXPECT_EQ(e.FNoteBest, 1);
    EXPECT_EQ(e.FSwing, 0);
    EXPECT_FALSE(e.FUpbeat);
    EXPECT_FALSE(e.FFinalBar);
    EXPECT_DOUBLE_EQ(e.FHeaderScale, 2.0);
    EXPECT_EQ(e.FSong, nullptr);
    EXPECT_EQ(e.FColorNotes, 0u);
}

// Painting state stays in the engine: binding copies the main section's
// line widths into the engine and leaves the program-wide table alone.
TEST(ScoreBase, LineWidthsOfTheSectionStayInTheEngine)
{
    TScoreLayoutRig rig(96, 1);
    rig.Build.Track(2).Note(0, 96, 60);
    // The layout is built here because Bind makes one only when Layout is null; this leaves room
    // to change BarLW before the engine is bound.
    rig.Layout = rig.Build.Layout(rig.Store);
    rig.Layout->PrintSection->BarLW = 7.5;
    const double programWide = LineWidths().BarLW;
    rig.Bind();
    EXPECT_DOUBLE_EQ(rig.Engine.FLineWidths.BarLW, 7.5);
    EXPECT_DOUBLE_EQ(LineWidths().BarLW, programWide);
}

TEST(ScoreBase, ResetAccidentalsCopiesKeyTablesAndEmptiesTheCaches)
{
    TScoreLayoutRig rig(96, 1);
    rig.Build.Track(2).Note(0, 96, 60);
    rig.Bind();
    TScoreBase &e = rig.Engine;
    e.SetKeyAccidentals(e.FKeyAccidentals[0], 0, 9);
    // SetKeyAccidentals has already filled this table too, so it is overwritten to make
    // ResetAccidentals do the copying.
    e.FAccidentals[0].fill(accNatural);
    // Dirties one cache slot in both count and key, since a reset must clear the keys to
    // LineCacheFree and not merely zero the count.
    e.FLineCaches[3].Count = 5;
    e.FLineCaches[3].Keys[0] = 60;
    e.ResetAccidentals();
    EXPECT_EQ(e.FAccidentals[0], e.FKeyAccidentals[0]);
    EXPECT_EQ(e.FLineCaches[3].Count, 0);
    EXPECT_EQ(e.FLineCaches[3].Keys[0], LineCacheFree);
}

// A layout holding more print tracks than the engine has accidental tables
// for (a damaged file or another program's): staves past the tables are left
// out of every line, the earlier ones are laid out with their key.
struct TStaffPastTablesCase {
    uint8_t ViewMode;
    // Track number passed to LayoutLine; the page case gives 0, the fixed strip cases name the one
    // track to show.
    int StripTrack;
    std::vector<int> Expected; // section indexes of the line's staves
};

class StavesPastTheTables : public ::testing::TestWithParam<TStaffPastTablesCase> {};

TEST_P(StavesPastTheTables, AreLeftOutOfTheLine)
{
    const TStaffPastTablesCase &c = GetParam();
    constexpr int Extra = 3;
    TScoreLayoutRig rig(96, 1);
    rig.Build.Track(2).Note(0, 96, 66);
    rig.Bind(c.ViewMode);
    TPrintTrackList &tracks = *rig.Layout->PrintSection->PrintTrackList;
    const TPrintTrackObject &first = *tracks.Items(0);
    while (tracks.Count() < MaxEngineStaves + Extra) {
        auto copy = TPrintTrackObject::CreateCopy(first);
        // Track 3 stands only past the tables; the staves between are hidden.
        const bool past = tracks.Count() >= MaxEngineStaves;
        // Count() before Add is the index the copy will get, so copies below MaxEngineStaves
        // become hidden track 4 and the last three become visible track 3.
        copy->TrackNr = past ? 3 : 4;
        copy->ShowTrack = past;
        tracks.Add(std::move(copy));
    }
    rig.Engine.FKeys = nullptr; // no key table is built for the line first
    TPageLineObject &line = rig.NewLine();
    rig.Engine.LayoutLine(rig.Canvas, 1, 1, line, nullptr, c.StripTrack, false, false);
    const TLineVoices *voices = rig.Engine.LineVoices(line);
    ASSERT_NE(voices, nullptr);
    std::vector<int> indexes;
    for (const TLineStaff &staff : voices->Staves)
        indexes.push_back(staff.SectionIndex);
    EXPECT_EQ(indexes, c.Expected);
}

// On the page only staff 0 is both shown and within the tables. The strip of track 3 finds its
// staves solely past the tables, so its line stays empty instead of raising an error.
INSTANTIATE_TEST_SUITE_P(ScoreBase, StavesPastTheTables,
                         ::testing::Values(TStaffPastTablesCase{vkPage, 0, {0}},
                                           TStaffPastTablesCase{vkFixedStrip, 2, {0}},
                                           TStaffPastTablesCase{vkFixedStrip, 3, {}}));

} // namespace

TEST(ScoreBase, OwnsAnEmptyTablatureRangeList)
{
    TScoreBase e;
    ASSERT_NE(e.FTabRanges, nullptr);
    EXPECT_TRUE(e.FTabRanges->Empty());
}

// Key 66 is a pull button of the second row: a note that starts from row 1
// on push is moved there and keeps the new choice in its attribute.
TEST(ScoreBase, MapNoteToButtonStoresAChangedRowAndDirection)
{
    THarmonicaLayout layout("Test");
    // Rows and buttons are filled from index 1: key 66 sits at pull2[2] and so lands on Zug[2][3].
    // GetTabField counts rows from 0, which is why the second row is expected as 1 below.
    layout.nDiskantRow = 2;
    const int pull2[] = {60, 64, 66, 69, 72, 76, 78, 81, 84};
    for (int b = 0; b < 9; ++b)
        layout.Zug[2][b + 1] = pull2[b];
    TScoreBase e;
    TMidiMsg note(0x90, 66, 100);
    int head = -1;
    EXPECT_NE(e.MapNoteToButton(note, 66, &layout, head), 255);
    ASSERT_NE(note.Attributes, nullptr);
    const TNotenAttribut *a = note.Attributes->FindNoteAttribute(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetTabField(), 1);
    EXPECT_EQ(a->ChgPress, 0);
    // Without a layout the key stays and the note gets no attribute.
    TMidiMsg plain(0x90, 70, 100);
    EXPECT_EQ(e.MapNoteToButton(plain, 70, nullptr, head), 70);
    EXPECT_EQ(plain.Attributes, nullptr);
}

} // namespace score_base_test
