// The score window in its line view (the tape view's panel): the staff
// list beside the view, scroll bars, staff list and view in step, zoom of
// view and staff list together, the palette's note values reaching the
// line view, and the layout's own bar ranges back when the window goes.
#include "FakeScoreHost.h"

#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TScoreData.h"
#include "sequencer/TScoreTrackRoll.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace line_view_window_test {

namespace {

struct TActivatingHost : TFakeHost {
    int Activations = 0;
    struct TArea {
        int Track = 0;
        int32_t FirstBar = 0;
        int Kind = 0, Bars = 0;
    } Area;
    void SetActiveEditor() override { ++Activations; }
    void MarkArrangementArea(int trackNr, int32_t firstBar, int kind, int barCount) override
    {
        Area = {trackNr, firstBar, kind, barCount};
    }
};

struct TLineWindowRig {
    TLineWindowRig() : Song(24, 3)
    {
        Form.resize(1000, 400);
        Form.SetSongAndRestoreTools(&Song.Song(), -1, true);
    }
    TLayoutSong Song;
    TActivatingHost Host;
    TScoreEditorForm Form{nullptr, Host, emScorePanel};
};

} // namespace

TEST(LineViewWindow, TheLineViewSitsBesideTheStaffListAndScrollsWithItsBars)
{
    TLineWindowRig rig;
    TScoreEditorForm &f = rig.Form;
    ASSERT_NE(f.LineView(), nullptr);
    EXPECT_EQ(f.PageView(), nullptr);
    TLineEditor &v = *f.LineView();
    ASSERT_TRUE(v.Bound());
    EXPECT_EQ(v.Layout(), SequencerScoreOf(rig.Song.Song())) << "the arrangement's notation";
    EXPECT_TRUE(f.TrackRoll()->HasData());
    EXPECT_LT(f.TrackRoll()->geometry().right(), v.x() + 1);

    EXPECT_EQ(f.LineViewHorizontalBar()->maximum(), v.TotalBars());
    EXPECT_EQ(f.LineViewVerticalBar()->maximum(), 2) << "three staves";
    f.LineViewHorizontalBar()->setValue(5);
    EXPECT_EQ(v.FirstShownBar(), 6);
    // The arrangement marks the bars the view shows, from the top staff's track.
    EXPECT_EQ(rig.Host.Area.FirstBar, 6);
    EXPECT_EQ(rig.Host.Area.Kind, 2);
    EXPECT_EQ(rig.Host.Area.Bars, v.Line()->BarCount());
    EXPECT_EQ(rig.Host.Area.Track, v.TopStaffTrack());
    EXPECT_GT(rig.Host.Activations, 0) << "a scroll makes the pane the active one";
    // A column beyond the bar grows it.
    f.SetLineViewColumn(f.LineViewHorizontalBar()->maximum() + 3);
    EXPECT_EQ(f.LineViewHorizontalBar()->value(), f.LineViewHorizontalBar()->maximum() - 1);

    // A wheel step down shows the next staff at the top.
    f.MouseWheel(-120, QPoint());
    EXPECT_EQ(v.TopStaffRow(), 1);
    f.SetLineViewTopRow(2);
    EXPECT_EQ(v.TopStaffRow(), 2);
    EXPECT_EQ(f.TrackRoll()->GetFirstStaff(), 2);
    EXPECT_EQ(f.GetLineViewTopRow(), 2);
    EXPECT_EQ(rig.Song.Song().ViewState.LineViewTopRow, 2);

    const int zoom = v.ZoomIndex();
    f.ZoomIn();
    EXPECT_EQ(v.ZoomIndex(), std::min(zoom + 1, 4));
    EXPECT_EQ(f.TrackRoll()->GetZoomIndex(), v.ZoomIndex()) << "view and staff list zoom together";
    f.ZoomOut();
    f.ZoomOut();
    EXPECT_EQ(f.TrackRoll()->GetZoomIndex(), v.ZoomIndex());
    f.grab().save(QStringLiteral(MV_BINARY_DIR "/line_view_window.png"));
}

TEST(LineViewWindow, TheLayoutGetsItsRangesBackWhenTheWindowLeavesTheSong)
{
    TLayoutSong song(24, 2);
    TScoreData *layout = BuildScoreLayout(song.Song(), true);
    ASSERT_NE(layout, nullptr);
    layout->FieldList->SetSingleRange(3, 5);
    TFieldCollection *own = layout->FieldList.get();
    {
        TActivatingHost host;
        TScoreEditorForm form(nullptr, host, emScorePanel);
        form.resize(900, 300);
        form.SetSongAndRestoreTools(&song.Song(), -1, true);
        EXPECT_NE(layout->FieldList.get(), own);
        form.SetSongAndRestoreTools(nullptr, -1, false);
        EXPECT_EQ(layout->FieldList.get(), own) << "unbound";
        form.SetSongAndRestoreTools(&song.Song(), -1, true);
        EXPECT_NE(layout->FieldList.get(), own);
    }
    EXPECT_EQ(layout->FieldList.get(), own) << "the window went";
    EXPECT_EQ(layout->FieldList->FirstSongBar(), 3);
}

} // namespace line_view_window_test
