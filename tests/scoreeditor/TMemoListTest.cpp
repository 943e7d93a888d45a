#include "scoreeditor/TMemoList.h"
#include "scorelayout/ChordNames.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace t_memo_list_test {

namespace {

using TSyllables = std::vector<std::pair<std::string, int32_t>>;

TSyllables SplitOf(const std::string &text)
{
    TMemoList list;
    list.Split(text);
    TSyllables out;
    for (const auto &t : list)
        out.emplace_back(t->Text, t->Position);
    return out;
}

} // namespace

TEST(MemoList, SplitsAfterHyphensUnderscoresAndBlanks)
{
    struct TCase {
        std::string text;
        TSyllables syllables;
    } cases[] = {
        {"Hal-le-lu-ja sing", {{"Hal-", 0}, {"le-", 4}, {"lu-", 7}, {"ja ", 10}, {"sing", 13}}},
        {"a_b", {{"a_", 0}, {"b", 2}}},
        {"x - y", {{"x ", 0}, {"-", 2}, {"y", 4}}},
        {"   ", {{"", 3}}},
        {"ab  ", {{"ab ", 0}, {"", 4}}},
        {"  two", {{"two", 2}}},
        {"", {}},
        {"end-", {{"end-", 0}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitOf(c.text), c.syllables) << '"' << c.text << '"';
}

TEST(MemoList, StepsThroughTheSyllablesFromAPosition)
{
    TMemoList list;
    list.Split("Hal-le-lu-ja sing");
    int32_t start = 0, length = 0;
    list.CurrentPos(start, length);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(list.Next(), nullptr); // nothing current yet

    list.FindAt(8); // inside "lu-"
    EXPECT_EQ(list.CurrentText(), "lu-");
    list.FindAt(10); // the end of "lu-" and the start of "ja ": the first wins
    EXPECT_EQ(list.CurrentText(), "lu-");
    list.FindAt(99);
    EXPECT_EQ(list.CurrentText(), "Hal-");

    list.FindAt(11);
    list.CurrentPos(start, length);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(list.Next()->Text, "sing");
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.CurrentText(), "");
    EXPECT_EQ(list.CurrentIndex(), -1);

    list.FindAt(5); // inside "le-"
    ASSERT_NE(list.Prev(), nullptr);
    EXPECT_EQ(list.CurrentText(), "Hal-");
    EXPECT_EQ(list.Prev(), nullptr);
    EXPECT_EQ(list.CurrentIndex(), -1);
}

// The chord tool stores each chord of a chord line as its syllable, the
// separating blank included, as it does lyrics; whatever reads a chord
// text takes it for the same chord as the one typed without the blank.
TEST(MemoList, AChordLinesSyllablesReadAsTheChordsTyped)
{
    const struct {
        std::string Line;
        std::vector<std::string> Chords; // as typed, without blanks
    } cases[] = {
        {"Gm7 C7 F", {"Gm7", "C7", "F"}},
        {"Cj7  ", {"Cj7"}},
        {"D/F# Em", {"D/F#", "Em"}},
    };
    for (const auto &c : cases) {
        TMemoList list;
        list.Split(c.Line);
        std::vector<std::string> read, typed;
        for (const auto &t : list) {
            if (t->Text.empty())
                continue; // the end of the placing
            ChordRecord record;
            std::string text = t->Text, name;
            EXPECT_TRUE(ParseChordName(record, text, false)) << '"' << t->Text << '"';
            FormatChordName(record, name, false);
            read.push_back(name);
        }
        for (const std::string &chord : c.Chords) {
            ChordRecord record;
            std::string text = chord, name;
            EXPECT_TRUE(ParseChordName(record, text, false)) << chord;
            FormatChordName(record, name, false);
            typed.push_back(name);
        }
        EXPECT_EQ(read, typed) << '"' << c.Line << '"';
    }
}

} // namespace t_memo_list_test
