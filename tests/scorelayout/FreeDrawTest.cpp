#include "scorelayout/LayoutMeasures.h"
#include "scorelayout/TFreeDrawList.h"

#include "base/QorErrors.h"

#include <gtest/gtest.h>

namespace free_draw_test {

namespace {

// Ten pixels a character at any font.
class TFixedMetrics : public TTextMetrics {
public:
    int32_t TextWidth(const TFontSetting &, int32_t, std::string_view text) const override
    {
        return int32_t(text.size()) * 10;
    }
};

// One picture of 40 x 20 pixels.
class TOnePicture : public TPictureSizes {
public:
    // An unknown path returns false and leaves w and h as they were, which drives the
    // missing-picture checks.
    bool PictureSize(const std::string &path, int32_t &w, int32_t &h) const override
    {
        if (path != "pic.png")
            return false;
        w = 40;
        h = 20;
        return true;
    }
};

// The text to break is held in Name and the available width in w, so both must be set before
// BreakLines runs.
std::vector<std::string> Broken(const std::string &text, int32_t width)
{
    TFreeDrawTextObject t;
    t.Name = text;
    t.w = width;
    t.Font.Size = 10;
    t.BreakLines(TFixedMetrics(), 1.0);
    return t.Lines;
}

TEST(FreeDraw, BreakLines)
{
    using TLines = std::vector<std::string>;
    // At width 90 "one two " takes 80 and "three" no longer fits, so a line breaks after the
    // blank, which it keeps. A word wider than the box stays whole, surplus blanks at a break are
    // dropped, the two characters \\# force a new line, and an empty text gives no lines.
    struct TCase {
        const char *text;
        int32_t width;
        TLines lines;
    } cases[] = {
        {"short", 100, {"short"}},
        {"averyveryverylongword", 50, {"averyveryverylongword"}},
        {"one two three four", 90, {"one two ", "three ", "four"}},
        {"ab\\#cd", 100, {"ab", "cd"}},
        {"ab cd\\#ef", 100, {"ab cd", "ef"}},
        {"ab   cd", 30, {"ab ", "cd"}},
        {"", 100, {}},
    };
    for (const TCase &k : cases)
        EXPECT_EQ(Broken(k.text, k.width), k.lines) << k.text;

    // Breaking also rewrites the box: the width shrinks from 90 to the widest line, and the height
    // follows the number of lines.
    TFreeDrawTextObject t;
    t.Name = "one two three four";
    t.w = 90;
    t.Font.Size = 10;
    t.BreakLines(TFixedMetrics(), 1.0);
    EXPECT_EQ(t.w, 80); // "one two " is the widest
    EXPECT_EQ(t.h, 51); // 3 x 10 x 1.7
}

TEST(FreeDraw, FindAtFindInsideAndSizes)
{
    TFreeDrawList list;
    list.AddObject(std::make_unique<TFreeDrawMainObject>(0, 0, 100, 100, "below"));
    list.AddObject(std::make_unique<TFreeDrawMainObject>(50, 50, 100, 100, "above"));
    // Both objects cover this point, and the one added last lies on top and wins.
    EXPECT_EQ(list.FindAt(60, 60)->Name, "above");
    // The lower edge at 100 still belongs to the object.
    EXPECT_EQ(list.FindAt(0, 100)->Name, "below");
    EXPECT_EQ(list.FindAt(151, 10), nullptr);
    // The first object fills this area exactly, while the second reaches to 150 and is left out.
    EXPECT_EQ(list.FindInside(0, 0, 100, 100).size(), 1u);
    EXPECT_TRUE(list.FindInside(10, 10, 20, 20).empty());
    // A band marks from the topmost object down; touching edges count as
    // inside, one unit less does not.
    const auto both = list.FindInRect(0, 0, 150, 150);
    // Stops the test here on a wrong count, because the next lines index the result.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->Name, "above");
    EXPECT_EQ(both[1]->Name, "below");
    EXPECT_EQ(list.FindInRect(0, 0, 150, 149).size(), 1u);
    // The size is tested first, so the element is only read when there is one.
    EXPECT_TRUE(list.FindInRect(1, 1, 150, 150).size() == 1u && list.FindInRect(1, 1, 150, 150)[0]->Name == "above");

    TFreeDrawGuitarObject g;
    g.UpdateSize();
    EXPECT_EQ(g.w, 200);
    EXPECT_EQ(g.h, 300);
    // A backslash separates the chord's text from its code.
    g.Name = "Am\\x2";
    EXPECT_EQ(g.GetChordText(), "Am");
    EXPECT_EQ(g.GetChordCode(), "x2");

    // Negative sizes are turned round: the origin moves to 100 - 30 = 70 and 100 - 20 = 80, and
    // the sizes become positive.
    TFreeDrawMainObject n(100, 100, -30, -20, "");
    n.NormalizeRect();
    EXPECT_EQ(std::vector<int32_t>({n.x, n.y, n.w, n.h}), std::vector<int32_t>({70, 80, 30, 20}));

    // 200 x 100 page units fitted into a box 100 wide keeps its aspect.
    TFreeDrawPictureObject p(0, 0, 100, 500, "pic.png", TOnePicture());
    EXPECT_EQ(p.w, 100);
    EXPECT_EQ(p.h, 50);
    TFreeDrawPictureObject missing(0, 0, 70, 60, "gone.png", TOnePicture());
    // With no picture size to be had, the given box is kept, and the later SetScale leaves the
    // percentage at 100.
    EXPECT_EQ(missing.w, 70);
    missing.SetScale(50, TOnePicture());
    EXPECT_EQ(missing.PicPercent, 100);
    p.SetScale(50, TOnePicture());
    // The scale applies to the picture's own width of 40, giving 20; half of the current 100 would
    // be 50.
    EXPECT_EQ(p.w, 20);
}

// The round trip relies on this order: six objects, with the picture at index 3 and the guitar at
// index 4.
TFreeDrawList EveryKind()
{
    TFreeDrawList list;
    list.AddObject(std::make_unique<TFreeDrawMainObject>(1, 2, 3, 4, "plain"));
    auto t = std::make_unique<TFreeDrawTextObject>();
    t->Name = "Words \\# more";
    t->SetFont("Times", 40, 1, 0x0000FF);
    t->Font.Flag1 = 2;
    list.AddObject(std::move(t));
    auto b = std::make_unique<TFreeDrawPaintBoxObject>();
    b->SetStyle(0x00FF00, 0xFF0000, 5, 0x123456, false);
    list.AddObject(std::move(b));
    auto p = std::make_unique<TFreeDrawPictureObject>(fdkPicture2);
    p->Name = "/tmp/x.png";
    p->PicPercent = 75;
    list.AddObject(std::move(p));
    auto g = std::make_unique<TFreeDrawGuitarObject>();
    // Control bytes and a byte above 127 in the name check that strings are written byte for byte.
    g->Name = std::string("C\\\x01\x03") + "\xE9" + "x";
    g->s = 30;
    list.AddObject(std::move(g));
    auto l = std::make_unique<TFreeDrawLineObject>();
    l->FillC = 7;
    l->FrameLine = 3;
    list.AddObject(std::move(l));
    return list;
}

TBytes Written(TFreeDrawList &list)
{
    TWriter w;
    list.WriteToStream(w);
    return w.Data();
}

TEST(FreeDraw, BinaryRoundTripKeepsEveryKind)
{
    TFreeDrawList list = EveryKind();
    const TBytes first = Written(list);
    TReader r(first);
    auto back = TFreeDrawList::CreateFromReader(r);
    ASSERT_EQ(back->Count(), 6);
    EXPECT_EQ(back->Items(3)->Kind, fdkPicture2);
    EXPECT_EQ(back->Items(4)->Name, list.Items(4)->Name);
    // Equal bytes cover every written value of all six objects without comparing them one by one.
    EXPECT_EQ(Written(*back), first);
    auto copy = TFreeDrawList::CreateCopy(*back);
    EXPECT_EQ(Written(*copy), first);
}

TEST(FreeDraw, UnknownKindIsSkipped)
{
    TWriter w;
    w.WriteWord(2);
    w.WriteWord(2);
    w.WriteWord(8);
    w.WriteByte(9); // unknown: nothing more of it
    // Follows the unknown kind's single byte directly; a reader that took more for kind 9 would
    // lose its place and miss this line object.
    w.WriteByte(5);
    w.WriteString("");
    for (int v : {1, 2, 3, 4})
        w.WriteInteger(v);
    w.WriteUInt32(0xFF);
    w.WriteInt32(10);
    TReader r(w.Data());
    auto list = TFreeDrawList::CreateFromReader(r);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->First()->Kind, fdkLine);
}

TEST(FreeDraw, TextFormOfEveryKind)
{
    // An empty kind gives a plain object. The last block, kind -3, adds nothing, so seven blocks
    // yield six objects, and its lines must still be passed over to reach the closing tag.
    const TTextLines lines = {
        "<FreeDrawList>",
        "<FreeDObj=/",
        " Name=\"plain x=5\"",
        " x=1 y=2 w=3 h=4",
        "</FreeDObj>",
        "<FreeDObj=1/",
        " Name=\"Hello world\"",
        " <Font>",
        "  Name=\"Times\"",
        "  Size=24",
        " </Font>",
        "</FreeDObj>",
        "<FreeDObj=2/",
        " FillC=255 FillC2=65280 FillBox=false FrameC=1 FrameLine=5",
        "</FreeDObj>",
        "<FreeDObj=6/",
        " Pic%=80",
        "</FreeDObj>",
        "<FreeDObj=4/",
        " Name=\"Am\\#1#3#233\"",
        " s=30",
        "</FreeDObj>",
        "<FreeDObj=5/",
        " FillC=9 FrameLine=4",
        "</FreeDObj>",
        "<FreeDObj=-3/",
        " x=9",
        "</FreeDObj>",
        "</FreeDrawList>",
    };
    std::size_t index = 0;
    TFreeDrawList list;
    list.ReadText(lines, index, "</FreeDrawList>");
    EXPECT_EQ(index, lines.size() - 1);
    ASSERT_EQ(list.Count(), 6);
    // The x=5 inside the quotes is part of the name, not a setting.
    EXPECT_EQ(list[0]->Name, "plain x=5");
    EXPECT_EQ(list[0]->x + list[0]->y + list[0]->w + list[0]->h, 10);
    auto *text = dynamic_cast<TFreeDrawTextObject *>(list[1]);
    // The cast checks the real class behind the pointer, and the assertion ends the test before a
    // null one is used.
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Name, "Hello world");
    EXPECT_EQ(text->Font.Name, "Times");
    auto *box = dynamic_cast<TFreeDrawPaintBoxObject *>(list[2]);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->FillC, 255u);
    EXPECT_EQ(box->FillC2, 65280u);
    EXPECT_FALSE(box->FillBox);
    EXPECT_EQ(box->FrameLine, 5);
    EXPECT_EQ(list[3]->Kind, fdkPicture); // kind 6 reads as 3 from text
    EXPECT_EQ(dynamic_cast<TFreeDrawPictureObject *>(list[3])->PicPercent, 80);
    auto *guitar = dynamic_cast<TFreeDrawGuitarObject *>(list[4]);
    ASSERT_TRUE(guitar);
    // In text form the code's characters are decimal numbers after # signs, so #1#3#233 becomes
    // the bytes 0x01, 0x03 and 0xE9.
    EXPECT_EQ(guitar->GetChordCode(), std::string("\x01\x03\xE9"));
    EXPECT_EQ(guitar->s, 30);
    EXPECT_EQ(dynamic_cast<TFreeDrawLineObject *>(list[5])->FrameLine, 4);
}

} // namespace

} // namespace free_draw_test
