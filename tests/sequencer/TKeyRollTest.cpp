// The key strip: labels, the rows it shows, lit keys, and its picture
// (written beside the test binary as key_strip.png).

#include "HookLog.h"

#include "sequencer/TKeyRoll.h"

#include <QImage>

#include <gtest/gtest.h>

namespace t_key_roll_test {

namespace {

TEST(TKeyRoll, OctaveLabels)
{
    const std::vector<std::pair<int, const char *>> table = {
        {0, "-C2"}, {12, "-C1"}, {24, "C0"}, {60, "C3"}, {72, "C4"}, {120, "C8"}, {61, ""}, {69, ""}, {127, ""}};
    for (const auto &[key, label] : table)
        EXPECT_EQ(TKeyRoll::OctaveLabel(key), QString::fromLatin1(label)) << key;
    for (int key : {1, 3, 6, 8, 10, 61, 70})
        EXPECT_TRUE(TKeyRoll::IsBlackKey(key)) << key;
    for (int key : {0, 2, 4, 5, 7, 9, 11, 60})
        EXPECT_FALSE(TKeyRoll::IsBlackKey(key)) << key;
}

TEST(TKeyRoll, CreatedAsTheKeyGridsNeighbour)
{
    TKeyRoll strip(nullptr);
    EXPECT_EQ(strip.objectName(), QStringLiteral("KeyRoll"));
    EXPECT_EQ(strip.GetRowHeight(), 8);
    EXPECT_EQ(strip.GetVertOffset(), 60);
}

TEST(TKeyRoll, LitKeysAreRedUntilReleased)
{
    TRepaintLogger<TKeyRoll> strip(nullptr);
    strip.resize(60, 320);
    strip.SetVertOffset(40); // row 0 is key 87
    strip.Repaints.clear();
    // Key 60 lies on row 27, from y 216.
    strip.ShowKey(true, 60);
    EXPECT_TRUE(strip.IsKeyLit(60));
    ASSERT_EQ(strip.Repaints.size(), 1u);
    EXPECT_TRUE(strip.Repaints[0].contains(QPoint(40, 220)));
    QImage img = strip.grab().toImage();
    EXPECT_EQ(img.pixelColor(55, 220), QColor(Qt::red));
    // C reaches above, beside the C sharp.
    EXPECT_EQ(img.pixelColor(55, 214), QColor(Qt::red));
    strip.ShowKey(true, 60);
    EXPECT_EQ(strip.Repaints.size(), 1u); // already lit: nothing to do
    strip.ShowKey(true, 61);              // a black key: its bar only
    img = strip.grab().toImage();
    EXPECT_EQ(img.pixelColor(5, 210), QColor(Qt::red));
    strip.ShowKey(false, 60);
    strip.ShowKey(false, 61);
    img = strip.grab().toImage();
    EXPECT_EQ(img.pixelColor(55, 220), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(5, 210), QColor(Qt::black));
    strip.ShowKey(true, 200); // no such key
    EXPECT_FALSE(strip.IsKeyLit(200));
}

TEST(TKeyRoll, Picture)
{
    TKeyRoll strip(nullptr);
    strip.resize(60, 400);
    strip.SetVertOffset(30);
    strip.ShowKey(true, 64);
    const QImage img = strip.grab().toImage();
    img.save(QStringLiteral(MV_BINARY_DIR "/tests/sequencer/key_strip.png"));
    // Row 58 - 30 shows key 69 (A): the black keys beside it are black bars
    // at the left; its own row is white there.
    EXPECT_EQ(img.pixelColor(5, (58 - 30) * 8 + 4), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(5, (58 - 30 - 1) * 8 + 3), QColor(Qt::black)); // A sharp
    // Middle C's label stands at the right half, a little above its row.
    int dark = 0;
    const int y = (127 - 60 - 30) * 8;
    for (int yy = y - 4; yy < y + 6; ++yy)
        for (int x = 30; x < 60; ++x)
            dark += qGray(img.pixel(x, yy)) < 100;
    EXPECT_GT(dark, 5);
}

} // namespace

} // namespace t_key_roll_test
