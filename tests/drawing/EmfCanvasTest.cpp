/*
 * Checks the EMF writer by reading its output back as raw bytes. A surface is opened with a path
 * and size and drawn on; Records then splits its buffer into (type, size) pairs for comparison,
 * and U32At reads single fields at fixed offsets. The header takes the first 108 bytes, so the
 * first drawing record starts there. Later records are found by adding up the sizes before them or
 * by noting the buffer length before a call.
 */
#include "drawing/qor_emf.h"

#include "base/FileIO.h"
#include "base/QorErrors.h"

#include <QFile>
#include <gtest/gtest.h>

namespace emf_canvas_test {

namespace {

uint32_t U32At(const QByteArray& d, int off)
{
    // The bytes are joined lowest first. Without the cast to uint8_t a byte above 127 would be
    // negative where char is signed, and its sign bits would overwrite the higher bytes.
    return uint32_t(uint8_t(d[off])) | uint32_t(uint8_t(d[off + 1])) << 8 | uint32_t(uint8_t(d[off + 2])) << 16 |
           uint32_t(uint8_t(d[off + 3])) << 24;
}

// (type, size) of every record after the header.
std::vector<std::pair<uint32_t, uint32_t>> Records(const QByteArray& d, int from = 108)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (int off = from; off + 8 <= d.size();) {
        const uint32_t t = U32At(d, off), s = U32At(d, off + 4);
        out.push_back({t, s});
        // A size below 8 cannot cover its own type and size fields, and going on with 0 would loop
        // for ever. The bad pair is kept, so it shows in the comparison.
        if (s < 8)
            break;
        off += int(s);
    }
    return out;
}

QString TempPath(const char* name) { return QString(MV_BINARY_DIR) + "/" + name; }

using RecList = std::vector<std::pair<uint32_t, uint32_t>>;

} // namespace

