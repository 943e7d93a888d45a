// The font contract of the note glyphs seen in ink: constructs drawn by the
// glyph routines with the built music fonts at one zoom, each part rendered
// alone, and the parts' ink boxes compared within one pixel.  When a check
// fails, the glyph in tools/fonts is off, not the routine.

#include "engraving/LedgerLines.h"
#include "engraving/NoteHeads.h"
#include "engraving/StemsAndBeams.h"

#include "GlyphTestLog.h"

#include "drawing/NotationFonts.h"

#include "base/NotationCodes.h"
#include "base/NotationFontRecords.h"

#include <QGuiApplication>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

#include "MusicGlyphs.h"

namespace note_glyph_ink_test {

namespace {

// The fonts are set up at this zoom and the drawing routines are called with it, so glyphs and
// computed offsets share one scale. One step of 10 units is 20 pixels here.
constexpr double Zoom = 2.0;
constexpr int StaffY = 200;
constexpr int X = 200;

class NoteGlyphInk : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt needs an application object before fonts can be loaded, and it keeps using argc and
        // argv for its whole life, hence the statics. An application that already exists is
        // reused.
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char arg0[] = "test";
            static char* argv[] = {arg0, nullptr};
            new QGuiApplication(argc, argv);
        }
        LoadMusicFonts(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
        ResetNotationFontRecords();
        SetupNotationFonts(43, 115, 96, Zoom);
        // Read after SetupNotationFonts, so the context belongs to the fonts at Zoom.
        Ctx = GlyphContextFromProgram();
    }
    static TGlyphContext Ctx;

    // Ink box of the calls a picker chooses (set-up calls always replay).
    static QRect Ink(const TRecordingCanvas& rec, const std::function<bool(const std::string&)>& pick)
    {
        // Ink outside the bitmap would be cut off and falsify the box; the down stem of step 34
        // reaches y 424, well inside.
        TQorBitmap bmp(700, 700);
        TBitmap_Canvas canvas(&bmp);
        const auto& log = rec.Log();
        // Log and Calls run in parallel: entry i of the log is the text of call i. Replaying in
        // the recorded order gives the picked part the font, pen and colour that were in force
        // when it was drawn.
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].rfind("Set", 0) == 0 || pick(log[i]))
                rec.Calls()[i](canvas);
        const QImage& img = bmp.Image();
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        // With no dark pixel this is a null rectangle, whose left is 0 and right is -1. Otherwise
        // right and bottom are the last dark pixels themselves, not one past them.
        return box;
    }

    static std::function<bool(const std::string&)> TextOf(int code)
    {
        // The comma and both quotes belong to the tail, so for code 65 the text "A" matches but
        // "BA" does not.
        const std::string tail = ",\"" + std::string(1, char(code)) + "\"";
        return [tail](const std::string& l) {
            return l.rfind("TextOut", 0) == 0 && l.size() >= tail.size()
                   && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
        };
    }
    // Stems and ledger lines are both recorded as DrawLineWidth, so a recording may hold one of
    // the two kinds if this box is to mean a single part.
    static bool IsLine(const std::string& l) { return l.rfind("DrawLineWidth", 0) == 0; }
    static bool IsPolygon(const std::string& l) { return l.rfind("Polygon", 0) == 0; }

    static TNoteHeadItem Note(int step, int accidental = 0)
    {
        TNoteHeadItem n;
        n.Step = step;
        n.Accidental = uint8_t(accidental);
        return n;
    }

    // A single chord of one note with its stem, as the note renderer draws it.
    static void SingleNote(TRecordingCanvas& c, int step, int kind, int stem)
    {
        NoteGroupRecord r;
        r.Count = r.First = 1;
        r.X[1] = X;
        r.StemCode[1] = uint8_t(stem);
        r.ElementKind[1] = uint8_t(kind);
        // This lies 10 units above the middle of the head's ink. For step 34 it is 260 while the
        // ink centres on 280; an up stem then runs from 276 to 136, a down stem from 284 to 424,
        // both 140 pixels long.
        const int centre = StaffY + int((370 - 10 * step) * Zoom);
        r.HeadEndY[1] = stem == 1 ? centre + int(8 * Zoom) : centre + int(12 * Zoom);
        r.StemTipY[1] = stem == 1 ? centre - int(62 * Zoom) : centre + int(82 * Zoom);
        DrawSingleStem(c, Ctx, r, 1, Zoom, Zoom, 0, false);
        DrawNoteHead(c, Ctx, X, StaffY, 0, 0, false, 0, Zoom, false, false, nullptr, nullptr, 0, stem, 0, kind,
                     Note(step));
    }
};
TGlyphContext NoteGlyphInk::Ctx;

} // namespace

