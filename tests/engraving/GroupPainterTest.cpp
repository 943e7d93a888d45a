#include "GlyphTestLog.h"
#include "ScoreLayoutRig.h"

#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include "base/NotationFontRecords.h"
#include "drawing/NotationFonts.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace group_painter_test {

namespace {

// Lays out bar 1 on a line with its staves and paints it.
GlyphLog PaintFirstLine(TScoreLayoutRig &rig, const std::function<void(TPrintTrackObject &)> &change = {})
{
    rig.Bind(vkPage, 3000);
    TPrintTrackList &tracks = *rig.Layout->PrintSection->PrintTrackList;
    if (change)
        change(*tracks.Items(0));
    rig.Lines.push_back(std::make_unique<TPageLineObject>(1, 0, nullptr, &tracks, nullptr, 0, 0, 400, 1.0));
    TPageLineObject &line = *rig.Lines.back();
    rig.Engine.LayoutLine(rig.Canvas, 1, 1, line, nullptr, 0, false, false);
    TRecordingCanvas canvas(skScreen);
    rig.Engine.PaintPage(canvas, 0, 0, 30000, true, false, false, line, nullptr);
    return canvas.Log();
}

struct TStem {
    int X, From, To; // from the head to the tip
};

struct TBeam {
    int X1, Y1, X2, Y2; // the edge at the stem tips
    int Thickness;
};

// Vertical lines: the stems (the page's bar lines are rectangles).
std::vector<TStem> Stems(const GlyphLog &log)
{
    std::vector<TStem> out;
    for (const auto &l : CallsOf(log, "DrawLineWidth")) {
        int x1, y1, x2, y2;
        if (std::sscanf(l.c_str(), "DrawLineWidth %d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 && x1 == x2 && y1 != y2)
            out.push_back({x1, y1, y2});
    }
    return out;
}

// Four-cornered polygons running left to right: beams and hooks.
std::vector<TBeam> Beams(const GlyphLog &log)
{
    std::vector<TBeam> out;
    for (const auto &l : CallsOf(log, "Polygon")) {
        int p[8];
        if (std::sscanf(l.c_str(), "Polygon \"[%d:%d %d:%d %d:%d %d:%d]\"", &p[0], &p[1], &p[2], &p[3], &p[4], &p[5],
                        &p[6], &p[7]) == 8 &&
            p[0] < p[2] && p[2] == p[4] && p[0] == p[6])
            out.push_back({p[0], p[1], p[2], p[3], p[5] - p[3]});
    }
    return out;
}

int TextCount(const GlyphLog &log, const std::string &text)
{
    int n = 0;
    for (const auto &l : CallsOf(log, "TextOut"))
        if (l.size() > text.size() + 2 &&
            l.compare(l.size() - text.size() - 2, text.size() + 2, "\"" + text + "\"") == 0)
            ++n;
    return n;
}

} // namespace

// Three eighths of a 3/8 bar form one beam: a strictly rising or falling
// group slopes by one beam thickness, any other stays flat; every stem tip
// lies under the beam.
TEST(GroupPainter, BeamSlopeOfThreeEighths)
{
    struct TCase {
        const char *Name;
        uint8_t Keys[3];
        int Rise; // beam y at the last stem minus y at the first
    };
    const TCase cases[] = {
        {"C-E-G", {60, 64, 67}, -10},
        {"G-E-C", {67, 64, 60}, 10},
        {"C-G-E", {60, 67, 64}, 0},
        {"C-C-C", {60, 60, 60}, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TScoreLayoutRig rig(96, 1);
        rig.Build.Meter(1, 3, 8).Track(2, "Melody");
        for (int i = 0; i < 3; ++i)
            rig.Build.Note(i * 48, 48, c.Keys[i]);
        const GlyphLog log = PaintFirstLine(rig);
        const std::vector<TBeam> beams = Beams(log);
        ASSERT_EQ(beams.size(), 1u);
        const TBeam &b = beams[0];
        EXPECT_EQ(b.Y2 - b.Y1, c.Rise);
        const std::vector<TStem> stems = Stems(log);
        ASSERT_EQ(stems.size(), 3u);
        EXPECT_EQ(stems.front().X, b.X1);
        EXPECT_EQ(stems.back().X, b.X2);
        for (const TStem &st : stems) {
            // Stems up: the tip reaches 2 units into the beam above it.
            const double edge = b.Y1 + double(b.Y2 - b.Y1) * (st.X - b.X1) / (b.X2 - b.X1);
            EXPECT_LT(st.To, st.From) << st.X;
            EXPECT_GE(st.To, edge - 1) << st.X;
            EXPECT_LE(st.To, edge + b.Thickness + 1) << st.X;
        }
    }
}

// An eighth whose beat is filled up by a rest keeps a group of one chord:
// a stem with a flag and no beam.
TEST(GroupPainter, AGroupOfOneChordGetsAStemAndFlag)
{
    TScoreLayoutRig rig(96, 1);
    rig.Build.Meter(1, 2, 4).Track(2, "Melody");
    rig.Build.Note(0, 48, 67).Note(96, 96, 67);
    const GlyphLog log = PaintFirstLine(rig);
    EXPECT_TRUE(Beams(log).empty());
    EXPECT_EQ(Stems(log).size(), 2u);
    EXPECT_EQ(TextCount(log, "d"), 1); // the eighth flag, stem up
}

// The line tablature draws the rhythm beams and fret numbers, no heads.
TEST(GroupPainter, TablatureShowsOnlyTheRhythmBeams)
{
    TScoreLayoutRig rig(96, 1);
    rig.Build.Meter(1, 2, 4).Track(2, "Guitar");
    rig.Build.Note(0, 48, 60).Note(48, 48, 64);
    const GlyphLog log = PaintFirstLine(rig, [](TPrintTrackObject &t) { t.KeyType = 11; });
    const std::vector<TBeam> beams = Beams(log);
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0].Y1, beams[0].Y2);
    EXPECT_EQ(TextCount(log, "E"), 0);
    const std::vector<TStem> stems = Stems(log);
    ASSERT_EQ(stems.size(), 2u);
    // A single voice hangs its stems below the tablature into the beam.
    for (const TStem &st : stems) {
        EXPECT_GT(st.To, st.From);
        EXPECT_GE(st.To, beams[0].Y1 - 1);
        EXPECT_LE(st.To, beams[0].Y1 + beams[0].Thickness + 1);
    }
    EXPECT_EQ(stems[0].X, beams[0].X1);
    EXPECT_EQ(stems[1].X, beams[0].X2);
}

// Quarter triplets over a half note are unbeamed: each chord points its
// stem by its own pitch, under one bracket.
TEST(GroupPainter, UnbeamedQuarterTripletsOverAHalfNote)
{
    TScoreLayoutRig rig(96, 1);
    rig.Build.Track(2, "Melody");
    rig.Build.Note(0, 64, 60).Note(64, 64, 84).Note(128, 64, 60).Note(192, 192, 60);
    const GlyphLog log = PaintFirstLine(rig);
    EXPECT_TRUE(Beams(log).empty());
    EXPECT_EQ(TextCount(log, "3"), 1);
    const std::vector<TStem> stems = Stems(log);
    ASSERT_GE(stems.size(), 4u);
    std::vector<TStem> triplet;
    for (const TStem &st : stems)
        if (std::abs(st.From - st.To) > 20) // the bracket's hooks are short
            triplet.push_back(st);
    ASSERT_EQ(triplet.size(), 4u);             // three triplets and the half note
    EXPECT_LT(triplet[0].To, triplet[0].From); // C4 up
    EXPECT_GT(triplet[1].To, triplet[1].From); // C6 down
    EXPECT_LT(triplet[2].To, triplet[2].From);
}

// A group the analysis made longer than 16 entries is cut at 16; the pass
// goes on with the rest as a group of its own.
TEST(GroupPainter, MoreThanSixteenEntriesAreCutAtSixteen)
{
    TScoreLayoutRig rig(96, 1);
    rig.Build.Meter(1, 5, 4).Track(2, "Melody");
    for (int i = 0; i < 20; ++i)
        rig.Build.Note(i * 24, 24, uint8_t(60 + i % 5));
    const GlyphLog plain = PaintFirstLine(rig);
    // Each beat is a group of four sixteenths under two beams.
    EXPECT_EQ(Beams(plain).size(), 10u);
    // The whole bar as one group: 16 entries, then the last 4.
    TBarNoteObject &voice = *rig.Engine.LineVoices(*rig.Lines.back())->Staves[0].Voices[0].Notes.Items(0);
    voice.Items(0)->BeamLength = 480;
    TRecordingCanvas canvas(skScreen);
    rig.Engine.PaintPage(canvas, 0, 0, 30000, true, false, false, *rig.Lines.back(), nullptr);
    const std::vector<TStem> stems = Stems(canvas.Log());
    const std::vector<TBeam> beams = Beams(canvas.Log());
    ASSERT_EQ(stems.size(), 20u);
    ASSERT_EQ(beams.size(), 4u);
    EXPECT_EQ(beams[0].X1, stems[0].X);
    EXPECT_EQ(beams[0].X2, stems[15].X);
    EXPECT_EQ(beams[2].X1, stems[16].X);
    EXPECT_EQ(beams[2].X2, stems[19].X);
}

// On a bitmap, every stem under a beam ends inside the beam's ink: its
// tip pixel and the pixel beyond it are dark.
TEST(GroupPainter, BeamsCoverStemTipsOnABitmap)
{
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char arg0[] = "test";
        static char *argv[] = {arg0, nullptr};
        new QGuiApplication(argc, argv);
    }
    LoadMusicFonts(QStringLiteral(MV_FONT_DIR));
    TScoreLayoutRig rig(96, 2);
    rig.Build.Track(2, "Melody");
    // Rising and falling eighths, sixteenths, a dotted eighth and a
    // sixteenth, eighth triplets; the second bar in the bass clef range.
    const int32_t ticks[] = {0, 48, 96, 120, 144, 168, 192, 264, 288, 320, 352};
    const int32_t lengths[] = {48, 48, 24, 24, 24, 24, 72, 24, 32, 32, 32};
    const uint8_t keys[] = {60, 67, 79, 76, 72, 74, 71, 62, 65, 69, 72};
    for (int i = 0; i < 11; ++i)
        rig.Build.Note(ticks[i], lengths[i], keys[i]);
    for (int i = 0; i < 8; ++i)
        rig.Build.Note(384 + i * 48, 48, uint8_t(84 - 2 * i));
    rig.Bind(vkPage, 1150);
    const TNotationFontSet fonts = MakeNotationFonts(43, 115, 96, 1.0);
    rig.Engine.FGlyphContext.MainFont = fonts.Main;
    rig.Engine.FGlyphContext.SymbolFont = fonts.Symbol;
    rig.Engine.FGlyphContext.NoteFont = fonts.Note;
    TPrintTrackList &tracks = *rig.Layout->PrintSection->PrintTrackList;
    rig.Lines.push_back(std::make_unique<TPageLineObject>(1, 0, nullptr, &tracks, nullptr, 0, 0, 400, 1.0));
    TPageLineObject &line = *rig.Lines.back();
    rig.Engine.LayoutLine(rig.Canvas, 1, 2, line, nullptr, 0, false, false);
    TRecordingCanvas recording(skBitmap);
    rig.Engine.PaintPage(recording, 0, 0, 30000, true, false, false, line, nullptr);
    TQorBitmap bitmap(1200, 300);
    TBitmap_Canvas canvas(&bitmap);
    rig.Engine.PaintPage(canvas, 0, 0, 30000, true, false, false, line, nullptr);
    const QImage &image = bitmap.Image();
    if (const QByteArray dir = qgetenv("MV_RENDER_DIR"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + "/beam-groups.png");
    const std::vector<TBeam> beams = Beams(recording.Log());
    ASSERT_GE(beams.size(), 5u);
    int checked = 0;
    for (const TStem &st : Stems(recording.Log())) {
        const bool beamed = std::any_of(beams.begin(), beams.end(),
                                        [&](const TBeam &b) { return b.X1 <= st.X && st.X <= b.X2 && b.X1 < b.X2; });
        // The bracket's hooks are short lines, no stems.
        if (!beamed || std::abs(st.From - st.To) < 20 || st.X >= image.width() || st.To < 1 ||
            st.To + 1 >= image.height())
            continue;
        ++checked;
        const int beyond = st.To < st.From ? st.To - 1 : st.To + 1;
        EXPECT_LT(qGray(image.pixel(st.X, st.To)), 128) << st.X << " " << st.From << "-" << st.To;
        EXPECT_LT(qGray(image.pixel(st.X, beyond)), 128) << st.X << " " << st.From << "-" << st.To;
    }
    EXPECT_GE(checked, 12);
}

// A tuplet group of one entry gets no bracket; the group stops at a value
// as long as a dotted quarter.
TEST(GroupPainter, ATupletGroupOfOneEntryHasNoBracket)
{
    TScoreLayoutRig rig(96, 1);
    rig.Build.Track(2, "Melody");
    rig.Build.Note(0, 64, 60).Note(64, 64, 64).Note(128, 64, 67);
    PaintFirstLine(rig);
    TPageLineObject &line = *rig.Lines.back();
    TBarNoteObject &voice = *rig.Engine.LineVoices(line)->Staves[0].Voices[0].Notes.Items(0);
    rig.Engine.FBarInfo = line.BarInfos->Items(0);
    rig.Engine.FVoice = &voice;
    const TPrintTrackObject &track = *rig.Layout->PrintSection->PrintTrackList->Items(0);
    struct TCase {
        int32_t Tick;
        int Brackets;
        int32_t NextTick;
    };
    // From the first triplet: all three; from the third: it alone, the
    // half rest after it ends the group.
    for (const TCase &c : {TCase{0, 1, 192}, TCase{128, 0, 192}}) {
        voice.ResetIterator();
        while (voice.CurrentItem() && voice.CurrentTick() < c.Tick)
            voice.NextItem();
        TVoiceItemArgs args;
        args.Y = 100;
        args.Track = &track;
        args.GroupingValue = gkQuarterTriplet;
        args.Tick = c.Tick;
        TRecordingCanvas canvas(skScreen);
        rig.Engine.DrawTupletGroup(canvas, args);
        EXPECT_EQ(TextCount(canvas.Log(), "3"), c.Brackets) << c.Tick;
        EXPECT_EQ(args.Tick, c.NextTick) << c.Tick;
    }
}

} // namespace group_painter_test
