// Symbol macros drawn on the recording surface and on a plain painter.
#include "engraving/MacroDrawing.h"

#include "song/TGraficLibrary.h"

#include "GlyphTestLog.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace macro_drawing_test {

namespace {

// An origin away from zero shows whether the macro's own coordinates are added to it.
constexpr int X = 100;
constexpr int Y = 200;

GlyphLog Draw(const std::string& text, double scale = 1.0, bool selected = false)
{
    TRecordingCanvas c;
    DrawMacroItems(c, *TMacroObject::CreateFromText(text), X, Y, scale, selected);
    // The whole log is returned, since the tests also look for pen, brush and font calls that
    // DrawingCalls would drop.
    return c.Log();
}

std::string Call(const std::string& name, std::initializer_list<long long> args)
{
    std::string s = name;
    // The log puts a space after the name and commas between the numbers, so the separator changes
    // after the first one.
    const char* sep = " ";
    for (long long a : args) {
        s += sep + std::to_string(a);
        sep = ",";
    }
    return s;
}

} // namespace

TEST(MacroDrawing, LineScaledWithYUpward)
{
    const GlyphLog log = Draw("X@[m;mw=30;mh=30;<l;x=0;y=0;x=30;y=30;lw=3;lc=clRed;>]", 2.0);
    // Macro coordinates grow upward and the canvas downward, so y = 30 at scale 2 becomes Y - 60.
    // The pen width scales along, 3 x 2 = 6.
    EXPECT_EQ(DrawingCalls(log), (GlyphLog{Call("MoveTo", {X, Y}), Call("LineTo", {X + 60, Y - 60})}));
    EXPECT_TRUE(HasLine(log, Call("SetPenWidth", {6})));
    // Colours keep red in the lowest byte, so clRed is 0xFF.
    EXPECT_TRUE(HasLine(log, Call("SetPenColor", {0xFF})));
}

TEST(MacroDrawing, ShapesAndTheirPens)
{
    struct Case {
        const char* Text;
        GlyphLog Drawn;
        std::vector<std::string> Set; // set-up calls that must be there
    };
    // A line width of 0 still sets a pen width of 1; the missing outline comes from the SetPen
    // call before the shape's own pen is set again. The bow's third point holds its two angles,
    // not a position.
    for (const Case& c : {
             Case{"@[m;<p;x=0;y=0;x=10;y=10;x=20;y=0;>]",
                  {Call("MoveTo", {X, Y}), Call("LineTo", {X + 10, Y - 10}), Call("LineTo", {X + 20, Y})},
                  {Call("SetPenWidth", {1})}},
             Case{"@[m;<r;x=0;y=10;x=20;y=0;lw=0;bc=clYellow;>]",
                  {Call("Rectangle", {X, Y - 10, X + 20, Y})},
                  {Call("SetPenWidth", {1}), Call("SetBrush", {0, 0x00FFFF}), Call("SetPen", {0, 5, 0xFFFFFF}),
                   Call("SetPen", {1, 0, 0})}},
             Case{"@[m;<c;x=0;y=10;x=20;y=0;lw=2;>]",
                  {Call("Ellipse", {X, Y - 10, X + 20, Y})},
                  {Call("SetPenWidth", {2}), Call("SetBrush", {1, 0xFFFFFF})}},
             // A form with line width 0: filled without outline.
             Case{"@[m;<f;x=0;y=0;x=10;y=10;x=20;y=0;lw=0;bc=clBlack;>]",
                  {"Polygon \"[100:200 110:190 120:200]\""},
                  {Call("SetBrush", {0, 0}), Call("SetPen", {0, 5, 0xFFFFFF}), Call("SetPen", {1, 0, 0})}},
             // Bow from 0 (up) counter-clockwise to 180 (down): the left half.
             Case{"@[m;<b;x=0;y=40;x=40;y=0;x=0;y=180;>]",
                  {Call("Arc", {X, Y - 40, X + 40, Y, X + 20, Y - 30, X + 20, Y - 10})},
                  {Call("SetPenWidth", {1})}},
         }) {
        const GlyphLog log = Draw(c.Text);
        EXPECT_EQ(DrawingCalls(log), c.Drawn) << c.Text;
        // Set-up calls are only looked up, so their order and number are not tested here.
        for (const std::string& s : c.Set)
            EXPECT_TRUE(HasLine(log, s)) << c.Text << " lacks " << s;
    }
}

