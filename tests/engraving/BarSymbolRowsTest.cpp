// Line symbols, part symbols and the lyric and chord rows of the bar pass
// on the recording surface, in one bar of 384 ticks whose x equals its tick.
#include "engraving/ScoreSymbols.h"
#include "engraving/TScoreBase.h"
#include "scorelayout/ui/GuitarDiagram.h"

#include "GlyphTestLog.h"

#include "base/NotationFontRecords.h"
#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCharCounter.h"
#include "song/TGraficCollection.h"
#include "song/TStrCounterColl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bar_symbol_rows_test {

namespace {

// A code of the music fonts as the log writes it.
std::string Code(int x, int y, int code) { return Text(x, y, GlyphText(code).toStdString()); }

constexpr int LineX = 100;
constexpr int StaffY = 200;
constexpr TColor Blue = MarkedSymbolColour;

struct TBarRig {
    TScoreBase Engine;
    TPageLineObject Line{1, 0, 0, 400};
    TBarInfoObject* Bar = nullptr;
    TPrintTrackObject Track;
    TScoreData Layout;

    TBarRig()
    {
        Line.BarInfos = std::make_unique<TBarInfoColl>(false);
        Bar = Line.BarInfos->AddBar(0, 1, 0, 0, false, 0, 0, 0, false, false, MeterWord(4, 4), false, -1, -1);
        Bar->Length = 384;
        Bar->NotesWidth = 384;
        Bar->TotalWidth = 384;
        Line.StartTick = 0;
        Line.EndTick = 383;
        TGlyphContext& g = Engine.FGlyphContext;
        g.MainFont.Name = "ZE6";
        g.SymbolFont.Name = "VU6 Virudaz";
        g.SymbolFont.Size = 40;
        Engine.FScale = 1.0;
        Engine.FZoom = 1.0;
        Engine.FCurrentLine = &Line;
        Engine.FBarInfo = Bar;
        Engine.FBarPass.LineX = LineX;
        Engine.FBarPass.StaffY = StaffY;
        Engine.FBarPass.BarLength = 384;
        Engine.FBarPass.Track = &Track;
        Engine.FColorLyrics = 0;
        Layout.PrintSection = std::make_unique<TPrintSectionData>();
        Layout.PrintSection->KaraokeFont = {"Arial", 0, 30};
        Layout.PrintSection->MFonts = "Arial";
        Layout.PrintSection->FingerFont = {"Times", 0, 24};
        Layout.PrintSection->TabFont = {"Arial", 0, 24};
        Engine.FScoreData = &Layout;
        Engine.FViewMode = vkPage;
    }

    GlyphLog Line1(TGraficCharCounter& s, uint8_t kind = skScreen, int lift = 0)
    {
        TRecordingCanvas c(kind);
        Engine.DrawLineSymbol(c, StaffY, LineX + s.Tick, 1.0, lift, s, 0, LineX);
        return c.Log();
    }
};

TGraficCharCounter Sym(int code, int tick, int length, int yPos = 0, int32_t val2 = 0)
{
    TGraficCharCounter s;
    s.Char = uint8_t(code);
    s.Tick = tick;
    s.LengthT = length;
    s.yPos = yPos;
    s.Val2 = uint32_t(val2);
    return s;
}

std::string Rect(int x1, int y1, int x2, int y2)
{
    return "Rectangle " + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
           std::to_string(y2);
}

GlyphLog Dashes(int from, int count, int y)
{
    GlyphLog out;
    for (int i = 0; i < count; ++i)
        out.push_back(Rect(from + 20 * i, y, from + 20 * i + 15, y + 2));
    return out;
}

} // namespace

