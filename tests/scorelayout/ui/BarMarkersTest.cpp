/*
 * Checks the vertical lines that DrawBarMarkers puts over a placed row of bars, first as calls
 * logged by a recording canvas and then as pixels of a real bitmap. The tests with bars add them,
 * run LayoutAll, give them a vertical range through PlaceBar and only then read BarRect. Expected
 * x positions come from those rectangles, so a change in bar widths does not break the tests.
 */
#include "scorelayout/ui/BarMarkers.h"

#include "drawing/RecordingCanvas.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

namespace bar_markers_test {

namespace {

TEST(BarMarkers, BlueLinesAtEveryBarAndAfterTheLast)
{
    TBarInfoColl line(false);
    line.AddBar(1, 1, 0, 0, false, -9, 20, 0, false, true, MeterWord(4, 4), true, -1, -1);
    line.AddBar(2, 2, 0, 0, false, -9, 20, 384, false, true, MeterWord(3, 4), true, -1, -1);
    line.LayoutAll(0);
    int32_t change = 0, next = 0;
    line.PlaceBar(1, 10, change, next, 1.0, 100, 300);
    line.PlaceBar(2, 10, change, next, 1.0, 100, 300);
    const TBarRect a = line.First()->BarRect;
    const TBarRect b = line.Last()->BarRect;
    TRecordingCanvas c;
    // The bars span y 100 to 300. At zoom 2.0 that is 200 to 600, and subtracting 50 gives 150 to
    // 550. The 7 is added at the top only, so the lines run from 157 to 550. In x, 4 is taken off
    // after the zoom.
    DrawBarMarkers(line, c, 4, 2.0, 7, 50);
    const std::vector<std::string> expected = {
        "SetPen 1,0,16711680",
        "MoveTo " + std::to_string(2 * a.Left - 4) + "," + std::to_string(7 + 200 - 50),
        "LineTo " + std::to_string(2 * a.Left - 4) + "," + std::to_string(600 - 50),
        "MoveTo " + std::to_string(2 * b.Left - 4) + "," + std::to_string(7 + 200 - 50),
        "LineTo " + std::to_string(2 * b.Left - 4) + "," + std::to_string(600 - 50),
        "MoveTo " + std::to_string(2 * b.Right - 4) + "," + std::to_string(7 + 200 - 50),
        "LineTo " + std::to_string(2 * b.Right - 4) + "," + std::to_string(600 - 50),
    };
    EXPECT_EQ(c.Log(), expected);
    EXPECT_EQ(BarMarkerColor & 0xFF, 0u); // blue: no red in the low byte
}

TEST(BarMarkers, EmptyLineDrawsNothingButThePen)
{
    TBarInfoColl line(false);
    TRecordingCanvas c;
    DrawBarMarkers(line, c, 0, 1.0, 0, 0);
    EXPECT_EQ(c.Log().size(), 1u);
}

TEST(BarMarkers, PaintedBlue)
{
    TBarInfoColl line(false);
    line.AddBar(1, 1, 0, 0, false, -9, 20, 0, false, true, MeterWord(4, 4), true, -1, -1);
    line.AddBar(2, 2, 0, 0, false, -9, 20, 384, false, true, MeterWord(4, 4), true, -1, -1);
    line.LayoutAll(0);
    int32_t change = 0, next = 0;
    line.PlaceBar(1, 10, change, next, 1.0, 10, 60);
    line.PlaceBar(2, 10, change, next, 1.0, 10, 60);
    TQorBitmap bitmap(200, 80);
    TBitmap_Canvas canvas(&bitmap);
    DrawBarMarkers(line, canvas, 0, 1.0, 0, 0);
    const QImage &img = bitmap.Image();
    const std::string dir = std::string(MV_BINARY_DIR) + "/tests_scorelayout_tmp";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(img.save(QString::fromStdString(dir + "/bar_markers.png")));
    // The line at the last bar's left edge covers y 10 to 60, so row 30 crosses it; three pixels
    // to the right the blue must have ended.
    const int x = line.Last()->BarRect.Left;
    EXPECT_EQ(img.pixelColor(x, 30), QColor(0, 0, 255));
    EXPECT_NE(img.pixelColor(x + 3, 30), QColor(0, 0, 255));
}

} // namespace

} // namespace bar_markers_test
