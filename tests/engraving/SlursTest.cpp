#include "engraving/Slurs.h"

#include "GlyphTestLog.h"

#include "song/TMainAttribut.h"

#include <gtest/gtest.h>

namespace slurs_test {

namespace {

// The seven points of the crescent as drawn.
std::vector<TPoint> Figure(const GlyphLog& log)
{
    const GlyphLog f = CallsOf(log, "FillBezierFigure");
    EXPECT_EQ(f.size(), 1u);
    std::vector<TPoint> pts;
    if (f.empty())
        return pts;
    const std::string& l = f[0];
    size_t p = l.find('[') + 1;
    while (p < l.size() && l[p] != ']') {
        int x, y, n;
        if (sscanf(l.c_str() + p, "%d:%d%n", &x, &y, &n) != 2)
            break;
        pts.push_back({x, y});
        p += size_t(n);
        if (l[p] == ' ')
            ++p;
    }
    return pts;
}

std::vector<TPoint> Curve(int x1, int y1, int x2, int y2, bool above, double scale = 1.0)
{
    TRecordingCanvas c;
    TSlurControl k;
    k.Above = above;
    DrawSlurCurve(c, k, x1, y1, x2, y2, scale, scale, 0, false, nullptr);
    return Figure(c.Log());
}

} // namespace

TEST(Slurs, CurveShapeByWidth)
{
    struct Case { const char* what; int x2; int t; int bulge; int p0x; int p3x; };
    // both ends at y 300, above; H = 100
    const Case cases[] = {
        // h = 250 = 2.5 H: t = 166 - round(150 / 3) = 116; bulge = 250 div 3 = 83
        {"h = 2.5 H", 500, 116, 83, 0, 500},
        // h = 400 = 4 H: t = round(266 / 5 x 2) = 106; bulge 133
        {"h = 4 H", 800, 106, 133, 0, 800},
        // h = 100: t = 66, bulge round(100 / 4) = 25
        {"h = H", 200, 66, 25, 0, 200},
    };
    for (const Case& k : cases) {
        const auto p = Curve(0, 300, k.x2, 300, true);
        ASSERT_EQ(p.size(), 7u) << k.what;
        const int h = k.x2 / 2;
        const double tanA = double(k.bulge) / h;
        EXPECT_EQ(p[1].x, k.t) << k.what;
        EXPECT_EQ(p[2].x, k.x2 - k.t) << k.what;
        EXPECT_EQ(p[1].y, 300 - int(std::nearbyint(tanA * k.t))) << k.what;
        EXPECT_EQ(p[1].y, p[2].y) << k.what; // symmetric
        const int D = 17; // round(100 / 6)
        EXPECT_EQ(p[0], (TPoint{k.p0x + int(std::nearbyint(D * std::cos(std::atan(tanA)))), 298})) << k.what;
        EXPECT_EQ(p[3].x, k.p3x - (p[0].x - k.p0x)) << k.what;
        EXPECT_EQ(p[5], (TPoint{p[1].x, p[1].y - 4})) << k.what; // the inner curve 4 units inside
        EXPECT_EQ(p[6], p[0]) << k.what;
    }
}

TEST(Slurs, ShortAndZeroWidthSlurs)
{
    // h = 20 < round(100 / 3): widened 2 left and 8 right, bulge round(100 / 7) = 14, t = 13 + 4
    auto p = Curve(100, 300, 140, 300, false);
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[1].x, 98 + 17);
    EXPECT_EQ(p[2].x, 148 - 17);
    EXPECT_GT(p[1].y, 303); // below: the control points lie under the ends
    EXPECT_EQ(p[0].y, 303);
    // zero width: h and t taken as 1, still a figure
    p = Curve(100, 300, 100, 300, true);
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[1].x, 98 + 4);
    // zoom 0: nothing
    TRecordingCanvas c;
    DrawSlurCurve(c, TSlurControl(), 0, 0, 100, 0, 0.0, 0.0, 0, false, nullptr);
    EXPECT_TRUE(c.Log().empty());
}

