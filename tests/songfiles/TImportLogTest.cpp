// The import log keeps the newest lines and counts the ones it let go.
#include "songfiles/TImportLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace t_import_log_test {

std::vector<std::string> Lines(const TImportLog &log) { return {log.Lines().begin(), log.Lines().end()}; }

TEST(ImportLog, KeepsTheNewestLinesAndCountsTheRest)
{
    // Five lines into room for three push out 5 - 3 = 2, the oldest first.
    TImportLog log(3);
    EXPECT_FALSE(log.TakeChanged());
    for (int i = 1; i <= 5; ++i)
        log.Add("line " + std::to_string(i));
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"line 3", "line 4", "line 5"}));
    EXPECT_EQ(log.Omitted(), 2u);
    EXPECT_TRUE(log.TakeChanged());
    // Asking takes the flag away, so a second call without a new line says no.
    EXPECT_FALSE(log.TakeChanged());
}

TEST(ImportLog, ReplaceChangesTheNewestLineOrAddsTheFirst)
{
    TImportLog log(2);
    log.ReplaceLast("first");
    EXPECT_EQ(Lines(log), std::vector<std::string>{"first"});
    log.Add("Track:  2");
    log.Add("Track:  3");
    // Clears the mark left by the Add calls, so the next one can only come from ReplaceLast.
    log.TakeChanged();
    log.ReplaceLast("Track:  3  Bass   Size:    12");
    EXPECT_TRUE(log.TakeChanged());
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"Track:  2", "Track:  3  Bass   Size:    12"}));
    // Only the second Add pushed a line out; replacing does not count as an omission.
    EXPECT_EQ(log.Omitted(), 1u);
}

} // namespace t_import_log_test