TEST_F(NoteGlyphInk, StemsMeetTheHeadAndFlagsStartAtTheTip)
{
    TRecordingCanvas up;
    SingleNote(up, 34, 13, 1);
    const QRect head = Ink(up, TextOf(Glyph::BlackHead));
    const QRect stem = Ink(up, IsLine);
    const QRect flag = Ink(up, TextOf(Glyph::FlagEighthUp));
    ASSERT_FALSE(head.isEmpty());
    // the stem meets the head: the head's right edge lies within the stem
    EXPECT_GE(head.right(), stem.left() - 1) << "up stem at the head's right edge";
    EXPECT_LE(head.right(), stem.right() + 1) << "up stem at the head's right edge";
    // y grows downwards, so the tip is the top of an up stem and the bottom of a down stem. The
    // flag's left edge goes with the stem's left edge in both directions.
    EXPECT_NEAR(flag.top(), stem.top(), 1) << "flag at the stem tip";
    EXPECT_NEAR(flag.left(), stem.left(), 1);

    TRecordingCanvas down;
    SingleNote(down, 34, 13, 2);
    const QRect dhead = Ink(down, TextOf(Glyph::BlackHead));
    const QRect dstem = Ink(down, IsLine);
    const QRect dflag = Ink(down, TextOf(Glyph::FlagEighthDown));
    EXPECT_GE(dhead.left(), dstem.left() - 1) << "down stem at the head's left edge";
    EXPECT_LE(dhead.left(), dstem.right() + 1) << "down stem at the head's left edge";
    EXPECT_NEAR(dflag.bottom(), dstem.bottom(), 1) << "flag at the stem tip";
    EXPECT_NEAR(dflag.left(), dstem.left(), 1);
}

TEST_F(NoteGlyphInk, BeamsCoverTheStemTips)
{
    for (int direction : {1, 2}) {
        NoteGroupRecord g;
        g.Count = 2;
        g.First = 1;
        g.Direction = uint8_t(direction);
        g.ValueCode = 13;
        g.ExtremeStep = 33;
        for (int i = 1; i <= 2; ++i) {
            // The record's arrays count from 1. Both notes share step 33, so neither stem is
            // longer because of pitch and one box around both still describes each tip.
            g.TopStep[i] = g.BottomStep[i] = 33;
            g.X[i] = X + 120 * (i - 1);
            g.StemCode[i] = uint8_t(direction);
            g.EntryKind[i] = ekNote;
        }
        TRecordingCanvas c;
        DrawStemsAndBeams(c, Ctx, StaffY, g, 0, Zoom, 0, false, false, 5);
        const QRect beam = Ink(c, IsPolygon);
        const QRect stems = Ink(c, IsLine);
        SCOPED_TRACE(direction);
        // A tip above an upper beam would poke out, one below it would leave a gap; for down stems
        // the same holds at the bottom.
        if (direction == 1) {
            EXPECT_GE(stems.top(), beam.top() - 1);
            EXPECT_LE(stems.top(), beam.bottom());
        } else {
            EXPECT_LE(stems.bottom(), beam.bottom() + 1);
            EXPECT_GE(stems.bottom(), beam.top());
        }
        // the beam runs from stem to stem
        const int stemWidth = 4;
        // The box of both stems begins at the first stem's outer edge and ends at the second's.
        // With that edge at 200 the beam may begin from 199 to 204.
        EXPECT_GE(beam.left(), stems.left() - 1);
        EXPECT_LE(beam.left(), stems.left() + stemWidth);
        EXPECT_LE(beam.right(), stems.right() + 1);
        EXPECT_GE(beam.right(), stems.right() - stemWidth);
    }
}