TEST(Slurs, MarkedSlurShowsHandlesAndReturnsItsPoints)
{
    TSlurPoints pts{};
    pts.fill({-1, -1});
    TRecordingCanvas c;
    TSlurControl k;
    k.Above = true;
    k.BowP1Y = 10;
    DrawSlurCurve(c, k, 0, 300, 500, 300, 1.0, 1.0, 0, true, &pts);
    const auto fig = Figure(c.Log());
    EXPECT_EQ(pts[0], fig[0]);
    EXPECT_EQ(pts[0].y, 298 + 10);
    EXPECT_EQ(pts[3], fig[3]);
    EXPECT_EQ(CallsOf(c.Log(), "Rectangle").size(), 4u);
    EXPECT_TRUE(HasLine(c.Log(), "Rectangle " + std::to_string(pts[1].x - 4) + "," + std::to_string(pts[1].y - 4)
                                     + "," + std::to_string(pts[1].x + 4) + "," + std::to_string(pts[1].y + 4)));
    EXPECT_TRUE(HasLine(c.Log(), LineW(fig[0].x, fig[0].y, fig[1].x, fig[1].y, 0x0000FF, 1)));
    // unmarked: the points stay untouched
    TSlurPoints untouched{};
    untouched.fill({-1, -1});
    TRecordingCanvas d;
    DrawSlurCurve(d, k, 0, 300, 500, 300, 1.0, 1.0, 0, false, &untouched);
    EXPECT_EQ(untouched[0], (TPoint{-1, -1}));
    EXPECT_TRUE(CallsOf(d.Log(), "Rectangle").empty());
}

TEST(Slurs, UserSlurSideAndEnds)
{
    TBogenAttribut slur;
    TSlurEnds e{100, 0, 30, 1, 400, 0, 30, 1};
    struct Case { int bowChg; bool above; int y1; int x1; };
    // stem up: normally below the heads; BowChg 2 and 3 put it above, 3 at the head
    const Case cases[] = {{0, false, 370 - 300 + 20, 100}, {1, false, 370 - 300 + 20, 100},
                          {2, true, 370 - 360, 100},       {3, true, 370 - 310, 115}};
    for (const Case& k : cases) {
        slur.BowChg = uint8_t(k.bowChg);
        TSlurPoints pts{};
        TRecordingCanvas c;
        DrawSlur(c, slur, e, 0, 1.0, 1.0, 0, true, &pts);
        const int gap = k.above ? -2 : 3;
        EXPECT_EQ(pts[0].y, k.y1 + gap) << k.bowChg;
        EXPECT_EQ(pts[1].y < pts[0].y, k.above) << k.bowChg;
    }
}

TEST(Slurs, TiesStartOnTheEndStep)
{
    TSlurNote n;
    n.SamePitch = true;
    n.Above = true;
    n.StartX = 100;
    n.StartStep = 20; // ignored for a tie
    TRecordingCanvas c;
    DrawNoteSlur(c, n, 0, 300, 30, 2, 0, false, 1.0, 0, false, 0, false);
    const auto p = Figure(c.Log());
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[0].y, p[3].y); // both ends at 370 - 300 - 2, then the 2-unit gap
    EXPECT_EQ(p[0].y, 370 - 300 - 2 - 2);
    // flip: drawn below, moved down by far - gap = 21
    TRecordingCanvas f;
    DrawNoteSlur(f, n, 0, 300, 30, 2, 0, false, 1.0, 0, true, 0, false);
    const auto q = Figure(f.Log());
    EXPECT_EQ(q[0].y, 370 - 300 - 2 + 21 + 3);
    EXPECT_GT(q[1].y, q[0].y);
    // shift 1 moves both ends one head width
    TRecordingCanvas s;
    DrawNoteSlur(s, n, 0, 300, 30, 2, 0, false, 1.0, 0, false, 1, false);
    EXPECT_EQ(Figure(s.Log())[0].x, p[0].x + 26);
}

TEST(Slurs, TiesOnTablatureLinesUseStringSteps)
{
    // alternate mode: steps are strings 25 units apart from 40 units above
    // the staff y; above: gap 8, below: far 25
    TSlurNote n;
    n.SamePitch = true;
    n.Above = true;
    n.StartX = 100;
    TRecordingCanvas c;
    DrawNoteSlur(c, n, 1000, 300, 2, 2, 11, true, 1.0, 0, false, 0, false);
    auto p = Figure(c.Log());
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[0].y, 1000 - 40 + 50 + 8 - 2);
    n.Above = false;
    TRecordingCanvas d;
    DrawNoteSlur(d, n, 1000, 300, 2, 1, 11, true, 1.0, 0, false, 0, false);
    p = Figure(d.Log());
    EXPECT_EQ(p[0].y, 1000 - 40 + 50 + 25 + 3);
    EXPECT_GT(p[1].y, p[0].y);
}

} // namespace slurs_test
