// Staff texts, framed bar texts, text measuring and the text tool's font.
#include "engraving/ScoreTexts.h"

#include "base/CheckedMath.h"
#include "base/SettingIds.h"
#include "drawing/QorDC.h"
#include "song/TStrCounter.h"

#include "GlyphTestLog.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace score_texts_test {

namespace {

// Gives a rectangle as the recording canvas logs it, by two corners. The last two numbers are
// edges, unlike the TRect values further down, which hold a width and a height there.
std::string Rect(int x1, int y1, int x2, int y2)
{
    return "Rectangle " + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + ","
           + std::to_string(y2);
}

// Fonts are measured by Qt, which needs its application.
void EnsureGuiApplication()
{
    if (!QGuiApplication::instance()) {
        // QGuiApplication keeps using argc and argv for as long as it lives, so these are static.
        // The object is never deleted, and a second call finds it through instance().
        static int argc = 1;
        static char arg0[] = "test";
        static char *argv[] = {arg0, nullptr};
        new QGuiApplication(argc, argv);
    }
}

} // namespace

TEST(ScoreTexts, BuildFontCodedTextDecodesBack)
{
    const std::string coded = BuildFontCodedText("Coda", 2, 3, true, false, true, true, 12, "Arial");
    // The alignment, the second value and the size are each stored one higher: 2 as 3, 3 as 4 and
    // 12 as 0x0D. The four flags share the byte before the size. Arial stays out of the literal
    // because its A is a hex digit and would be read as part of the \x0D escape.
    EXPECT_EQ(coded, std::string("Coda@F\x03\x04\x1B\x0D") + "Arial");
    const TFontText f = DecodeFontText(coded);
    EXPECT_EQ(f.Plain, "Coda");
    EXPECT_EQ(f.Alignment, 2);
    EXPECT_EQ(f.Second, 3);
    EXPECT_TRUE(f.Flag1);
    EXPECT_FALSE(f.Flag2);
    EXPECT_TRUE(f.Flag3);
    EXPECT_TRUE(f.Flag4);
    EXPECT_EQ(f.Size, 12);
    EXPECT_EQ(f.FontName, "Arial");
    // A size above a character's room is held at the largest code.
    EXPECT_EQ(DecodeFontText(BuildFontCodedText("x", 0, 0, false, false, false, false, 900, "A")).Size, 254);
}

TEST(ScoreTexts, StaffTextFontAlignmentAndFrame)
{
    TRecordingCanvas c;
    const TStaffText text{BuildFontCodedText("Coda", 2, 0, true, false, false, true, 10, "Arial")};
    DrawStaffText(c, TGlyphContext(), text, 300, 200, 1.0, 0.5, 7);
    const int w = c.TextWidth("Coda");
    // Size 10 becomes 50 times the second scale: 25 at 0.5 here, 35 at 0.7 below. The final 1 is
    // the style set by the first flag, which is false below.
    EXPECT_TRUE(HasLine(c.Log(), "SetFontDefaultCharset \"Arial\",25,7,1"));
    // 26 is the Windows TA_RIGHT (2) plus TA_BASELINE (24); the centred text below has TA_CENTER
    // (6) and so 30.
    EXPECT_TRUE(HasLine(c.Log(), "SetTextAlign 26"));
    EXPECT_TRUE(HasLine(c.Log(), "SetPen 1,0,7"));
    // Right-aligned: the frame ends a size's width right of the text's end.
    EXPECT_EQ(DrawingCalls(c.Log()), (GlyphLog{Rect(300 - w - 10, 170, 300, 205), Text(300, 200, "Coda")}));

    TRecordingCanvas centred;
    const TStaffText c2{BuildFontCodedText("Coda", 1, 0, false, false, false, true, 10, "Arial"), nullptr, true};
    DrawStaffText(centred, TGlyphContext(), c2, 300, 200, 1.0, 0.7, 7);
    const int w2 = centred.TextWidth("Coda");
    EXPECT_TRUE(HasLine(centred.Log(), "SetFontDefaultCharset \"Arial\",35,16711680,0"));
    EXPECT_TRUE(HasLine(centred.Log(), "SetTextAlign 30"));
    EXPECT_TRUE(HasLine(centred.Log(), "SetPen 1,0,7")); // the frame keeps the text's colour when marked
    // The right edge is counted from the text's left end plus the whole width, so halving an odd
    // width loses nothing: a width of 7 runs from 297 to 304, and its frame from 287 to 308. The
    // top is 1.2 font sizes above y: 200 - 42 = 158.
    EXPECT_EQ(CallsOf(centred.Log(), "Rectangle"), (GlyphLog{Rect(300 - w2 / 2 - 10, 158, 300 - w2 / 2 + w2 + 4, 228)}));
}