TEST(LineSymbols, DrawingsByCode)
{
    struct Case {
        TGraficCharCounter Sym;
        GlyphLog Expected;
    };
    GlyphLog dashedStop = Dashes(100, 6, StaffY);
    dashedStop.push_back(LineW(215, 190, 215, 207, 0, 3));
    const Case cases[] = {
        {Sym(161, 0, 100), {"MoveTo 100,200", "LineTo 200,215", "MoveTo 100,200", "LineTo 200,185"}},
        {Sym(162, 0, 100), {"MoveTo 100,215", "LineTo 200,200", "MoveTo 100,185", "LineTo 200,200"}},
        {Sym(190, 0, 100), {"MoveTo 100,200", "LineTo 200,200"}},
        {Sym(191, 0, 100), {"MoveTo 100,210", "LineTo 100,200", "LineTo 200,200"}},
        {Sym(192, 0, 100), {"MoveTo 100,200", "LineTo 200,200", "LineTo 200,190"}},
        // 100 div 20 = 5, plus one: the last dash ends at x + 115.
        {Sym(193, 0, 100), Dashes(100, 6, StaffY)},
        {Sym(194, 0, 100), dashedStop},
        {Sym(189, 0, 100),
         {"MoveTo 100,200", "LineTo 200,200", Poly({{200, 200}, {180, 207}, {180, 193}, {200, 200}})}},
        // A trill running past the line ends at the line's last tick.
        {Sym(188, 0, 1000), {Text(126, 200, std::string(17, 'v')), Text(104, 200, "tr.")}},
        {Sym(188, 0, 30), {Text(100, 200, "=v")}},
        {Sym(195, 0, 100, 0, 20), {"MoveTo 100,200", "LineTo 200,220"}},
        {Sym(222, 0, 100, 0, 20), {"MoveTo 100,200", "LineTo 200,220", Text(100, 200, "H")}},
        // A vertical vibrato runs up from its lower end.
        {Sym(196, 50, 0, 0, -40), {"RotatedTextOut 150,200,\"VU6 Virudaz\",\"vv\",40,90,0"}},
        {Sym(197, 0, 100, 0, 0), {"RotatedTextOut 100,200,\"VU6 Virudaz\",\"vvvvvv\",40,0,0"}},
        {Sym(196, 0, 100, 0, -100), {"RotatedTextOut 100,200,\"VU6 Virudaz\",\"vvvvvvvv\",40,45,0"}},
        {Sym(199, 0, 100), {}},
    };
    for (const Case& c : cases) {
        TBarRig rig;
        TGraficCharCounter s = Sym(c.Sym.Char, c.Sym.Tick, c.Sym.LengthT, c.Sym.yPos, int32_t(c.Sym.Val2));
        EXPECT_EQ(DrawingCalls(rig.Line1(s)), c.Expected) << int(c.Sym.Char);
    }
}

TEST(LineSymbols, StoredWidthMarkedColourAndSvgText)
{
    TBarRig rig;
    TGraficCharCounter wedge = Sym(161, 10, 100);
    rig.Line1(wedge);
    EXPECT_EQ(wedge.LayoutWork1, 100);
    rig.Engine.FZoom = 2.0;
    rig.Line1(wedge);
    EXPECT_EQ(wedge.LayoutWork1, 50);

    // A marked vibrato line is blue like every other marked symbol.
    TGraficCharCounter vib = Sym(196, 0, 100);
    vib.Marked = 1;
    EXPECT_EQ(CallsOf(rig.Line1(vib), "RotatedTextOut").front(),
              "RotatedTextOut 100,200,\"VU6 Virudaz\",\"vvvvvv\",40,0," + std::to_string(Blue));
    TGraficCharCounter line = Sym(190, 0, 100);
    line.Marked = 1;
    EXPECT_TRUE(HasLine(rig.Line1(line), "SetPen 2,0," + std::to_string(Blue)));

    TGraficCharCounter octave = Sym(187, 0, 200, -30);
    EXPECT_EQ(CallsOf(rig.Line1(octave, skSVG), "TextOut").front(), Text(100, 170, "&#60;"));
    EXPECT_EQ(CallsOf(rig.Line1(octave), "TextOut").front(), Text(100, 170, "<"));
}

