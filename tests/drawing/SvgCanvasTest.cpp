#include "drawing/SvgCanvas.h"

#include "drawing/NotationFonts.h"

#include <QGuiApplication>

#include <QFile>
#include <QXmlStreamReader>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

namespace svg_canvas_test {

namespace {

std::string Svg(TSVG_Canvas& c, int w = 100, int h = 50) { return c.WriteToBytes(w, h).toStdString(); }

// Lines of the body between the style sheet's end and the closing tags.
std::string Body(TSVG_Canvas& c)
{
    const std::string s = Svg(c);
    const auto a = s.find("  <g id=\"Body\">\r\n");
    const auto b = s.rfind("    </g>\r\n  </svg>");
    return s.substr(a + 17, b - a - 17);
}

} // namespace

TEST(SvgCanvas, EmptyDrawingWritesHeadAndBrushClasses)
{
    TSVG_Canvas c(nullptr);
    EXPECT_EQ(Svg(c, 297, 210),
              "<!-- Creator: QOR SVG V:0.4 02.01.2019 -->\r\n"
              "<div class=\"svg\">\r\n"
              "  <svg width=\"100%\" height=\"100%\" viewBox=\"0 0 297 210\">\r\n"
              "  <defs>\r\n"
              "    <style type=\"text/css\">\r\n"
              "     <![CDATA[\r\n"
              "      .fil0 {fill:none}\r\n"
              "      .fil1 {fill:#000000}\r\n"
              "      .adj0 {text-anchor:start}\r\n"
              "      .adj1 {text-anchor:middle}\r\n"
              "      .adj2 {text-anchor:end}\r\n"
              "     ]]>\r\n"
              "    </style>\r\n"
              "  </defs>\r\n"
              "  <g id=\"Body\">\r\n"
              "    </g>\r\n"
              "  </svg>\r\n"
              "</div>\r\n");
    EXPECT_EQ(c.GetKind(), 5);
    EXPECT_EQ(c.PixelsPerInch(), 96);
}

TEST(SvgCanvas, PensAreSharedByColourAndWidthNotStyle)
{
    TSVG_Canvas c(nullptr);
    c.SetPen(2, 0, 0x0000FF);
    c.MoveTo(1, 2);
    c.LineTo(3, 4);
    c.SetPen(2, 1, 0x0000FF); // dashes are not part of a pen class
    c.LineTo(-5, 6);
    const std::string s = Svg(c);
    EXPECT_NE(s.find("      .str0 {stroke:#FF0000;stroke-width:2}\r\n"), std::string::npos);
    EXPECT_EQ(s.find(".str1"), std::string::npos);
    EXPECT_EQ(Body(c), "    <line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" class=\"str0 fil0\"/>\r\n"
                       "    <line x1=\"3\" y1=\"4\" x2=\"-5\" y2=\"6\" class=\"str0 fil0\"/>\r\n");
}

TEST(SvgCanvas, RectangleBeforeAnyBrushIsFilledBlack)
{
    TSVG_Canvas c(nullptr);
    c.Rectangle(10, 20, 40, 25);
    EXPECT_EQ(Body(c), "    <rect x=\"10\" y=\"20\" width=\"30\" height=\"5\" class=\"str0 fil1\"/>\r\n");
}

TEST(SvgCanvas, TextAlignmentMovesYAndSetsAnchor)
{
    struct Case { uint16_t align; int y; const char* anchor; };
    const Case cases[] = {
        {24, 100, ""},            // baseline: y unchanged
        {30, 100, " adj1"},       // baseline centre
        {26, 100, " adj2"},       // baseline right
        {8, 95, ""},              // bottom: up by half the size (10 x 0.5)
        {0, 111, ""},             // top left: down by 1.135 x size, rounded
    };
    for (const Case& k : cases) {
        TSVG_Canvas c(nullptr);
        c.SetFont("Arial", 10, 0x00FF00, 0);
        c.SetTextAlign(k.align);
        c.TextOut(5, 100, "x");
        EXPECT_EQ(Body(c), "    <text x=\"5\" y=\"" + std::to_string(k.y) + "\" class=\"fil2 fnt0" + k.anchor +
                               "\">x</text>\r\n")
            << "alignment " << k.align;
        // 10 x 1.33 = 13.3 pixels, rounded to 13
        EXPECT_NE(Svg(c).find(".fnt0 {font-weight:normal;font-size:13px;font-family:Arial}"), std::string::npos);
        EXPECT_NE(Svg(c).find(".fil2 {fill:#00FF00}"), std::string::npos);
    }
}

TEST(SvgCanvas, TextIsFilledWithFontColourWhateverTheBrush)
{
    TSVG_Canvas c(nullptr);
    c.SetBrush(1, 0x123456);
    c.SetFont("Arial", 12, 0, fsBold | fsItalic);
    c.SetTextAlign(24);
    c.TextOut(0, 0, "a");
    EXPECT_EQ(Body(c), "    <text x=\"0\" y=\"0\" class=\"fil1 fnt0\">a</text>\r\n");
    EXPECT_NE(Svg(c).find(".fnt0 {font-style:italic;font-weight:bold;font-size:16px;font-family:Arial}"),
              std::string::npos);
}

TEST(SvgCanvas, TextsAndFontNamesAreEscaped)
{
    TSVG_Canvas c(nullptr);
    c.SetFont("Bad}Font<&", 10, 0, 0);
    c.SetTextAlign(24);
    c.TextOut(0, 0, "a<b & \"c\" 'd' &#60;");
    c.AddMidiMarker(480, 1, "x&y");
    EXPECT_EQ(Body(c), "    <text x=\"0\" y=\"0\" class=\"fil1 fnt0\">a&lt;b &amp; &quot;c&quot; &apos;d&apos; "
                       "&#60;</text>\r\n"
                       "    <mi t=\"480,1,x&amp;y\"/>\r\n");
    EXPECT_NE(Svg(c).find("font-family:BadFont}"), std::string::npos);
}

// Without outlines a music font's codes are its private-use characters.
TEST(SvgCanvas, MusicFontCodesBecomePrivateUseCharacters)
{
    TSVG_Canvas c(nullptr, false);
    c.SetFont("ZE6", 43, 0, 0);
    c.SetTextAlign(24);
    c.TextOut(0, 0, QString(QChar(71)));
    c.SetFont("Arial", 10, 0, 0);
    c.TextOut(0, 0, QString::fromUtf8("\xC3\xA4"));
    EXPECT_EQ(Body(c), "    <text x=\"0\" y=\"0\" class=\"fil1 fnt0\">&#61511;</text>\r\n"
                       "    <text x=\"0\" y=\"0\" class=\"fil1 fnt1\">&#228;</text>\r\n");
}

// Texts are escaped as they are drawn: each case is one text's element
// content.
TEST(SvgCanvas, EscapingByCodePoint)
{
    const char32_t clef = 0x1D11E;
    const struct {
        QString Text;
        const char* Written;
    } cases[] = {
        {QString::fromUcs4(&clef, 1), "&#119070;"},               // one reference for a surrogate pair
        {QString(QChar(0xD834)) + "a", "&#65533;a"},               // a lone surrogate is replaced
        {QString(QChar(0xDD1E)), "&#65533;"},                      // so is a lone low one
        {"a\x01" "b\tc", "ab\tc"},                              // controls but tab, CR, LF dropped
        {"&#x1D11E;&#12345678;", "&#x1D11E;&amp;#12345678;"},      // eight digits are no reference
        {"&#60", "&amp;#60"},                                      // nor is one without its end
    };
    for (const auto& k : cases) {
        TSVG_Canvas c(nullptr);
        c.SetTextAlign(24);
        c.TextOut(0, 0, k.Text);
        EXPECT_EQ(Body(c), std::string("    <text x=\"0\" y=\"0\" class=\"fil1 fnt0\">") + k.Written + "</text>\r\n")
            << k.Text.toStdString();
    }
}

// The style class of the font is looked up once per font change: every
// way of changing name, size or style gives the text its own class, and a
// font set again finds its old one.
TEST(SvgCanvas, EveryFontChangeReachesTheTextClass)
{
    TSVG_Canvas c(nullptr, false);
    c.SetTextAlign(24);
    auto text = [&c](const char* t) { c.TextOut(0, 0, t); };
    c.SetFont("Arial", 10, 0, 0);
    text("G");
    c.SetFontSize(12);
    text("G");
    c.SetFontStyle(fsBold);
    text("G");
    c.SetFontName("ZE6");
    text("G");
    TFontSetting setting;
    setting.Name = "Arial";
    setting.Size = 10;
    c.SetFontSetting(setting);
    text("G");
    setting.Name = "ZE6";
    setting.Size = 12;
    setting.Style = fsBold;
    c.SetFontSetting(setting);
    text("G");
    c.SetFontColor(0x0000FF); // a brush of its own, the same font class
    text("G");
    c.SetFontDefaultCharset("Arial", 10, 0, 0);
    text("G");
    EXPECT_EQ(Body(c), "    <text x=\"0\" y=\"0\" class=\"fil1 fnt0\">G</text>\r\n"
                       "    <text x=\"0\" y=\"0\" class=\"fil1 fnt1\">G</text>\r\n"
                       "    <text x=\"0\" y=\"0\" class=\"fil1 fnt2\">G</text>\r\n"
                       "    <text x=\"0\" y=\"0\" class=\"fil1 fnt3\">&#61511;</text>\r\n"
                       "    <text x=\"0\" y=\"0\" class=\"fil1 fnt0\">G</text>\r\n"
                       "    <text x=\"0\" y=\"0\" class=\"fil1 fnt3\">&#61511;</text>\r\n"
                       "    <text x=\"0\" y=\"0\" class=\"fil2 fnt3\">&#61511;</text>\r\n"
                       "    <text x=\"0\" y=\"0\" class=\"fil1 fnt0\">G</text>\r\n");
}

// The program's music fonts are nowhere but in Melvado: their glyphs are
// written as outlines, each glyph of a font, size and style once among the
// definitions and used where it stands, placed by the text alignment; the
// text fonts stay texts.
TEST(SvgCanvas, MusicFontGlyphsBecomeOutlines)
{
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char arg0[] = "test";
        static char* argv[] = {arg0, nullptr};
        new QGuiApplication(argc, argv);
        LoadMusicFonts(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
    }
    constexpr char16_t Sharp = 71, Flat = 70;
    TSVG_Canvas c(nullptr);
    c.SetFont("ZE6", 43, 0, 0);
    c.SetTextAlign(TA_BASELINE);
    c.TextOut(10, 20, QString(QChar(Sharp)));
    c.TextOut(30, 20, QString(QChar(Sharp)) + QChar(Flat));
    c.SetTextAlign(TA_BASELINE | TA_CENTER);
    c.TextOut(100, 20, QString(QChar(Sharp)));
    c.SetFontSize(20);
    c.TextOut(0, 0, QString(QChar(Sharp)));
    c.SetFont("Arial", 10, 0, 0);
    c.TextOut(0, 0, QStringLiteral("Sharp"));
    const std::string body = Body(c);
    const std::string svg = c.WriteDocument(200, 100).toStdString();
    // Three glyphs: the sharp and the flat at 57 pixels, the sharp at 27.
    for (const char* id : {"<path id=\"g0\" d=\"M", "<path id=\"g1\" d=\"M", "<path id=\"g2\" d=\"M"})
        EXPECT_NE(svg.find(id), std::string::npos) << id;
    EXPECT_EQ(svg.find("<path id=\"g3\""), std::string::npos);
    EXPECT_EQ(svg.find("font-family:ZE6"), std::string::npos);
    EXPECT_NE(svg.find("xmlns:xlink=\"http://www.w3.org/1999/xlink\""), std::string::npos);
    // The uses in drawing order: glyph number and x.
    std::vector<std::pair<int, double>> uses;
    for (std::size_t at = body.find("<use xlink:href=\"#g"); at != std::string::npos;
         at = body.find("<use xlink:href=\"#g", at + 1)) {
        const std::size_t id = at + 19;
        const std::size_t x = body.find("x=\"", id) + 3;
        uses.push_back({std::stoi(body.substr(id)), std::stod(body.substr(x))});
    }
    ASSERT_EQ(uses.size(), 5u);
    EXPECT_EQ(uses[0], (std::pair<int, double>{0, 10}));
    EXPECT_EQ(uses[1], (std::pair<int, double>{0, 30}));
    // The flat follows the sharp by the sharp's advance; a centred sharp
    // stands half its advance to the left.
    EXPECT_EQ(uses[2].first, 1);
    const double advance = uses[2].second - 30;
    EXPECT_GT(advance, 5);
    EXPECT_EQ(uses[3].first, 0);
    EXPECT_NEAR(uses[3].second, 100 - advance / 2, 0.011);
    EXPECT_EQ(uses[4].first, 2);
    EXPECT_LT(uses[4].second, 0) << "centred on 0";
    EXPECT_NE(body.find(">Sharp</text>"), std::string::npos);
}

TEST(SvgCanvas, GroupsNestWithNamesAndPositions)
{
    TSVG_Canvas c(nullptr);
    c.BeginGroup(1, 0, 0, 100, 200);   // Page 0,1
    c.BeginGroup(3, 0, 0, 0, 0);       // System 0,1
    c.AddMidiMarker(0, 12, "");
    c.EndGroup();
    c.BeginGroup(3, 1, 2, 3, 4);       // System 1,1
    c.BeginGroup(5, 0, 0, 0, 0);       // Bar 0,2 (its parent is the second child)
    c.EndGroup();
    c.EndGroup();
    c.EndGroup();
    c.EndGroup();                      // at the root: stays there
    c.EndGroup();
    c.BeginGroup(9, 0, 0, 0, 0);       // Group? 1,1
    EXPECT_EQ(Body(c), "    <g id=\"Page 0,1\" x=\"0\" y=\"0\" width=\"100\" height=\"200\">\r\n"
                       "      <g id=\"System 0,1\">\r\n"
                       "        <mp t=\"0,12\"/>\r\n"
                       "      </g> <!-- systemend -->\r\n"
                       "      <g id=\"System 1,1\" x=\"1\" y=\"2\" width=\"3\" height=\"4\">\r\n"
                       "        <g id=\"Bar 0,2\">\r\n"
                       "        </g>\r\n"
                       "      </g> <!-- systemend -->\r\n"
                       "    </g>\r\n"
                       "    <g id=\"Group? 1,1\">\r\n"
                       "    </g>\r\n");
}

TEST(SvgCanvas, PolygonAndBezierPaths)
{
    TSVG_Canvas c(nullptr);
    const TPoint tri[3] = {{0, 0}, {10, 0}, {5, -8}};
    c.Polygon(tri, 2);
    TPoint seven[7];
    for (int i = 0; i < 7; ++i)
        seven[i] = {i, 2 * i};
    c.FillBezierFigure(seven, 6, 7);
    TPoint many[28];
    for (int i = 0; i < 28; ++i)
        many[i] = {i, 0};
    c.FillBezierFigure(many, 27, 25);
    TPoint ten[10] = {};
    c.FillBezierFigure(ten, 9, 10);
    std::string expected25 = "    <path class=\"str0 fil1\" d=\"M0,0 C";
    for (int i = 1; i <= 23; ++i)
        expected25 += std::to_string(i) + ",0 ";
    expected25 += "24,0z\"/>\r\n";
    EXPECT_EQ(Body(c), "    <path class=\"str0 fil1\" d=\"M0,0 l10,0 l-5,-8 z\"/>\r\n"
                       "    <path class=\"str0 fil1\" d=\"M0,0 C1,2 2,4 3,6 C4,8 5,10 6,12z\"/>\r\n" +
                           expected25 + "    \r\n");
}

TEST(SvgCanvas, EllipsesArcsPicturesAndFilledBoxesAreWritten)
{
    TSVG_Canvas c(nullptr);
    c.SetBrush(0, 0x0000FF);
    c.Circle(5, 6, 7);
    c.Ellipse(0, 0, 20, 10);
    c.FillRect({1, 2, 11, 22});
    c.Arc(0, 0, 20, 20, 20, 10, 10, 0); // quarter from east to north, counter-clockwise
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    c.StretchDraw({0, 0, 4, 4}, img);
    c.RotatedTextOut(30, 40, "Arial Black", ",", 20, 180, 0);
    const std::string b = Body(c);
    EXPECT_NE(b.find("<circle cx=\"5\" cy=\"6\" r=\"7\" class=\"str0 fil2\"/>"), std::string::npos);
    EXPECT_NE(b.find("<ellipse cx=\"10\" cy=\"5\" rx=\"10\" ry=\"5\" class=\"str0 fil2\"/>"), std::string::npos);
    EXPECT_NE(b.find("<rect x=\"1\" y=\"2\" width=\"10\" height=\"20\" class=\"fil2\"/>"), std::string::npos);
    EXPECT_NE(b.find("<path class=\"str0 fil0\" d=\"M20,10 A10,10 0 0,0 10,0\"/>"), std::string::npos);
    EXPECT_NE(b.find("<image x=\"0\" y=\"0\" width=\"4\" height=\"4\""), std::string::npos);
    EXPECT_NE(b.find("<text x=\"30\" y=\"40\" class=\"fil1 fnt0\" transform=\"rotate(-180,30,40)\">,</text>"),
              std::string::npos);
}

TEST(SvgCanvas, OutputIsWellFormedXml)
{
    TSVG_Canvas c(nullptr);
    c.BeginGroup(1, 0, 0, 10, 10);
    c.SetFont("ZE6", 43, 0, 0);
    c.TextOut(1, 1, "<&>\"");
    c.AddMidiMarker(1, 1, "<tag>");
    c.Arc(0, 0, 10, 10, 10, 5, 10, 5);
    const QByteArray xml = c.WriteToBytes(10, 10);
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
}

TEST(SvgCanvas, WriteFileTwiceWritesTheSameDrawing)
{
    TSVG_Canvas c(nullptr);
    c.MoveTo(0, 0);
    c.LineTo(1, 1);
    const QString path = QString(MV_BINARY_DIR) + "/svg_twice.html";
    EXPECT_TRUE(c.WriteFile(path, 10, 10));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), c.WriteToBytes(10, 10));
}

} // namespace svg_canvas_test
