// A symbol drawn over a length of time (wedges, lines, octave and trill
// lines) is hit, framed and given handles over the whole of its drawing,
// not only at its start.

#include "DrawnChange.h"
#include "HitRig.h"

#include "scoreeditor/ui/TLineEditor.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TGraficCollection.h"

#include <QTest>

namespace page_view_stretched_symbol_frame_test {

using namespace hitrig;

namespace {

constexpr int Clear = 96;
// Clicks far enough apart in time not to make a double click.
constexpr int NoDoubleClick = 1000;

// The box round the pixels that differ clearly between the pictures.
QRect DrawnRect(const QImage &before, const QImage &after)
{
    QRect r;
    for (int y = 0; y < std::min(before.height(), after.height()); ++y)
        for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))}) >= Clear)
                r |= QRect(x, y, 1, 1);
        }
    return r;
}

// The point of the drawing in the column nearest x.
QPoint DrawnPointNear(const QImage &before, const QImage &after, int x, const QRect &drawn)
{
    for (int dx = 0; dx < drawn.width(); ++dx)
        for (int sx : {x - dx, x + dx})
            for (int y = drawn.top(); y <= drawn.bottom(); ++y)
                if (before.pixel(sx, y) != after.pixel(sx, y))
                    return {sx, y};
    return drawn.center();
}

} // namespace

TEST(PageViewStretchedSymbolFrame, TheFrameHitAndHandlesCoverTheDrawing)
{
    const struct {
        const char *What;
        uint8_t Code;
        int32_t YPos;
    } cases[] = {
        {"crescendo", 161, 130},
        {"decrescendo", 162, 130},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.SetWorkMode(swm_SelectMode);
        const QImage before = v.grab().toImage();
        TPageLineObject &line = rig.Line(0);
        TPageLineTrackObject &staff = *line.Staves[0];
        TBarInfoObject &bar = *line.BarInfos->Items(1);
        TPart &part = *rig.Song().Track(staff.Track)->PartAtBar(bar.BarNumber);
        // From the second bar's start over a bar and a half.
        const int32_t q = rig.Rig.Build.Quarter();
        part.Grafics->InsertSorted(bar.StartTick - part.PartStart, c.YPos, 0, c.Code, 6 * q, 0, 0);
        v.DrawCurrentLine();
        v.update();
        const QImage after = v.grab().toImage();
        after.save(QStringLiteral(MV_BINARY_DIR "/page_view_stretched_symbol_%1.png").arg(c.Code));
        const QRect drawn = DrawnRect(before, after);
        ASSERT_FALSE(drawn.isEmpty());
        ASSERT_GT(drawn.width(), 40) << "drawn over its length";

        for (double share : {0.5, 0.9}) {
            const QPoint at = DrawnPointNear(before, after, drawn.left() + int(share * drawn.width()), drawn);
            QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at, NoDoubleClick);
            const TMarkedList &marks = v.MarkedObjects();
            ASSERT_EQ(marks.Count(), 1) << "a click at " << share << " of the drawing";
            const QRect frame(PixelOf(v, {marks.BoundsLeft, marks.BoundsTop}),
                              PixelOf(v, {marks.BoundsRight, marks.BoundsBottom}));
            EXPECT_TRUE(frame.adjusted(-1, -1, 1, 1).contains(drawn))
                << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                << " drawn " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
            // The right handle stands at the drawn end.
            EXPECT_NEAR(PixelOf(v, {marks.BoundsRight, 0}).x(), drawn.right(), v.HandleTolerance() + 2);
            QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5), NoDoubleClick);
        }

        // Stretched by its right handle, the frame follows the new end.
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, DrawnPointNear(before, after, drawn.center().x(), drawn),
                          NoDoubleClick);
        const TMarkedList &marks = v.MarkedObjects();
        ASSERT_EQ(marks.Count(), 1);
        const QPoint handle =
            PixelOf(v, {marks.BoundsRight + v.HandleTolerance() / 2, (marks.BoundsTop + marks.BoundsBottom) / 2});
        const QPoint to = handle + QPoint(drawn.width() / 2, 0);
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, handle, NoDoubleClick);
        ASSERT_EQ(v.DragKind(), ssm_GHotSpot_rm);
        QTest::mouseMove(&v, handle + QPoint(3, 0), -1);
        QTest::mouseMove(&v, to, -1);
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, to);
        ASSERT_EQ(v.MarkedObjects().Count(), 1);
        // The end snaps to the tick at the pointer; the frame stands there
        // at once, not at the end it had before.
        const int frameRight = PixelOf(v, {marks.BoundsRight, 0}).x();
        EXPECT_GT(frameRight, drawn.right() + drawn.width() / 4) << "the frame kept its old end";
        EXPECT_NEAR(frameRight, to.x(), v.HandleTolerance() + 2);
    }
}

