#include "controls/TTuneGroup.h"

#include "ControlsTestUtil.h"

#include "drawing/NotationFonts.h"
#include "drawing/RecordingCanvas.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <algorithm>

namespace t_tune_group_test {

namespace {

using Log = std::vector<std::string>;
bool Has(const Log& log, const std::string& s) { return std::find(log.begin(), log.end(), s) != log.end(); }

Log Paint(TTuneGroup& t)
{
    TRecordingCanvas c;
    t.PaintTo(c);
    return c.Log();
}

} // namespace

TEST(TTuneGroup, MiddleCGetsOneLedgerLine)
{
    TTuneGroup t;
    t.SetAllValues(0, false, true, 5, 5, 0);
    t.SetNote(60, 0, 0);
    EXPECT_EQ(t.NoteToStaffStep(), 35);
    const Log log = Paint(t);
    EXPECT_TRUE(Has(log, "TextOut 68,25,\"E\"")) << ::testing::PrintToString(log);  // K = 130 - 105
    EXPECT_TRUE(Has(log, "DrawLine 66,58,80,58,0"));                                  // one ledger line
    EXPECT_TRUE(Has(log, "DrawLine 76,38,76,60,0"));                                  // stem up
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("DrawLine 66,", 0) == 0; }), 1);
}

TEST(TTuneGroup, EachHeadKindDrawsItsHead)
{
    // middle C with key 0: K = 25, the head at x 68
    struct Case { int kind; const char* text; };
    const Case cases[] = {
        {0, "TextOut 68,25,\"E\""},  {1, "TextOut 68,23,\"Q\""},  {2, "TextOut 68,23,\"O\""},
        {3, "TextOut 68,22,\"P\""},  {4, "TextOut 68,23,\"T\""},  {5, "TextOut 68,22,\"S\""},
        {6, "TextOut 68,22,\"R\""},  {7, "TextOut 68,22,\"M\""},  {8, "TextOut 68,23,\"U\""},
        {9, "TextOut 68,23,\"V\""},  {10, "TextOut 68,23,\"W\""}, {12, "TextOut 68,23,\"Y\""},
        {13, "TextOut 68,23,\"X\""}, {14, "TextOut 68,23,\"Z\""}, {99, "TextOut 68,25,\"E\""},
    };
    for (const Case& c : cases) {
        TTuneGroup t;
        t.SetAllValues(0, false, true, 5, 5, 0);
        t.SetNote(60, c.kind, 0);
        EXPECT_TRUE(Has(Paint(t), c.text)) << c.kind;
    }
    // kind 11 draws no head at all
    TTuneGroup t;
    t.SetAllValues(0, false, true, 5, 5, 0);
    t.SetNote(60, 11, 0);
    const Log log = Paint(t);
    EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const std::string& s) { return s.rfind("TextOut 68,", 0) == 0; }));
}

TEST(TTuneGroup, PitchClassTenFollowsTheKeySignatureSwitch)
{
    TTuneGroup t;
    t.SetAllValues(6, false, true, 5, 5, 0); // F major: one flat
    t.SetNote(70, 0, 0);
    bool acc = false;
    EXPECT_EQ(t.NoteToStaffStep(&acc), 40); // the A step, with a sign
    EXPECT_TRUE(acc);
    EXPECT_TRUE(Has(Paint(t), "TextOut 59,16,\"G\""));
    t.SetDisplay(true, true, false, false, false);
    EXPECT_EQ(t.NoteToStaffStep(), 41); // the B step, no sign drawn
    const Log log = Paint(t);
    EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const std::string& s) { return s.find("\"G\"") != std::string::npos; }));
}

TEST(TTuneGroup, KeyRowsMetreAndGrouping)
{
    TTuneGroup t;
    t.SetAllValues(4, true, true, 17, 5, 0); // Eb major, 5/8
    t.SetTaktAufteilung("3+2");
    const Log log = Paint(t);
    // three flats from x 44 with the glyph scale 0.3
    EXPECT_TRUE(Has(log, "TextOut 44,8,\"F\""));
    EXPECT_TRUE(Has(log, "TextOut 51,-1,\"F\""));
    EXPECT_TRUE(Has(log, "TextOut 59,11,\"F\""));
    // metre x = 44 + round(0.3 x 26 x 2) = 60
    EXPECT_TRUE(Has(log, "TextOut 67,16,\"8\""));
    EXPECT_TRUE(Has(log, "TextOut 67,4,\"5\""));
    EXPECT_TRUE(Has(log, "TextOut 88,31,\"3+2\""));
    EXPECT_EQ(t.GetTaktartHi(), 5);
}

TEST(TTuneGroup, DrumClefDrawsNoKeySignatureAndKeepsTheSetting)
{
    TTuneGroup t;
    t.SetAllValues(3, false, true, 5, 2, 8);
    const Log drums = Paint(t);
    EXPECT_TRUE(Has(drums, "TextOut 24,6,\"@\""));
    EXPECT_FALSE(Has(drums, "TextOut 44,-3,\"G\"")); // two sharps of D, lifted by 3
    EXPECT_TRUE(t.FShowKeySignature);
    // painting changed nothing: the same control with a treble clef shows D's sharps
    t.SetAllValues(3, false, t.FShowKeySignature, 5, 5, 0);
    const Log treble = Paint(t);
    EXPECT_TRUE(Has(treble, "TextOut 44,0,\"G\""));
    EXPECT_TRUE(Has(treble, "TextOut 51,9,\"G\""));
}

TEST(TTuneGroup, GlyphsLeaveTheStaffLinesWhole)
{
    LoadMusicFonts(MusicFontFolder());
    const QString dir = QStringLiteral(MV_BINARY_DIR "/specimen");
    QDir().mkpath(dir);
    QImage all(240, 4 * 110, QImage::Format_RGB32);
    all.fill(Qt::white);
    struct Row { int key, metre, clef, note; bool alla; };
    const Row rows[] = {{3, 6, 0, 60, false}, {4, 18, 2, 43, false}, {7, 24, 1, 66, false}, {12, 6, 6, 58, true}};
    for (int i = 0; i < 4; ++i) {
        TTuneGroup t;
        t.resize(220, 108);
        t.SetAllValues(rows[i].key, true, true, rows[i].metre, 5, rows[i].clef);
        t.SetAllaBreve(rows[i].alla, 1);
        t.SetNote(rows[i].note, 0, 0);
        QImage img(220, 108, QImage::Format_RGB32);
        img.fill(Qt::white);
        t.render(&img);
        // Every staff and ledger line runs unbroken under the clef, the key
        // signature, the metre and the note: no glyph wipes out its cell.
        const auto lines = ct::BlackHorizontalLines(Paint(t), 10);
        EXPECT_GE(lines.size(), 5u) << i;
        for (const auto& l : lines)
            EXPECT_EQ(ct::GapsInLine(img, l), 0) << "row " << i << " line at y " << l.Y;
        // A treble clef stands over the staff's start, reaching above it.
        if (rows[i].clef == 0 || rows[i].clef == 1) {
            EXPECT_GT(ct::DarkPixelsIn(img, QRect(22, 12, 16, 14)), 10) << i;
        }
        QPainter p(&all);
        p.drawImage(10, i * 110, img);
    }
    all.save(dir + "/tunegroup.png");
}

} // namespace t_tune_group_test