TEST(LineSymbols, Bends)
{
    TBarRig rig;
    TGraficCharCounter full = Sym(203, 0, 100);
    const GlyphLog f = rig.Line1(full);
    EXPECT_EQ(CallsOf(f, "TextOut"), (GlyphLog{Text(200, 160, "/"), Text(200, 157, "full")}));
    EXPECT_EQ(CallsOf(f, "FillBezierFigure").size(), 1u);
    TGraficCharCounter half = Sym(200, 0, 100);
    EXPECT_TRUE(HasLine(rig.Line1(half), Text(200, 157, "+")));
    // Bend and release: the bend ends half-way, the release dot at the end.
    TGraficCharCounter release = Sym(205, 0, 100);
    const GlyphLog r = rig.Line1(release);
    EXPECT_EQ(CallsOf(r, "TextOut"), (GlyphLog{Text(150, 160, "/"), Text(200, 200, "."), Text(150, 157, "+")}));
    EXPECT_EQ(CallsOf(r, "FillBezierFigure").size(), 2u);
}

TEST(LineSymbols, SlideTextOffsets)
{
    struct Case {
        int X1, Y1, X2, Y2, D, Dx, Dy;
    };
    for (const Case& c : {
             Case{0, 0, 100, 0, 10, 50, 0},                                      // flat: d >= hy
             Case{0, 20, 100, 0, 10, 50, -20}, Case{100, 0, 0, 40, 10, -41, 24}, // falling to the left
             Case{0, 100, 100, 0, 10, 43, -62}, // rising, steep enough for the angle rule
         }) {
        int32_t dx = 0, dy = 0;
        TScoreBase::SlideTextOffset(c.X1, c.Y1, c.X2, c.Y2, c.D, dx, dy);
        EXPECT_EQ(dx, c.Dx) << c.X1 << "," << c.Y1 << " " << c.X2 << "," << c.Y2;
        EXPECT_EQ(dy, c.Dy) << c.X1 << "," << c.Y1 << " " << c.X2 << "," << c.Y2;
    }
}

TEST(PartSymbols, LiftAndNoteSymbolFilter)
{
    struct Case {
        int Code, YPos, Lift;
        uint8_t ShowNoteSymb;
        GlyphLog Expected;
    };
    const Case cases[] = {
        {70, 0, 0, 0, {Code(150, 200, 70)}},
        // Fingers always take the lift; marks below the staff only with a
        // positive lift and a yPos beyond 80.
        {227, 0, 30, 0, {Code(150, 230, 227)}},
        {119, 90, 30, 0, {Code(150, 320, 119)}},
        {119, 70, 30, 0, {Code(150, 270, 119)}},
        {119, 0, -30, 0, {Code(150, 170, 119)}},
        {119, 10, -30, 0, {Code(150, 210, 119)}},
        // Bar options and break marks are not drawn here.
        {130, 0, 0, 0, {}},
        {160, 0, 0, 0, {}},
        {242, 0, 0, 0, {}},
        // With note symbols shown only a few codes remain.
        {70, 0, 0, 1, {Code(150, 200, 70)}},
        {72, 0, 0, 1, {}},
        {143, 0, 0, 1, {Text(160, 186, "mf")}},
        {190, 0, 0, 1, {}},
    };
    for (const Case& c : cases) {
        TBarRig rig;
        rig.Engine.FBarPass.SymbolLift = c.Lift;
        TGraficCollection list;
        list.Add(TGraficCharCounter::Create(50, c.YPos, 0, uint8_t(c.Code), 100, 0, 0));
        TRecordingCanvas canvas;
        rig.Engine.DrawPartSymbols(canvas, &list, c.ShowNoteSymb);
        EXPECT_EQ(DrawingCalls(canvas.Log()), c.Expected) << c.Code << " lift " << c.Lift;
    }
}

