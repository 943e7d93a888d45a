#include "engraving/TripletBrackets.h"

#include "GlyphTestLog.h"

#include <gtest/gtest.h>

namespace triplet_brackets_test {

namespace {

constexpr int Top = 500;
constexpr int Bottom = 580;

// A group of three notes with stems up; tips and head ends given.
NoteGroupRecord Group(std::initializer_list<std::pair<int, int>> tipsAndHeads, int stem = 1)
{
    NoteGroupRecord r;
    r.First = 1;
    int i = 0;
    for (auto [tip, head] : tipsAndHeads) {
        ++i;
        r.X[i] = 100 + 50 * (i - 1);
        r.StemTipY[i] = tip;
        r.HeadEndY[i] = head;
        r.StemCode[i] = uint8_t(stem);
        r.EntryKind[i] = ekNote;
    }
    r.Count = uint8_t(i);
    return r;
}

GlyphLog Bracket(const NoteGroupRecord& r, bool flip = false, int keyType = 0)
{
    TRecordingCanvas c;
    DrawTripletBracket(c, TGlyphContext(), Top, Bottom, 0, 1.0, keyType, flip, r.Count, 1, r);
    return c.Log();
}

} // namespace

TEST(TripletBrackets, SideAndShape)
{
    // straight: a middle note above both ends holds the line
    const GlyphLog mid = Bracket(Group({{450, 540}, {420, 520}, {440, 530}}));
    EXPECT_TRUE(HasLine(mid, LineW(127, 400, 127, 410, 0, 2))) << ::testing::PrintToString(mid);
    EXPECT_TRUE(HasLine(mid, LineW(227, 400, 227, 410, 0, 2)));
    EXPECT_TRUE(HasLine(mid, LineW(127, 400, 157, 400, 0, 2))); // half 50 - 20
    EXPECT_TRUE(HasLine(mid, Text(127 + 50 + 3, 412, "3")));
    // with two notes it follows the slope; the ends never differ by more than the hook
    const GlyphLog two = Bracket(Group({{450, 540}, {420, 520}}));
    // (the lower end, 430, is lifted to within the hook length of the higher)
    EXPECT_TRUE(HasLine(two, LineW(127, 410, 127, 420, 0, 2))) << ::testing::PrintToString(two);
    EXPECT_TRUE(HasLine(two, LineW(177, 400, 177, 410, 0, 2)));
    // the drum staff is always straight
    const GlyphLog drum = Bracket(Group({{450, 540}, {420, 520}}), false, 8);
    EXPECT_TRUE(HasLine(drum, LineW(127, 400, 127, 410, 0, 2))) << ::testing::PrintToString(drum);
    // flip: below the heads of stem-up notes, clear of the staff (bottom + 20, + 3)
    const GlyphLog below = Bracket(Group({{450, 540}, {450, 540}, {450, 540}}), true);
    EXPECT_TRUE(HasLine(below, LineW(100, 603, 100, 593, 0, 2))) << ::testing::PrintToString(below);
    EXPECT_TRUE(HasLine(below, LineW(227, 603, 227, 593, 0, 2)));
}

TEST(TripletBrackets, TheTupletsOwnNumber)
{
    struct Case { int kind; const char* number; };
    const Case cases[] = {{0, "3"}, {7, "3"}, {11, "3"}, {18, "3"}, {21, "3"}, {9, "5"},
                          {12, "7"}, {14, "9"}, {15, "10"}, {17, "11"}, {99, "3"}};
    for (const Case& k : cases) {
        NoteGroupRecord r = Group({{450, 540}, {450, 540}, {450, 540}});
        r.TupletKind = uint8_t(k.kind);
        const GlyphLog log = Bracket(r);
        const GlyphLog texts = CallsOf(log, "TextOut");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(std::string("\"") + k.number + "\""), std::string::npos) << k.kind << texts[0];
    }
    EXPECT_TRUE(HasLine(Bracket(Group({{450, 540}, {450, 540}})), "SetFontDefaultCharset \"Times New Roman\",28,0,2"));
}

TEST(TripletBrackets, RhythmLineBrackets)
{
    NoteGroupRecord r = Group({{0, 0}, {0, 0}, {0, 0}});
    TRecordingCanvas up;
    DrawRhythmTripletBracket(up, TGlyphContext(), 1000, r, 0, true, 1.0, 6, 1, 3, 1);
    // 49 above the staff, hooks 10 long; xstart 119, xend 222
    EXPECT_TRUE(HasLine(up.Log(), LineW(119, 961, 119, 951, 0, 2))) << ::testing::PrintToString(up.Log());
    EXPECT_TRUE(HasLine(up.Log(), LineW(222, 951, 222, 961, 0, 2)));
    EXPECT_TRUE(HasLine(up.Log(), Text(119 + 51, 951 + 1 + 3, "3")));
    TRecordingCanvas down;
    DrawRhythmTripletBracket(down, TGlyphContext(), 1000, r, 0, true, 1.0, 6, 2, 3, 1);
    // 25 x 6 + 29 = 179 below the staff
    EXPECT_TRUE(HasLine(down.Log(), LineW(109, 1191, 109, 1179, 0, 2))) << ::testing::PrintToString(down.Log());
    TRecordingCanvas none;
    DrawRhythmTripletBracket(none, TGlyphContext(), 1000, r, 0, false, 1.0, 6, 2, 3, 1);
    EXPECT_TRUE(CallsOf(none.Log(), "DrawLineWidth").empty());
    EXPECT_EQ(CallsOf(none.Log(), "TextOut").size(), 1u);
    TRecordingCanvas bad;
    DrawRhythmTripletBracket(bad, TGlyphContext(), 1000, r, 0, true, 1.0, 6, 2, 17, 1);
    EXPECT_TRUE(bad.Log().empty());
}

} // namespace triplet_brackets_test
