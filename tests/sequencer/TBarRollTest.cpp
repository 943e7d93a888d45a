// The bar ruler: detail levels, clicks and range drags with a fake host,
// the follow rules, and pictures of every level (written beside the test
// binary as ruler_level<N>.png).

#include "SequencerSongs.h"

#include "sequencer/TBarRoll.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TSysexCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace t_bar_roll_test {

namespace {

class TFakeRulerHost : public TRulerHost {
public:
    std::vector<std::string> Calls;
    void RulerSetPosition(int32_t tick) override { Calls.push_back("position " + std::to_string(tick)); }
    void RulerSetLoop(int32_t s, int32_t e) override
    {
        Calls.push_back("loop " + std::to_string(s) + " " + std::to_string(e));
    }
    void RulerDoubleClick(int32_t, int32_t) override { Calls.emplace_back("double"); }
    void ShowMetaMarkerMenu(int32_t, int32_t) override { Calls.emplace_back("menu"); }
    void QORFarbverlaufClick() override { Calls.emplace_back("activate"); }
};

class TTestRuler : public TBarRoll {
public:
    TTestRuler() : TBarRoll(nullptr) { resize(600, 34); }
    void Press(int x, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
    {
        MouseDown(b, m, x, 10);
    }
    void Move(int x) { MouseMove(Qt::NoModifier, x, 10); }
    void Release(int x, Qt::MouseButton b = Qt::LeftButton) { MouseUp(b, Qt::NoModifier, x, 10); }
    void Click(int x, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        Press(x, m);
        Release(x);
    }
};

class BarRoll : public ::testing::TestWithParam<uint16_t> {
protected:
    BarRoll() : B(GetParam(), 64)
    {
        MatchResolution(B, GetParam());
        B.Track(2).Part(3, 4);
    }
    int32_t Scale(int32_t ticksAt96) const { return ticksAt96 * GetParam() / 96; }
    TPart &Part() { return *B.Song().Track(2)->PartList->Items(0); }
    TSongBuilder B;
    TFakeRulerHost Host;
    TTestRuler Ruler;
};

TEST_P(BarRoll, DetailLevelFollowsTheZoomByEquality)
{
    EXPECT_EQ(Ruler.GetDetailLevel(), TBarRoll::InitialDetailLevel);
    Ruler.SetSong(&B.Song());
    // A zoom that is none of the ten lengths keeps the level.
    Ruler.SetZoom(TBarRoll::ZoomOfLevel(2) + 0.25);
    Ruler.grab();
    EXPECT_EQ(Ruler.GetDetailLevel(), 2);
    const TTickerResolution &r = TickerResolution();
    const std::vector<double> lengths = {double(r.Quarter),
                                         double(r.Eighth),
                                         double(r.Sixteenth),
                                         double(r.ThirtySecond),
                                         double(r.SixtyFourth),
                                         double(r.SixtyFourthTriplet),
                                         double(r.HundredTwentyEighth),
                                         double(r.HundredTwentyEighthTriplet),
                                         Scale(96) / 64.0,
                                         Scale(96) / 96.0};
    for (int level = 0; level < TBarRoll::LevelCount; ++level) {
        EXPECT_EQ(TBarRoll::ZoomOfLevel(level), lengths[std::size_t(level)]) << level;
        Ruler.SetZoom(TBarRoll::ZoomOfLevel(level));
        Ruler.grab();
        EXPECT_EQ(Ruler.GetDetailLevel(), level);
        Ruler.SetZoom(7.3);
        Ruler.grab();
        EXPECT_EQ(Ruler.GetDetailLevel(), level);
    }
}

TEST_P(BarRoll, ClicksSetThePositionSnappedToBarsOrBeats)
{
    struct TCase {
        const char *Name;
        bool GridWindow;
        bool Ctrl;
        int32_t TickAt96;
    };
    // x = 45 at 16 px a quarter is tick 270 at 96 per quarter.
    const std::vector<TCase> cases = {
        {"arrangement: nearest bar", false, false, 384},
        {"grid window: nearest beat", true, false, 288},
        {"Ctrl: the exact tick", false, true, 270},
        {"Ctrl in the grid window", true, true, 270},
    };
    for (const TCase &c : cases) {
        TTestRuler ruler;
        TFakeRulerHost host;
        ruler.SetHost(&host, c.GridWindow ? RulerHostGridWindow : RulerHostArrangement);
        ruler.SetSong(&B.Song());
        ruler.SetZoom(TBarRoll::ZoomOfLevel(4));
        if (c.GridWindow) {
            Part().SetLoopEndBar(1);
            ruler.SetPartView(&B.Song(), &Part(), TBarRoll::ZoomOfLevel(4));
        }
        ruler.Click(45, c.Ctrl ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(host.Calls, (std::vector<std::string>{"position " + std::to_string(Scale(c.TickAt96)), "activate"}))
            << c.Name;
        EXPECT_EQ(ruler.GetCursorTick(), Scale(c.TickAt96)) << c.Name;
    }
}

TEST_P(BarRoll, DraggingRightMarksARangeAndLeftClearsIt)
{
    Ruler.SetHost(&Host, RulerHostArrangement);
    Ruler.SetSong(&B.Song());
    Ruler.SetZoom(TBarRoll::ZoomOfLevel(4)); // 64 px a bar
    Ruler.Press(10);
    Ruler.Move(14);
    Ruler.Move(100);
    EXPECT_TRUE(Ruler.DragBandShown());
    Ruler.Move(130);
    EXPECT_EQ(Ruler.GetDragX(), 128);
    Ruler.Release(130);
    EXPECT_FALSE(Ruler.DragBandShown());
    EXPECT_EQ(Ruler.GetRangeStart(), 0);
    EXPECT_EQ(Ruler.GetRangeEnd(), Scale(768));
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"loop 0 " + std::to_string(Scale(768)), "activate"}));
    // The range band inverts the picture under it.
    const QImage img = Ruler.grab().toImage();
    EXPECT_NE(img.pixelColor(60, 30), img.pixelColor(200, 30));