// A staff's own symbols and the layout's global symbols count from the
// song's start, as their hit tests and placing do: a part that starts two
// bars before the bar shifts neither.
TEST(PartSymbols, StaffAndGlobalSymbolsIgnoreThePartsStart)
{
    for (const bool global : {false, true}) {
        SCOPED_TRACE(global ? "global" : "staff");
        TBarRig rig;
        TGraficCollection list;
        list.Add(TGraficCharCounter::Create(50, 0, 0, uint8_t(70), 100, 0, 0));
        if (global)
            rig.Engine.FGlobalGraphics = &list;
        else
            rig.Track.TrackGraficList = TGraficCollection::CreateCopy(list);
        rig.Engine.FBarPass.PartStart = 768;
        TBarPassInput in;
        in.Track = &rig.Track;
        in.PartStart = 768;
        TRecordingCanvas canvas;
        rig.Engine.PaintBarSymbols(canvas, in, false);
        EXPECT_EQ(DrawingCalls(canvas.Log()), (GlyphLog{Code(150, 200, 70)}));
    }
}

TEST(PartSymbols, BarRepeatHidesTextRows)
{
    for (int code : {110, 111, 240, 112}) {
        TBarRig rig;
        TGraficCollection globals;
        globals.Add(TGraficCharCounter::Create(96, 0, 0, uint8_t(code), 0, 0, 0));
        EXPECT_EQ(rig.Engine.BarHidesTextRows(&globals), code != 112) << code;
        rig.Engine.FBarPass.BarStart = 384;
        EXPECT_FALSE(rig.Engine.BarHidesTextRows(&globals)) << code;
    }
}

namespace {

GlyphLog LyricRow(TBarRig& rig, std::initializer_list<std::pair<int, const char*>> events, uint8_t barInLine = 0)
{
    rig.Engine.FBarInLine = barInLine;
    TStrCounterColl list;
    for (auto [tick, text] : events)
        list.AddText(tick, 1, false, text);
    TRecordingCanvas c;
    rig.Engine.DrawTextRow(c, &list, 30, 100, 0);
    return c.Log();
}

} // namespace

TEST(TextRows, LyricSyllablesAndHyphens)
{
    TBarRig rig;
    // "Ge_" "hen": both drawn without the joiner, a hyphen in the gap.
    const GlyphLog joined = LyricRow(rig, {{0, "Ge_"}, {200, "hen"}});
    const GlyphLog texts = CallsOf(joined, "TextOut");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], Text(105, 300, "Ge")); // the bar's first tick lies one unit in
    EXPECT_EQ(texts[1], Text(304, 300, "hen"));
    const GlyphLog hyphens = CallsOf(joined, "DrawLineWidth");
    ASSERT_EQ(hyphens.size(), 1u);
    // A hyphen of length 20 centred between the syllables.
    EXPECT_EQ(hyphens[0], LineW(192, 322, 212, 322, 0, 2));

    // A lone "-" is a short line centred on its x, and no text.
    TBarRig dash;
    const GlyphLog d = LyricRow(dash, {{50, "-"}});
    EXPECT_TRUE(CallsOf(d, "TextOut").empty());
    EXPECT_EQ(CallsOf(d, "DrawLineWidth"), (GlyphLog{LineW(140, 322, 160, 322, 0, 2)}));

    // A single tab draws nothing.
    TBarRig tab;
    EXPECT_TRUE(DrawingCalls(LyricRow(tab, {{50, "\t"}})).empty());

    // The last bar of a line: a trailing hyphen as long and thick as the others.
    TBarRig trailing;
    const GlyphLog t = LyricRow(trailing, {{300, "Ge_"}, {500, "hen"}}, 1);
    EXPECT_EQ(CallsOf(t, "TextOut"), (GlyphLog{Text(404, 300, "Ge")}));
    EXPECT_EQ(CallsOf(t, "DrawLineWidth"), (GlyphLog{LineW(434, 322, 454, 322, 0, 2)}));
}

