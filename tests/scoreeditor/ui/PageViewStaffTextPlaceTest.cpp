// A staff text of a print track is drawn where the view finds it: its ticks
// count from the song's start whatever part the bar belongs to, and its x
// from the line's left edge, so the page shows it where its mark's frame
// stands.

#include "HitRig.h"

#include "actions/UndoAppliers.h"
#include "engraving/ScoreTexts.h"
#include "scorelayout/LineObjectBoxes.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TStrCounterColl.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <QTest>

namespace page_view_staff_text_place_test {

using namespace hitrig;

namespace {

// Tracks 2 and 3 play from the song's start; track 4 only from bar 3.
constexpr int EarlyTrack = 2, LateTrack = 4;
constexpr int32_t LatePartBar = 3;
constexpr int SongBars = 24;

struct TStaffTextRig : THitRig {
    TStaffTextRig()
        : THitRig([](TSongBuilder &b) {
              b.Track(LateTrack, "Late").Part(LatePartBar, SongBars - LatePartBar + 1);
              for (int32_t bar = LatePartBar; bar <= SongBars; ++bar)
                  b.Note(b.BarTick(bar), b.Quarter(), 67);
          },
                  SongBars)
    {
    }
    TPrintTrackObject &Staff(int track)
    {
        return *View.Core()->ScoreData()->PrintSection->PrintTrackList->FindTrack(track);
    }
    int StaffIndex(int line, int track)
    {
        const TPageLineObject &l = Line(line);
        for (int i = 0; i < l.Staves.Count(); ++i)
            if (l.Staves[i]->Track == track)
                return i;
        return -1;
    }
};

// A staff text as the text tool stores it: coded with its font.
constexpr int DolceSize = 10;
std::string Dolce()
{
    return BuildFontCodedText("dolce", 0, 0, false, true, false, false, Setting::TextToolFontSize.Default,
                              "Times New Roman");
}

// Where two pictures of the view differ, in pixels; empty when they agree.
QRect ChangedArea(const QImage &a, const QImage &b)
{
    QRect area;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

// The pointer dropped over a staff leaves the green bar cursor there; once
// the pointer is off the staves the picture holds the text alone.
void LeaveTheStaves(TScorePageView &v)
{
    v.MouseMove(Qt::NoButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_LT(v.BarCursor().left(), 0) << "the bar cursor stays off the staves";
}

} // namespace

TEST(PageViewStaffTexts, TheDrawnTextLiesInsideTheFrameOfItsMark)
{
    const struct {
        const char *What;
        int Track;
        int Line;
        bool FirstOfLine; // else the second bar of the line
        bool Small;       // a small staff draws the text and its offset at 0.7
        int32_t Pos;      // the text's offset: far enough for 0.7 of it to show
        int Zoom = 0;     // steps zoomed in (out when negative) from the view's first
        // The middle of the drawing lies in the band of the page the
        // click gives to the text's staff (a text reaching far up into
        // the gap between two lines does not).
        bool MiddleInBand = true;
    } cases[] = {
        {"part from the start, first bar of the page", EarlyTrack, 0, true, false, -30},
        {"part from the start, first bar of a line", EarlyTrack, 1, true, false, -30, 0, false},
        {"part from the start, a later bar", EarlyTrack, 0, false, false, -30},
        {"part starting later, first bar of a line", LateTrack, 1, true, false, -30, 0, false},
        {"part starting later, a later bar", LateTrack, 1, false, false, -30, 0, false},
        {"small staff, first bar of the page", EarlyTrack, 0, true, true, -200, 0, false},
        {"small staff, part starting later", LateTrack, 1, false, true, -200, 0, false},
        {"zoomed out", EarlyTrack, 0, false, false, -30, -1},
        {"zoomed in once", EarlyTrack, 0, false, false, -30, 1},
        {"zoomed in twice", EarlyTrack, 0, false, false, -30, 2},
        {"zoomed in twice, first bar of the page", EarlyTrack, 0, true, false, -30, 2},
        {"zoomed in twice, small staff", EarlyTrack, 0, false, true, -100, 2},
        {"zoomed in three times", EarlyTrack, 0, false, false, -30, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TStaffTextRig rig;
        TScorePageView &v = rig.View;
        v.SetWorkMode(swm_SelectMode);
        for (int i = 0; i < c.Zoom; ++i)
            v.ZoomIn();
        for (int i = 0; i > c.Zoom; --i)
            v.ZoomOut();
        if (c.Small) {
            rig.Staff(c.Track).SmallNote = true;
            v.RelayoutScore();
        }
        ASSERT_GT(rig.Page().Lines->Count(), c.Line);
        const int barIndex = c.FirstOfLine ? 0 : 1;
        const int32_t bar = rig.Line(c.Line).BarInfos->Items(barIndex)->BarNumber;
        if (c.Track == LateTrack) {
            ASSERT_GE(bar, LatePartBar) << "the late part covers the bar";
        }
        const QImage without = v.grab().toImage();

        // A beat into the bar, so that a bar's own x added twice shows.
        const int32_t tick = rig.Rig.Build.BarTick(bar) + rig.Rig.Build.Quarter();
        rig.Staff(c.Track).FreeTrackTextList->Add(TStrCounter::Create(tick, false, 0, c.Pos, Dolce()));
        v.RelayoutScore();
        const QImage with = v.grab().toImage();
        with.save(QStringLiteral(MV_BINARY_DIR "/page_view_staff_text.png"));
        const QRect drawn = ChangedArea(without, with);
        ASSERT_FALSE(drawn.isEmpty()) << "the text is drawn in the view";

        const int staff = rig.StaffIndex(c.Line, c.Track);
        ASSERT_GE(staff, 0);
        const TSpot spot = Spot(rig, c.Line, staff, barIndex, ssm_TrackText);
        ASSERT_NE(spot.Line, nullptr);
        ASSERT_EQ(ClickAt(rig, spot), ssm_TrackText);
        ASSERT_EQ(v.MarkedObjects().Count(), 1);
        v.grab().toImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_staff_text_marked.png"));
        TMarkEdges box;
        ASSERT_TRUE(v.MarkedObjects().Items(0)->GetBounds(box));
        // The frame in pixels. The text starts at the frame's left edge and
        // stands on its baseline four fifths down the frame (the fifth
        // below is the descenders' room; "dolce" has none); a few pixels
        // of slack for the glyphs' side bearings and the rounding of the
        // edges.
        const QRect frame = QRect(PixelOf(v, {box.Left, box.Top}), PixelOf(v, {box.Right, box.Bottom}));
        constexpr int Slack = 4;
        constexpr double BaselineDown = 0.8;
        // The glyphs' side bearing grows with the zoom.
        constexpr double BearingUnits = 25;
        const int bearing = std::max(Slack, RoundHalfEven(BearingUnits * v.Zoom()));
        EXPECT_LE(std::abs(drawn.left() - frame.left()), bearing)
            << "drawn from x " << drawn.left() << ", frame from x " << frame.left();
        const int baseline = frame.top() + RoundHalfEven(BaselineDown * frame.height());
        EXPECT_LE(std::abs(drawn.bottom() - baseline), Slack)
            << "drawn down to y " << drawn.bottom() << ", the frame's baseline at y " << baseline;
        // The frame encloses the drawn text and is of its size, not a
        // fraction of it.
        EXPECT_TRUE(frame.adjusted(-Slack, -Slack, Slack, Slack).contains(drawn))
            << "drawn " << drawn.width() << " x " << drawn.height() << " at " << drawn.x() << "," << drawn.y()
            << ", frame " << frame.width() << " x " << frame.height() << " at " << frame.x() << "," << frame.y();
        EXPECT_LE(frame.width(), drawn.width() + 2 * Slack);

        // A click on the middle of what is drawn marks the text.
        if (!c.MiddleInBand)
            continue;
        v.UnmarkAll(true);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, drawn.center());
        EXPECT_TRUE(v.MarkedObjects().HasKind(mkTrackText)) << "clicked at " << drawn.center().x() << ","
                                                             << drawn.center().y() << " at zoom " << v.Zoom();
    }
}

// A part's own free text counts from the part's start: at the same song
// tick it is drawn just where a staff text is, in a later bar of a line of
// a part that starts late.
TEST(PageViewStaffTexts, APartsFreeTextIsDrawnWhereAStaffTextIs)
{
    constexpr int Line = 1, BarIndex = 1;
    auto drawnArea = [&](bool ofPart) {
        TStaffTextRig rig;
        TScorePageView &v = rig.View;
        EXPECT_GT(rig.Page().Lines->Count(), Line);
        const TBarInfoObject &bar = *rig.Line(Line).BarInfos->Items(BarIndex);
        TPart &part = *rig.Song().Track(LateTrack)->PartAtBar(bar.BarNumber);
        EXPECT_GT(part.PartStart, 0);
        const QImage without = v.grab().toImage();
        const int32_t tick = bar.StartTick + rig.Rig.Build.Quarter();
        if (ofPart)
            part.Strings->Add(TStrCounter::Create(tick - part.PartStart, false, 0, -30, Dolce()));
        else
            rig.Staff(LateTrack).FreeTrackTextList->Add(TStrCounter::Create(tick, false, 0, -30, Dolce()));
        v.RelayoutScore();
        return ChangedArea(without, v.grab().toImage());
    };
    const QRect staffText = drawnArea(false), partText = drawnArea(true);
    ASSERT_FALSE(staffText.isEmpty());
    EXPECT_EQ(partText, staffText);
}

// Placed with the tool and dragged with the mouse, a staff text stands where
// the pointer put it on a small staff just as on a normal one: the pointer's
// distances become offsets at the inverse of the drawing's 0.7.
TEST(PageViewStaffTexts, ASmallStaffsTextLandsWherePlacedAndDragged)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    constexpr int Line = 1, BarIndex = 1;
    constexpr int Slack = 2;
    constexpr int DragDown = 20; // pixels, towards the staff
    constexpr int32_t AboveStaff = 60;
    struct TResult {
        int Baseline = 0; // the drawn text's bottom below the click, pixels
        QRect Marked;     // the placed mark's frame, pixels
        QRect Clicked;    // the frame a click on the text gives, pixels
        int Moved = 0;    // how far the drawn text moved down with the drag, pixels
    };
    auto placeAndDrag = [&](bool small) {
        TResult r;
        TStaffTextRig rig;
        TScorePageView &v = rig.View;
        if (small) {
            rig.Staff(EarlyTrack).SmallNote = true;
            v.RelayoutScore();
        }
        v.ZoomIn();
        v.ZoomIn();
        const int staff = rig.StaffIndex(Line, EarlyTrack);
        EXPECT_GE(staff, 0);
        const TSpot spot = Spot(rig, Line, staff, BarIndex, ssm_Noten);
        const TPageLineTrackObject &s = *spot.Staff;
        const QImage without = v.grab().toImage();
        // Above the staff, far enough for 0.7 of the offset to show.
        const QPoint click = PixelOf(v, {spot.At.x(), s.StaffTop + s.yFirst - AboveStaff});
        v.SelectFreeTrackText(Dolce());
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, click);
        EXPECT_EQ(rig.Staff(EarlyTrack).FreeTrackTextList->Count(), 1);
        TMarkEdges box;
        EXPECT_EQ(v.MarkedObjects().Count(), 1);
        if (v.MarkedObjects().Count() == 1 && v.MarkedObjects().Items(0)->GetBounds(box))
            r.Marked = QRect(PixelOf(v, {box.Left, box.Top}), PixelOf(v, {box.Right, box.Bottom}));
        v.SetWorkMode(swm_SelectMode);
        LeaveTheStaves(v);
        v.UnmarkAll(true);
        const QImage placed = v.grab().toImage();
        placed.save(QStringLiteral(MV_BINARY_DIR "/page_view_small_staff_text.png"));
        const QRect drawn = ChangedArea(without, placed);
        EXPECT_FALSE(drawn.isEmpty());
        r.Baseline = drawn.bottom() - click.y();

        // A pixel on which the view finds the text.
        const QPoint on = PixelOn(rig, Spot(rig, Line, staff, BarIndex, ssm_TrackText), ssm_TrackText);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, on);
        EXPECT_EQ(v.MarkedObjects().Count(), 1);
        if (v.MarkedObjects().Count() == 1 && v.MarkedObjects().Items(0)->GetBounds(box))
            r.Clicked = QRect(PixelOf(v, {box.Left, box.Top}), PixelOf(v, {box.Right, box.Bottom}));
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, on);
        EXPECT_EQ(v.ScreenWorkMode(), swm_MoveMode);
        const QPoint to = on + QPoint(0, DragDown);
        QTest::mouseMove(&v, on + QPoint(0, DragDown / 2), -1);
        QTest::mouseMove(&v, to, -1);
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, to);
        LeaveTheStaves(v);
        v.UnmarkAll(true);
        const QRect after = ChangedArea(without, v.grab().toImage());
        EXPECT_FALSE(after.isEmpty());
        r.Moved = after.bottom() - drawn.bottom();
        return r;
    };
    const TResult normal = placeAndDrag(false), small = placeAndDrag(true);
    EXPECT_LE(std::abs(small.Baseline - normal.Baseline), Slack)
        << "below the click: small " << small.Baseline << ", normal " << normal.Baseline;
    EXPECT_LE(std::abs(normal.Moved - DragDown), Slack) << normal.Moved;
    EXPECT_LE(std::abs(small.Moved - DragDown), Slack) << small.Moved;
    for (const TResult &r : {normal, small}) {
        EXPECT_LE(std::abs(r.Marked.top() - r.Clicked.top()), 1)
            << "placed frame from y " << r.Marked.top() << ", clicked from y " << r.Clicked.top();
        EXPECT_LE(std::abs(r.Marked.height() - r.Clicked.height()), 1);
        EXPECT_LE(std::abs(r.Marked.left() - r.Clicked.left()), 1);
    }
}

