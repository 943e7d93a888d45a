// The line view over a built song: it shows every bar of the song while
// bound and gives the layout its own bar ranges back on every way out, it
// scrolls by bars and staves, zooms within its table, turns with the play
// position, draws its ruler by meter and grid, and places a note with the
// mouse as one undo step at velocity 100.

#include "FakeScoreHost.h"

#include <gtest/gtest.h>
#include "songfiles/SongLayouts.h"

#include "scoreeditor/ui/TLineEditor.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPageList.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTickerResolution.h"

#include <QTest>

namespace line_editor_test {

namespace {

struct TLineRig {
    explicit TLineRig(int32_t bars = 24, int tracks = 2) : Song(bars, tracks)
    {
        View.resize(900, 300);
        View.SetSongAndLayout(&Song.Song(), 0, 0);
    }
    TScoreData &Layout() { return *GetScoreData(Song.Song(), 0); }
    TLayoutSong Song;
    TFakeHost Host;
    TLineEditor View{nullptr, Host};
};

int NoteCount(TTapeSong &song)
{
    int n = 0;
    for (int t = 1; t <= TrackSlotCount; ++t)
        if (TTrackHeader *track = song.Track(t))
            for (const auto &part : *track->PartList)
                n += part->Notes->Count();
    return n;
}

// A pixel on the first staff, inside the view's second shown bar.
QPoint OnFirstStaff(const TLineEditor &v)
{
    const TPageLineObject &line = *v.Line();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const TPageLineTrackObject &staff = *line.Staves[0];
    const int32_t x = bar.XStart + bar.TotalWidth / 2;
    const int32_t y = staff.FirstLine + 20;
    const int sy = int(v.ScrollUnits().y() * v.Scale());
    return {int(x * v.Scale()) + 1, int(y * v.Scale()) - sy + 1};
}

} // namespace

TEST(LineEditor, WhileBoundTheLayoutShowsTheSongAndEveryWayOutGivesItsRangesBack)
{
    TLineRig rig;
    TScoreData &layout = rig.Layout();
    rig.View.RestoreLayoutFields();
    // A layout of bars 3-10 only.
    layout.FieldList->SetSingleRange(2, 8);
    TFieldCollection *own = layout.FieldList.get();
    rig.View.SetSongAndLayout(&rig.Song.Song(), 0, 0);
    ASSERT_TRUE(rig.View.Bound());
    EXPECT_NE(layout.FieldList.get(), own);
    EXPECT_EQ(layout.FieldList->FirstSongBar(), 0);
    EXPECT_GE(layout.FieldList->TotalBarCount(), 24);
    EXPECT_GT(rig.View.Line()->BarCount(), 1);

    // Rebinding, unbinding and the view's end each give the ranges back.
    rig.View.SetSongAndLayout(&rig.Song.Song(), 0, 0);
    rig.View.SetSongAndLayout(nullptr, 0, 0);
    EXPECT_EQ(layout.FieldList.get(), own);
    EXPECT_EQ(layout.FieldList->FirstSongBar(), 2) << "not the view's range from bar 0";
    EXPECT_EQ(layout.CurrentPage, nullptr);
    {
        TFakeHost host;
        TLineEditor other(nullptr, host);
        other.resize(600, 200);
        other.SetSongAndLayout(&rig.Song.Song(), 0, 0);
        EXPECT_NE(layout.FieldList.get(), own);
    }
    EXPECT_EQ(layout.FieldList.get(), own);
    EXPECT_EQ(layout.FieldList->FirstSongBar(), 2);
}

TEST(LineEditor, ASongWithoutPartsShowsOneHundredTwentyBars)
{
    TLayoutSong song(4, 1);
    for (const auto &part : *song.Song().Track(2)->PartList)
        (void)part;
    song.Song().Track(2)->PartList->ExtractAll();
    TFakeHost host;
    TLineEditor view(nullptr, host);
    view.resize(600, 200);
    view.SetSongAndLayout(&song.Song(), 0, 0);
    EXPECT_EQ(view.TotalBars(), TLineEditor::EmptySongBars);
}

TEST(LineEditor, ScrollsByBarsAndStavesAndZoomStaysInItsTable)
{
    TLineRig rig;
    TLineEditor &v = rig.View;
    const int shown = v.Line()->BarCount();
    v.SetFirstBar(3);
    EXPECT_EQ(v.FirstShownBar(), 4);
    EXPECT_EQ(v.Line()->FirstBar, 4);
    EXPECT_EQ(v.ShownEndBar(), 4 + v.Line()->BarCount());
    v.SetTopStaff(1);
    EXPECT_EQ(v.TopStaffRow(), 1);
    EXPECT_EQ(v.ScrollUnits().y(), v.Line()->Staves[1]->Offset);
    EXPECT_GT(v.ScrollUnits().y(), 0);

    for (int i = 0; i < 6; ++i)
        v.ZoomIn();
    EXPECT_EQ(v.ZoomIndex(), 4);
    EXPECT_DOUBLE_EQ(v.Scale(), 0.7);
    EXPECT_LT(v.Line()->BarCount(), shown) << "a larger scale shows fewer bars";
    for (int i = 0; i < 6; ++i)
        v.ZoomOut();
    EXPECT_EQ(v.ZoomIndex(), 0);
    EXPECT_DOUBLE_EQ(v.Scale(), 0.2);
    // A stored index outside the table gives the second step.
    EXPECT_EQ(TLineEditor::ValidZoomIndex(-1), 1);
    EXPECT_EQ(TLineEditor::ValidZoomIndex(5), 1);
    EXPECT_EQ(TLineEditor::ValidZoomIndex(4), 4);
}

TEST(LineEditor, ThePlayPositionTurnsTheViewInTheLastQuarterAndOutsideTheShownBars)
{
    TLineRig rig;
    TLineEditor &v = rig.View;
    const int32_t quarter = TickerResolution().Quarter;
    const int32_t end = v.ShownLastTick();
    const int32_t endBar = v.ShownEndBar();
    v.FollowPosition(end - quarter - 10, true);
    EXPECT_EQ(v.FirstShownBar(), 1) << "before the last quarter the view stays";
    v.FollowPosition(end - quarter / 2, true);
    EXPECT_EQ(v.FirstShownBar(), endBar - 1) << "the bar of the position comes first";
    v.FollowPosition(0, false);
    EXPECT_EQ(v.FirstShownBar(), 1) << "a position before the shown bars turns back";
}

TEST(LineEditor, RulerLongMarksByMeterAndGrid)
{
    const TTickerResolution &r = TickerResolution();
    const struct {
        int Numerator, Denominator;
        int32_t Grid;
        int Step;
    } cases[] = {
        {6, 8, r.Sixteenth, 6}, {6, 8, r.Eighth, 3}, {12, 8, r.ThirtySecond, 4}, {9, 8, r.Quarter, 5},
        {4, 4, r.Eighth, 2},    {4, 4, r.Quarter, 1}, {3, 4, r.QuarterTriplet, 1}, {4, 4, r.Sixteenth, 4},
        {2, 2, r.ThirtySecond, 4}, {4, 4, r.EighthTriplet, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TLineEditor::RulerLongMarkStep(c.Numerator, c.Denominator, c.Grid), c.Step)
            << c.Numerator << "/" << c.Denominator << " grid " << c.Grid;
}

TEST(LineEditor, TheNoteToolPlacesANoteAsOneStepAtVelocityHundred)
{
    TLineRig rig;
    TLineEditor &v = rig.View;
    v.SetNoteValue(8, false);
    v.SetWorkMode(swm_InsertMode);
    const int before = NoteCount(rig.Song.Song());
    const QPoint at = OnFirstStaff(v);
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_EQ(NoteCount(rig.Song.Song()), before + 1);
    EXPECT_EQ(v.PlayInfo().Velocity, TLineEditor::DefaultVelocity);
    EXPECT_TRUE(v.Bound()) << "the line was built anew with the note";
    v.Render().save(QStringLiteral(MV_BINARY_DIR "/line_view_note.png"));

    // A click in the ruler moves the song position and places nothing.
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, QPoint(at.x(), 5));
    EXPECT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_EQ(NoteCount(rig.Song.Song()), before + 1);
}

TEST(LineEditor, ADoubleClickOnSelectedBarsSwitchesBetweenStaffAndSystem)
{
    TLineRig rig;
    TLineEditor &v = rig.View;
    v.SetWorkMode(swm_SelectMode);
    // A spot of the first staff's second bar where no object lies: a
    // click there selects the bar.
    const TPageLineObject &line = *v.Line();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const TPageLineTrackObject &staff = *line.Staves[0];
    const int sy = int(v.ScrollUnits().y() * v.Scale());
    QPoint spot(-1, -1);
    for (int32_t y = staff.StaffTop + 2; y < staff.StaffBottom && spot.x() < 0; y += 6)
        for (int32_t x = bar.XStart + 4; x < bar.XStart + bar.TotalWidth - 4; x += 6) {
            const QPoint at(int(x * v.Scale()) + 1, int(y * v.Scale()) - sy + 1);
            if (at.y() <= TLineEditor::RulerPixels)
                continue;
            v.MouseDown(Qt::LeftButton, Qt::NoModifier, at, false);
            v.MouseUp(Qt::LeftButton, Qt::NoModifier, at);
            if (v.GetSelectedBarRange().First >= 0) {
                spot = at;
                break;
            }
        }
    ASSERT_GE(spot.x(), 0) << "a free spot of the bar";
    const int kind = v.ScreenSubSelectMode();
    ASSERT_TRUE(kind == ssm_Bars || kind == ssm_SystemBars);
    v.MouseDown(Qt::LeftButton, Qt::NoModifier, spot, true);
    v.MouseUp(Qt::LeftButton, Qt::NoModifier, spot);
    EXPECT_EQ(v.ScreenSubSelectMode(), kind == ssm_Bars ? ssm_SystemBars : ssm_Bars);
    EXPECT_GE(v.GetSelectedBarRange().First, 0) << "the bars stay selected";
    EXPECT_TRUE(rig.Host.Steps.empty()) << "selecting changes nothing";
}

} // namespace line_editor_test