// A rubber band over only the end of a wedge that runs into the next bar
// marks the wedge, with the frame a click gives; a band over the whole of
// it marks it once.
TEST(PageViewStretchedSymbolFrame, ABandOverTheEndOfAWedgeInTheNextBarMarksIt)
{
    const struct {
        const char *What;
        uint8_t Code;
        double From; // share of the drawing the band starts at
        bool InLaterBar;
    } cases[] = {
        {"crescendo, its end", 161, 0.8, true},
        {"decrescendo, its end", 162, 0.8, true},
        {"crescendo, the whole", 161, -0.1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.SetWorkMode(swm_SelectMode);
        const QImage before = v.grab().toImage();
        TPageLineObject &line = rig.Line(0);
        TPageLineTrackObject &staff = *line.Staves[0];
        TBarInfoObject &bar = *line.BarInfos->Items(1);
        TPart &part = *rig.Song().Track(staff.Track)->PartAtBar(bar.BarNumber);
        // From the second bar's start over a bar and a half.
        const int32_t q = rig.Rig.Build.Quarter();
        part.Grafics->InsertSorted(bar.StartTick - part.PartStart, 130, 0, c.Code, 6 * q, 0, 0);
        v.DrawCurrentLine();
        v.update();
        const QImage after = v.grab().toImage();
        const QRect drawn = DrawnRect(before, after);
        ASSERT_GT(drawn.width(), 40) << "drawn over its length";
        const int barRight = PixelOf(v, {line.Left + TruncToInt(bar.BarRect.Right * v.NoteSizeZoom()), 0}).x();
        const int from = drawn.left() + int(c.From * drawn.width());
        if (c.InLaterBar) {
            ASSERT_GT(from, barRight) << "the band lies in the next bar alone";
        }
        // From below the drawn end up and back over it, off every object.
        const QPoint press(drawn.right() + 6, drawn.bottom() + 6), release(from, drawn.center().y());
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, press, NoDoubleClick);
        QTest::mouseMove(&v, (press + release) / 2, -1);
        QTest::mouseMove(&v, release, -1);
        ASSERT_TRUE(v.FrameShown());
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, release);
        const TMarkedList &marks = v.MarkedObjects();
        ASSERT_EQ(marks.Count(), 1);
        ASSERT_TRUE(marks.HasKind(mkSymbol));
        const QRect frame(PixelOf(v, {marks.BoundsLeft, marks.BoundsTop}),
                          PixelOf(v, {marks.BoundsRight, marks.BoundsBottom}));
        EXPECT_TRUE(frame.adjusted(-1, -1, 1, 1).contains(drawn))
            << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << " drawn " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
    }
}