TEST(TextRows, OnlyTheTextsOfTheBarAreDrawn)
{
    // The second bar, ticks 384 to 767; texts are placed on the 64th grid
    // (6 ticks), so 383 counts as 384 and 766 as 768.
    struct Case {
        std::vector<std::pair<int, const char*>> Events;
        std::vector<std::string> Drawn;
    };
    const std::vector<Case> cases = {
        {{{0, "a"}, {383, "b"}, {400, "c"}, {766, "d"}, {800, "e"}}, {"b", "c"}},
        {{{0, "a"}, {100, "b"}, {380, "c"}}, {}},
        {{{768, "a"}, {900, "b"}}, {}},
        {{}, {}},
        {{{384, "a"}, {384, "b"}, {760, "c"}}, {"a", "b", "c"}},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(n);
        TBarRig rig;
        rig.Engine.FBarPass.BarStart = 384;
        TStrCounterColl list;
        for (auto [tick, text] : cases[n].Events)
            list.AddText(tick, 1, false, text);
        TRecordingCanvas canvas;
        rig.Engine.DrawTextRow(canvas, &list, 30, 100, 0);
        std::vector<std::string> drawn;
        for (const std::string& call : CallsOf(canvas.Log(), "TextOut")) {
            const auto open = call.find('"'), close = call.rfind('"');
            drawn.push_back(call.substr(open + 1, close - open - 1));
        }
        EXPECT_EQ(drawn, cases[n].Drawn);
    }
}

TEST(TextRows, ChordTexts)
{
    struct Case {
        const char* Text;
        std::string Shown;
        bool Underlined;
    };
    // The chord name formatter spells the prepared text in its own way ("C maj"
    // becomes "Cj7"), so the row is checked by what reaches the surface.
    for (const Case& c : {Case{"C.maj", "Cj7", false}, Case{"[C7", "C7", true}}) {
        TBarRig rig;
        TStrCounterColl list;
        list.AddText(0, 1, false, c.Text);
        TRecordingCanvas canvas;
        rig.Engine.DrawTextRow(canvas, &list, 30, -50, 1);
        const GlyphLog texts = CallsOf(canvas.Log(), "TextOut");
        ASSERT_EQ(texts.size(), 1u) << c.Text;
        EXPECT_NE(texts[0].find("\"" + c.Shown + "\""), std::string::npos) << texts[0] << " " << c.Text;
        const GlyphLog fonts = CallsOf(canvas.Log(), "SetFont");
        ASSERT_FALSE(fonts.empty());
        EXPECT_EQ(fonts.front().back() == '4', c.Underlined) << fonts.front();
    }
}

namespace {

// "G" with a diagram code: grid, position, then one finger mark (string
// 6, fret row 3, mark 229) as Windows-1252 bytes in UTF-8.
std::string DiagramChord(char grid) { return std::string("G@") + grid + "\x01\x06\x03\xC3\xA5"; }

GlyphLog ChordRow(TBarRig& rig, const std::string& text, bool diagrams)
{
    rig.Track.GitCH = diagrams;
    TStrCounterColl list;
    list.AddText(0, 1, false, text);
    TRecordingCanvas c;
    rig.Engine.DrawTextRow(c, &list, 30, -50, 1);
    return c.Log();
}

} // namespace

