#include "scoreeditor/TStringCtrlList.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace t_string_ctrl_list_test {

namespace {

// One object as the walk yields it; depth 1 for a sub-code.
struct TWalked {
    int Code;
    int Depth;
    std::string Text;
    int32_t Value;
    bool operator==(const TWalked &) const = default;
};

std::ostream &operator<<(std::ostream &os, const TWalked &w)
{
    return os << "{" << w.Code << "," << w.Depth << ",\"" << w.Text << "\"," << w.Value << "}";
}

bool IsSubCode(const TStringCtrlList &list, const TStringCTRLObject *object)
{
    for (const auto &item : list)
        if (item.get() == object)
            return false;
    return true;
}

std::vector<TWalked> Walk(TStringCtrlList &list)
{
    std::vector<TWalked> out;
    TStringCTRLObject *o = nullptr;
    while (list.Next(o))
        out.push_back({o->Code, IsSubCode(list, o) ? 1 : 0, o->Text, o->Value});
    return out;
}

struct TParseCase {
    const char *Text;
    std::vector<TWalked> Expected; // empty: no list
};

} // namespace

TEST(StringControls, ParsesTheCodesOfPageTexts)
{
    const std::vector<TParseCase> cases = {
        {"&ct&fs4&fb&tTitle", {{2, 0, "", 0}, {11, 1, "", 4}, {12, 1, "", 0}, {17, 1, "Title", 0}}},
        {"Page &pn0&tX", {{17, 0, "Page ", 0}, {16, 0, "", 0}, {17, 0, "X", 0}}},
        {"&tA&B", {{17, 0, "A&B", 0}}},
        {"&ctTitle", {}},
        {"&lt&tLeft&rt&tRight", {{1, 0, "", 0}, {17, 1, "Left", 0}, {3, 0, "", 0}, {17, 1, "Right", 0}}},
        {"A & B", {}},
        {"no code at all", {}},
        {"", {}},
        {"&fs-2", {{11, 0, "", -2}}},
        {"&fs", {{11, 0, "", 0}}},
        {"&pn3&tPage", {{16, 0, "", 3}, {17, 0, "Page", 0}}},
        {"&pn5&rb&tS.", {{16, 0, "", 5}, {8, 0, "", 0}, {17, 1, "S.", 0}}},
        // "& " is a plain "&" that keeps its blank; the token runs on.
        {"&t& x&fb", {{17, 0, "& x", 0}, {12, 0, "", 0}}},
        // Anything after a whole-token code makes it no code at all.
        {"&ct &fb", {{12, 0, "", 0}}},
        // "&pn" wins over every other contained code, "&t" over "&fs".
        // An "&" among the last two characters stays inside the token.
        {"&fs2&t", {{17, 0, "s2&t", 0}}},
        {"&pn4&t", {{16, 0, "", 4}}},
        // Numbers that are no whole 32-bit number never stop the drawing.
        {"&fs2.5", {{11, 0, "", 2}}},
        {"&my99999999999", {{15, 0, "", 0}}},
        {"&lrb&my-40&tA&rlt&mx7&tB",
         {{9, 0, "", 0}, {15, 1, "", -40}, {17, 1, "A", 0}, {5, 0, "", 0}, {14, 1, "", 7}, {17, 1, "B", 0}}},
        // A trailing "&" belongs to the token; text after the last code
        // is dropped.
        {"&fb&", {}},
        {"x&", {}},
        {"&fi trailing", {}},
    };
    for (const TParseCase &c : cases) {
        SCOPED_TRACE(c.Text);
        std::unique_ptr<TStringCtrlList> list;
        const bool parsed = ParseControlText(c.Text, list);
        EXPECT_EQ(parsed, !c.Expected.empty());
        EXPECT_EQ(bool(list), parsed);
        if (list) {
            EXPECT_EQ(list->CurrentGroup, nullptr);
            EXPECT_EQ(Walk(*list), c.Expected);
        }
    }
}

TEST(StringControls, WalkStartsAgainAfterTheLastObject)
{
    std::unique_ptr<TStringCtrlList> list;
    ASSERT_TRUE(ParseControlText("&lt&tA&cb&fb&tB", list));
    const auto first = Walk(*list);
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(Walk(*list), first);

    TStringCtrlList empty;
    TStringCTRLObject *o = reinterpret_cast<TStringCTRLObject *>(&empty);
    EXPECT_FALSE(empty.Next(o));
    EXPECT_EQ(o, nullptr);
}

TEST(StringControls, RecordCarriesTheStartingFont)
{
    const TStringCtrlRec r = MakeStringCtrlRec("Arial", 60, 1, scAlignCentre, true, 3, -8);
    EXPECT_EQ(r.FontName, "Arial");
    EXPECT_EQ(r.FontSize, 60);
    EXPECT_EQ(r.FontStyle, 1);
    EXPECT_EQ(r.Alignment, scAlignCentre);
    EXPECT_TRUE(r.Top);
    EXPECT_EQ(r.OffsetA, 3);
    EXPECT_EQ(r.OffsetY, -8);
    EXPECT_TRUE(r.Text.empty());
}

} // namespace t_string_ctrl_list_test