    Host.Calls.clear();
    Ruler.Press(200);
    Ruler.Move(196);
    Ruler.Move(150);
    Ruler.Release(100);
    EXPECT_EQ(Ruler.GetRangeStart(), -1);
    EXPECT_EQ(Ruler.GetRangeEnd(), -1);
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"loop -1 -1", "activate"}));
    EXPECT_FALSE(Ruler.DragBandShown());
}

TEST_P(BarRoll, ReleasesReachTheHostByItsKind)
{
    for (uint8_t kind : {RulerHostArrangement, RulerHostGridWindow}) {
        TTestRuler ruler;
        TFakeRulerHost host;
        ruler.SetHost(&host, kind);
        ruler.SetSong(&B.Song());
        ruler.Press(20, Qt::NoModifier, Qt::RightButton);
        ruler.Release(20, Qt::RightButton);
        if (kind == RulerHostArrangement)
            EXPECT_EQ(host.Calls, (std::vector<std::string>{"menu", "activate"}));
        else
            EXPECT_EQ(host.Calls, (std::vector<std::string>{"activate"}));
    }
    // Without a host nothing is called and nothing breaks.
    TTestRuler alone;
    alone.SetSong(&B.Song());
    alone.Click(20);
    EXPECT_EQ(alone.GetHostKind(), RulerHostNone);
}

TEST_P(BarRoll, SetRangeAndBandColumns)
{
    Ruler.SetSong(&B.Song());
    Ruler.SetZoom(TBarRoll::ZoomOfLevel(4));
    Ruler.SetFirstBar(2);
    Ruler.SetRange(Scale(384 + 9), Scale(384 + 15)); // 1.5 and 2.5 px: both to 2
    EXPECT_EQ(Ruler.BandColumn(Ruler.GetRangeStart()), 2);
    EXPECT_EQ(Ruler.BandColumn(Ruler.GetRangeEnd()), 2);
    Ruler.SetRange(-1, -1);
    EXPECT_EQ(Ruler.GetRangeStart(), -1);
}

// FollowBar and FollowStep over a window of 600 px at 16 px a quarter
// (about 9.4 bars) from bar 5.
TEST_P(BarRoll, FollowTables)
{
    Ruler.SetSong(&B.Song());
    Ruler.SetZoom(TBarRoll::ZoomOfLevel(4));
    Ruler.SetFirstBar(5);
    const int32_t bar = Scale(384);
    struct TCase {
        const char *Name;
        int32_t Tick;
        bool Page;
        int32_t Step;
        int32_t Bar;   // FollowBar
        int32_t Step2; // FollowStep
    };
    const std::vector<TCase> table = {
        {"inside the window", 6 * bar, true, 4, 0, 0},
        {"before the window: nearest bar", 2 * bar + bar / 4, true, 4, 3, 1},
        // The page rule compares the ticks up to bar r + 3 with the width
        // in pixels; 600 px are passed here, so the ruler steps one bar.
        {"last whole note, page", 12 * bar + bar / 2, true, 4, 6, 9},
        {"last whole note, no page", 12 * bar + bar / 2, false, 4, 0, 9},
        {"beyond the right edge", 20 * bar + bar / 4, true, 4, 21, 9},
        {"step past the edge bar", 12 * bar + bar / 2, true, 20, 6, 6},
    };
    for (const TCase &c : table) {
        EXPECT_EQ(Ruler.FollowBar(c.Tick, c.Page), c.Bar) << c.Name;
        EXPECT_EQ(Ruler.FollowStep(c.Tick, c.Step), c.Step2) << c.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, BarRoll, ::testing::Values(uint16_t(96), uint16_t(480)));

// Dark pixels in a box of the picture.
int DarkPixels(const QImage &img, const QRect &box)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 100)
                ++n;
    return n;
}

