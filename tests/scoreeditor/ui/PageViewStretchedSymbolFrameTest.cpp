// A symbol drawn over a length of time (wedges, lines, octave and trill
// lines) is hit, framed and given handles over the whole of its drawing,
// not only at its start.

#include "DrawnChange.h"
#include "HitRig.h"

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

} // namespace page_view_stretched_symbol_frame_test
