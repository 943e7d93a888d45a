// A click where a note head is drawn marks that note, in the page view and
// in the line view, on a treble, a bass, both staves of a grand staff and a
// small staff, and a drag from it one step up raises it a step.  The
// head's pixel comes from the picture (the note drawn marked against the
// note drawn plain), never from the hit test itself.

#include "DrawnChange.h"
#include "FakeScoreHost.h"

#include "base/NotationCodes.h"
#include "scoreeditor/ui/ScoreTextFonts.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTrackHeader.h"
#include "songfiles/TRegisterCollection.h"

#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace note_head_click_test {

namespace {

struct THeadCase {
    const char *What;
    uint8_t KeyType;
    bool Small;
    uint8_t Key;
    uint8_t Raised; // one step higher in C major
};

// Keys on or between the staff lines, so that no ledger line is drawn with
// the head: G4 on the treble's second line, F3 on the bass's fourth, C5 in
// the upper staff of a grand staff and G2 in its lower one.
constexpr THeadCase Cases[] = {
    {"treble", ck_Treble, false, 67, 69},      {"bass", ck_Bass, false, 53, 55},
    {"grand_upper", ck_Grand, false, 72, 74},  {"grand_lower", ck_Grand, false, 43, 45},
    {"small_treble", ck_Treble, true, 67, 69}, {"small_grand_lower", ck_Grand, true, 43, 45},
};

// A step of the staff in pixels at the view's scale of note units.
int StepPixels(const THeadCase &c, double pixelsPerUnit)
{
    constexpr double StepUnits = 10, SmallFactor = 0.7;
    return int(StepUnits * pixelsPerUnit * (c.Small ? SmallFactor : 1.0) + 0.5);
}

constexpr int32_t Bars = 4;
constexpr int PageZoomStep = 7, LineZoomIndex = 4;
constexpr int ScrollMargin = 100;
// The bar whose note the test marks and clicks: not the line's first,
// which carries the clef and key.
constexpr int MarkedBar = 1;

// A song of one staff with a whole note in the bar the test clicks (no
// stem: what the marked picture changes is the head alone), and its layout.
struct TSongOfOneStaff {
    explicit TSongOfOneStaff(const THeadCase &c) : Rig(Bars, 0)
    {
        Rig.Build.Track(2, c.What).StaffType(c.KeyType);
        Rig.Build.Note(Rig.Build.BarTick(MarkedBar + 1), 4 * Rig.Build.Quarter(), c.Key);
        auto layout = Rig.Build.Layout(Rig.Store);
        layout->PrintSection->PrintTrackList->Items(0)->SmallNote = c.Small;
        EnsureArrangeList(Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    }
    TTapeSong &Song() { return Rig.Build.Song(); }
    // Whether the clicked bar's note has the key.
    bool HasNote(uint8_t key)
    {
        TPart *part = Song().Track(2)->PartAtBar(MarkedBar + 1);
        int32_t on = 0, off = 0;
        const int32_t tick = Rig.Build.BarTick(MarkedBar + 1) - part->PartStart;
        return part->Notes->FindNoteStartingAt(tick, key, on, nullptr, off, nullptr) == 1 && on == tick;
    }
    TPageViewRig Rig;
};

// Pressed on the marked note, moved three steps up (past the drag's start
// threshold, which on a page zoomed out is more than a step) and back to
// one step up, and released there.
void DragUp(QWidget &view, QPoint from, int stepPixels)
{
    constexpr int FarSteps = 3;
    const QPoint to = from - QPoint(0, stepPixels);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&view, from - QPoint(0, FarSteps * stepPixels), -1);
    QTest::mouseMove(&view, to, -1);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
}// Sets the mark flag the engine draws with on every note it drew in one
// bar of the staff.
void MarkDrawnBar(TScoreBase &engine, const TPageLineObject &line, int bar, uint8_t marked)
{
    const TStaffVoiceBars voices = DrawnVoiceBarsOf(engine, line, *line.Staves[0]);
    for (const auto *bars : voices)
        if (bars && bar < bars->Count())
            for (const auto &item : *(*bars)[bar])
                item->Marked = marked;
}

// The marked note's key, or -1 unless exactly one note is marked.
int MarkedKey(const TMarkedList &marks)
{
    const auto notes = marks.CollectObjectsOfKind(mkNote);
    const auto *note = notes.size() == 1 ? dynamic_cast<const TMarkedNotenObj *>(notes.front()) : nullptr;
    return note && note->Info.Note.Get() ? int(note->Info.Key) : -1;
}

} // namespace