TEST(BarRollPictures, EveryLevelRendered)
{
    TSongBuilder b(96, 64);
    MatchResolution(b, 96);
    b.Meter(5, 3, 4).Meter(9, 6, 8).Meter(13, 4, 4).Key(7, 2);
    TTapeSong &song = b.Song();
    song.GlobalCtrlColl->InsertTempo(b.BarTick(3), 140);
    const std::string marker = "Chorus@x";
    int index = 0;
    song.MetaEvents->InsertSorted(TMetaStrCounter::Create(b.BarTick(2),
                                                          reinterpret_cast<const uint8_t *>(marker.data()),
                                                          int32_t(marker.size()), 6),
                                  index);
    auto sysex = TSysexCounter::CreateEmpty();
    sysex->Tick = b.BarTick(4);
    song.SysExColl->Add(std::move(sysex));
    TFakeRulerHost host;
    for (int level = 0; level < TBarRoll::LevelCount; ++level) {
        TTestRuler ruler;
        ruler.resize(640, 40);
        ruler.SetHost(&host, RulerHostArrangement);
        ruler.SetSong(&song);
        ruler.SetZoom(TBarRoll::ZoomOfLevel(level));
        ruler.SetRange(b.BarTick(40), b.BarTick(40) + 96);
        ruler.MovePlayCursor(b.BarTick(12) + 48);
        const QImage img = ruler.grab().toImage();
        EXPECT_EQ(ruler.GetDetailLevel(), level);
        img.save(QString::fromLatin1(MV_BINARY_DIR "/tests/sequencer/ruler_level%1.png").arg(level));
        if (level == 0) {
            // Level 0: 4 px a bar; the first bar shown has no number, bar 17
            // (64 px on) has one, the bars between none.
            EXPECT_EQ(DarkPixels(img, QRect(0, 3, 8, 4)), 0);
            EXPECT_EQ(DarkPixels(img, QRect(26, 3, 12, 4)), 0);
            EXPECT_GT(DarkPixels(img, QRect(56, 3, 16, 4)), 0);
            EXPECT_GT(DarkPixels(img, QRect(120, 3, 16, 4)), 0);
        }
        // The arrangement's markers: tempo red at bar 3, key blue at bar 7,
        // system-exclusive green at bar 4, each three columns wide.
        auto column = [&](int32_t bar) { return ruler.XOfTick(b.BarTick(bar)); };
        auto marker = [&](int32_t x, int y) { return x < img.width() ? img.pixelColor(x, y) : QColor(); };
        if (column(7) < img.width()) {
            EXPECT_EQ(marker(column(3), 1), QColor(Qt::red)) << level;
            EXPECT_EQ(marker(column(7) + 1, 1), QColor(Qt::blue)) << level;
            EXPECT_EQ(marker(column(4) - 1, 4), QColor(Qt::green)) << level;
        }
    }
}

// A pick-up bar of 2/4 before 4/4: zoomed out, the second meter's text
// would be drawn into the first ("2/4/4"); it is left out, and shown where
// there is room after the first.
TEST(BarRollPictures, AMeterTextNeverRunsIntoTheOneBefore)
{
    // The song in 2/4, with or without 4/4 from changeBar; x: that bar's column.
    auto picture = [](int32_t changeBar, bool change, int level, int32_t &x) {
        TSongBuilder b(96, 16);
        MatchResolution(b, 96);
        b.Meter(1, 2, 4);
        if (change)
            b.Meter(changeBar, 4, 4);
        TFakeRulerHost host;
        TTestRuler ruler;
        ruler.resize(640, 40);
        ruler.SetHost(&host, RulerHostArrangement);
        ruler.SetSong(&b.Song());
        ruler.SetZoom(TBarRoll::ZoomOfLevel(level));
        x = ruler.XOfTick(b.BarTick(changeBar));
        return ruler.grab().toImage();
    };
    // The meter text's row, right of the change's line.
    auto textRow = [](const QImage &img, int32_t x) { return img.copy(QRect(x + 1, 15, 28, 6)); };
    // Levels 1 and 3 draw meters with their texts (the finer ones bars and
    // beats only); a 2/4 bar is narrower than "2/4" at both.
    struct TCase {
        int Level;
        int32_t ChangeBar;
        bool SecondTextShown;
    } cases[] = {{1, 2, false}, {3, 2, false}, {3, 4, true}};
    for (const TCase &c : cases) {
        int32_t x = 0, plainX = 0;
        const QImage withChange = picture(c.ChangeBar, true, c.Level, x);
        const QImage plain = picture(c.ChangeBar, false, c.Level, plainX);
        ASSERT_EQ(x, plainX);
        ASSERT_LT(x + 30, withChange.width()) << c.Level;
        EXPECT_EQ(textRow(withChange, x) != textRow(plain, x), c.SecondTextShown)
            << "level " << c.Level << ", 4/4 from bar " << c.ChangeBar;
    }
}

} // namespace

} // namespace t_bar_roll_test