TEST(MacroDrawing, BowRadialPoints)
{
    TGraficItem bow;
    bow.Kind = gkBow;
    bow.Points[0] = {0, 41}; // rx = 20, ry = 20 (cut toward zero)
    bow.Points[1] = {41, 0};
    struct Case {
        int Angle;
        TGraficPoint Expected;
    };
    // Points lie ten units from the centre (20, 20), with 0 at the top and 90 at the left: 45
    // gives 20 - 7.07 -> 13 and 20 + 7.07 -> 27. Negative angles work, as -30 gives (25, 29), but
    // 400 is not wrapped to 40; it gives the point of angle 0.
    for (const Case& c : {Case{0, {20, 30}}, Case{90, {10, 20}}, Case{180, {20, 10}}, Case{270, {30, 20}},
                          Case{360, {20, 30}}, Case{45, {13, 27}}, Case{135, {13, 13}}, Case{225, {27, 13}},
                          Case{315, {27, 27}}, Case{400, {20, 30}}, Case{-30, {25, 29}}})
        EXPECT_EQ(BowRadialPoint(bow, c.Angle), c.Expected) << c.Angle;
}

TEST(MacroDrawing, TextStandsOnTheOriginLine)
{
    TRecordingCanvas c;
    const auto m = TMacroObject::CreateFromText("@[m;<t;x=0;y=0;ca=Fine;fn=Times New Roman;fh=20;fs=b;>]");
    DrawMacroItems(c, *m, X, Y, 1.5, false);
    // Measured on the same canvas after drawing, while the macro's font is still set. The text is
    // placed one height above Y, so its lower edge rests on the origin line.
    const int h = c.TextHeight("Fine");
    EXPECT_EQ(DrawingCalls(c.Log()), (GlyphLog{Text(X, Y - h, "Fine")}));
    EXPECT_TRUE(HasLine(c.Log(), "SetFontDefaultCharset \"Times New Roman\",30,0,1"));
    EXPECT_TRUE(HasLine(c.Log(), Call("SetTextAlign", {0})));
    EXPECT_TRUE(HasLine(c.Log(), Call("SetBkMode", {1})));
}

TEST(MacroDrawing, SelectedMacroIsBlue)
{
    const GlyphLog log = Draw("@[m;<l;x=0;y=0;x=9;y=9;lc=clRed;><t;x=0;y=0;ca=A;fn=Arial;fh=20;fc=clLime;>]", 1.0,
                              true);
    // Exactly one pen colour call is expected: the selection blue replaces clRed instead of
    // following it. The font gets the same colour, 16711680 being 0xFF0000.
    EXPECT_EQ(CallsOf(log, "SetPenColor"), (GlyphLog{Call("SetPenColor", {0xFF0000})}));
    EXPECT_TRUE(HasLine(log, "SetFontDefaultCharset \"Arial\",20,16711680,0"));
}

TEST(MacroDrawing, HugePointsRaiseARangeError)
{
    // Doubling the largest 32-bit value leaves the integer range, which must raise an error and
    // not wrap to some other position.
    EXPECT_THROW(Draw("@[m;<l;x=2147483647;y=0;x=0;y=0;>]", 2.0), ERangeError);
}

TEST(MacroDrawing, EveryShippedMacroDrawsOnBothSurfaces)
{
    if (!QGuiApplication::instance()) {
        // Static, because QGuiApplication keeps referring to argc and argv for as long as it
        // lives. Qt needs the application object before it can draw text.
        static int argc = 1;
        static char arg0[] = "test";
        static char* argv[] = {arg0, nullptr};
        new QGuiApplication(argc, argv);
    }
    TGraficLibrary lib;
    lib.Load(std::string(MV_SOURCE_DIR) + "/data/ini/Macros.ini");
    // Stops here if the groups did not load, as the loops below would otherwise pass without
    // drawing anything.
    ASSERT_EQ(lib.Groups.size(), 2u);
    for (const auto& group : lib.Groups)
        for (const auto& macro : group->Macros)
            for (bool selected : {false, true}) {
                TRecordingCanvas c;
                DrawMacroItems(c, *macro, 20, 150, 1.0, selected);
                // An item makes at least one drawing call and may make more, as a line does with
                // MoveTo and LineTo.
                EXPECT_GE(DrawingCalls(c.Log()).size(), macro->Items.size()) << macro->Name();
                QImage image(260, 200, QImage::Format_RGB32);
                image.fill(Qt::white);
                {
                    // The inner block ends the painter before the pixels are read.
                    QPainter p(&image);
                    DrawMacroItemsOnCanvas(p, *macro, 20, 150, 1.0, selected);
                }
                int inked = 0;
                // Pixels of an RGB32 image read back with full alpha, so untouched ones equal qRgb
                // white and the rest count as ink.
                for (int yy = 0; yy < image.height(); ++yy)
                    for (int xx = 0; xx < image.width(); ++xx)
                        inked += image.pixel(xx, yy) != qRgb(255, 255, 255);
                EXPECT_GT(inked, 30) << macro->Name();
            }
}

} // namespace macro_drawing_test
