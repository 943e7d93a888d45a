#include "GlyphTestLog.h"
#include "ScoreLayoutRig.h"

#include "base/FontSettings.h"
#include "base/NotationFontRecords.h"
#include "drawing/SvgCanvas.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"

#include <gtest/gtest.h>

#include "drawing/NotationFonts.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <thread>

namespace page_painter_test {

namespace {

// A song of quarter notes with lyrics and chord symbols on track 2.
void MelodySong(TScoreLayoutRig &rig, int32_t bars)
{
    rig.Build.Track(2, "Melody");
    for (int bar = 1; bar <= bars; ++bar) {
        for (int q = 0; q < 4; ++q)
            rig.Build.Note(rig.Build.BarTick(bar) + q * 96, 96, uint8_t(60 + q));
        rig.Build.Lyric(rig.Build.BarTick(bar), "la");
        rig.Build.ChordSymbol(rig.Build.BarTick(bar), "C");
    }
}

TPrintTrackObject &FirstTrack(TScoreLayoutRig &rig) { return *rig.Layout->PrintSection->PrintTrackList->Items(0); }

GlyphLog PaintLine(TScoreBase &engine, TPageLineObject &line, uint8_t kind = skScreen, bool print = false)
{
    TRecordingCanvas canvas(kind);
    engine.PaintPage(canvas, 0, 0, 30000, true, print, false, line, nullptr);
    return canvas.Log();
}

// Texts of TextOut calls that are plain numbers in a text font (the
// meter digits are drawn in the music font): the bar numbers.
std::vector<std::string> BarNumbers(const GlyphLog &log)
{
    std::vector<std::string> numbers;
    bool textFont = false;
    for (const auto &l : log) {
        if (l.rfind("SetFontSetting", 0) == 0 || l.rfind("SetFont ", 0) == 0)
            textFont = false;
        if (l.rfind("SetFontDefaultCharset", 0) == 0)
            textFont = true;
        if (!textFont || l.rfind("TextOut ", 0) != 0)
            continue;
        const auto q = l.find('"');
        const std::string text = l.substr(q + 1, l.size() - q - 2);
        if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            numbers.push_back(text);
    }
    return numbers;
}

struct TProgramState {
    TLineWidths Widths;
    TFontSetting Main, Symbol, Note;
    bool operator==(const TProgramState &o) const
    {
        return Widths.LineW == o.Widths.LineW && Widths.BarLW == o.Widths.BarLW && Widths.BeamH == o.Widths.BeamH &&
               Main.Name == o.Main.Name && Main.Size == o.Main.Size && Symbol.Name == o.Symbol.Name &&
               Symbol.Size == o.Symbol.Size && Note.Name == o.Note.Name && Note.Size == o.Note.Size;
    }
};

TProgramState ProgramState() { return {LineWidths(), MainFontSetting, SymbolFontSetting, NoteFontSetting}; }

} // namespace

// The bar-number rule of the print section, on a line of nine bars.
TEST(PagePainter, BarNumberRules)
{
    struct Case {
        uint8_t NumTyp;
        bool Upbeat;
        std::vector<std::string> Numbers;
    };
    const Case cases[] = {
        {0, false, {}},
        {1, false, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {2, false, {"1"}},
        {3, false, {"1", "5", "9"}},
        // A pickup bar: the first numbered bar shows nothing, the next 1.
        {1, true, {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const Case &c : cases) {
        TScoreLayoutRig rig(96, 9);
        MelodySong(rig, 9);
        rig.Bind(vkPage, 20000);
        rig.Layout->PrintSection->NumTyp = c.NumTyp;
        rig.Engine.FUpbeat = c.Upbeat;
        TPageLineObject &line = rig.NewLine();
        rig.Engine.LayoutLine(rig.Canvas, 1, 9, line, nullptr, 0, true, true);
        ASSERT_EQ(line.BarCount(), 9);
        EXPECT_EQ(BarNumbers(PaintLine(rig.Engine, line)), c.Numbers) << int(c.NumTyp) << " " << c.Upbeat;
    }
}

// An SVG bar of 4/4 at 96 ticks per quarter holds eight position marks.
TEST(PagePainter, SvgBarHoldsEightPositionMarks)
{
    TScoreLayoutRig rig(96, 2);
    MelodySong(rig, 2);
    rig.Bind(vkPage, 20000);
    TPageLineObject &line = rig.NewLine();
    rig.Engine.LayoutLine(rig.Canvas, 1, 2, line, nullptr, 0, true, true);
    TSVG_Canvas svg(nullptr);
    rig.Engine.PaintPage(svg, 0, 0, 30000, true, false, false, line, nullptr);
    const QByteArray out = svg.WriteToBytes(1000, 1000);
    std::vector<int> ticks;
    for (qsizetype at = out.indexOf("<mp t=\""); at >= 0; at = out.indexOf("<mp t=\"", at + 1))
        ticks.push_back(out.mid(at + 7, out.indexOf(',', at) - at - 7).toInt());
    const std::vector<int> expected{0, 48, 96, 144, 192, 240, 288, 336, 384, 432, 480, 528, 576, 624, 672, 720};
    EXPECT_EQ(ticks, expected);
    // System, staff and two bar groups.
    EXPECT_GE(out.count("<g"), 4);
}

// Painting stops after the first bar that starts beyond the right limit;
// bars before the engine's first bar are skipped.
TEST(PagePainter, RightLimitAndFirstBar)
{
    TScoreLayoutRig rig(96, 6);
    MelodySong(rig, 6);
    rig.Bind(vkPage, 20000);
    rig.Layout->PrintSection->NumTyp = 1;
    TPageLineObject &line = rig.NewLine();
    rig.Engine.LayoutLine(rig.Canvas, 1, 6, line, nullptr, 0, true, true);
    const int32_t limit = line.BarInfos->Items(2)->XStart + 1; // inside bar 3
    TRecordingCanvas canvas(skScreen);
    rig.Engine.PaintPage(canvas, 0, 0, limit, true, false, false, line, nullptr);
    EXPECT_EQ(BarNumbers(canvas.Log()), (std::vector<std::string>{"1", "2", "3", "4"}));

    rig.Engine.FFirstBar = 3;
    EXPECT_EQ(BarNumbers(PaintLine(rig.Engine, line)), (std::vector<std::string>{"3", "4", "5", "6"}));
}

// Brackets of joined staves, their round ends and the staff of one line.
TEST(PagePainter, BracketsOfJoinedStaves)
{
    TScoreLayoutRig rig(96, 2);
    MelodySong(rig, 2);
    rig.Build.Track(3, "Bass");
    rig.Build.Note(0, 96, 48);
    rig.Bind(vkPage, 20000);
    auto &tracks = *rig.Layout->PrintSection->PrintTrackList;
    ASSERT_GE(tracks.Count(), 2);
    const auto bracketCalls = [&](bool toNext, bool fromLast, bool round) {
        tracks.Items(0)->ToNext = toNext;
        tracks.Items(1)->FromLast = fromLast;
        rig.Layout->PrintSection->EndRound = round;
        TPageLineObject &line = rig.NewLine();
        rig.Engine.LayoutLine(rig.Canvas, 1, 2, line, nullptr, 0, true, true);
        const GlyphLog log = PaintLine(rig.Engine, line);
        std::pair<int, int> counts{0, 0};
        counts.first = int(CallsOf(log, "Rectangle").size());
        for (const auto &l : CallsOf(log, "TextOut"))
            counts.second += l.ends_with(",\"!\"") || l.ends_with(",\"\"\"") ? 1 : 0;
        return counts;
    };
    // Rectangles also come from the opening bar lines (two staves).
    const int plain = bracketCalls(false, false, false).first;
    EXPECT_EQ(bracketCalls(true, false, false), std::make_pair(plain + 2, 0));
    EXPECT_EQ(bracketCalls(false, true, false), std::make_pair(plain + 2, 0));
    EXPECT_EQ(bracketCalls(true, true, true), std::make_pair(plain + 2, 2));
}

// The score's last bar ends on a final bar line, its thick stroke flush with
// the staff lines' end; a line the score goes on after ends on a plain bar
// line, and a bar that carries its own closing sign keeps it.
TEST(PagePainter, TheScoreEndsOnAFinalBarLine)
{
    constexpr int ThickStroke = 11;
    constexpr uint8_t DoubleBar = 130;
    const auto thickStrokes = [&](int32_t first, int32_t last, bool doubleBar) {
        TScoreLayoutRig rig(96, 2);
        MelodySong(rig, 2);
        if (doubleBar)
            rig.Build.GlobalSymbol(rig.Build.BarTick(2) + 96, DoubleBar);
        rig.Bind(vkPage, 20000);
        TPageLineObject &line = rig.NewLine();
        rig.Engine.LayoutLine(rig.Canvas, first, last, line, nullptr, 0, false, true);
        int count = 0;
        for (const std::string &call : CallsOf(PaintLine(rig.Engine, line), "Rectangle")) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (std::sscanf(call.c_str(), "Rectangle %d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4)
                count += x2 - x1 == ThickStroke;
        }
        return count;
    };
    EXPECT_EQ(thickStrokes(1, 1, false), 0);
    EXPECT_EQ(thickStrokes(1, 2, false), 1);
    EXPECT_EQ(thickStrokes(1, 2, true), 0);
}

// The system's opening line runs unbroken from the first staff to the last,
// also where the room between two staves grew for the notes between them.
TEST(PagePainter, OpeningLineJoinsStavesFarApart)
{
    constexpr int32_t GrownDistance = 260;
    for (const int32_t below : {0, GrownDistance}) {
        SCOPED_TRACE(below);
        TScoreLayoutRig rig(96, 2);
        MelodySong(rig, 2);
        rig.Build.Track(3, "Bass");
        rig.Build.Note(0, 96, 48);
        rig.Bind(vkPage, 20000);
        if (below > 0)
            FirstTrack(rig).yNext = below;
        rig.Layout->PrintSection->PrintTrackList->StackTracks(0);
        TPageLineObject &line = rig.NewLine();
        rig.Engine.LayoutLine(rig.Canvas, 1, 2, line, nullptr, 0, true, true);
        struct TStroke {
            int X, Top, Bottom;
        };
        std::vector<TStroke> strokes;
        for (const std::string &call : CallsOf(PaintLine(rig.Engine, line), "Rectangle")) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (std::sscanf(call.c_str(), "Rectangle %d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4)
                strokes.push_back({x1, y1, y2});
        }
        ASSERT_FALSE(strokes.empty());
        const int left = std::min_element(strokes.begin(), strokes.end(), [](const TStroke &a, const TStroke &b) {
                             return a.X < b.X;
                         })->X;
        std::erase_if(strokes, [&](const TStroke &s) { return s.X != left; });
        std::sort(strokes.begin(), strokes.end(), [](const TStroke &a, const TStroke &b) { return a.Top < b.Top; });
        ASSERT_EQ(strokes.size(), 2u);
        EXPECT_LE(strokes[1].Top, strokes[0].Bottom);
    }
}

// Line and page break boxes are editing marks: hidden when printing.
TEST(PagePainter, EditingMarksHiddenUnderPrintAndMetafile)
{
    struct Case {
        bool Print, Metafile;
        uint8_t Code;
        bool Hidden;
    };
    const Case cases[] = {
        {false, false, 160, false}, {true, false, 160, true},  {false, true, 242, true},
        {true, true, 242, true},    {true, false, 126, false}, {false, false, 242, false},
    };
    TScoreLayoutRig rig(96, 1);
    MelodySong(rig, 1);
    rig.Bind(vkPage, 20000);
    TPageLineObject &line = rig.NewLine();
    rig.Engine.LayoutLine(rig.Canvas, 1, 1, line, nullptr, 0, true, true);
    for (const Case &c : cases) {
        TRecordingCanvas canvas(skPDF);
        rig.Engine.PaintPage(canvas, 0, 0, 30000, true, c.Print, c.Metafile, line, nullptr);
        EXPECT_EQ(rig.Engine.HidesEditingMark(c.Code), c.Hidden) << int(c.Code) << c.Print << c.Metafile;
    }
}

// Time signatures by staff kind: numbers, the alla breve sign, tablature
// places; y of each glyph's top is the glyph's baseline less 105 units.
TEST(PagePainter, TimeSignaturePlaces)
{
    struct Case {
        uint8_t KeyType;
        int TabLines;
        bool AllaBreve;
        uint16_t Meter;
        std::vector<int> Tops; // glyph tops relative to y
    };
    const Case cases[] = {
        {0, 6, false, MeterWord(3, 4), {-65, -24}},  {0, 6, true, MeterWord(4, 4), {16}},
        {0, 6, true, MeterWord(3, 4), {-65, -24}},   {11, 6, false, MeterWord(3, 4), {-48, 3}},
        {11, 4, false, MeterWord(3, 4), {-67, -27}}, {11, 6, true, MeterWord(2, 2), {3 + 36}},
        {8, 6, false, MeterWord(3, 4), {-65, -24}},
    };
    for (const Case &c : cases) {
        TScoreLayoutRig rig(96, 1);
        MelodySong(rig, 1);
        rig.Bind(vkPage, 20000);
        rig.Layout->PrintSection->AllaBreve = c.AllaBreve;
        rig.Layout->PrintSection->AllaBreveKind = 1;
        TPrintTrackObject &pt = FirstTrack(rig);
        pt.KeyType = c.KeyType;
        pt.TabArray[0] = uint8_t(c.TabLines);
        TRecordingCanvas canvas(skScreen);
        constexpr int Y = 1000;
        rig.Engine.DrawTimeSignature(canvas, 100, true, c.Meter, 1, 0, pt, 0, Y);
        std::vector<int> tops;
        for (const auto &l : CallsOf(canvas.Log(), "TextOut")) {
            const auto comma = l.find(',');
            const int y = std::stoi(l.substr(comma + 1));
            tops.push_back(y - Y - (tops.size() < 2 && c.Tops.size() == 1 ? 45 : 105));
        }
        EXPECT_EQ(tops, c.Tops) << int(c.KeyType) << " " << c.TabLines;
    }
}

// Key signatures of the staff header: drum and tablature staves never
// draw one; a change to C cancels the previous key with naturals; the
// fixed strip draws no time signature.
TEST(PagePainter, StaffHeaderKeysAndMeters)
{
    struct Case {
        uint8_t KeyType;
        uint8_t ViewMode;
        uint8_t KeyAtBar2;
        int32_t PreviousKeyBar;
        bool Meter;
        std::size_t Glyphs;
    };
    const Case cases[] = {
        {0, vkPage, 3, -1, false, 2},  {1, vkPage, 3, -1, false, 4},  {8, vkPage, 3, -1, false, 0},
        {11, vkPage, 3, -1, false, 0}, {12, vkPage, 3, -1, false, 0}, {0, vkPage, 0, 1, false, 2},
        {0, vkPage, 0, -1, false, 0},  {0, vkPage, 0, -1, true, 2},   {0, vkFixedStrip, 0, -1, true, 0},
    };
    for (const Case &c : cases) {
        TScoreLayoutRig rig(96, 2);
        MelodySong(rig, 2);
        rig.Build.Key(1, 3).Key(2, c.KeyAtBar2);
        rig.Bind(vkPage, 20000);
        rig.Engine.FViewMode = c.ViewMode;
        TPrintTrackObject &pt = FirstTrack(rig);
        pt.KeyType = c.KeyType;
        TStaffHeaderInput in;
        in.X = 100;
        in.Y = 500;
        in.DrawKey = true;
        in.DrawMeter = c.Meter;
        in.MeterWord = MeterWord(3, 4);
        in.Track = &pt;
        in.BarNumber = 2;
        in.PreviousKeyBar = c.PreviousKeyBar;
        in.BarPosition = 0;
        TRecordingCanvas canvas(skScreen);
        rig.Engine.DrawStaffHeader(canvas, in);
        EXPECT_EQ(CallsOf(canvas.Log(), "TextOut").size(), c.Glyphs)
            << int(c.KeyType) << " " << int(c.ViewMode) << " " << int(c.KeyAtBar2) << " " << c.Meter;
    }
}

// Pages of one laid-out score painted on several threads, one engine each,
// give the same calls as on one thread and leave the program-wide fonts and
// line widths alone.
TEST(PagePainter, PagesPaintedOnThreadsMatchOneThread)
{
    constexpr int Bars = 24;
    constexpr int Threads = 4;
    constexpr int BarsPerThread = Bars / Threads;
    TScoreLayoutRig rig(96, Bars);
    MelodySong(rig, Bars);
    rig.Build.Track(3, "Bass");
    rig.Build.Note(0, 96, 48);
    rig.Bind(vkPage, 1200);
    rig.Layout->PrintSection->NumTyp = 1;
    rig.Layout->PrintSection->LineW = 2.0;
    rig.Layout->PrintSection->BarLW = 4.0;
    rig.Layout->PrintSection->PrintTrackList->Items(0)->ToNext = true;
    const TProgramState before = ProgramState();
    // Each run has its own engine, lines and surfaces over the shared song
    // and layout.
    const auto paintRange = [&](int from, int to) {
        TScoreBase engine;
        engine.BindSong(&rig.Build.Song());
        engine.BindLayout(rig.Layout.get(), 0, vkPage, false);
        engine.FScale = 1.0;
        engine.UpdateLineWidth();
        engine.FLineWidth = 1200;
        TMeasuringCanvas measuring;
        std::vector<std::unique_ptr<TPageLineObject>> lines;
        GlyphLog all;
        for (int32_t first = from; first <= to;) {
            lines.push_back(std::make_unique<TPageLineObject>(1, 0, 0, 400));
            TPageLineObject &line = *lines.back();
            engine.LayoutLine(measuring, first, to, line, nullptr, 0, true, false);
            if (line.BarCount() == 0)
                break;
            TRecordingCanvas canvas(skPDF);
            engine.PaintPage(canvas, 0, 0, 30000, first == from, true, false, line, nullptr);
            all.insert(all.end(), canvas.Log().begin(), canvas.Log().end());
            first = line.BarInfos->LastBarNumber() + 1;
        }
        return all;
    };
    std::vector<GlyphLog> single(Threads), threaded(Threads);
    for (int t = 0; t < Threads; ++t)
        single[std::size_t(t)] = paintRange(1 + t * BarsPerThread, (t + 1) * BarsPerThread);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back(
            [&, t] { threaded[std::size_t(t)] = paintRange(1 + t * BarsPerThread, (t + 1) * BarsPerThread); });
    for (auto &w : workers)
        w.join();
    for (int t = 0; t < Threads; ++t) {
        EXPECT_FALSE(single[std::size_t(t)].empty());
        EXPECT_EQ(threaded[std::size_t(t)], single[std::size_t(t)]) << "pages " << t;
    }
    EXPECT_TRUE(ProgramState() == before);
}

// A page rendered to PNG for the eye: staves, header, numbers, brackets.
TEST(PagePainter, RendersAPage)
{
    TScoreLayoutRig rig(96, 8);
    MelodySong(rig, 8);
    rig.Build.Track(3, "Bass");
    rig.Build.Note(0, 96, 48);
    rig.Build.Key(5, 3);
    rig.Build.Meter(5, 3, 4);
    rig.Bind(vkPage, 1440);
    rig.Layout->PrintSection->NumTyp = 1;
    rig.Layout->PrintSection->TFirstPage = true;
    auto &tracks = *rig.Layout->PrintSection->PrintTrackList;
    tracks.Items(0)->ToNext = true;
    tracks.Items(0)->TrackTitle = "Melody";
    tracks.Items(1)->KeyType = KeyTypeGrand;
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char arg0[] = "test";
        static char *argv[] = {arg0, nullptr};
        new QGuiApplication(argc, argv);
    }
    LoadMusicFonts(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
    SetupNotationFonts(43, 115, 96, 1.0);
    rig.Engine.FGlyphContext = GlyphContextFromProgram();
    ResetNotationFontRecords();
    TQorBitmap bitmap(1600, 1100);
    TBitmap_Canvas canvas(&bitmap);
    int32_t y = 20;
    for (int32_t first = 1; first <= 8;) {
        TPageLineObject &line = rig.NewLine();
        rig.Engine.LayoutLine(rig.Canvas, first, 8, line, nullptr, 0, true, false);
        if (line.BarCount() == 0)
            break;
        rig.Engine.PaintPage(canvas, 150, y, 30000, first == 1, true, false, line, nullptr);
        y += 530;
        first = line.BarInfos->LastBarNumber() + 1;
    }
    const QImage &image = bitmap.Image();
    const QString dir = QStringLiteral(MV_BINARY_DIR "/specimen");
    QDir().mkpath(dir);
    image.save(dir + "/page_painter.png");
    // Some ink where the first staff's lines run.
    int dark = 0;
    for (int x = 200; x < 1400; ++x)
        for (int yy = 0; yy < 1100; ++yy)
            dark += qGray(image.pixel(x, yy)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 1000);
}

// A line that ends before a change of key, of time signature or of both
// shows the courtesy signs inside the room the layout reserved, after the
// closing line: the key first, the time signature after it.
TEST(PagePainter, CourtesyKeyAndMeterStandSideBySideAtTheLineEnd)
{
    constexpr int32_t Width = 1000;
    constexpr int32_t GlyphWidth = 20; // about a sharp's or a digit's width
    struct TCase {
        const char *name;
        bool key, meter;
    };
    for (const TCase c : {TCase{"meter", false, true}, TCase{"key", true, false}, TCase{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        TScoreLayoutRig rig(96, 4);
        MelodySong(rig, 4);
        if (c.key)
            rig.Build.Key(3, 3);
        if (c.meter)
            rig.Build.Meter(3, 3, 4);
        rig.Bind(vkPage, Width);
        TPageLineObject &line = rig.NewLine();
        rig.Engine.LayoutLine(rig.Canvas, 1, 2, line, nullptr, 0, false, false);
        ASSERT_EQ(line.BarCount(), 2);
        const TBarInfoObject &last = *line.BarInfos->Items(1);
        const int32_t roomStart = Width - last.EndSignWidth;
        const GlyphLog log = DrawingCalls(PaintLine(rig.Engine, line, skPDF, true));
        // What follows the last bar's staff lines (which end at the line's
        // right edge), left of the courtesy room only its closing lines.
        std::size_t from = 0;
        const std::string staffLineEnd = "," + std::to_string(Width - 1) + ",";
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].rfind("DrawLineWidth", 0) == 0 && log[i].find(staffLineEnd) != std::string::npos)
                from = i + 1;
        constexpr int ClosingReach = 20;
        std::vector<int> closing, keys, digits;
        for (std::size_t i = from; i < log.size(); ++i) {
            int x = 0, y = 0;
            char text[8] = {};
            if (std::sscanf(log[i].c_str(), "Rectangle %d,", &x) == 1 && x >= roomStart - ClosingReach)
                closing.push_back(x);
            else if (std::sscanf(log[i].c_str(), "TextOut %d,%d,\"%7[^\"]", &x, &y, text) == 3 && x >= roomStart - 1)
                (text[0] >= '0' && text[0] <= '9' ? digits : keys).push_back(x);
        }
        ASSERT_FALSE(closing.empty());
        EXPECT_EQ(closing.size(), c.key ? 2u : 1u); // a double line before a new key
        EXPECT_EQ(!keys.empty(), c.key);
        EXPECT_EQ(digits.size(), c.meter ? 2u : 0u);
        const int closingX = *std::max_element(closing.begin(), closing.end());
        std::vector<int> signs = keys;
        signs.insert(signs.end(), digits.begin(), digits.end());
        for (int x : signs) {
            EXPECT_GT(x, closingX);
            EXPECT_LE(x + GlyphWidth, Width);
        }
        if (c.key && c.meter) {
            EXPECT_GE(*std::min_element(digits.begin(), digits.end()),
                      *std::max_element(keys.begin(), keys.end()) + GlyphWidth);
        }
    }
}

// Texts of one tick in the chord row (a MIDI file's text events become
// chord texts) stand side by side, not on top of each other; chords of
// different ticks keep their places.
TEST(PagePainter, ChordTextsOfOneTickStandSideBySide)
{
    TScoreLayoutRig rig(96, 2);
    MelodySong(rig, 2);
    rig.Build.ChordSymbol(rig.Build.BarTick(1), "LilyPond 2.24.1");
    rig.Bind(vkPage, 20000);
    TPageLineObject &line = rig.NewLine();
    rig.Engine.LayoutLine(rig.Canvas, 1, 2, line, nullptr, 0, true, true);
    struct TDrawn {
        int X;
        std::string Text;
    };
    std::vector<TDrawn> drawn;
    for (const auto &l : CallsOf(PaintLine(rig.Engine, line), "TextOut")) {
        int x = 0, y = 0;
        char text[32] = {};
        if (std::sscanf(l.c_str(), "TextOut %d,%d,\"%31[^\"]", &x, &y, text) == 3 &&
            (std::string(text) == "C" || std::string(text).rfind("LilyPond", 0) == 0))
            drawn.push_back({x, text});
    }
    ASSERT_EQ(drawn.size(), 3u); // two in bar 1, one in bar 2
    const TDrawn &a = drawn[0], &b = drawn[1];
    // On top of each other the second would start within two units of the
    // first (or left of it); a "C" is wider than that in any chord font.
    constexpr int NarrowestText = 10;
    EXPECT_GT(b.X, a.X + NarrowestText) << a.Text << " then " << b.Text;
    EXPECT_EQ(drawn[2].Text, "C");
}

} // namespace page_painter_test
