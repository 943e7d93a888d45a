// The spacing gives every note the room its accidentals take before it and
// its head and dots after it: a line of sixteenth runs, dotted notes and
// crowded chords with accidentals is painted with the music fonts, and no
// accidental's ink meets the ink of a head or dot.

#include "ScoreLayoutRig.h"

#include "base/NotationFontRecords.h"
#include "drawing/NotationFonts.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TScoreData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include "MusicGlyphs.h"

namespace accidental_spacing_test {

namespace {

constexpr int32_t Q = 96, E = Q / 2, S = Q / 4;
constexpr int Width = 2600, Height = 400;

// Bar 1: sixteenths in four beamed groups, a sign on every other note.
// Bar 2: dotted eighths before signed sixteenths, chords whose signs stand
// in three and two columns after sixteenths.
void SignedSong(TScoreLayoutRig &rig)
{
    rig.Build.Track(2, "Melody");
    const uint8_t run[] = {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 71, 70, 69};
    for (int i = 0; i < 16; ++i)
        rig.Build.Note(i * S, S, run[i]);
    const int32_t b = rig.Build.BarTick(2);
    rig.Build.Note(b, E + S, 69).Note(b + E + S, S, 68);         // A, G#
    rig.Build.Note(b + Q, E + S, 64).Note(b + Q + E + S, S, 63); // E, D#
    rig.Build.Note(b + 2 * Q, S, 60);
    for (uint8_t key : {66, 70, 73}) // F#, A#, C#: three columns
        rig.Build.Note(b + 2 * Q + S, S + E, key);
    rig.Build.Note(b + 3 * Q, S, 60);
    for (uint8_t key : {56, 61}) // G#, C#: two columns
        rig.Build.Note(b + 3 * Q + S, S + E, key);
}

bool IsGlyph(const std::string &call, std::initializer_list<int> codes)
{
    if (call.rfind("TextOut ", 0) != 0)
        return false;
    for (int code : codes)
        if (call.size() > 2 && call.ends_with(",\"" + GlyphText(code).toStdString() + "\""))
            return true;
    return false;
}

// The ink of one recorded call, replayed alone after every set-up call.
QRect Ink(const TRecordingCanvas &rec, std::size_t index)
{
    TQorBitmap bmp(Width, Height);
    TBitmap_Canvas canvas(&bmp);
    const auto &log = rec.Log();
    for (std::size_t i = 0; i <= index; ++i)
        if (i == index || log[i].rfind("Set", 0) == 0)
            rec.Calls()[i](canvas);
    const QImage &img = bmp.Image();
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(AccidentalSpacing, NoAccidentalMeetsAHeadOrDot)
{
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char arg0[] = "test";
        static char *argv[] = {arg0, nullptr};
        new QGuiApplication(argc, argv);
    }
    LoadMusicFonts(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
    SetupNotationFonts(43, 115, 96, 1.0);
    for (int mode : {smNarrow, smStandard}) {
        SCOPED_TRACE(mode);
        TScoreLayoutRig rig(96, 2);
        SignedSong(rig);
        rig.Bind(vkPage, Width - 200);
        UpdateNoteWidthTable(mode, nullptr);
        rig.Engine.FGlyphContext = GlyphContextFromProgram();
        TPageLineObject &line = rig.NewLine();
        rig.Engine.LayoutLine(rig.Canvas, 1, 2, line, nullptr, 0, true, false);
        ASSERT_EQ(line.BarCount(), 2);

        TRecordingCanvas rec(skBitmap);
        rig.Engine.PaintPage(rec, 40, 60, 30000, true, true, false, line, nullptr);
        std::vector<QRect> signs, heads;
        const auto &log = rec.Log();
        for (std::size_t i = 0; i < log.size(); ++i) {
            if (IsGlyph(log[i], {Glyph::Sharp, Glyph::Flat, Glyph::Natural, Glyph::AccidentalParens}))
                signs.push_back(Ink(rec, i));
            else if (IsGlyph(log[i], {Glyph::BlackHead, Glyph::HalfHead, Glyph::WholeHead, Glyph::Dot}))
                heads.push_back(Ink(rec, i));
        }
        // Bar 1: six sharps and flats and a natural; bar 2: 2 + 3 + 2.
        EXPECT_GE(signs.size(), 12u);
        EXPECT_GE(heads.size(), 25u);
        for (const QRect &s : signs)
            for (const QRect &h : heads)
                EXPECT_FALSE(s.intersects(h))
                    << "sign at " << s.x() << "," << s.y() << " " << s.width() << "x" << s.height()
                    << " meets head or dot at " << h.x() << "," << h.y() << " " << h.width() << "x" << h.height();

        TQorBitmap bitmap(Width, Height);
        TBitmap_Canvas canvas(&bitmap);
        rig.Engine.PaintPage(canvas, 40, 60, 30000, true, true, false, line, nullptr);
        const QString dir = QStringLiteral(MV_BINARY_DIR "/specimen");
        QDir().mkpath(dir);
        bitmap.Image().save(dir + QStringLiteral("/accidental_spacing_%1.png").arg(mode));
    }
    UpdateNoteWidthTable(smStandard, nullptr);
    ResetNotationFontRecords();
}

} // namespace accidental_spacing_test
