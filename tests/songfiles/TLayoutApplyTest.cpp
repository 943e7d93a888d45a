/*
 * Applies templates made in memory to a song and checks the tracks, parts and score layout that
 * result. Template tracks are placed from song track 7 on, one staff for each. Most tests fill
 * FTemplate through AddTrack, then call Apply, which runs the template on FSong and returns layout
 * 0. The instrument and accordion libraries are shared by the whole program, so the fixture swaps
 * them before a test and puts them back afterwards.
 */
#include "songfiles/TLayout.h"

#include "SongFixture.h"
#include "scorelayout/THarmonicaLibrary.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTonartListe.h"
#include "songfiles/SongLayouts.h"

#include <gtest/gtest.h>

namespace t_layout_apply_test {

namespace {

// A template made in memory, applied with a test instrument library and an
// empty accordion layout library in place of the program's.
class TemplateApply : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Setting the library hands back the former one, which TearDown needs; the accordion
        // library is reached by reference and has to be moved out before it is replaced.
        FSavedLib = SetDeviceLibrary(MakeTestInstrumentLibrary());
        FSavedHarmonicas = std::move(HarmonicaLibrary());
        HarmonicaLibrary() = std::make_unique<THarmonicaLibrary>();
        FTemplate.Tracks.clear();
    }
    void TearDown() override
    {
        SetDeviceLibrary(std::move(FSavedLib));
        HarmonicaLibrary() = std::move(FSavedHarmonicas);
    }
    TLayoutTrackObject &AddTrack(const std::string &name)
    {
        // Numbers run from 1. The vector holds pointers, so a returned reference stays good when
        // more tracks are added.
        FTemplate.Tracks.push_back(std::make_unique<TLayoutTrackObject>(int(FTemplate.Tracks.size()) + 1, name));
        return *FTemplate.Tracks.back();
    }
    TScoreData &Apply()
    {
        FTemplate.ApplyToSong(FSong, FDefaults.Get());
        TScoreData *layout = GetScoreData(FSong, 0, FDefaults.Get());
        // The ASSERT macros return without a value, so they cannot be used in a function that
        // returns a reference.
        EXPECT_NE(layout, nullptr);
        return *layout;
    }

    // Comes before the song, so it is destroyed after it.
    TResolutionGuard FResolution;
    TTestDefaults FDefaults;
    TLayout FTemplate;
    TTapeSong FSong{"Noname"};
    std::unique_ptr<TInstrLib> FSavedLib;
    std::unique_ptr<THarmonicaLibrary> FSavedHarmonicas;
};

TEST_F(TemplateApply, TwoTracksFillTracksSevenAndEightWithPartA)
{
    FTemplate.Titel = "Waltz";
    FTemplate.MeterNum = 3;
    FTemplate.MeterDen = 4;
    FTemplate.Tempo = 90;
    FTemplate.Key = 2;
    FTemplate.PPQ = 192;
    AddTrack("Melody").Pan = 20;
    AddTrack("Bass").Reverb = 70;
    TScoreData &layout = Apply();

    EXPECT_EQ(FSong.ppQTickerRes, 192);
    EXPECT_EQ(FSong.MasterTempo, 90);
    EXPECT_EQ(FSong.TuneList->GetSongKey(), 2);
    EXPECT_EQ(FSong.TaktArtList->GetBarLengthTicks(1), 3 * 192);
    for (int n : {7, 8}) {
        const TTrackHeader &t = *FSong.Track(n);
        SCOPED_TRACE(n);
        EXPECT_FALSE(t.IsUnusedSlot());
        ASSERT_EQ(t.PartList->Count(), 1);
        const TPart &a = *t.PartList->Items(0);
        EXPECT_EQ(a.PartName, "A");
        EXPECT_EQ(a.PartStart, 0);
        // The part covers 32 bars. In 3/4 at 192 a bar has 576 ticks, so bar 33 starts at 18432
        // and the part ends at 18431.
        EXPECT_EQ(a.PartEnd, FSong.TaktArtList->BarToTick(33) - 1);
    }
    EXPECT_EQ(FSong.Track(7)->TrackName, "Melody");
    EXPECT_TRUE(FSong.Track(6)->IsUnusedSlot());
    EXPECT_TRUE(FSong.Track(9)->IsUnusedSlot());

    // Pan and reverb start the part; 10 and 91 stand in for a device
    // without named controllers.
    const TPart &melody = *FSong.Track(7)->PartList->Items(0);
    TMidiMsg *msg = nullptr;
    int32_t tick = 0;
    // The search fills tick and msg only by way of its arguments, so a miss must stop the test
    // before msg is read.
    ASSERT_EQ(melody.Ctrls->FindMsgForward(0xB0, 10, -1, 0, tick, &msg), 1);
    EXPECT_EQ(tick, 0);
    EXPECT_EQ(msg->Data2, 20);
    const TPart &bass = *FSong.Track(8)->PartList->Items(0);
    ASSERT_EQ(bass.Ctrls->FindMsgForward(0xB0, 91, -1, 0, tick, &msg), 1);
    EXPECT_EQ(msg->Data2, 70);

    const TPrintTrackList &staves = *layout.PrintSection->PrintTrackList;
    ASSERT_EQ(staves.Count(), 2);
    EXPECT_EQ(staves.TrackAt(0)->TrackNr, 7);
    EXPECT_EQ(staves.TrackAt(1)->TrackNr, 8);
    // yFirst gets smaller from one staff to the next, here by 20.
    EXPECT_EQ(staves.TrackAt(1)->yFirst, staves.TrackAt(0)->yFirst - 20);
    EXPECT_EQ(layout.PrintSection->Ti1, "Waltz");
}

