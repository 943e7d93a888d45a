/*
 * Exercises the print section of a score layout and the print tracks it owns: defaults, seeding
 * from settings, the tempo text, copying, the stacking of staves, clef lookup and line widths. The
 * tracks are built without a song track behind them, so the kind and the distances passed in are
 * their only input. Settings come from local stores, where a missing item reads as its default.
 * Tests that change program-wide state, namely the default text font name and the line widths,
 * save it first and restore it as their last step.
 */
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"

#include "base/ProgramFolders.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"

#include <gtest/gtest.h>

namespace print_section_test {

namespace {

TEST(PrintSection, DefaultsLeaveTheUsersTextFontAlone)
{
    const std::string saved = DefaultTextFontName;
    // Differs from the Arial that SetDefaults puts into the section, so a default that leaked into
    // the global name would show.
    DefaultTextFontName = "Liberation Serif";
    TPrintSectionData s("X");
    s.SetDefaults();
    EXPECT_EQ(DefaultTextFontName, "Liberation Serif");
    EXPECT_EQ(s.MFonts, "Arial");
    EXPECT_EQ(s.TitleFont, (TSectionFont{"Arial", 0, 168}));
    EXPECT_EQ(s.ChordFont, (TSectionFont{"DA5d Odizav", 0, 42}));
    EXPECT_EQ(s.Name, "Main");
    EXPECT_EQ(s.FirstHH, 591);
    EXPECT_EQ(s.AllaBreveKind, 8);
    EXPECT_EQ(s.NoteMin, 2);
    EXPECT_EQ(s.NoteBest, 1);
    EXPECT_EQ(s.yToNextSys, 100);
    EXPECT_EQ(s.ExtraLyricsFonts[4].Factor, 50);
    DefaultTextFontName = saved;
}

TEST(PrintSection, SeedMappingsFromTheSettings)
{
    struct TCase {
        int32_t NoteMinSetting, NoteBestSetting, NumTypSetting, SpacingSetting;
        uint8_t NoteMin, NoteBest, NumTyp, NotSpace;
    };
    // The section does not take the raw settings. In these rows NoteMin is 2 for setting 1 and 3
    // for 0, 2 and 5; NoteBest is one less than settings 2 to 4 and 0 for 0 and 9; NumTyp keeps 0
    // to 2 and turns 7 and -1 into 3; NotSpace keeps 0 to 3 and turns 6 into 1.
    const TCase cases[] = {
        {1, 2, 2, 1, 2, 1, 2, 1}, {2, 3, 0, 0, 3, 2, 0, 0},  {0, 4, 7, 2, 3, 3, 3, 2},
        {5, 9, 1, 3, 3, 0, 1, 3}, {1, 0, -1, 6, 2, 0, 3, 1},
    };
    for (const auto &c : cases) {
        TConfigFile store("unused", 1);
        store.SetInteger(Setting::NoteMinValue.Id, c.NoteMinSetting);
        store.SetInteger(Setting::NoteBestValue.Id, c.NoteBestSetting);
        store.SetInteger(Setting::BarNumberKind.Id, c.NumTypSetting);
        store.SetInteger(Setting::NoteSpacingMode.Id, c.SpacingSetting);
        TPrintSectionData s;
        s.SeedFromSettings(store, 590, 2.0);
        EXPECT_EQ(s.NoteMin, c.NoteMin);
        EXPECT_EQ(s.NoteBest, c.NoteBest);
        EXPECT_EQ(s.NumTyp, c.NumTyp);
        EXPECT_EQ(s.NotSpace, c.NotSpace);
    }
    TConfigFile store("unused", 1);
    TPrintSectionData s;
    s.SeedFromSettings(store, 590, 2.0);
    EXPECT_EQ(s.Ti1, "Noname");
    EXPECT_EQ(s.PageString, "Seite");
    EXPECT_EQ(s.yToNextSys, Setting::PageSystemDist.Default);
    EXPECT_EQ(s.NextHH, 236);
    EXPECT_TRUE(s.GroupAllways);
    EXPECT_TRUE(s.NEasy);
    EXPECT_TRUE(s.PageNumOn);
    EXPECT_EQ(s.TeR1, "Text und Musik:");
    EXPECT_EQ(s.Fooder, "Gedruckt mit Melvado");
    EXPECT_EQ(s.FingerFont, (TSectionFont{"Times New Roman", 0, 24}));
    EXPECT_EQ(s.ExtraLyricsFonts[0].Factor, 100);
    ASSERT_NE(s.PrintTrackList, nullptr);
    // The language letter picks the wording of the seeded texts. The same section is seeded again,
    // so the English texts must replace the German ones already in it.
    TConfigFile english("unused", 1);
    english.SetString(Setting::LanguageLetter.Id, "gb");
    s.SeedFromSettings(english, 590, 2.0);
    EXPECT_EQ(s.PageString, "Page");
    EXPECT_EQ(s.TeR1, "Words and Music by");
    EXPECT_EQ(s.Fooder, "Printed by Melvado");
}

TEST(PrintSection, InsertTempoValue)
{
    TPrintSectionData s;
    s.SetDefaults();
    s.TeL1 = "Tempo: 120";
    s.InsertTempoValue(96);
    EXPECT_EQ(s.TeL1, "Tempo: 96");
    s.TeL1 = "Allegro";
    // TeL1 holds no 120, so the value goes into TeL2, where the first 120 is replaced and the
    // second one stays.
    s.TeL2 = "ca. 120 - 120";
    s.InsertTempoValue(100);
    EXPECT_EQ(s.TeL2, "ca. 100 - 120");
    s.TeL2 = "none";
    s.InsertTempoValue(70);
    EXPECT_EQ(s.TeL1, "Allegro");
    EXPECT_EQ(s.TeL2, "none");
    // The default label alone would print without a value.
    s.SetDefaults();
    ASSERT_EQ(s.TeL2, "Tempo:");
    s.InsertTempoValue(132);
    EXPECT_EQ(s.TeL2, "Tempo: 132");
    // The text now reads 132, which is neither the placeholder 120 nor the bare label, so another
    // call leaves it alone.
    s.InsertTempoValue(90);
    EXPECT_EQ(s.TeL2, "Tempo: 132");
}

TEST(PrintSection, CopyIsDeepAndLeavesTheExtraLyricsFonts)
{
    TPrintSectionData s;
    s.SetDefaults();
    s.HarmCBDistance = 7;
    // A value other than the start value 0, so the check below can tell that the copy did not take
    // it over.
    s.ExtraLyricsFonts[0].Factor = 99;
    s.PrintTrackList = std::make_unique<TPrintTrackList>();
    s.PrintTrackList->Add(TPrintTrackObject::CreateFromTrack(nullptr, 0, 90, 140, 145, 132, 79));
    s.PrintTrackList->First()->AbsTrans = 5;
    auto c = TPrintSectionData::CreateCopy(s);
    EXPECT_EQ(c->HarmCBDistance, 7);
    EXPECT_EQ(c->ExtraLyricsFonts[0].Factor, 0);
    ASSERT_EQ(c->PrintTrackList->Count(), 1);
    // The copy owns new track objects. They carry over the distances such as yChord, while
    // AbsTrans starts again at 0 although the source has 5.
    EXPECT_NE(c->PrintTrackList->First(), s.PrintTrackList->First());
    EXPECT_EQ(c->PrintTrackList->First()->AbsTrans, 0);
    EXPECT_EQ(c->PrintTrackList->First()->yChord, 79);
}

TEST(PrintTrack, CreatedFromNothingAndStacked)
{
    auto t = TPrintTrackObject::CreateFromTrack(nullptr, 1, 90, 140, 145, 132, 79);
    // The height is the sum of the first three distances, here 375; the last argument ends up in
    // both yChord and LeyChord.
    EXPECT_EQ(t->TrackH, 90 + 140 + 145);
    EXPECT_EQ(t->Voices, 1);
    EXPECT_EQ(t->TabArray, DefaultTabArray);
    EXPECT_EQ(t->LeyChord, 79);
    TPrintTrackList list;
    list.Add(TPrintTrackObject::CreateFromTrack(nullptr, 0, 10, 20, 30, 0, 0));
    list.Add(TPrintTrackObject::CreateFromTrack(nullptr, 9, 10, 20, 30, 0, 0));
    list.Add(TPrintTrackObject::CreateFromTrack(nullptr, 0, 10, 20, 30, 0, 0));
    // A hidden track gets height 0, so the track after it lands on the same yPos. StackTracks
    // works the heights out anew, which is why the track has its 60 back once it is shown again.
    list.Items(1)->ShowTrack = false;
    list.StackTracks(100);
    EXPECT_EQ(list.Items(0)->yPos, 100);
    EXPECT_EQ(list.Items(1)->TrackH, 0);
    EXPECT_EQ(list.Items(1)->yPos, list.Items(2)->yPos);
    list.Items(1)->ShowTrack = true;
    list.StackTracks(0);
    EXPECT_EQ(list.Items(1)->TrackH, 60); // type 9 has a second staff
    EXPECT_EQ(list.FindTrack(1), list.Items(0));
    EXPECT_EQ(list.TrackAt(3), nullptr);
    EXPECT_TRUE(list.HasNoteStaff());
}

TEST(PrintTrack, ClefWithoutSymbolsIsTheDefault)
{
    auto t = TPrintTrackObject::CreateFromTrack(nullptr, 0, 90, 140, 145, 132, 79);
    // Both outputs start with values that differ from the expected ones, so the call has to write
    // them even when it finds no clef.
    bool lower = true;
    int32_t out = 5;
    EXPECT_EQ(t->GetClefAtTick(true, false, 3, 1000, false, lower, out), 3);
    EXPECT_FALSE(lower);
    EXPECT_EQ(out, 0);
    // This symbol at tick 200 lies before the requested tick 1000, so its value 2 wins over the
    // default 3 and out receives its tick.
    t->TrackGraficList->InsertSorted(200, 0, 2, 157, 0, 0, 1, nullptr);
    EXPECT_EQ(t->GetClefAtTick(false, true, 3, 1000, false, lower, out), 2);
    EXPECT_TRUE(lower);
    EXPECT_EQ(out, 200);
}

TEST(PrintTrack, ResetForText)
{
    TPrintTrackObject t;
    t.ResetForText();
    EXPECT_EQ(t.TrackH, 230);
    EXPECT_EQ(t.yFirst, 90);
    EXPECT_EQ(t.yChord, 79);
    EXPECT_TRUE(t.AllArr);
    EXPECT_TRUE(t.ShowTrack);
    EXPECT_FALSE(t.Lyrics);
}

} // namespace

namespace {

TEST(PrintSection, LineWidthsFromSettingsAndSection)
{
    // LineWidths() gives access to the shared widths, so a copy is taken here and assigned back at
    // the end.
    const TLineWidths saved = LineWidths();
    TConfigFile store("unused", 1);
    store.SetReal(Setting::BeamHeight.Id, 2.0);
    LoadLineWidths(store);
    // The stored height is not used as it stands: 2.0 comes out as 3.0.
    EXPECT_EQ(LineWidths().BeamH, 3.0);
    EXPECT_EQ(LineWidths().BarLW, 3.0);
    TPrintSectionData s;
    s.SetDefaults();
    s.NeckLW = 2.5;
    // Without a store the section's 2.5 does not get through and the width is 2.0; with a store
    // the same call gives 2.5.
    ApplyLineWidths(s, nullptr);
    EXPECT_EQ(LineWidths().NeckLW, 2.0);
    ApplyLineWidths(s, &store);
    EXPECT_EQ(LineWidths().NeckLW, 2.5);
    LineWidths() = saved;
}

} // namespace

} // namespace print_section_test
