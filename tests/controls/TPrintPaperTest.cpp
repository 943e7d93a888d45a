#include "controls/TPrintPaper.h"

#include "ControlsTestUtil.h"

#include "drawing/NotationFonts.h"
#include "drawing/RecordingCanvas.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>

namespace t_print_paper_test {

namespace {
using Log = std::vector<std::string>;
bool Has(const Log& log, const std::string& s) { return std::find(log.begin(), log.end(), s) != log.end(); }
int CountPrefix(const Log& log, const std::string& p)
{
    return int(std::count_if(log.begin(), log.end(), [&](const std::string& s) { return s.rfind(p, 0) == 0; }));
}
} // namespace

TEST(TPrintPaper, ScaleOfAnA4PortraitPage)
{
    TPrintPaper p;
    p.resize(361, 369);
    p.SetAllValues(true, 100, 100, 100, 100, 10, 100, 100, 100, 4960, 7016, 1, 1, false, false);
    EXPECT_EQ(p.FScale, 21); // 7016 div 319
    TRecordingCanvas c;
    p.PaintTo(c, 361, 369);
    // the sheet: 4960 / 21 = 236 by 7016 / 21 = 334 pixels
    EXPECT_TRUE(Has(c.Log(), "Rectangle 10,10,246,344")) << ::testing::PrintToString(c.Log());
}

TEST(TPrintPaper, OrientationSwapsUnlessUserSize)
{
    TPrintPaper p;
    p.resize(200, 200);
    p.SetAllValues(false, 10, 10, 10, 10, 10, 100, 100, 100, 4960, 7016, 1, 1, false, false);
    EXPECT_EQ(p.FPageWidth, 7016);
    p.SetPageOrientation(true, false);
    EXPECT_EQ(p.FPageWidth, 4960);
    p.SetAllValues(false, 10, 10, 10, 10, 10, 100, 100, 100, 4960, 7016, 1, 1, false, true);
    EXPECT_EQ(p.FPageWidth, 4960);
}

TEST(TPrintPaper, PageGeometryStaysPositiveOnATinyControl)
{
    TPrintPaper p;
    p.resize(20, 20); // too small for the page: no division by zero
    p.SetAllValues(true, 10, 10, 10, 10, 10, 100, 100, 100, 10, 20, 1, 1, false, false);
    EXPECT_GE(p.FScale, 1);
    TRecordingCanvas c;
    EXPECT_NO_THROW(p.PaintTo(c, 20, 20));
}

TEST(TPrintPaper, FacingPagesUseTheDoubledScale)
{
    TPrintPaper p;
    p.resize(400, 300);
    p.SetAllValues(true, 100, 100, 100, 100, 10, 100, 100, 100, 4960, 7016, 0, 1, false, false);
    TRecordingCanvas c;
    p.PaintTo(c, 400, 300);
    const int s2 = 2 * p.FScale;
    const std::string first = "Rectangle 10,10," + std::to_string(10 + 4960 / s2) + "," + std::to_string(10 + 7016 / s2);
    const std::string second = "Rectangle 210,10," + std::to_string(210 + 4960 / s2) + "," + std::to_string(10 + 7016 / s2);
    EXPECT_TRUE(Has(c.Log(), first));
    EXPECT_TRUE(Has(c.Log(), second));
    EXPECT_TRUE(Has(c.Log(), "TextOut " + std::to_string(10 + 4960 / s2 / 2 - 5) + "," +
                                 std::to_string(10 + 7016 / s2 / 2 - 14) + ",\"1\""));
}

TEST(TPrintPaper, TrackLayoutAdvancesByTheStaffGap)
{
    TPrintPaper p;
    p.resize(300, 400);
    p.SetPageSize(4960, 7016, 21);
    p.SetPageModus(2, false);
    p.InsertFirstTrack("Vocal", 0, 5, 100, false);
    p.InsertNextTrack("Drums", 8, 1, false);
    p.InsertNextTrack("Bass", 2, 2, false);
    TRecordingCanvas c;
    p.PaintTo(c, 300, 400);
    const Log& log = c.Log();
    EXPECT_TRUE(Has(log, "TextOut 12,20,\"Vocal\""));
    EXPECT_TRUE(Has(log, "TextOut 12,50,\"Drums\""));  // a five-line track takes 30
    EXPECT_TRUE(Has(log, "TextOut 12,60,\"Bass\""));   // a one-line track 10
    // closing lines from 20 down to the last track's bottom line: y 80 - 20 + 3
    const int x0 = 30 + 20; // name width at least 30 with the measuring metrics
    (void)x0;
    EXPECT_EQ(CountPrefix(log, "TextOut 12,"), 3);
    p.SetTrack(1, "Kit", 8, true);
    EXPECT_EQ(p.FTracks[1]->Name, "Kit");
    EXPECT_EQ(p.FTracks[1]->Lines, 1);
}

TEST(TPrintPaper, PianoTrackNamesBetweenItsStaves)
{
    TPrintPaper p;
    p.resize(300, 400);
    p.SetPageSize(4960, 7016, 21);
    p.SetPageModus(2, false);
    p.InsertFirstTrack("Piano", 1, 5, 100, false);
    TRecordingCanvas c;
    p.PaintTo(c, 300, 400);
    EXPECT_TRUE(Has(c.Log(), "TextOut 12,35,\"Piano\"")); // y + round(30 / 2)
}

TEST(TPrintPaper, GuideLines)
{
    TPrintPaper p;
    p.resize(300, 300);
    p.SetPageSize(4960, 7016, 21);
    p.SetPageModus(4, false);
    p.AddHelpLine(20, false, false, 0x0000FF);
    p.AddHelpLine(2100, true, true, 0x00FF00);
    for (int i = 2; i < 500; ++i)
        p.AddHelpLine(i, false, false, 0);
    EXPECT_EQ(p.FHelpLineCount, 500);
    p.AddHelpLine(1, true, true, 0); // the 501st changes nothing
    EXPECT_EQ(p.FHelpLineCount, 500);
    TRecordingCanvas c;
    p.PaintTo(c, 300, 300);
    EXPECT_TRUE(Has(c.Log(), "DrawLine 10,93,246,93,255"));        // staff-relative at 20: y 93
    EXPECT_TRUE(Has(c.Log(), "DrawLine 110,10,110,344,65280"));    // page-relative vertical
}

TEST(TPrintPaper, PreviewStavesStayWholeUnderClefsAndNames)
{
    LoadMusicFonts(MusicFontFolder());
    const QString dir = QStringLiteral(MV_BINARY_DIR "/specimen");
    QDir().mkpath(dir);
    QImage all(3 * 250, 260, QImage::Format_RGB32);
    all.fill(Qt::white);
    for (int mode = 0; mode < 3; ++mode) {
        TPrintPaper p;
        p.resize(240, 250);
        p.BorderColor = 0x949DA0;
        p.SetAllValues(true, 236, 236, 354, 236, 10, 300, 300, 200, 4960, 7016, mode == 0 ? 1 : 0, 3, false, false);
        if (mode == 2) {
            p.SetPageModus(2, false);
            p.InsertFirstTrack("Melody", 0, 5, 100, false);
            p.InsertNextTrack("Piano", 1, 5, true);
            p.InsertNextTrack("Guitar", 9, 5, false);
            p.InsertNextTrack("Drums", 8, 1, false);
        }
        QImage img(240, 250, QImage::Format_RGB32);
        img.fill(Qt::white);
        p.render(&img);
        if (mode == 2) {
            // Staff lines of every track run unbroken under the clefs.  The
            // metafile surface logs with the screen's font metrics, so the
            // lines start where the names let them start on the screen.
            TMetafile meta(240, 250);
            {
                TMeta_Canvas c(&meta);
                p.PaintTo(c, 240, 250);
            }
            TRecordingCanvas rec;
            meta.PlayOn(rec);
            const auto lines = ct::BlackHorizontalLines(rec.Log(), 100);
            EXPECT_GE(lines.size(), 5u * 4);
            for (const auto& l : lines)
                EXPECT_EQ(ct::GapsInLine(img, l), 0) << "line at y " << l.Y;
            // The first track's name and clef are drawn.
            ASSERT_FALSE(lines.empty());
            EXPECT_GT(ct::DarkPixelsIn(img, QRect(lines[0].X1 - 45, lines[0].Y - 4, 40, 16)), 20);
            EXPECT_GT(ct::DarkPixelsIn(img, QRect(lines[0].X1, lines[0].Y - 10, 12, 40)), 20);
        }
        QPainter painter(&all);
        painter.drawImage(mode * 250, 5, img);
    }
    all.save(dir + "/printpaper.png");
}

// The wizard's preview of 48 instruments: every line of the track layout
// and of the staff sketch lies on the paper.
// The song wizard's preview (210 x 300, shorter than an A4 page's
// proportions ask for): the staff sketch of any instrument count and the
// track layout of 48 tracks stay on the paper.
TEST(TPrintPaper, ManyInstrumentsStayOnThePaper)
{
    struct Case {
        int Modus;
        int Instruments;
    };
    for (const Case one : {Case{1, 1}, Case{1, 2}, Case{1, 4}, Case{1, 6}, Case{1, 8}, Case{1, 15}, Case{1, 48},
                           Case{2, 48}}) {
        SCOPED_TRACE(::testing::Message() << "modus " << one.Modus << ", instruments " << one.Instruments);
        TPrintPaper p;
        p.resize(210, 300);
        p.SetAllValues(true, 236, 236, 354, 236, 0, 300, 300, 200, 4960, 7016, 1, one.Instruments, false, false);
        p.SetPageModus(one.Modus, false);
        p.InsertFirstTrack("Instrument 1", 0, 5, 50, false);
        for (int i = 2; i <= one.Instruments; ++i)
            p.InsertNextTrack("Instrument " + QString::number(i), i % 7 == 0 ? 1 : 0, 5, false);
        TRecordingCanvas c;
        p.PaintTo(c, 210, 300);
        const int paperBottom = 10 + 7016 / p.FScale;
        int lines = 0;
        for (const std::string& call : c.Log()) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (std::sscanf(call.c_str(), "DrawLine %d,%d,%d,%d", &x1, &y1, &x2, &y2) != 4)
                continue;
            // The control's own outline runs along its edges.
            if (std::min({x1, x2, y1, y2}) <= 0 || std::max(x1, x2) >= 209 || std::max(y1, y2) >= 299)
                continue;
            lines += y1 == y2;
            EXPECT_GE(std::min(y1, y2), 10) << call;
            EXPECT_LE(std::max(y1, y2), paperBottom) << call;
        }
        EXPECT_GE(lines, one.Instruments);
    }
}

} // namespace t_print_paper_test

namespace t_print_paper_test {

// The sketch's title stands at its place on a page wide enough, and ends on
// the page of a narrow preview (the help-line page's) instead of past it.
TEST(TPrintPaper, TheSketchTitleStaysOnThePage)
{
    for (const int width : {300, 165}) {
        TPrintPaper p;
        p.resize(width, 440);
        p.SetPageSize(4960, 7016, 4960 / (width - 20));
        p.SetPageModus(4, false);
        TRecordingCanvas c;
        p.PaintTo(c, width, 440);
        const int pageRight = 10 + 4960 / (4960 / (width - 20));
        int x = -1;
        for (const std::string& call : c.Log())
            if (call.find("\"Songname\"") != std::string::npos)
                x = std::stoi(call.substr(std::string("TextOut ").size()));
        ASSERT_GE(x, 0) << width;
        EXPECT_LE(x + c.TextWidth(QStringLiteral("Songname")), pageRight) << width;
        if (width == 300) {
            EXPECT_EQ(x, 100) << "a page with room keeps the title's place";
        }
    }
}

} // namespace t_print_paper_test