// A chord with a diagram code on a staff that shows diagrams: its name
// centred over the diagram, the grid glyph and finger marks below it, and
// no chord text of its own.
TEST(TextRows, ChordDiagrams)
{
    constexpr int X = LineX + 1; // the bar's first tick
    constexpr int BaseY = StaffY - 50;
    TBarRig rig;
    const GlyphLog log = ChordRow(rig, DiagramChord('#'), true);
    TRecordingCanvas measure; // the name in the chord font at the row's size
    measure.SetFont(QString::fromStdString(ChordFontSetting.Name), 30, 0, 0);
    const int nameHeight = measure.TextHeight(QStringLiteral("G"));
    const int gridY = BaseY + nameHeight + 110;
    const GlyphLog texts = CallsOf(log, "TextOut");
    ASSERT_EQ(texts.size(), 3u) << ::testing::PrintToString(log);
    EXPECT_EQ(texts[0], Text(X + 45, BaseY, "G"));
    EXPECT_EQ(texts[1], Code(X, gridY, '#'));
    // String 6 lies 58 right of the grid's edge, fret row 3 55 above its foot.
    EXPECT_EQ(texts[2], Code(X + 58, gridY - 55, 229 - 190));
    // The name is centred; the grid is drawn at scale 1 in the name's colour.
    const auto name = std::find(log.begin(), log.end(), texts[0]);
    EXPECT_TRUE(HasLine(GlyphLog(log.begin(), name), "SetTextAlign 6"));
    EXPECT_TRUE(HasLine(log, "SetFont \"ZE6\",42,0,0"));

    // The narrow grids put the name nearer the left edge.
    TBarRig narrow;
    EXPECT_EQ(CallsOf(ChordRow(narrow, DiagramChord('%'), true), "TextOut").front(), Text(X + 25, BaseY, "G"));

    // Without the staff's diagrams, or without a code, the chord is a text.
    for (const auto& [text, diagrams] :
         {std::pair{DiagramChord('#'), false}, std::pair{std::string("G@#\x01"), true}}) {
        TBarRig plain;
        const GlyphLog p = CallsOf(ChordRow(plain, text, diagrams), "TextOut");
        ASSERT_EQ(p.size(), 1u) << text;
        EXPECT_NE(p[0].find("\"G\""), std::string::npos) << p[0];
        EXPECT_EQ(p[0].rfind(Text(X + 45, BaseY, "G"), 0), std::string::npos) << p[0];
    }
}

TEST(TextRows, ChordDiagramKinds)
{
    EXPECT_EQ(ChordDiagramKind(""), '#');
    EXPECT_EQ(ChordDiagramKind("G"), 0);
    EXPECT_EQ(ChordDiagramKind("G@#\x01\x06"), 0); // a code of 3 bytes
    EXPECT_EQ(ChordDiagramKind(DiagramChord('%')), '%');
    EXPECT_EQ(ChordDiagramKind("Gm7@&\x01\x06\x03"), '&');
}

// The band sheet marks a chord of the score whose beat of the chord sheet
// holds none: a small green box where the chord stands.
TEST(TextRows, BandSheetChecksChordsAgainstTheSheet)
{
    struct Case {
        const char* what;
        uint8_t view;
        int32_t bandBar;
        int sheetBeats;          // -1: the sheet has no such bar
        std::vector<int> marked; // ticks of the chords that get a box
    } cases[] = {
        {"beats 1 and 4 on the sheet", vkBandSheet, 1, 0b1001, {96, 192}},
        {"every beat on the sheet", vkBandSheet, 1, 0b1111, {}},
        {"no sheet bar", vkBandSheet, 1, -1, {}},
        {"no band bar", vkBandSheet, NoBandBar, 0, {}},
        {"the page view checks nothing", vkPage, 1, 0, {}},
    };
    for (const Case& c : cases) {
        TBarRig rig;
        rig.Engine.FViewMode = c.view;
        rig.Engine.FBarPass.BandBar = c.bandBar;
        int32_t asked = 0;
        rig.Engine.SetBandChordBeats([&](int32_t bar) {
            asked = bar;
            return c.sheetBeats;
        });
        TStrCounterColl list;
        for (int tick : {0, 96, 192, 288})
            list.AddText(tick, 1, false, "C");
        TRecordingCanvas canvas;
        rig.Engine.DrawTextRow(canvas, &list, 30, -50, 1);
        GlyphLog expected;
        for (int tick : c.marked) {
            const int x = LineX + tick;
            expected.push_back("Rectangle " + std::to_string(x) + "," + std::to_string(StaffY - 50) + "," +
                               std::to_string(x + 4) + "," + std::to_string(StaffY - 46));
        }
        EXPECT_EQ(CallsOf(canvas.Log(), "Rectangle"), expected) << c.what;
        if (!c.marked.empty()) {
            EXPECT_EQ(asked, c.bandBar);
            EXPECT_TRUE(HasLine(canvas.Log(), "SetPen 1,0,32768")) << c.what;
            EXPECT_TRUE(HasLine(canvas.Log(), "SetBrush 0,65280")) << c.what;
        }
        EXPECT_EQ(CallsOf(canvas.Log(), "TextOut").size(), 4u) << c.what;
    }
}

