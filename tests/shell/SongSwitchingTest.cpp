/*
 * Checks two rules of the shell as plain functions, without opening a window: which song comes
 * next on Ctrl+Tab, and whether a stored window placement can be used again. Both tests run a
 * table of inputs against the expected answer, so a new situation is added as a new row.
 */
#include "shell/NextSongIndex.h"
#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

namespace song_switching_test {

TEST(NextSongIndexTest, CtrlTabRule)
{
    struct Case {
        const char* What;
        bool StartPage, SongShown, ShownIsCurrent;
        // Current is -1 when there is no current song, and Next is -1 when the start page is to be
        // shown.
        int Current, Open, Next;
    };
    const Case cases[] = {
        {"start page, current 2", true, false, false, 2, 3, 2},
        {"start page, no current", true, false, false, -1, 3, 0},
        {"one song shown toggles to the start page", false, true, true, 0, 1, -1},
        {"several: next", false, true, true, 0, 3, 1},
        {"several: wraps", false, true, true, 2, 3, 0},
        {"shown song not current", false, true, false, 1, 3, 1},
        {"neither, songs open", false, false, false, 1, 2, 1},
        {"neither, none open", false, false, false, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(NextSongIndex(c.StartPage, c.SongShown, c.ShownIsCurrent, c.Current, c.Open), c.Next);
    }
}

TEST(WindowPlacementTest, StoredPlacementOnlyWhenWhollyOnOneScreen)
{
    const QList<QRect> screens = {QRect(0, 0, 1920, 1050), QRect(1920, 0, 1280, 1024)};
    // Expected whenever the stored bounds are refused, together with Maximised. For example, a
    // left edge of 1500 and a width of 1000 reach 2500, past the first screen's 1920, and a top of
    // 500 with a height of 600 reaches 1100, below its 1050. Lying partly on the second screen
    // does not help.
    const QRect fallback(0, 0, 1250, 760);
    struct Case {
        const char* What;
        TStoredPlacement Stored;
        QRect Bounds;
        bool Maximised;
    };
    const Case cases[] = {
        {"inside the first", {100, 50, 1000, 700, false}, QRect(100, 50, 1000, 700), false},
        {"inside the second", {2000, 10, 800, 600, false}, QRect(2000, 10, 800, 600), false},
        {"right edge leaves the monitor", {1500, 50, 1000, 700, false}, fallback, true},
        {"bottom below the work area", {0, 500, 800, 600, false}, fallback, true},
        {"larger than every monitor", {0, 0, 4000, 3000, false}, fallback, true},
        {"stored maximised", {100, 50, 1000, 700, true}, fallback, true},
        {"negative left", {-20, 0, 800, 600, false}, fallback, true},
        {"empty", {10, 10, 0, 0, false}, fallback, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const TPlacement p = ChoosePlacement(c.Stored, screens);
        EXPECT_EQ(p.Bounds, c.Bounds);
        EXPECT_EQ(p.Maximised, c.Maximised);
    }
}

} // namespace song_switching_test
