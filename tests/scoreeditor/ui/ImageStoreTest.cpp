// The page view's offscreen memory: reused across sizes that fit, never
// while an earlier picture still shows it.

#include "scoreeditor/ui/TImageStore.h"

#include <gtest/gtest.h>

namespace image_store_test {

TEST(ImageStore, ASizeThatFitsReusesTheMemoryOnlyWhenNoEarlierPictureHoldsIt)
{
    TImageStore store;
    QImage first = store.Make(QSize(200, 100));
    ASSERT_EQ(first.size(), QSize(200, 100));
    EXPECT_EQ(first.format(), QImage::Format_RGB32);
    EXPECT_GE(store.Capacity(), std::size_t(200 * 100 * 4));
    const uchar *memory = first.constBits();
    first.fill(Qt::red);

    // A copy keeps its pixels: a wider picture gets memory of its own.
    const QImage kept = first;
    first = QImage();
    QImage wider = store.Make(QSize(240, 100));
    EXPECT_NE(wider.constBits(), memory);
    wider.fill(Qt::blue);
    EXPECT_EQ(kept.pixel(10, 10), QColor(Qt::red).rgb());

    // Once only the store holds it, a size within its room takes it again.
    const uchar *widerMemory = wider.constBits();
    wider = QImage();
    const QImage again = store.Make(QSize(260, 110));
    EXPECT_EQ(again.constBits(), widerMemory);
    EXPECT_EQ(again.bytesPerLine(), 260 * 4);
    // Beyond its room it grows.
    const QImage larger = store.Make(QSize(2000, 1000));
    EXPECT_EQ(larger.size(), QSize(2000, 1000));
    EXPECT_GE(store.Capacity(), std::size_t(2000 * 1000 * 4));
}

} // namespace image_store_test