// A MIDI file's text events land in the chord list: the row draws a text
// that is no chord name in the layout's text font with its own letters,
// never over the text before it and never past the line's ends; a text
// too long for its room is cut with an ellipsis.
TEST(TextRows, PlainTextsOfTheChordRowKeepTheirLettersAndTheirRoom)
{
    struct TDrawn {
        int X;
        std::string Text;
    };
    const auto drawnTexts = [](const GlyphLog& log) {
        std::vector<TDrawn> out;
        for (const std::string& call : CallsOf(log, "TextOut")) {
            const auto open = call.find('"'), close = call.rfind('"');
            out.push_back(
                {std::stoi(call.substr(std::string("TextOut ").size())), call.substr(open + 1, close - open - 1)});
        }
        return out;
    };
    TRecordingCanvas measure;
    measure.SetFont(QStringLiteral("Arial"), 30, 0, 0);
    const auto width = [&](const std::string& s) { return measure.TextWidth(QString::fromStdString(s)); };

    TBarRig rig;
    TStrCounterColl list;
    list.AddText(0, 1, false, "Piano");
    list.AddText(0, 1, false, "Oboe");
    list.AddText(260, 1, false, "Am");
    list.AddText(280, 1, false, "Created by a sequencer program of long ago");
    TRecordingCanvas canvas;
    rig.Engine.DrawTextRow(canvas, &list, 30, -50, 1);
    const std::vector<TDrawn> drawn = drawnTexts(canvas.Log());
    ASSERT_EQ(drawn.size(), 4u) << ::testing::PrintToString(CallsOf(canvas.Log(), "TextOut"));
    // Texts keep their letters ("o" is no diminished sign here), the texts
    // of one tick follow each other.
    EXPECT_EQ(drawn[0].Text, "Piano");
    EXPECT_EQ(drawn[1].Text, "Oboe");
    EXPECT_EQ(drawn[2].Text, "Am");
    // None over the next, all within the line.
    const int lineEnd = LineX + 384;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(drawn[i].Text);
        EXPECT_GE(drawn[i].X, LineX);
        EXPECT_LE(drawn[i].X + width(drawn[i].Text), lineEnd);
        if (i + 1 < drawn.size()) {
            EXPECT_LT(drawn[i].X + width(drawn[i].Text), drawn[i + 1].X);
        }
    }
    // The long one is cut at the line's end, with an ellipsis.
    const std::string& cut = drawn[3].Text;
    ASSERT_GT(cut.size(), 3u) << ::testing::PrintToString(CallsOf(canvas.Log(), "TextOut"));
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026") << cut;
    EXPECT_EQ(cut.substr(0, 2), "Cr");
    // The texts are in the layout's text font, the chord in the chord font.
    const GlyphLog fonts = CallsOf(canvas.Log(), "SetFont");
    const auto arial = std::count_if(fonts.begin(), fonts.end(),
                                     [](const std::string& f) { return f.find("Arial") != std::string::npos; });
    EXPECT_EQ(arial, 3) << ::testing::PrintToString(fonts);
}

