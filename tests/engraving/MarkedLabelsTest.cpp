// Marked verse texts on the recording surface.
#include "engraving/MarkedLabels.h"

#include "GlyphTestLog.h"

#include <gtest/gtest.h>

namespace marked_labels_test {

namespace {

constexpr int X = 400;
constexpr int Y = 100;
constexpr int Size = 22; // zoom 1: d = 1
constexpr int BaseY = Y + 35; // 1.6 x 22 = 35.2

std::string Turned(int x, int y, int size)
{
    return "RotatedTextOut " + std::to_string(x) + "," + std::to_string(y) + ",\"Arial Black\",\",\","
           + std::to_string(size) + ",180,9";
}

GlyphLog Draw(const QString& text, TRecordingCanvas& c)
{
    DrawMarkedLabel(c, TGlyphContext(), X, Y, text, 0, 9, 1.0, Size, QStringLiteral("Times New Roman"));
    return DrawingCalls(c.Log());
}

// Width of a text in the first word's font.
int LargeWidth(const QString& s)
{
    TRecordingCanvas m;
    m.SetFontDefaultCharset("Times New Roman", Size, 0, 0);
    return m.TextWidth(s);
}

} // namespace

TEST(MarkedLabels, FirstWordEndsAtXWithItsSuffix)
{
    TRecordingCanvas c;
    const GlyphLog log = Draw("12", c);
    const int w = LargeWidth("1");
    // The suffix of "1" starts at four fifths of its width.
    EXPECT_EQ(log, (GlyphLog{Text(X - w, BaseY, "1"), Text(X - w + RoundHalfEven(0.8 * w), BaseY, "2")}));
    EXPECT_TRUE(HasLine(c.Log(), "SetTextAlign 8"));
    EXPECT_TRUE(HasLine(c.Log(), "SetFontDefaultCharset \"Times New Roman\",22,9,0"));

    TRecordingCanvas c2;
    const int w2 = LargeWidth("A");
    EXPECT_EQ(Draw("AB", c2), (GlyphLog{Text(X - w2, BaseY, "A"), Text(X, BaseY, "B")}));
}

TEST(MarkedLabels, MarksOfTheFirstWord)
{
    const int w = LargeWidth("a");
    const int bx = X - w;
    const int strokeY = BaseY - 28; // 1.3 x 22 = 28.6
    struct Case {
        QString Text;
        GlyphLog Expected;
    };
    for (const Case& cs : {
             Case{"'a", {Text(bx, BaseY, "a"), Turned(bx + 1, strokeY, Size)}},
             Case{"\"a", {Text(bx, BaseY, "a"), Turned(bx - 5, strokeY, Size), Turned(bx + 1, strokeY, Size)}},
             Case{":a", {Text(bx, BaseY, "a"), Text(bx - 9, BaseY, ":")}},
         }) {
        TRecordingCanvas c;
        EXPECT_EQ(Draw(cs.Text, c), cs.Expected) << cs.Text.toStdString();
    }
}

TEST(MarkedLabels, FollowingWordsAreSmallAndRaisedAndTheLastIsDrawn)
{
    TRecordingCanvas one;
    EXPECT_EQ(Draw("solo", one).size(), 2u); // body "slo" and suffix "o"

    TRecordingCanvas three;
    const GlyphLog log = Draw("Do Re Mi", three);
    // Small font: r = round(22 / 1.7) = 13; raised by round(13 / 3.3) = 4.
    EXPECT_TRUE(HasLine(three.Log(), "SetFontDefaultCharset \"Times New Roman\",13,9,0"));
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[2].rfind("TextOut ", 0), 0u);
    EXPECT_NE(log[2].find("," + std::to_string(BaseY - 4) + ",\"R\""), std::string::npos);
    EXPECT_NE(log[4].find(",\"M\""), std::string::npos); // the third word, which no space follows
    EXPECT_NE(log[5].find(",\"i\""), std::string::npos);

    TRecordingCanvas trailing;
    EXPECT_EQ(Draw("Do Re Mi ", trailing), log);

    // Marks of following words: one stroke, two strokes, a colon.
    TRecordingCanvas marked;
    const GlyphLog m = Draw("Do 'a \"b :c", marked);
    EXPECT_EQ(CallsOf(m, "RotatedTextOut").size(), 3u);
    for (const std::string& stroke : CallsOf(m, "RotatedTextOut"))
        EXPECT_NE(stroke.find(",13,180,9"), std::string::npos) << stroke;
    EXPECT_EQ(CallsOf(m, "TextOut").size(), 6u); // "D", "o", "a", "b", ":", "c"
}

} // namespace marked_labels_test
