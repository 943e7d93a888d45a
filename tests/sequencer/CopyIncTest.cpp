// The copy-increment picker's rows at 96 and 192 ticks a quarter.
#include "sequencer/TCopyInc.h"

#include "song/TTickerResolution.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace copy_inc_test {

namespace {

// The resolution is shared state: RowForValue and ValueOfRow take no resolution argument, so what
// is set here decides which row a tick count falls on.
void Resolution(uint16_t ppq) { TickerResolution().SetResolution(ppq); }

} // namespace

TEST(CopyInc, RowsAt96And192)
{
    struct TCase {
        uint16_t Ppq;
        int32_t Value;
        int Row;
    };
    // The same 384 ticks are row 0 at 96 a quarter but row 1 at 192. 7 ticks land on row 6, just
    // as 6 ticks do.
    const TCase cases[] = {{96, 384, 0}, {96, 96, 2},   {96, 12, 5},   {96, 6, 6},   {96, 7, 6},  {96, 4, 7},
                           {96, 1, 9},   {192, 192, 2}, {192, 384, 1}, {192, 24, 5}, {192, 12, 6}};
    for (const TCase& c : cases) {
        Resolution(c.Ppq);
        EXPECT_EQ(TCopyInc::RowForValue(c.Value), c.Row) << c.Ppq << " " << c.Value;
    }
    Resolution(192);
    EXPECT_EQ(TCopyInc::ValueOfRow(2), 192);
    EXPECT_EQ(TCopyInc::ValueOfRow(6), 12);
    EXPECT_EQ(TCopyInc::ValueOfRow(8), 2);
    // Chosen and shown again: the quarter row, not the half.
    TCopyInc dlg;
    dlg.SetValue(TCopyInc::ValueOfRow(2));
    dlg.show();
    EXPECT_EQ(dlg.CopyIncBox->currentRow(), 2);
    dlg.grab().save(QStringLiteral(MV_BINARY_DIR "/copy_inc.png"));
    // The setting outlives the test, so it is left on 96 rather than 192.
    Resolution(96);
}

} // namespace copy_inc_test