// The band sheet draws each name as typed: "x" and "N.C." (its points
// kept) in the chord font like the chord names, a name the band cannot read
// in red in the text font with its "?" (the chord font would draw a note).
TEST(TextRows, TheBandSheetDrawsEveryNameAsTyped)
{
    TBarRig rig;
    rig.Engine.FViewMode = vkBandSheet;
    rig.Engine.FBarPass.ChordFont = true;
    TStrCounterColl list;
    list.AddText(0, 1, false, "x");
    list.AddText(96, 1, false, "N.C.");
    list.AddText(192, 1, false, "Am(add9)");
    TRecordingCanvas canvas;
    rig.Engine.DrawTextRow(canvas, &list, 30, -50, 1);
    const GlyphLog log = canvas.Log();
    // Each text with the font it is drawn in.
    std::vector<std::pair<std::string, std::string>> drawn;
    std::string font;
    for (const std::string& call : log) {
        if (call.rfind("SetFont ", 0) == 0)
            font = call;
        if (call.rfind("TextOut ", 0) == 0) {
            const auto open = call.find('"'), close = call.rfind('"');
            const std::string text = call.substr(open + 1, close - open - 1);
            drawn.push_back({text, font});
        }
    }
    ASSERT_EQ(drawn.size(), 3u) << ::testing::PrintToString(log);
    const std::string chordFont = "SetFont \"" + ChordFontSetting.Name + "\"";
    EXPECT_EQ(drawn[0].first, "x");
    EXPECT_EQ(drawn[0].second.rfind(chordFont, 0), 0u) << drawn[0].second;
    EXPECT_EQ(drawn[1].first, "N.C.");
    EXPECT_EQ(drawn[1].second.rfind(chordFont, 0), 0u) << drawn[1].second;
    EXPECT_EQ(drawn[2].first, "Am(add9)?");
    EXPECT_EQ(drawn[2].second, "SetFont \"Arial\",30,192,0");
}

// A name at the line's end that does not fit between the name before it
// and the line's end is drawn whole, running on into the margin, read or
// not; it still keeps clear of the name before it.
TEST(TextRows, ANameAtTheLineEndIsDrawnWhole)
{
    struct Case {
        const char* what;
        uint8_t view;
        const char* last; // the name on beat 4
        const char* drawn;
    } cases[] = {
        {"a name the band cannot read", vkBandSheet, "Am(add9", "Am(add9?"},
        {"a long chord name", vkBandSheet, "F#m7b5/E", "F#m7b5/E"},
        {"a long chord name on a page", vkPage, "F#m7b5/E", "F#m7b5/E"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TBarRig rig;
        rig.Engine.FViewMode = k.view;
        TStrCounterColl list;
        list.AddText(192, 1, false, "E7(b9)");
        list.AddText(288, 1, false, k.last);
        TRecordingCanvas canvas;
        rig.Engine.DrawTextRow(canvas, &list, 30, -50, 1);
        const GlyphLog calls = CallsOf(canvas.Log(), "TextOut");
        ASSERT_EQ(calls.size(), 2u) << ::testing::PrintToString(canvas.Log());
        const auto textOf = [](const std::string& call) {
            const auto open = call.find('"'), close = call.rfind('"');
            return call.substr(open + 1, close - open - 1);
        };
        const auto xOf = [](const std::string& call) { return std::stoi(call.substr(std::string("TextOut ").size())); };
        EXPECT_EQ(textOf(calls[1]), k.drawn);
        TRecordingCanvas measure;
        measure.SetFont(QStringLiteral("Arial"), 30, 0, 0);
        const int before = measure.TextWidth(QString::fromStdString(textOf(calls[0])));
        EXPECT_GT(xOf(calls[1]), xOf(calls[0]) + before);
    }
}

} // namespace bar_symbol_rows_test
