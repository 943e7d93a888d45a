/*
 * Checks a list of registers, each with a name, a type and possibly a score layout, in its binary
 * form, its text form and as part of a song. The binary tests pass a list through Written and
 * ReadBack, which must use the same format number, and compare raw bytes as well as the objects
 * read. The text tests feed lines to ReadArrangeListText and look at both the registers made and
 * the line index it leaves behind. Every test builds its own lists, so the tests can run in any
 * order.
 */
#include "songfiles/TRegisterCollection.h"

#include "base/QorErrors.h"
#include "base/TConfigFile.h"
#include "scorelayout/TPrintInfos.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "songfiles/SongLayoutDefaults.h"

#include <gtest/gtest.h>

namespace register_test {

namespace {

// Get hands out pointers to this object's own members, so the object has to outlive whatever uses
// the result; the text tests therefore keep it in a named local.
struct TDefaults {
    TConfigFile Store{"unused", 1};
    TPrintInfos Infos = DefaultPrintInfosStart();
    TLayoutDefaults Get() { return {&Infos, &Store, nullptr}; }
};

// Gives a default song layout plus one staff for each number, in the order given. Numbers are
// narrowed to uint8_t, so 256 would become 0.
std::unique_ptr<TScoreData> NewLayout(std::initializer_list<int> trackNrs = {})
{
    TDefaults d;
    auto layout = TScoreData::CreateDefault(stSongLayout, d.Infos, d.Store);
    for (int nr : trackNrs)
        layout->PrintSection->PrintTrackList->AddNew<TPrintTrackObject>()->TrackNr = uint8_t(nr);
    return layout;
}

TBytes Written(const TRegisterCollection &list)
{
    TWriter w(5);
    list.WriteToStream(w);
    return w.TakeData();
}

std::unique_ptr<TRegisterCollection> ReadBack(const TBytes &bytes)
{
    TReader r(bytes, TFileFormat::ForWriting(5));
    auto list = TRegisterCollection::CreateFromReader(r);
    // Catches a reader that stops before the last byte. It is an EXPECT because gtest's ASSERT
    // macros return without a value and don't compile in a function that returns one.
    EXPECT_TRUE(r.AtEnd());
    return list;
}

} // namespace

TEST(Register, TapeViewRecordHoldsFourZeroBytesInPlaceOfALayout)
{
    TRegisterCollection list;
    list.Add(std::make_unique<TRegisterObject>("Zaze", nullptr, rtTapeView));
    const TBytes bytes = Written(list);
    // List header, tag 261, the name as a tagged text, type 0, four zeros.
    const TBytes want = {1, 0, 1, 0, 8, 0, 0x05, 0x01, 6, 4, 'Z', 'a', 'z', 'e', 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, want);
    auto back = ReadBack(bytes);
    // Must stop the test on a wrong count, since First() is used next.
    ASSERT_EQ(back->Count(), 1);
    EXPECT_EQ(back->First()->Name, "Zaze");
    EXPECT_EQ(back->First()->RegTyp, rtTapeView);
    EXPECT_EQ(back->First()->ScoreData, nullptr);
}

TEST(Register, LayoutsComeBackInOrderWithTheirStaves)
{
    TRegisterCollection list;
    list.Add(std::make_unique<TRegisterObject>("Arrange", NewLayout({2, 5}), rtScoreLayout));
    list.Add(std::make_unique<TRegisterObject>("", nullptr, rtNameCarrier));
    list.Add(std::make_unique<TRegisterObject>("Stimmen", NewLayout({9}), rtScoreLayout));
    const TBytes bytes = Written(list);
    auto back = ReadBack(bytes);
    ASSERT_EQ(back->Count(), 3);
    EXPECT_EQ(back->Items(2)->Name, "Stimmen");
    ASSERT_NE(back->LayoutAt(0), nullptr);
    EXPECT_EQ(back->LayoutAt(0)->PrintSection->PrintTrackList->Count(), 2);
    EXPECT_EQ(back->LayoutAt(1), nullptr);
    // Writing the list again covers what the checks above leave out, such as the staff numbers 2,
    // 5 and 9.
    EXPECT_EQ(Written(*back), bytes);
}

TEST(Register, DamagedRecordsAreReadErrors)
{
    TRegisterCollection list;
    list.Add(std::make_unique<TRegisterObject>("Zaze", nullptr, rtTapeView));
    const TBytes good = Written(list);
    // Each case damages one thing in a good record: two of the four closing zeros are cut, tag 261
    // (05 01) becomes 260 (04 01), or the first two header words become 0x7FFF.
    struct TCase {
        const char *what;
        TBytes bytes;
    } cases[] = {
        {"short", TBytes(good.begin(), good.end() - 2)},
        {"wrong tag", [&] { TBytes b = good; b[6] = 4; return b; }()},
        {"count beyond the stream", [&] { TBytes b = good; b[0] = b[2] = 0xFF; b[1] = b[3] = 0x7F; return b; }()},
    };
    for (const TCase &c : cases) {
        TReader r(c.bytes, TFileFormat::ForWriting(5));
        EXPECT_THROW(TRegisterCollection::CreateFromReader(r), EReadError) << c.what;
    }
}

TEST(Register, DeleteScoreRegisterRemovesOnlyScoreLayouts)
{
    // With three registers, index 3 is one past the end and -1 before the start; index 1 is in
    // range but a name carrier. All three leave the count at 3, while 0 and 2 are score layouts
    // and drop it to 2.
    struct TCase {
        int index;
        bool result;
        int countAfter;
    } cases[] = {{3, false, 3}, {-1, false, 3}, {1, false, 3}, {2, true, 2}, {0, true, 2}};
    // The list is rebuilt for each case, as a deletion would shift the later indexes.
    for (const TCase &c : cases) {
        TRegisterCollection list;
        list.Add(std::make_unique<TRegisterObject>("Arrange", NewLayout(), rtScoreLayout));
        list.Add(std::make_unique<TRegisterObject>("Name", nullptr, rtNameCarrier));
        list.Add(std::make_unique<TRegisterObject>("Zwei", NewLayout(), rtScoreLayout));
        EXPECT_EQ(list.DeleteScoreRegister(c.index), c.result) << c.index;
        EXPECT_EQ(list.Count(), c.countAfter) << c.index;
    }
}

TEST(Register, ScoreShowsTrackLooksAtEveryScoreLayout)
{
    TRegisterCollection list;
    list.Add(std::make_unique<TRegisterObject>("Arrange", NewLayout({2}), rtScoreLayout));
    // Has a layout with staff 4 but isn't of type rtScoreLayout, so track 4 must count as not
    // shown.
    auto hidden = std::make_unique<TRegisterObject>("Alt", NewLayout({4}), rtTapeView);
    list.Add(std::move(hidden));
    list.Add(std::make_unique<TRegisterObject>("Zwei", NewLayout({7}), rtScoreLayout));
    for (auto [nr, shown] : {std::pair{2, true}, {7, true}, {4, false}, {3, false}})
        EXPECT_EQ(list.ScoreShowsTrack(nr), shown) << nr;
}

TEST(Register, ArrangeListTextMakesOneRegisterPerBlock)
{
    const TTextLines lines = {
        "<ArrangeList>",
        "<ScoreData>",
        " Name=\"Klavier\"",
        " RegTyp=5",
        " PWith=7016",
        " PHeight=4960",
        "</ScoreData>",
        "",
        "<ScoreData>",
        " TM=400",
        "</ScoreData>",
        "</ArrangeList>",
        "after",
    };
    TDefaults d;
    TRegisterCollection list;
    std::size_t index = 0;
    ReadArrangeListText(list, lines, index, "</ArrangeList>", d.Get());
    EXPECT_EQ(index, 11u);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->Name, "Klavier");
    ASSERT_NE(list.LayoutAt(0), nullptr);
    EXPECT_EQ(list.LayoutAt(0)->PWith, 7016);
    // The second block gives no name, so the register gets this one.
    EXPECT_EQ(list[1]->Name, "Arrange");
    ASSERT_NE(list.LayoutAt(1), nullptr);
    EXPECT_EQ(list.LayoutAt(1)->TM, 400);
    // The text form resets the page before it reads it.
    EXPECT_EQ(list.LayoutAt(1)->LM, 236);
}

TEST(Register, ArrangeListTextWithoutEndTagConsumesTheRest)
{
    const TTextLines lines = {"<ArrangeList>", "<ScoreData>", " TM=10"};
    TDefaults d;
    TRegisterCollection list;
    std::size_t index = 0;
    ReadArrangeListText(list, lines, index, "</ArrangeList>", d.Get());
    // With no end tag the index ends at the line count, 3, and the unclosed block still makes a
    // register with its TM.
    EXPECT_EQ(index, lines.size());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.LayoutAt(0)->TM, 10);
}

TEST(Register, SongAccessorsMakeTheListOnDemand)
{
    TTapeSong song("x.tsn");
    // Asking for the list must not create it; only EnsureArrangeList does, and a second call
    // returns the same object.
    EXPECT_EQ(ArrangeListOf(song), nullptr);
    EXPECT_EQ(SequencerScoreOf(song), nullptr);
    TRegisterCollection &list = EnsureArrangeList(song);
    EXPECT_EQ(ArrangeListOf(song), &list);
    EXPECT_EQ(&EnsureArrangeList(song), &list);
}

} // namespace register_test
