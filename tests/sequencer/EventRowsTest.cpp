// The rows of the event list: which events get a row, of which kind, in
// which order at one tick.
#include "sequencer/EventRows.h"

#include "../common/SongBuilder.h"

#include <gtest/gtest.h>

TEST(EventRows, NoSongNoRows) { EXPECT_TRUE(BuildEventRows(nullptr, {}).Rows.empty()); }
