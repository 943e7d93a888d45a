// The direct rectangle fill against QPainter: the same pixels for
// overlapping rectangles of mixed heights, empty ones and ones reaching
// past the clip and the image.

#include "sequencer/RectUnionFill.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <random>

namespace rect_union_fill_test {

namespace {

TEST(RectUnionFill, SetsThePixelsQPainterFills)
{
    std::mt19937 random(7);
    auto value = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QRect clips[] = {QRect(0, 0, 200, 120), QRect(37, 11, 90, 60), QRect(-20, -20, 60, 400)};
    for (const QRect &clip : clips) {
        std::vector<QRect> rects;
        for (int i = 0; i < 400; ++i) {
            // Mostly rows of equal height as note rows are, some odd ones.
            const int top = value(-10, 12) * 9 + (i % 7 == 0 ? value(0, 8) : 0);
            const int height = i % 5 == 0 ? value(0, 20) : 9;
            rects.emplace_back(value(-30, 220), top, value(0, 40), height);
        }
        QImage expected(200, 120, QImage::Format_RGB32);
        expected.fill(Qt::white);
        QImage image = expected;
        {
            QPainter p(&expected);
            p.setClipRect(clip);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xC0, 0xC0, 0xC0));
            p.drawRects(rects.data(), int(rects.size()));
        }
        TRectUnionScratch scratch;
        FillRectUnion(image, clip, rects, QColor(0xC0, 0xC0, 0xC0).rgb(), scratch);
        EXPECT_EQ(image, expected) << clip.x() << "," << clip.y();
    }
}

} // namespace

} // namespace rect_union_fill_test