// A staff text dragged from one staff onto the next lands where it is
// dropped, whichever of the two staves is small: its drawing moves by just
// the pointer's height.  (The line view, which drops through the same
// code, draws no staff texts.)
TEST(PageViewStaffTexts, ATextDraggedOntoAnotherStaffLandsWhereDropped)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    constexpr int OtherTrack = 3;
    constexpr int Slack = 2;
    // High above the staff: a wrong scale of the offset shows.
    constexpr int32_t Pos = -100;
    const struct {
        const char *What;
        bool SmallFrom, SmallTo;
    } cases[] = {
        {"normal to normal", false, false},
        {"normal to small", false, true},
        {"small to normal", true, false},
        {"small to small", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TStaffTextRig rig;
        rig.Staff(EarlyTrack).SmallNote = c.SmallFrom;
        rig.Staff(OtherTrack).SmallNote = c.SmallTo;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.ZoomIn();
        v.SetWorkMode(swm_SelectMode);
        v.RelayoutScore();
        const int32_t tick = rig.Line(0).BarInfos->Items(1)->StartTick;
        const QImage without = v.grab().toImage();
        rig.Staff(EarlyTrack).FreeTrackTextList->Add(
            TStrCounter::Create(tick + rig.Rig.Build.Quarter(), false, 0, Pos, Dolce()));
        v.RelayoutScore();
        const QRect drawn = ChangedArea(without, v.grab().toImage());
        ASSERT_FALSE(drawn.isEmpty()) << "the text is drawn";

        // Down by the distance between the two staves' first lines and a
        // little more.
        const TPageLineObject &l = rig.Line(0);
        const TPageLineTrackObject &from = *l.Staves[rig.StaffIndex(0, EarlyTrack)];
        const TPageLineTrackObject &to = *l.Staves[rig.StaffIndex(0, OtherTrack)];
        const int down = PixelOf(v, {0, to.FirstLine}).y() - PixelOf(v, {0, from.FirstLine}).y() + 12;
        // Low on the drawing, by its baseline: its top stands out of the
        // staff's band.
        const QPoint on(drawn.center().x(), drawn.bottom() - 2);
        const QPoint target = on + QPoint(0, down);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, on);
        ASSERT_TRUE(v.MarkedObjects().HasKind(mkTrackText));
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, on);
        QTest::mouseMove(&v, on + QPoint(0, down / 2), -1);
        QTest::mouseMove(&v, target, -1);
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, target);
        ASSERT_EQ(rig.Staff(OtherTrack).FreeTrackTextList->Count(), 1) << "the text went to the other staff";
        EXPECT_EQ(rig.Staff(EarlyTrack).FreeTrackTextList->Count(), 0);
        LeaveTheStaves(v);
        v.UnmarkAll(true);
        const QImage dropped = v.grab().toImage();
        dropped.save(QStringLiteral(MV_BINARY_DIR "/staff_text_dropped.png"));
        const QRect after = ChangedArea(without, dropped);
        ASSERT_FALSE(after.isEmpty());
        EXPECT_LE(std::abs(after.bottom() - drawn.bottom() - down), Slack)
            << "moved " << after.bottom() - drawn.bottom() << " pixels for a drag of " << down;
        EXPECT_LE(std::abs(after.left() - drawn.left()), Slack);
    }
}