TEST(EmfCanvas, OpenThenCloseGivesA128ByteFile)
{
    TEMF_Canvas c(nullptr);
    c.Open(TempPath("empty.emf"), 800, 600);
    c.Close();
    const TBytes b = ReadWholeFile(TempPath("empty.emf").toStdString());
    const QByteArray d(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    ASSERT_EQ(d.size(), 128);
    EXPECT_EQ(U32At(d, 0), 1u);
    EXPECT_EQ(U32At(d, 4), 108u);
    EXPECT_EQ(U32At(d, 16), 800u);
    EXPECT_EQ(U32At(d, 20), 600u);
    EXPECT_EQ(U32At(d, 32), 6800u);   // 800 x 8.5
    EXPECT_EQ(U32At(d, 36), 5100u);
    EXPECT_EQ(U32At(d, 40), 0x464D4520u);
    EXPECT_EQ(U32At(d, 44), 0x10000u);
    // The whole file length, then its two records: the 108 byte header and the 20 byte end record.
    EXPECT_EQ(U32At(d, 48), 128u);
    EXPECT_EQ(U32At(d, 52), 2u);
    EXPECT_EQ(U32At(d, 56), 4u);      // handles 4, reserved 0
    EXPECT_EQ(U32At(d, 72), 800u);    // device size in pixels
    EXPECT_EQ(U32At(d, 80), 68u);     // millimetres: 0.085 mm a pixel, as the frame
    EXPECT_EQ(U32At(d, 84), 51u);
    EXPECT_EQ(U32At(d, 100), 68000u); // micrometres
    EXPECT_EQ(U32At(d, 104), 51000u);
    EXPECT_EQ(Records(d), (RecList{{14, 20}}));
    EXPECT_EQ(U32At(d, 124), 20u);
}

TEST(EmfCanvas, StateRecordsOnlyOnChange)
{
    TEMF_Canvas c(nullptr);
    c.Open(TempPath("state.emf"), 10, 10);
    c.SetFontColor(0xFFFFFF);  // equal to the comparison base: nothing
    c.SetTextAlign(8);
    c.SetROP2(6);
    c.SetBkMode(0);
    EXPECT_EQ(c.Data().size(), 108);
    c.SetFontColor(0);
    c.SetFontColor(0);
    c.SetBkMode(1);
    c.SetTextAlign(24);
    c.SetROP2(13);
    EXPECT_EQ(Records(c.Data()), (RecList{{24, 12}, {18, 12}, {22, 12}, {20, 12}}));
    // The header counts as a record too. The four changes add 12 bytes each, and the repeated
    // colour adds nothing.
    EXPECT_EQ(c.RecordCount(), 5);
    EXPECT_EQ(c.ByteCount(), 108 + 48);
}

TEST(EmfCanvas, PenIsMadeOnceAndRemadeOnChange)
{
    TEMF_Canvas c(nullptr);
    c.Open(TempPath("pen.emf"), 10, 10);
    c.SetPen(1, 0, 0);
    c.MoveTo(1, 1);
    c.LineTo(2, 2);
    c.LineTo(3, 3);
    EXPECT_EQ(Records(c.Data()), (RecList{{38, 28}, {37, 12}, {27, 16}, {54, 16}, {54, 16}}));
    const int before = int(c.Data().size());
    // A pen change also sends the current point back to (0, 0), so a line drawn after it needs its
    // own MoveTo.
    c.SetPenColor(0x00FF00);
    EXPECT_EQ(Records(c.Data(), before), (RecList{{27, 16}, {40, 12}, {38, 28}, {37, 12}}));
    // move to (0, 0), delete the pen slot, create and select it again
    EXPECT_EQ(U32At(c.Data(), before + 8), 0u);
    // The move takes 16 bytes and the delete 12, so the create record starts at before + 28. The
    // slot stands 8 bytes into a record, the pen colour 24.
    EXPECT_EQ(U32At(c.Data(), before + 16 + 8), uint32_t(TEMF_Canvas::PenSlot));
    EXPECT_EQ(U32At(c.Data(), before + 28 + 8), uint32_t(TEMF_Canvas::PenSlot));
    EXPECT_EQ(U32At(c.Data(), before + 28 + 24), 0x00FF00u);
}

TEST(EmfCanvas, BrushHasItsOwnSlotSoThePenSurvives)
{
    TEMF_Canvas c(nullptr);
    c.Open(TempPath("brush.emf"), 10, 10);
    c.SetPen(3, 0, 0);
    c.SetBrush(0, 0xFF);
    c.SetBrush(0, 0xFE);
    const QByteArray& d = c.Data();
    // create pen 1, select 1, create brush 2, select 2, delete 2, create brush 2, select 2
    EXPECT_EQ(Records(d), (RecList{{38, 28}, {37, 12}, {39, 24}, {37, 12}, {40, 12}, {39, 24}, {37, 12}}));
    // The pen's create and select records take 28 + 12 = 40 bytes; the brush's first pair adds 24
    // + 12 before the delete record.
    EXPECT_EQ(U32At(d, 108 + 40 + 8), uint32_t(TEMF_Canvas::BrushSlot));
    EXPECT_EQ(U32At(d, 108 + 40 + 24 + 12 + 8), uint32_t(TEMF_Canvas::BrushSlot));
    EXPECT_NE(TEMF_Canvas::PenSlot, TEMF_Canvas::BrushSlot);
}

TEST(EmfCanvas, RectangleLeavesPenWidthZero)
{
    TEMF_Canvas c(nullptr);
    c.Open(TempPath("rect.emf"), 10, 10);
    c.SetPen(2, 0, 0);
    const int before = int(c.Data().size());
    c.Rectangle(1, 2, 3, 4);
    // The brush is written on its first use, then the pen is deleted and made again with width 0
    // before the box itself.
    EXPECT_EQ(Records(c.Data(), before), (RecList{{39, 24}, {37, 12}, {27, 16}, {40, 12}, {38, 28}, {37, 12}, {43, 24}}));
    const int after = int(c.Data().size());
    c.LineTo(5, 5); // width 0 pen is current: no new pen
    EXPECT_EQ(Records(c.Data(), after), (RecList{{54, 16}}));
}

TEST(EmfCanvas, TextRecordSizes)
{
    struct Case { const char* text; uint32_t size; };
    for (const Case& k : {Case{"ab", 92}, Case{"abc", 96}, Case{"a", 84}}) {
        TEMF_Canvas c(nullptr);
        c.Open(TempPath("text.emf"), 10, 10);
        c.TextOut(7, 9, k.text);
        const QByteArray& d = c.Data();
        ASSERT_EQ(Records(d), (RecList{{84, k.size}})) << k.text;
        const int L = int(strlen(k.text));
        EXPECT_EQ(U32At(d, 108 + 8), 7u);       // bounds left, top
        EXPECT_EQ(U32At(d, 108 + 12), 9u);
        EXPECT_EQ(U32At(d, 108 + 24), 1u);      // graphics mode
        EXPECT_EQ(U32At(d, 108 + 28), 0x41C80000u); // 25.0 as a float
        EXPECT_EQ(U32At(d, 108 + 36), 7u);
        EXPECT_EQ(U32At(d, 108 + 40), 9u);
        EXPECT_EQ(U32At(d, 108 + 44), uint32_t(L));
        EXPECT_EQ(U32At(d, 108 + 48), 76u);
        // Offset of the character spacing: 76 fixed bytes, two per character, then padding to a
        // multiple of four. For "ab" that is 76 + 4 + 4 = 84, and 4 bytes of spacing per character
        // bring the record to 92.
        EXPECT_EQ(U32At(d, 108 + 72), uint32_t(76 + 2 * L + (L % 2 ? 2 : 4)));
        EXPECT_EQ(uint8_t(d[108 + 76]), uint8_t('a'));
    }
}

TEST(EmfCanvas, FontIsSelectedOnceAndItsRecordIs368Bytes)
{
    TEMF_Canvas c(nullptr);
    c.Open(TempPath("font.emf"), 10, 10);
    c.SetFont("Arial", 10, 0xFFFFFF, fsBold);
    c.SetFont("Arial", 10, 0xFFFFFF, fsBold);
    const QByteArray& d = c.Data();
    ASSERT_EQ(Records(d), (RecList{{82, 368}, {37, 12}}));
    EXPECT_EQ(U32At(d, 108 + 8), uint32_t(TEMF_Canvas::FontSlot));
    EXPECT_EQ(int32_t(U32At(d, 108 + 12)), -13); // 10 x 1.33 rounded
    EXPECT_EQ(U32At(d, 108 + 28), 700u);
    EXPECT_EQ(U32At(d, 108 + 32), 0x00000000u); // not italic etc., ANSI
    EXPECT_EQ(U32At(d, 108 + 36), 0x04022004u);
    EXPECT_EQ(uint8_t(d[108 + 40]), uint8_t('A'));
    EXPECT_EQ(c.GetFontSize(), 13);
    c.SetFontSize(12);
    // d refers to the live buffer, so it shows the new records too. 12 x 1.33 is 15.96, read back
    // as 16.
    EXPECT_EQ(Records(d, 108 + 368 + 12), (RecList{{40, 12}, {82, 368}, {37, 12}}));
    EXPECT_EQ(c.GetFontSize(), 16);
}

TEST(EmfCanvas, BezierFigureOf25Points)
{
    TEMF_Canvas c(nullptr);
    c.Open(TempPath("bezier.emf"), 10, 10);
    TPoint pts[28];
    for (int i = 0; i < 28; ++i)
        pts[i] = {i, 100 - i};
    c.FillBezierFigure(pts, 27, 25);
    const QByteArray& d = c.Data();
    // 25 points of 8 bytes after 28 fixed bytes give 228. The record that opens the path takes 8,
    // so the curve starts at 116.
    EXPECT_EQ(Records(d), (RecList{{59, 8}, {2, 228}, {60, 8}, {61, 8}, {63, 24}}));
    EXPECT_EQ(U32At(d, 116 + 8), 0u);      // bounds of the 25 points
    EXPECT_EQ(U32At(d, 116 + 12), 76u);
    EXPECT_EQ(U32At(d, 116 + 16), 24u);
    EXPECT_EQ(U32At(d, 116 + 20), 100u);
    EXPECT_EQ(U32At(d, 116 + 24), 25u);
    EXPECT_THROW(c.FillBezierFigure(pts, 5, 7), ERangeError);
}

TEST(EmfCanvas, EllipsesArcsPicturesAndFilledBoxesAreWritten)
{
    TEMF_Canvas c(nullptr);
    c.Open(TempPath("shapes.emf"), 10, 10);
    c.Circle(5, 5, 2);
    c.Ellipse(0, 0, 4, 2);
    c.Arc(0, 0, 10, 10, 10, 5, 5, 0);
    c.FillRect({0, 0, 3, 3});
    QImage img(2, 1, QImage::Format_RGB32);
    img.fill(Qt::blue);
    c.StretchDraw({0, 0, 4, 2}, img);
    // A circle is written as an ellipse, and the filled box as a four-point polygon inside a path:
    // 28 + 4 x 8 = 60. The picture has 80 fixed bytes, a 40 byte bitmap header and 8 bytes for its
    // one row.
    EXPECT_EQ(Records(c.Data()),
              (RecList{{42, 24}, {42, 24}, {45, 40}, {59, 8}, {3, 60}, {60, 8}, {62, 24}, {81, 80 + 40 + 8}}));
}

TEST(EmfCanvas, UnwritableFileIsReportedAsFailure)
{
    TEMF_Canvas c(nullptr);
    // Open accepts the path; the failure shows only at Close, so a caller must be ready for the
    // error there.
    c.Open("/nonexistent-folder/x.emf", 10, 10);
    EXPECT_THROW(c.Close(), EFileError);
}

TEST(EmfCanvas, MusicFontCodesAreWrittenFromThePrivateUseBlock)
{
    TEMF_Canvas c(nullptr);
    c.Open(TempPath("music.emf"), 10, 10);
    c.SetFont("ZE6", 43, 0, 0);
    const int before = int(c.Data().size());
    c.TextOut(0, 0, QString(QChar(69)));
    const QByteArray& d = c.Data();
    EXPECT_EQ(uint8_t(d[before + 76]), 69);
    // Code 69 becomes 0xF045, stored low byte first. With an ordinary font the high byte stays 0.
    EXPECT_EQ(uint8_t(d[before + 77]), 0xF0);
    c.SetFont("Arial", 10, 0, 0);
    const int arial = int(c.Data().size());
    c.TextOut(0, 0, "E");
    EXPECT_EQ(uint8_t(c.Data()[arial + 77]), 0);
}

} // namespace emf_canvas_test