TEST_F(NoteGlyphInk, LedgerLinesRunThroughTheHeadAndDotsSitInSpaces)
{
    TRecordingCanvas c;
    LedgerLineRecord r;
    r.Kind = 1;
    // Step 28 is C4, six steps below B4 at 34, and the same step is given to the head, so line and
    // head should share a centre.
    r.FirstStep = 28;
    DrawLedgerLines(c, Ctx, X, StaffY, 0, Zoom, 0, false, r);
    DrawNoteHead(c, Ctx, X, StaffY, 0, 0, false, 0, Zoom, false, false, nullptr, nullptr, 0, 1, 0, 8, Note(28));
    const QRect head = Ink(c, TextOf(Glyph::BlackHead));
    const QRect line = Ink(c, IsLine);
    EXPECT_NEAR(line.center().y(), head.center().y(), 1);
    EXPECT_LT(line.left(), head.left());
    EXPECT_GT(line.right(), head.right());

    // on a line (B4) the dot goes into the space above; in a space (A4) it stays there
    for (int step : {34, 33}) {
        TRecordingCanvas d;
        DrawNoteHead(d, Ctx, X, StaffY, 0, 0, false, 0, Zoom, false, false, nullptr, nullptr, 0, 1, 0, 6,
                     Note(step));
        const QRect dot = Ink(d, TextOf(Glyph::Dot));
        const QRect dhead = Ink(d, TextOf(Glyph::BlackHead));
        // Even steps are lines, odd ones spaces, and setting the lowest bit moves a line up to the
        // next space: 34 becomes 35 with centre 260, 33 stays with centre 300.
        const double spaceCentre = StaffY + (380 - 10 * (step | 1)) * Zoom;
        SCOPED_TRACE(step);
        // The 1 makes up for the inclusive bottom: rows 258 to 261 have their middle at 260, not
        // 259.5.
        EXPECT_NEAR((dot.top() + dot.bottom() + 1) / 2.0, spaceCentre, 1.5);
        EXPECT_GT(dot.left(), dhead.right()) << "the dot clears the head";
    }
}

TEST_F(NoteGlyphInk, AccidentalsClearTheHead)
{
    const int signs[] = {Glyph::Sharp, Glyph::Flat, Glyph::Natural};
    for (int code = 1; code <= 9; ++code) {
        TRecordingCanvas c;
        DrawNoteHead(c, Ctx, X, StaffY, 0, 0, false, 0, Zoom, false, false, nullptr, nullptr, 0, 1, 0, 8,
                     Note(33, code));
        const QRect head = Ink(c, TextOf(Glyph::BlackHead));
        // The codes run sharp, flat, natural and repeat for each further column, so code 5 is a
        // flat.
        const QRect sign = Ink(c, TextOf(signs[(code - 1) % 3]));
        SCOPED_TRACE(code);
        // A missing sign would give a right edge of -1 and pass the next check unnoticed.
        ASSERT_FALSE(sign.isEmpty());
        EXPECT_LT(sign.right(), head.left());
        // the sign stands at the head's height
        EXPECT_LE(std::abs(sign.center().y() - head.center().y()), int(12 * Zoom));
    }
}

TEST_F(NoteGlyphInk, EveryHeadSitsOnItsLineOrInItsSpace)
{
    for (int type = 0; type <= 14; ++type) {
        if (type == ht_NoHead)
            continue;
        for (int kind : {1, 4, 8}) {
            for (int step : {34, 33}) {
                TRecordingCanvas c;
                TNoteHeadItem n = Note(step);
                n.HeadType = uint8_t(type);
                DrawNoteHead(c, Ctx, X, StaffY, 0, 0, false, 0, Zoom, false, false, nullptr, nullptr, 0, 1, 0, kind, n);
                // The glyph depends on head type and kind, so any text is accepted. That works
                // because these kinds have no dots and the note has no accidental, leaving the
                // head as the one text drawn.
                const QRect head = Ink(c, [](const std::string& l) { return l.rfind("TextOut", 0) == 0; });
                const double centre = StaffY + (380 - 10 * step) * Zoom;
                SCOPED_TRACE("head type " + std::to_string(type) + " kind " + std::to_string(kind) + " step "
                             + std::to_string(step));
                EXPECT_NEAR((head.top() + head.bottom() + 1) / 2.0, centre, 1.5);
            }
        }
    }
}

} // namespace note_glyph_ink_test