TEST(ScoreTexts, ShortCodedPlainAndMacroTexts)
{
    TRecordingCanvas shortText;
    // The @F marker is followed by one byte, too few for the codes, so nothing is drawn, not even
    // the raw text. MeasureGraphicTextRect gives an empty rectangle for the same string.
    DrawStaffText(shortText, TGlyphContext(), {"ab@Fc"}, 10, 10, 1.0, 1.0, 0);
    EXPECT_TRUE(DrawingCalls(shortText.Log()).empty());

    TRecordingCanvas plain;
    DrawStaffText(plain, TGlyphContext(), {"Refrain"}, 10, 20, 1.0, 0.2, 0);
    EXPECT_TRUE(HasLine(plain.Log(), "SetFontDefaultCharset \"Times New Roman\",48,0,0"));
    EXPECT_EQ(DrawingCalls(plain.Log()), (GlyphLog{Text(10, 20, "Refrain")}));

    TRecordingCanvas empty;
    DrawStaffText(empty, TGlyphContext(), {""}, 10, 20, 1.0, 0.2, 0);
    EXPECT_TRUE(DrawingCalls(empty.Log()).empty());

    const auto macro = TMacroObject::CreateFromText("@[m;<l;x=0;y=0;x=10;y=10;>]");
    TRecordingCanvas m;
    DrawStaffText(m, TGlyphContext(), {"@[m;...", macro.get(), true}, 10, 20, 1.0, 2.0, 0);
    // The macro's units are doubled by the scale of 2.0 and its y axis points up, so the point
    // 10,10 lands at 10 + 20 = 30 and 20 - 20 = 0.
    EXPECT_EQ(DrawingCalls(m.Log()), (GlyphLog{"MoveTo 10,20", "LineTo 30,0"}));
    EXPECT_TRUE(HasLine(m.Log(), "SetPenColor 16711680"));
}

TEST(ScoreTexts, FramedTextFrames)
{
    struct Case {
        uint16_t Align;
        int Left; // from x, less the text width where it counts
    };
    // These are Windows alignment values: 0 left, 6 centred, 2 right. In a font-coded text, 1
    // means centred instead.
    for (const Case& cs : {Case{0, -6}, Case{6, -6}, Case{2, -6}}) {
        TRecordingCanvas c;
        // The 8 in the style asks for the frame and is not passed on to the font, which gets 1.
        // Style 2 in the last call has no 8 and so no frame.
        DrawFramedText(c, TGlyphContext(), 400, 300, "Fine", "Arial", 20, 8 | 1, 5, 1.0, cs.Align);
        const int w = c.TextWidth("Fine");
        const int left = 400 + cs.Left - (cs.Align == 6 ? w / 2 : cs.Align == 2 ? w : 0);
        // 13 units wider than the text, from 6 left of it; 1.7 sizes high.
        EXPECT_EQ(DrawingCalls(c.Log()), (GlyphLog{Rect(left, 274, left + w + 13, 308), Text(400, 300, "Fine")}))
            << cs.Align;
        EXPECT_TRUE(HasLine(c.Log(), "SetFontDefaultCharset \"Arial\",20,5,1"));
        EXPECT_TRUE(HasLine(c.Log(), "SetPen 2,0,5"));
    }
    TRecordingCanvas noFrame;
    DrawFramedText(noFrame, TGlyphContext(), 400, 300, "Fine", "Arial", 20, 2, 5, 1.0, 0);
    EXPECT_EQ(DrawingCalls(noFrame.Log()), (GlyphLog{Text(400, 300, "Fine")}));
}