TEST(NoteHeadClick, TheDrawnHeadIsMarkedByAClickAndRaisedByADragInThePageView)
{
    for (const THeadCase &c : Cases) {
        SCOPED_TRACE(c.What);
        TSongOfOneStaff song(c);
        TFakeHost host;
        TScorePageView view(nullptr, host);
        view.resize(900, 700);
        view.SetSongAndRestoreTools(&song.Song(), 0, true);
        // Zoomed in so far that a pixel is well below a step of a small staff.
        while (view.ZoomStep() < std::min(PageZoomStep, view.MaxZoomIndex()))
            view.ZoomIn();
        const TPageLineObject &line = *view.Core()->ScoreData()->CurrentPage->Lines->First();
        const TBarInfoObject &bar = *line.BarInfos->Items(MarkedBar);
        view.SetScroll(line.Left + int(bar.BarRect.Left * view.NoteSizeZoom()) - ScrollMargin, line.Top - ScrollMargin);
        const QImage plain = view.PageImage().copy();
        MarkDrawnBar(view.Core()->Engine(), line, MarkedBar, 1);
        view.RefreshView();
        const QImage marked = view.PageImage().copy();
        marked.save(QStringLiteral(MV_BINARY_DIR "/note_head_click_page_%1.png").arg(QLatin1String(c.What)));
        MarkDrawnBar(view.Core()->Engine(), line, MarkedBar, 0);
        view.RefreshView();
        const QPoint head = DrawnChangeCentre(plain, marked);
        ASSERT_GE(head.x(), 0) << "the head is drawn";

        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, head);
        EXPECT_EQ(MarkedKey(view.MarkedObjects()), c.Key) << "at pixel " << head.x() << "," << head.y();

        DragUp(view, head, StepPixels(c, view.NoteSizeZoom() * view.Zoom()));
        EXPECT_TRUE(song.HasNote(c.Raised)) << "a step up";
        EXPECT_FALSE(song.HasNote(c.Key));
    }
}

TEST(NoteHeadClick, TheDrawnHeadIsMarkedByAClickAndRaisedByADragInTheLineView)
{
    for (const THeadCase &c : Cases) {
        SCOPED_TRACE(c.What);
        TSongOfOneStaff song(c);
        TFakeHost host;
        TLineEditor view(nullptr, host);
        view.resize(900, 400);
        view.SetSongAndLayout(&song.Song(), 0, 0);
        view.SetWorkMode(swm_SelectMode);
        while (view.ZoomIndex() < LineZoomIndex)
            view.ZoomIn();
        ASSERT_TRUE(view.Line());
        const QImage plain = view.Render();
        MarkDrawnBar(view.Core()->Engine(), *view.Line(), MarkedBar, 1);
        const QImage marked = view.Render();
        marked.save(QStringLiteral(MV_BINARY_DIR "/note_head_click_line_%1.png").arg(QLatin1String(c.What)));
        MarkDrawnBar(view.Core()->Engine(), *view.Line(), MarkedBar, 0);
        const QPoint head = DrawnChangeCentre(plain, marked, TLineEditor::RulerPixels);
        ASSERT_GE(head.x(), 0) << "the head is drawn";

        view.MouseDown(Qt::LeftButton, Qt::NoModifier, head, false);
        view.MouseUp(Qt::LeftButton, Qt::NoModifier, head);
        EXPECT_EQ(MarkedKey(view.MarkedObjects()), c.Key) << "at pixel " << head.x() << "," << head.y();

        DragUp(view, head, StepPixels(c, view.Scale()));
        EXPECT_TRUE(song.HasNote(c.Raised)) << "a step up";
        EXPECT_FALSE(song.HasNote(c.Key));
    }
}

} // namespace note_head_click_test