TEST_F(TemplateApply, StaffSettingsFollowTheTemplateTracks)
{
    TLayoutTrackObject &first = AddTrack("Right");
    first.ToNextFlag = true;
    first.Transposition = 12;
    TLayoutTrackObject &second = AddTrack("Left");
    second.NormalNotes = false;
    TScoreData &layout = Apply();

    const TPrintTrackObject &right = *layout.PrintSection->PrintTrackList->TrackAt(0);
    const TPrintTrackObject &left = *layout.PrintSection->PrintTrackList->TrackAt(1);
    // The sign turns round between template and staff: 12 in the template is -12 here.
    EXPECT_EQ(right.Transpose, -12);
    EXPECT_TRUE(right.ToNext);
    EXPECT_EQ(right.yNext, 140);
    // A connection is stored at both ends, as ToNext on the upper staff and FromLast on the lower
    // one. The first staff has none above it and the last none below.
    EXPECT_FALSE(right.FromLast);
    EXPECT_TRUE(left.FromLast);
    EXPECT_FALSE(left.ToNext);
    // SmallNote is the opposite of the template's NormalNotes.
    EXPECT_TRUE(left.SmallNote);
    EXPECT_FALSE(right.SmallNote);
}

TEST_F(TemplateApply, AccordionLayoutBeyondTheLibraryFallsBackToANormalStaff)
{
    TLayoutTrackObject &t = AddTrack("Accordion");
    t.KeyType = KeyTypeAccordion;
    // SetUp left the accordion library empty, so no index can be found. The key type then falls
    // back to 0 in both the staff and the song track.
    t.MapIndex = 3;
    TScoreData &layout = Apply();

    const TPrintTrackObject &staff = *layout.PrintSection->PrintTrackList->TrackAt(0);
    EXPECT_EQ(staff.KeyType, 0);
    EXPECT_EQ(staff.OldMapIndex, 0);
    EXPECT_EQ(staff.HarmonicaLayout, nullptr);
    EXPECT_EQ(FSong.Track(7)->KeyTyp, 0);
    // A lone staff needs no system bracket.
    EXPECT_FALSE(layout.PrintSection->GroupAllways);
}

TEST_F(TemplateApply, PageAndSectionValues)
{
    // Scales of 104 and more give three bars to a line here, 89 gives four. Spacings 0, 2 and 3
    // are taken over, while 7 is out of range and becomes 1.
    struct TCase {
        int32_t scale;
        uint8_t spacing;
        int32_t barsPerLine;
        uint8_t notSpace;
    } cases[] = {{150, 2, 3, 2}, {110, 7, 3, 1}, {104, 0, 3, 0}, {89, 3, 4, 3}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.scale);
        TTapeSong song("Noname");
        TLayout t;
        t.Tracks.push_back(std::make_unique<TLayoutTrackObject>(1));
        t.Scale = c.scale;
        t.Spacing = c.spacing;
        t.LM = 300;
        t.FirstHH = 700;
        t.FontName = "Serif";
        t.FontFlag1 = true;
        t.FontFlag2 = true;
        t.LayoutFlag = 1;
        t.ApplyToSong(song, FDefaults.Get());
        const TScoreData &layout = *GetScoreData(song, 0, FDefaults.Get());
        const TPrintSectionData &s = *layout.PrintSection;
        EXPECT_EQ(s.BarsPLine, c.barsPerLine);
        EXPECT_EQ(s.NotSpace, c.notSpace);
        // A scale of 150 gives a note size of 3.0, and 89 gives 1.78.
        EXPECT_DOUBLE_EQ(s.NotSize, c.scale / 50.0);
        EXPECT_EQ(layout.LM, 300);
        EXPECT_EQ(s.FirstHH, 700);
        EXPECT_EQ(s.MFonts, "Serif");
        // Both font flags share one value, and 3 means that both are set.
        EXPECT_EQ(s.MFontStyle, 3);
        EXPECT_TRUE(s.AllaBreve);
    }
}

} // namespace

} // namespace t_layout_apply_test