// The arrow keys move a marked staff text by the step setting's units as
// drawn: on a small staff as far as on a normal one (its offset moves by
// the inverse of the 0.7), fine and with Shift.
TEST(PageViewStaffTexts, ArrowKeysMoveASmallStaffsTextAsFarAsANormalOnes)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    constexpr int Presses = 3;
    constexpr int32_t FineStep = 5, CoarseStep = 10; // the settings' defaults
    const struct {
        const char *What;
        bool Small;
        Qt::KeyboardModifiers Keys;
        int32_t Step;
    } cases[] = {
        {"normal staff", false, Qt::NoModifier, FineStep},
        {"small staff", true, Qt::NoModifier, FineStep},
        {"small staff with Shift", true, Qt::ShiftModifier, CoarseStep},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TStaffTextRig rig;
        TPrintTrackObject &print = rig.Staff(EarlyTrack);
        print.SmallNote = c.Small;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.ZoomIn();
        v.SetWorkMode(swm_SelectMode);
        v.RelayoutScore();
        const int32_t tick = rig.Line(0).BarInfos->Items(1)->StartTick;
        const QImage without = v.grab().toImage();
        print.FreeTrackTextList->Add(TStrCounter::Create(tick + rig.Rig.Build.Quarter(), false, 0, -40, Dolce()));
        v.RelayoutScore();
        const QRect drawn = ChangedArea(without, v.grab().toImage());
        ASSERT_FALSE(drawn.isEmpty());
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, drawn.center());
        ASSERT_TRUE(v.MarkedObjects().HasKind(mkTrackText));
        const int32_t before = StaffTextDrawnOffset(&print, print.FreeTrackTextList->Items(0)->Pos);
        for (int i = 0; i < Presses; ++i)
            EXPECT_TRUE(v.KeyDown(Qt::Key_Up, c.Keys));
        ASSERT_EQ(print.FreeTrackTextList->Count(), 1);
        EXPECT_EQ(StaffTextDrawnOffset(&print, print.FreeTrackTextList->Items(0)->Pos), before - Presses * c.Step)
            << "drawn up by the step at each press";
        v.UnmarkAll(true);
        const QRect after = ChangedArea(without, v.grab().toImage());
        const int expected = int(Presses * c.Step * v.Zoom() * v.NoteSizeZoom() + 0.5);
        EXPECT_LE(std::abs(drawn.bottom() - after.bottom() - expected), 2)
            << "moved " << drawn.bottom() - after.bottom() << " pixels, " << expected << " expected";
        EXPECT_EQ(rig.Host.Steps.size(), size_t(Presses)) << "one step a press";
    }
}

} // namespace page_view_staff_text_place_test
