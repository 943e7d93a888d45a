// The repeat symbols a song walk looks up by tick against the search over
// the whole list: the same symbol for every bar, on lists in tick order and
// on lists that are not.

#include "engraving/TRepeatSymbolIndex.h"
#include "engraving/VoiceAnalysis.h"
#include "song/TGraficCollection.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace repeat_symbol_index_test {

namespace {

constexpr int32_t BarTicks = 384;
constexpr int32_t ListBars = 12;
// Repeat codes, the two-bar repeat several times so that it often meets a
// bar's start and the tick before a bar's end at once, and codes that are
// no repeat.
constexpr std::array<uint8_t, 10> Codes{
    rsOneBarRepeat, 112, rsTwoBarRepeat, rsTwoBarRepeat, rsTwoBarRepeat, rsOtherFill, 100, 141, rsRepeatContinued, 115};

// Symbols on bar starts, on the tick before a bar's end and elsewhere, some
// on one tick; sorted lists as the song keeps them, or in the order drawn.
void FillRandomList(TGraficCollection &list, std::mt19937 &rnd, bool sorted)
{
    const int count = int(rnd() % 40);
    for (int i = 0; i < count; ++i) {
        const int32_t bar = int32_t(rnd() % ListBars);
        const unsigned where = rnd() % 4;
        const int32_t tick = bar * BarTicks + (where == 0 ? BarTicks - 1 : where == 1 ? int32_t(rnd() % BarTicks) : 0);
        const uint8_t code = Codes[rnd() % Codes.size()];
        if (sorted)
            list.InsertSorted(tick, 0, 0, code, 0, 0, 0);
        else
            list.Add(TGraficCharCounter::Create(tick, 0, 0, code, 0, 0, 0));
    }
}

TEST(RepeatSymbolIndex, FindsWhatTheSearchOverTheListFinds)
{
    std::mt19937 rnd(23);
    int found = 0;
    for (int round = 0; round < 400; ++round) {
        TGraficCollection list;
        FillRandomList(list, rnd, round % 2 == 0);
        const TRepeatSymbolIndex index(list);
        // Bars of one length and of random spans, the previous line's last
        // bar asked up to the next line's start included.
        for (int32_t start = -BarTicks; start <= ListBars * BarTicks; start += BarTicks / 2)
            for (const int32_t length : {BarTicks, BarTicks / 2, 2 * BarTicks, 1, int32_t(1 + rnd() % 900)}) {
                for (const bool slashes : {false, true}) {
                    const TBarRepeatSymbol searched = FindBarRepeatSymbol(&list, start, start + length, slashes);
                    const TBarRepeatSymbol looked = FindBarRepeatSymbol(&list, &index, start, start + length, slashes);
                    ASSERT_EQ(bool(searched.Temporary), bool(looked.Temporary));
                    if (!searched.Temporary) {
                        ASSERT_EQ(looked.Symbol, searched.Symbol)
                            << "round " << round << " bar " << start << "+" << length;
                    }
                    ASSERT_EQ(looked.Code(), searched.Code());
                }
                found += index.Find(start, start + length) != nullptr;
            }
    }
    // The lists give symbols for many bars, or the test shows nothing.
    EXPECT_GT(found, 5000);
}

} // namespace

} // namespace repeat_symbol_index_test