TEST(ScoreTexts, MeasuredRectangles)
{
    TMeasuringCanvas c;
    const TRect full = MeasureGraphicTextRect(c, BuildFontCodedText("xy", 2, 0, false, false, false, false, 10, "ZE6"), 1.0);
    const int h = c.TextHeight("xy");
    const int w = c.TextWidth("xy");
    // Right and Bottom hold the width and the height. Right alignment puts Left at -w, and the top
    // lies 0.8 of the height above the text's y.
    EXPECT_EQ(full, (TRect{-w, -RoundHalfEven(0.8 * h), w, h}));
    // "mf" of the music font: a third of its height.
    const TRect mf = MeasureGraphicTextRect(c, BuildFontCodedText("mf", 1, 0, false, false, false, false, 10, "ZE6"), 1.0);
    const int wm = c.TextWidth("mf");
    // The height is cut to whole units before the 0.8 is applied: h = 25 gives 8 and a top of -6,
    // where 0.8 x 25 / 3 would round to -7. h was measured on "xy", so both strings must have one
    // height.
    EXPECT_EQ(mf, (TRect{-(wm / 2), -RoundHalfEven(0.8 * (h / 3)), wm, h / 3}));
    const TRect other = MeasureGraphicTextRect(c, BuildFontCodedText("mf", 0, 0, false, false, false, false, 10, "Arial"), 1.0);
    EXPECT_EQ(other.Bottom, c.TextHeight("mf"));
    EXPECT_EQ(other.Left, 0);
    EXPECT_EQ(MeasureGraphicTextRect(c, "ab@Fc", 1.0), TRect{});
    const TRect centred = MeasureCenteredTextRect(c, "Coda");
    EXPECT_EQ(centred, (TRect{-(c.TextWidth("Coda") / 2), 0, c.TextWidth("Coda"), c.TextHeight("Coda")}));
}

// The box of a font-coded text is that of the text as DrawStaffText draws
// it, on a screen surface and on one of the page's 600 units per inch: the
// canvas fits the size to its resolution once, so a text keeps its size on
// every surface, and so does its box.
TEST(ScoreTexts, AFontCodedTextMeasuresAsItIsDrawn)
{
    EnsureGuiApplication();
    const std::string coded = BuildFontCodedText("dolce", 0, 0, false, true, false, false, 48, "Times New Roman");
    int widthAt96 = 0;
    for (const int ppi : {96, 600}) {
        SCOPED_TRACE(ppi);
        TQorDC dc(nullptr, ppi);
        TScreen_Canvas c(&dc);
        DrawStaffText(c, TGlyphContext(), TStaffText{coded}, 0, 0, 0.5, 0.5, 0);
        // Measured with the font the drawing left set, before MeasureGraphicTextRect runs. Asked
        // afterwards, the canvas could answer with the measuring font, and the box would be
        // compared with itself.
        const int drawnWidth = c.TextWidth("dolce"), drawnHeight = c.TextHeight("dolce");
        const TRect box = MeasureGraphicTextRect(c, coded, 0.5);
        EXPECT_EQ(box.Right, drawnWidth);
        EXPECT_EQ(box.Bottom, drawnHeight);
        EXPECT_EQ(box.Top, -RoundHalfEven(0.8 * drawnHeight));
        // 96 has to stay first in the list, because the 600 pass compares with the width stored
        // here. A width of 80 would allow 10 either way.
        if (ppi == 96)
            widthAt96 = box.Right;
        else // the same size within the rounding of the point size
            EXPECT_NEAR(box.Right, widthAt96, widthAt96 / 8);
    }
}

TEST(ScoreTexts, TextToolFontFromTheSettings)
{
    TConfigFile store("", ProgramSettingsVersion);
    store.ResetToHeader();
    TFontSetting f = ReadTextToolFont(store);
    EXPECT_EQ(f.Name, "Arial");
    EXPECT_EQ(f.Size, 48);
    EXPECT_EQ(f.Style, 0);
    EXPECT_EQ(f.Colour, 0u);
    store.SetBoolean(Setting::TextToolBold.Id, true);
    store.SetBoolean(Setting::TextToolUnderline.Id, true);
    store.SetInteger(Setting::TextToolColor.Id, 255);
    store.SetBoolean(Setting::TextToolFrame.Id, true);
    store.SetInteger(Setting::TextToolValue.Id, 7);
    f = ReadTextToolFont(store);
    // Bold adds 1 and underline adds 4; the frame and the value go to Flag1 and Flag2 and leave
    // the style alone.
    EXPECT_EQ(f.Style, 1 | 4);
    EXPECT_EQ(f.Colour, 255u);
    EXPECT_EQ(f.Flag1, 1);
    EXPECT_EQ(f.Flag2, 7);
}

TEST(ScoreTexts, TextTests)
{
    struct Case {
        const char* Text;
        bool Underscore, Control;
    };
    // An underscore counts anywhere in the text, but a control character only when it is the whole
    // text: a lone tab passes, a tab before x does not.
    for (const Case& c : {Case{"", false, false}, Case{"_", true, false}, Case{"a_b", true, false},
                          Case{"\t", false, true}, Case{"\n", false, true}, Case{"\r", false, true},
                          Case{"\tx", false, false}, Case{" ", false, false}, Case{"ab", false, false}}) {
        EXPECT_EQ(HasUnderscore(c.Text), c.Underscore) << c.Text;
        EXPECT_EQ(IsSingleControlChar(c.Text), c.Control) << c.Text;
    }
}

} // namespace score_texts_test