// A staff's own wedge drawn from a bar its track has no part in into one
// it has: a band over only its end marks it, as a click there does.
TEST(PageViewStretchedSymbolFrame, ABandOverTheEndOfAStaffsWedgeFromABarWithoutPartMarksIt)
{
    constexpr int LateTrack = 4;
    constexpr int32_t LatePartBar = 3;
    THitRig rig([](TSongBuilder &b) {
        b.Track(LateTrack, "Late").Part(LatePartBar, 6);
        for (int32_t bar = LatePartBar; bar < LatePartBar + 6; ++bar)
            b.Note(b.BarTick(bar), b.Quarter(), 67);
    });
    TScorePageView &v = rig.View;
    v.ZoomIn();
    v.SetWorkMode(swm_SelectMode);
    TPageLineObject &line = rig.Line(0);
    int staffIndex = -1;
    for (int i = 0; i < line.Staves.Count(); ++i)
        staffIndex = line.Staves[i]->Track == LateTrack ? i : staffIndex;
    ASSERT_GE(staffIndex, 0) << "the late track's staff shows on the first line";
    TPageLineTrackObject &staff = *line.Staves[staffIndex];
    TBarInfoObject &bar = *line.BarInfos->Items(LatePartBar - 2);
    ASSERT_EQ(rig.Song().Track(LateTrack)->PartAtBar(bar.BarNumber), nullptr) << "no part in the wedge's bar";
    const QImage before = v.grab().toImage();
    // From the bar's third beat over a bar.
    const int32_t q = rig.Rig.Build.Quarter();
    staff.PrintTrack->TrackGraficList->InsertSorted(bar.StartTick + 2 * q, 130, 0, 161, 4 * q, 0, 0);
    v.RelayoutScore();
    const QImage after = v.grab().toImage();
    after.save(QStringLiteral(MV_BINARY_DIR "/page_view_staff_wedge.png"));
    const QRect drawn = DrawnRect(before, after);
    ASSERT_GT(drawn.width(), 40) << "drawn over its length";
    // Laid out anew: the line and its bar are looked up again.
    const TPageLineObject &laid = rig.Line(0);
    const int barRight =
        PixelOf(v, {laid.Left + TruncToInt(laid.BarInfos->Items(LatePartBar - 2)->BarRect.Right * v.NoteSizeZoom()), 0})
            .x();
    const QPoint press(drawn.right() + 6, drawn.bottom() + 6),
        release(std::max(barRight + 2, drawn.left() + int(0.8 * drawn.width())), drawn.center().y());
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, press, NoDoubleClick);
    QTest::mouseMove(&v, (press + release) / 2, -1);
    QTest::mouseMove(&v, release, -1);
    ASSERT_TRUE(v.FrameShown());
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, release);
    const TMarkedList &marks = v.MarkedObjects();
    ASSERT_EQ(marks.Count(), 1);
    ASSERT_TRUE(marks.HasKind(mkTrackSymbol));
    const QRect frame(PixelOf(v, {marks.BoundsLeft, marks.BoundsTop}),
                      PixelOf(v, {marks.BoundsRight, marks.BoundsBottom}));
    EXPECT_TRUE(frame.adjusted(-1, -1, 1, 1).contains(drawn))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " drawn "
        << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
}

// The line view's band finds a wedge by its end just as well.
TEST(PageViewStretchedSymbolFrame, ABandOverTheEndOfAWedgeMarksItInTheLineView)
{
    THitRig rig;
    TLineEditor view(nullptr, rig.Host);
    view.resize(900, 400);
    view.SetSongAndLayout(&rig.Song(), 0, 0);
    view.SetWorkMode(swm_SelectMode);
    ASSERT_TRUE(view.Line());
    const QImage before = view.Render();
    TPageLineObject &line = *view.Line();
    TPageLineTrackObject &staff = *line.Staves[0];
    TBarInfoObject &bar = *line.BarInfos->Items(1);
    TPart &part = *rig.Song().Track(staff.Track)->PartAtBar(bar.BarNumber);
    const int32_t q = rig.Rig.Build.Quarter();
    part.Grafics->InsertSorted(bar.StartTick - part.PartStart, 130, 0, 161, 6 * q, 0, 0);
    const QImage after = view.Render();
    after.save(QStringLiteral(MV_BINARY_DIR "/line_view_wedge.png"));
    const QRect drawn = DrawnRect(before, after);
    ASSERT_GT(drawn.width(), 40) << "drawn over its length";
    const QPoint press(drawn.right() + 6, drawn.bottom() + 6),
        release(drawn.left() + int(0.8 * drawn.width()), drawn.center().y());
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, press, false);
    view.MouseMove(Qt::LeftButton, Qt::NoModifier, (press + release) / 2);
    view.MouseMove(Qt::LeftButton, Qt::NoModifier, release);
    view.MouseUp(Qt::LeftButton, Qt::NoModifier, release);
    EXPECT_EQ(view.MarkedObjects().Count(), 1);
    EXPECT_TRUE(view.MarkedObjects().HasKind(mkSymbol));
}

} // namespace page_view_stretched_symbol_frame_test
