// The miniature's columns: the walk that divides only where a tick leaves
// its column gives the column a plain truncated division gives, for ticks in
// ascending order (as a list is walked) and in any other.

#include "sequencer/PartColumns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace part_columns_test {

namespace {

// The truncated quotient after x1, held to the range of an int.
int32_t PlainColumn(int32_t x1, double ticksPerPixel, int32_t t)
{
    const double x = x1 + std::trunc(double(t) / ticksPerPixel);
    return int32_t(std::clamp(x, double(INT32_MIN), double(INT32_MAX)));
}

TEST(PartColumnsTest, TheWalkGivesThePlainColumnOfEveryTick)
{
    std::mt19937 random(1280);
    const double zooms[] = {1, 6, 7, 24, 96, 2.5, 37.5, 0.5, 1.0 / 3};
    const int32_t starts[] = {-700, 0, 123};
    for (double zoom : zooms) {
        for (int32_t x1 : starts) {
            const std::string view = "zoom " + std::to_string(zoom) + " from " + std::to_string(x1);
            // Runs of equal ticks, neighbours, column edges, gaps, and ticks
            // before the part's start, where division truncates towards 0.
            std::vector<int32_t> ticks;
            int32_t t = -200;
            while (ticks.size() < 5000) {
                ticks.push_back(t);
                switch (std::uniform_int_distribution<int>(0, 4)(random)) {
                case 0: break;
                case 1: t += 1; break;
                case 2: t += std::uniform_int_distribution<int32_t>(1, 40)(random); break;
                case 3: t += int32_t(zoom) > 0 ? int32_t(zoom) - t % std::max(int32_t(zoom), 1) : 1; break;
                default: t += std::uniform_int_distribution<int32_t>(100, 100000)(random); break;
                }
            }
            ticks.push_back(2000000000);
            const TPartColumns xr(x1, zoom);
            TColumnWalk ascending(xr);
            for (int32_t tick : ticks) {
                ASSERT_EQ(xr(tick), PlainColumn(x1, zoom, tick)) << view << " tick " << tick;
                ASSERT_EQ(ascending(tick), PlainColumn(x1, zoom, tick)) << view << " tick " << tick;
            }
            std::shuffle(ticks.begin(), ticks.end(), random);
            TColumnWalk anyOrder(xr);
            for (int32_t tick : ticks)
                ASSERT_EQ(anyOrder(tick), PlainColumn(x1, zoom, tick)) << view << " tick " << tick;
        }
    }
}

TEST(PartColumnsTest, ColumnsPastTheRangeOfAnIntStopAtItsEnds)
{
    struct TCase {
        double Zoom;
        int32_t X1, Tick, Column;
    };
    const TCase cases[] = {
        {0.5, 123, 2000000000, INT32_MAX},       // below one tick a pixel
        {1.0 / 3, -700, -2000000000, INT32_MIN}, // before the start
        {1, 2000000000, 2000000000, INT32_MAX},  // a whole zoom far right
        {0.5, -700, 1000000000, 1999999300},     // just inside
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.Zoom) + " tick " + std::to_string(c.Tick));
        const TPartColumns xr(c.X1, c.Zoom);
        EXPECT_EQ(xr(c.Tick), c.Column);
        TColumnWalk walk(xr);
        EXPECT_EQ(walk(c.Tick), c.Column);
    }
}

} // namespace

} // namespace part_columns_test
