/*
 * Tests a list of shown song-bar ranges by comparing plain number triples. Make turns triples into
 * a TFieldCollection, a query, edit or read runs on it, and Fields turns a collection back into
 * triples for the comparison. The stored starts are 0-based song indexes, while the mapping calls
 * take and return 1-based bar numbers, so the expected values often differ by one from the starts.
 */
#include "scorelayout/TFieldCollection.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace field_collection_test {

namespace {

// In a numbered list rel counts the bars shown before the field, so {10, 12, 8} shows song indexes
// 12 to 19 as layout bars 11 to 18.
struct TField {
    int32_t rel, start, num;
    // Comparing two vectors of fields needs this; it compares all three numbers.
    bool operator==(const TField &) const = default;
};

// Must stay in the namespace of TField, where the test library finds it by argument lookup and
// prints failed triples readably.
std::ostream &operator<<(std::ostream &os, const TField &f)
{
    return os << "{" << f.rel << "," << f.start << "," << f.num << "}";
}

// Keeps the order of the list, so a test also fails when the right fields stand in the wrong
// order.
std::vector<TField> Fields(const TFieldCollection &c)
{
    std::vector<TField> r;
    for (const auto &f : c)
        r.push_back({f->RelStartBar, f->BarStart, f->BarNum});
    return r;
}

TFieldCollection Make(std::vector<TField> fields)
{
    TFieldCollection c;
    for (const TField &f : fields) {
        auto *p = c.AddNew<TPrintFieldObject>(f.start, f.num);
        // Set by hand after AddNew, so a case can begin with relative starts that do not add up,
        // as the renumber case does with three zeros.
        p->RelStartBar = f.rel;
    }
    return c;
}

// Song bars 11 and 12 (indexes 10, 11) hidden.
TFieldCollection TwoFields() { return Make({{0, 0, 10}, {10, 12, 8}}); }

// Layout bar 11 lies in the second field, so its song bar is 11 - 10 + 12 = 13, and song bar 13
// goes back as 13 - 12 + 10 = 11. Past the end the last field's offset still holds, which takes 20
// to 22. A hidden song bar gets the layout bar of the next shown one.
TEST(FieldCollection, MappingsAndTotalsOfTwoFields)
{
    const TFieldCollection c = TwoFields();
    struct TCase {
        const char *what;
        int32_t got, want;
    } cases[] = {
        {"layout 1 -> song", c.LayoutBarToSongBar(1), 1},
        {"layout 10 stays in the first field", c.LayoutBarToSongBar(10), 10},
        {"layout 11 -> song", c.LayoutBarToSongBar(11), 13},
        {"layout past the end maps on", c.LayoutBarToSongBar(20), 22},
        {"song 13 -> layout", c.SongBarToLayoutBar(13), 11},
        {"hidden song 11 -> layout", c.SongBarToLayoutBar(11), 11},
        {"gap before 11", c.GapBeforeLayoutBar(11), 2},
        {"no gap inside a field", c.GapBeforeLayoutBar(5), 0},
        {"no gap before bar 1", c.GapBeforeLayoutBar(1), 0},
        {"range start 11", c.IsRangeStartBar(11), 1},
        {"bar 1 starts at song start", c.IsRangeStartBar(1), 0},
        {"total", c.TotalBarCount(), 18},
        {"first song bar", c.FirstSongBar(), 0},
        {"song bar end", c.SongBarEnd(), 20},
        {"layout bar end", c.LayoutBarEnd(), 18},
    };
    for (const TCase &k : cases)
        EXPECT_EQ(k.got, k.want) << k.what;
}

TEST(FieldCollection, EmptyListMapsNothing)
{
    // Without fields the mappings answer -1, but the totals and ends are 0.
    const TFieldCollection c;
    EXPECT_EQ(c.LayoutBarToSongBar(1), -1);
    EXPECT_EQ(c.SongBarToLayoutBar(1), -1);
    EXPECT_EQ(c.TotalBarCount(), 0);
    EXPECT_EQ(c.FirstSongBar(), 0);
    EXPECT_EQ(c.SongBarEnd(), 0);
    EXPECT_EQ(c.LayoutBarEnd(), 0);
    int32_t found = 0, bar = 5;
    EXPECT_TRUE(c.PreviousShownSongBar(found, bar));
    // found is a 0-based index, where 0 would mean song bar 1, so -1 has to say that no shown bar
    // comes before.
    EXPECT_EQ(found, -1);
}

TEST(FieldCollection, PreviousShownSongBar)
{
    const TFieldCollection c = TwoFields();
    int32_t found = 0, bar = 13; // before song bar 13 lie the hidden 11 and 12
    EXPECT_TRUE(c.PreviousShownSongBar(found, bar));
    // bar moves back to the first bar of the hidden run, and found is the index of song bar 10,
    // the last one shown before it.
    EXPECT_EQ(bar, 11);
    EXPECT_EQ(found, 9);
    bar = 5;
    // Song bar 4 is shown directly before bar 5, so there is no hidden run to report; found is
    // still filled, with index 3.
    EXPECT_FALSE(c.PreviousShownSongBar(found, bar));
    EXPECT_EQ(found, 3);
}

TEST(FieldCollection, Edits)
{
    using TEdit = std::function<void(TFieldCollection &)>;
    // The range ends differ by call: adding, inserting and deleting stop before the second number,
    // hiding includes it. AddBarRange(10, 12) thus adds indexes 10 and 11, while HideBarRange(4,
    // 5) hides both 4 and 5 and leaves 0 to 3 and 6 to 9.
    struct TCase {
        const char *what;
        std::vector<TField> before;
        TEdit edit;
        // Fields made by a split or an added range expect a relative start of 0;
        // RenumberRelativeStarts then sums the preceding counts, giving 0, 4 and 8 for counts 4, 4
        // and 1.
        std::vector<TField> after;
    } cases[] = {
        {"add joins both fields", {{0, 0, 10}, {10, 12, 8}}, [](auto &c) { c.AddBarRange(10, 12); }, {{0, 0, 20}}},
        {"add inside a field changes nothing", {{0, 0, 10}}, [](auto &c) { c.AddBarRange(2, 5); }, {{0, 0, 10}}},
        {"add apart from the fields", {{0, 0, 4}, {4, 20, 2}}, [](auto &c) { c.AddBarRange(10, 12); },
         {{0, 0, 4}, {0, 10, 2}, {4, 20, 2}}},
        {"add before every field", {{0, 5, 2}}, [](auto &c) { c.AddBarRange(0, 2); }, {{0, 0, 2}, {0, 5, 2}}},
        {"hide splits", {{0, 0, 10}}, [](auto &c) { c.HideBarRange(4, 5); }, {{0, 0, 4}, {0, 6, 4}}},
        {"hide the first bar", {{0, 0, 10}}, [](auto &c) { c.HideBarRange(0, 0); }, {{0, 1, 9}}},
        {"hide the last bar", {{0, 0, 10}}, [](auto &c) { c.HideBarRange(9, 9); }, {{0, 0, 9}}},
        {"hide a one-bar field", {{0, 0, 4}, {4, 6, 1}}, [](auto &c) { c.HideBarRange(6, 6); }, {{0, 0, 4}}},
        {"hide a backward range", {{0, 0, 10}}, [](auto &c) { c.HideBarRange(5, 4); }, {{0, 0, 10}}},
        {"insert at the gap", {{0, 0, 10}, {10, 12, 8}}, [](auto &c) { c.InsertSongBars(10, 11); },
         {{0, 0, 11}, {11, 13, 8}}},
        {"insert two inside", {{0, 0, 10}, {10, 12, 8}}, [](auto &c) { c.InsertSongBars(3, 5); },
         {{0, 0, 12}, {12, 14, 8}}},
        {"delete a hidden bar", {{0, 0, 10}, {10, 12, 8}}, [](auto &c) { c.DeleteSongBars(10, 11); },
         {{0, 0, 10}, {9, 11, 8}}},
        {"delete empties a field", {{0, 0, 10}, {10, 12, 2}}, [](auto &c) { c.DeleteSongBars(12, 14); },
         {{0, 0, 10}}},
        {"delete every bar keeps one", {{0, 0, 10}}, [](auto &c) { c.DeleteSongBars(0, 10); }, {{0, 0, 1}}},
        {"renumber", {{0, 0, 4}, {0, 6, 4}, {0, 12, 1}}, [](auto &c) { c.RenumberRelativeStarts(); },
         {{0, 0, 4}, {4, 6, 4}, {8, 12, 1}}},
    };
    for (const TCase &k : cases) {
        TFieldCollection c = Make(k.before);
        k.edit(c);
        EXPECT_EQ(Fields(c), k.after) << k.what;
    }
}

TEST(FieldCollection, BinaryAndTextForms)
{
    TFieldCollection c = TwoFields();
    TWriter w;
    c.WriteToStream(w);
    // The reader takes the writer's own format, so both sides agree on the field widths.
    TReader r(w.Data(), w.Format());
    EXPECT_EQ(Fields(*TFieldCollection::CreateFromReader(r)), Fields(c));

    // Old files hold 2-byte fields, zero-extended.
    TFileFormat format2;
    format2.Version = 2;
    format2.Widths = {2, 6};
    TWriter old;
    old.WriteWord(1);
    old.WriteWord(1);
    old.WriteWord(8);
    for (uint16_t v : {uint16_t(259), uint16_t(0), uint16_t(9000), uint16_t(999)})
        old.WriteWord(v);
    TReader ro(old.Data(), format2);
    // The last three words arrive as relative start 0, song start 9000 and count 999.
    EXPECT_EQ(Fields(*TFieldCollection::CreateFromReader(ro)), (std::vector<TField>{{0, 9000, 999}}));

    // 0xFFFF reads as 65535, beyond the song's bars.
    TWriter bad;
    for (uint16_t v : {uint16_t(1), uint16_t(1), uint16_t(8), uint16_t(259), uint16_t(0), uint16_t(0xFFFF),
                       uint16_t(1)})
        bad.WriteWord(v);
    TReader rb(bad.Data(), format2);
    EXPECT_THROW(TFieldCollection::CreateFromReader(rb), EReadError);

    const TTextLines lines = {"<FieldList>", " <FieldObj>", "  BarStart=12", " </FieldObj>",
                              " <FieldObj>", "  RelStartBar=3", "  BarNum=2", " </FieldObj>",
                              "</FieldList>", "after"};
    std::size_t index = 0;
    TFieldCollection t;
    t.ReadText(lines, index, "</FieldList>");
    // A key left out of the text keeps its default: the first field gets relative start 0 and
    // count 32, the second song start 0.
    EXPECT_EQ(Fields(t), (std::vector<TField>{{0, 12, 32}, {3, 0, 2}}));
    // The index stops on the closing tag, not behind it, and the line after the list stays unread.
    EXPECT_EQ(index, 8u);

    const TTextLines negative = {"<FieldList>", "<FieldObj>", " BarNum=-4", "</FieldObj>", "</FieldList>"};
    index = 0;
    EXPECT_THROW(TFieldCollection().ReadText(negative, index, "</FieldList>"), EReadError);
}

} // namespace

} // namespace field_collection_test
