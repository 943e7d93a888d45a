/*
 * Checks the lookup tables used for drawing and choosing meters, keys and transpositions, and the
 * bar header that shows a meter. The table tests compare chosen entries and the values just
 * outside a table, where the lookups answer with an empty text, false or 0. The bar header test
 * counts calls of a painting hook instead of drawing, and an invalid meter index there throws.
 */
#include "song/NotationTables.h"

#include "base/QorErrors.h"

#include <gtest/gtest.h>

namespace notation_tables_test {

TEST(NotationTables, Groupings)
{
    EXPECT_EQ(GetMeterGroupingText(8, 0), "");
    EXPECT_EQ(GetMeterGroupingText(7, 6), "");
    EXPECT_EQ(GetMeterGroupingText(7, 5), "3-2-2");
    EXPECT_EQ(GetMeterGroupingText(11, 1), "4-4-3");
    EXPECT_EQ(GetMeterGroupingText(5, -1), "");

    // The old entry shows that the list is emptied even when the meter has no groupings and the
    // call returns false.
    std::vector<std::string> list{"stale"};
    EXPECT_FALSE(FillMeterGroupingList(list, 10)); // 8/4
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(FillMeterGroupingList(list, 99));
    ASSERT_TRUE(FillMeterGroupingList(list, 21)); // 9/8
    EXPECT_EQ(list, (std::vector<std::string>{"3-3-3", "4-4-1", "4-3-2"}));
    ASSERT_TRUE(FillMeterGroupingList(list, 7)); // 5/4
    EXPECT_EQ(list, (std::vector<std::string>{"3-2", "2-3"}));
}

TEST(NotationTables, KeySignatureWidth)
{
    struct { int key, width; } cases[] = {
        {0, 0}, {1, 184}, {17, 184}, {2, 134}, {6, 30}, {3, 55}, {4, 80}, {5, 105}, {7, 159},
        {15, 184}, {16, 0}, {32, 234}, {33, 209}, {34, 259}, {35, 0}, {255, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeySignatureWidth(uint8_t(c.key)), c.width) << c.key;
}

TEST(NotationTables, ConvertOldKeyIndexAndStepOffsets)
{
    EXPECT_EQ(ConvertOldKeyIndex(0), 0);
    EXPECT_EQ(ConvertOldKeyIndex(1), 2);
    EXPECT_EQ(ConvertOldKeyIndex(12), 13);
    EXPECT_EQ(ConvertOldKeyIndex(13), 0);

    // Zero steps give 10, not 0. Twelve more steps lower the offset by 70, as from 1 (-10) to 13
    // (-80), but 25 is back at -10.
    struct { int n, offset; } cases[] = {
        {0, 10}, {4, -20}, {-4, 20}, {25, -10}, {1, -10}, {-1, 10}, {13, -80}, {-24, 130},
        {16, -90}, {12, -70},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OffsetForStepCount(c.n), c.offset) << c.n;
}

TEST(NotationTables, TransposeInstrumentList)
{
    std::vector<std::string> list;
    FillTransposeInstrumentList(list);
    // Entries run from +24 down to -24, so index i stands for 24 - i: index 23 is +1.
    ASSERT_EQ(list.size(), 49u);
    EXPECT_EQ(list[0], "+24 C");
    EXPECT_EQ(list[3], ".E.");
    EXPECT_EQ(list[24 - 1], "+1  ");
    EXPECT_EQ(list[48], "-24 C");

    list.clear();
    // The callback's result replaces the default text, which makes the number passed for an entry
    // visible.
    FillTransposeInstrumentList(list, [](int n, const std::string &) { return std::to_string(n); });
    EXPECT_EQ(list[3], "9068");
    EXPECT_EQ(list[35], "9051");
    EXPECT_EQ(list[36], "9053");
    EXPECT_EQ(list[47], "9050");
}

namespace {
int PaintCount = 0;
void CountingPainter(TBarHeader &) { ++PaintCount; }
} // namespace

TEST(BarHeader, ModelValuesAndPaintingHook)
{
    TBarHeader h;
    EXPECT_EQ(h.FStaffLines, 5);
    EXPECT_TRUE(h.FShowKeyName);
    EXPECT_DOUBLE_EQ(h.FScale, 2.0);
    // Halves round to the even number: at scale 2, 15 gives 7.5 and becomes 8, while 21 gives 10.5
    // and becomes 10.
    EXPECT_EQ(h.V(15), 8);
    EXPECT_EQ(h.V(21), 10);

    h.SetGeometry(nullptr, 70, 10, 40, 2, 3);
    EXPECT_DOUBLE_EQ(h.FXScale, 1.0);
    EXPECT_DOUBLE_EQ(h.FScale, 2.0);
    h.SetGeometry(nullptr, 70, 10, 40, 7, 1);
    EXPECT_DOUBLE_EQ(h.FXScale, 1.5);
    EXPECT_DOUBLE_EQ(h.FScale, 1.5);

    TBarHeader::Painter = CountingPainter;
    PaintCount = 0;
    h.SetContent(3, 0, 5, 24, false, true, 0);
    EXPECT_EQ(h.FTaktartHi, 12);
    EXPECT_EQ(h.FTaktartLo, 8);
    EXPECT_EQ(PaintCount, 0) << "nothing is drawn without a canvas";
    // The address only has to be non-null, since CountingPainter ignores its argument; a painter
    // that used this canvas would access a TBarHeader as the wrong type.
    h.FCanvas = reinterpret_cast<TQOR_Canvas *>(&h);
    h.SetContent(3, 0, 5, 12, false, true, 0);
    EXPECT_EQ(PaintCount, 1);
    EXPECT_EQ(h.FTaktartHi, 10);
    EXPECT_EQ(h.FTaktartLo, 4);
    EXPECT_THROW(h.SetContent(3, 0, 5, 25, false, true, 0), ERangeError);
    // The hook is static and would otherwise stay set for later tests in the same process.
    TBarHeader::Painter = nullptr;
}

} // namespace notation_tables_test
