/*
 * Checks the accordion button picture that DrawPicture paints, first as recorded drawing calls and
 * then as pixels. Layout() builds a small layout by hand, DrawPicture draws it on a
 * TRecordingCanvas, and Rectangles() picks the button squares out of the log for comparison. A
 * second test damages the counts of that layout to check that drawing stays bounded. The last one
 * draws two entries of the shipped map file on bitmaps, upright and mirrored, saves them as PNGs
 * and looks for a red pixel.
 */
#include "scorelayout/ui/HarmonicaPicture.h"

#include "drawing/RecordingCanvas.h"
#include "scorelayout/THarmonicaLibrary.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <filesystem>

namespace harmonica_picture_test {

namespace {

// Keeps the order of the log, so the expected lists also fix the order in which the squares are
// drawn.
std::vector<std::string> Rectangles(const TRecordingCanvas &c)
{
    std::vector<std::string> r;
    for (const auto &line : c.Log())
        if (line.rfind("Rectangle", 0) == 0)
            r.push_back(line);
    return r;
}

std::unique_ptr<THarmonicaLayout> Layout()
{
    auto l = std::make_unique<THarmonicaLayout>("Picture");
    l->nDiskantRow = 2;
    for (int b = 1; b <= 3; ++b) {
        l->Druck[1][b] = 60 + b;
        l->Zug[1][b] = 70 + b;
    }
    // Slot 2 gets only a Druck value and slot 3 only a Zug value: either one alone makes a button,
    // so row 2 has two squares.
    l->Druck[2][2] = 50;
    l->Zug[2][3] = 51;
    l->nBass[1] = 2;
    l->nBass[2] = 1;
    return l;
}

TEST(HarmonicaPicture, SquaresAndStaff)
{
    auto l = Layout();
    TRecordingCanvas c;
    DrawPicture(*l, c, 1, true);
    // Row 1: 3 buttons from slot 1: offset 7, first at 145 - 70 = 75.
    // Row 2: slots 2-3: 2 buttons, offset 6 - 1 = 5, first at 140 - 50 = 90.
    const std::vector<std::string> expected = {
        "Rectangle 160,75,166,81", "Rectangle 160,85,166,91", "Rectangle 160,95,166,101",
        "Rectangle 150,90,156,96", "Rectangle 150,100,156,106",
        "Rectangle 40,80,46,86",   "Rectangle 40,90,46,96",
        "Rectangle 50,85,56,91",
    };
    EXPECT_EQ(Rectangles(c), expected);
    const auto &log = c.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "MoveTo 160,123"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "LineTo 190,163"), log.end());

    // Mirrored, halved: each term divided on its own.
    TRecordingCanvas m;
    DrawPicture(*l, m, 2, false);
    const auto rects = Rectangles(m);
    ASSERT_EQ(rects.size(), 8u);
    EXPECT_EQ(rects[0], "Rectangle 80,102,83,105"); // 70/2 + 135/2 = 35 + 67
    EXPECT_EQ(rects[1], "Rectangle 80,97,83,100");
}

TEST(HarmonicaPicture, DamagedCountsStayInside)
{
    auto l = Layout();
    // Rows without buttons add no squares, 1000 bass buttons are cut to 20 and -3 counts as none.
    // The size divisor passed below is 0 as well.
    l->nDiskantRow = 40;
    l->nBass[1] = 1000;
    l->nBass[2] = -3;
    TRecordingCanvas c;
    DrawPicture(*l, c, 0, true);
    EXPECT_EQ(Rectangles(c).size(), 3u + 2u + 20u);
}

TEST(HarmonicaPicture, RendersTheShippedLayouts)
{
    const auto lib = THarmonicaLibrary::CreateFromFile(std::string(MV_SOURCE_DIR) + "/data/ini/HarmonicaMap.ini");
    const std::string dir = std::string(MV_BINARY_DIR) + "/tests_scorelayout_tmp";
    std::filesystem::create_directories(dir);
    for (int i : {0, 3}) {
        for (bool upright : {true, false}) {
            TQorBitmap bitmap(220, 300);
            TBitmap_Canvas canvas(&bitmap);
            DrawPicture(*lib->Items(i), canvas, 1, upright);
            const QImage &img = bitmap.Image();
            const std::string name = dir + "/harmonica_picture_" + std::to_string(i) + (upright ? "_up" : "_mirror") + ".png";
            ASSERT_TRUE(img.save(QString::fromStdString(name)));
            // The marked button of row 2 is red.
            bool red = false;
            for (int y = 0; y < img.height() && !red; ++y)
                for (int x = 0; x < img.width() && !red; ++x)
                    red = img.pixelColor(x, y) == QColor(255, 0, 0);
            EXPECT_TRUE(red) << name;
        }
    }
}

} // namespace

} // namespace harmonica_picture_test
