#include "scorelayout/ui/PageLineGuides.h"

#include "base/NotationCodes.h"
#include "drawing/RecordingCanvas.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace page_line_guides_test {

namespace {

struct TSegment {
    TColor Colour;
    int X1, Y1, X2, Y2;
    friend bool operator==(const TSegment &, const TSegment &) = default;
    friend std::ostream &operator<<(std::ostream &o, const TSegment &s)
    {
        return o << s.Colour << ":" << s.X1 << "," << s.Y1 << "-" << s.X2 << "," << s.Y2;
    }
};

// Each MoveTo and LineTo pair with the pen set before it.
std::vector<TSegment> Segments(const TRecordingCanvas &c)
{
    std::vector<TSegment> r;
    const auto &log = c.Log();
    unsigned colour = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        int w = 0, style = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (std::sscanf(log[i].c_str(), "SetPen %d,%d,%u", &w, &style, &colour) == 3) {
            EXPECT_EQ(w, 1);
            EXPECT_EQ(style, psSolid);
        } else if (i + 1 < log.size() && std::sscanf(log[i].c_str(), "MoveTo %d,%d", &x1, &y1) == 2 &&
                   std::sscanf(log[i + 1].c_str(), "LineTo %d,%d", &x2, &y2) == 2) {
            r.push_back({colour, x1, y1, x2, y2});
            ++i;
        } else {
            ADD_FAILURE() << "unexpected call " << log[i];
        }
    }
    return r;
}

// A grand staff with chords and lyrics, a note-map staff that shows the
// global symbols, and a hidden staff.
class PageLineGuidesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Grand.KeyType = ck_Grand;
        Grand.Chords = true;
        Grand.Lyrics = true;
        Drums.KeyType = ck_Drums;
        Drums.GlobSymb = true;
        Line.Right = 900;
        AddStaff(&Grand, true, 0, 100, 150, 80, 60, 40);
        AddStaff(&Drums, true, 330, 90, 0, 70, 50, 30);
        AddStaff(&Drums, false, 490, 90, 0, 70, 50, 30);
    }

    void AddStaff(TPrintTrackObject *track, bool visible, int32_t offset, int32_t yFirst, int32_t ySec, int32_t yNext,
                  int32_t yText, int32_t chord)
    {
        auto s = std::make_unique<TPageLineTrackObject>();
        s->PrintTrack = track;
        s->Visible = visible;
        s->Offset = offset;
        s->yFirst = yFirst;
        s->ySec = ySec;
        s->yNext = yNext;
        s->yText = yText;
        s->ChordField = chord;
        s->Height = yFirst + yNext + (ClefKindHasSecondStaff(track->KeyType) ? ySec : 0);
        Line.Staves.Add(std::move(s));
    }

    TPrintTrackObject Grand, Drums;
    TPageLineObject Line{1, 100, 200, 500};
};

// Page zoom 0.25 and staff zoom 0.5: a staff position p lies at
// trunc(50 + 0.5 (offset + p)) - scrollY.
TEST_F(PageLineGuidesTest, LayoutGuidesOfEachVisibleStaff)
{
    TRecordingCanvas c;
    DrawLayoutGuides(Line, c, 10, 0.5, 0.25, 20);
    // From round(25) - 10 - round(12.5) to round(225) - 10 + 12.
    const std::vector<TSegment> expected = {
        {LayoutRed, 3, 80, 227, 80},     // top line
        {LayoutGreen, 3, 60, 227, 60},   // chord line 40 above
        {LayoutGreen, 3, 185, 227, 185}, // text line below the second staff
        {LayoutRed, 3, 155, 227, 155},   // second staff
        {LayoutRed, 3, 195, 227, 195},   // bottom
        {LayoutRed, 3, 240, 227, 240},   // note-map staff: top line and bottom only
        {LayoutRed, 3, 275, 227, 275},
    };
    EXPECT_EQ(Segments(c), expected);
    EXPECT_EQ(GuideStaffColour & 0xFF, 0xFFu); // red in the low byte
}

TEST_F(PageLineGuidesTest, PageGuidesAcrossTheViewWithTheLineBottom)
{
    TRecordingCanvas c;
    DrawPageGuides(Line, c, 0.5, 0.25, 640, 20);
    const std::vector<TSegment> expected = {
        {LayoutRed, 0, 80, 640, 80},     {LayoutGreen, 0, 60, 640, 60},   {LayoutGreen, 0, 185, 640, 185},
        {LayoutRed, 0, 155, 640, 155},   {LayoutRed, 0, 195, 640, 195},
        {LayoutRed, 0, 240, 640, 240},
        {LayoutGreen, 0, 225, 640, 225}, // chord line for the global symbols
        {LayoutGreen, 0, 265, 640, 265}, // text line of a note-map staff
        {LayoutRed, 0, 275, 640, 275},
        {0x000000, 0, 155, 640, 155},    // trunc(0.25 x 700) - 20
    };
    EXPECT_EQ(Segments(c), expected);

    Line.Staves.DeleteAndFree(2);
    Line.Staves.DeleteAndFree(1);
    TRecordingCanvas single;
    DrawPageGuides(Line, single, 0.5, 0.25, 640, 20);
    EXPECT_EQ(Segments(single).size(), 5u); // no line bottom for one staff
}

TEST_F(PageLineGuidesTest, LayoutGuidesStartWithTheBarMarkers)
{
    Line.BarInfos = std::make_unique<TBarInfoColl>(false);
    Line.BarInfos->AddBar(1, 1, 0, 0, false, -9, 20, 0, false, true, MeterWord(4, 4), true, -1, -1);
    Line.BarInfos->LayoutAll(0);
    int32_t change = 0, next = 0;
    Line.BarInfos->PlaceBar(1, 100, change, next, 1.0, 200, 700);
    TRecordingCanvas c;
    DrawLayoutGuides(Line, c, 10, 0.5, 0.25, 20);
    const auto segments = Segments(c);
    ASSERT_EQ(segments.size(), 9u);
    // From trunc(0.5 x 100) - round(12.5) + round(0.25 x 200) - 20 down to
    // round(0.25 x 700) - 20.
    EXPECT_EQ(segments[0].Colour, 0xFF0000u);
    EXPECT_EQ(segments[0].Y1, 50 - 12 + 50 - 20);
    EXPECT_EQ(segments[0].Y2, 175 - 20);
}

TEST_F(PageLineGuidesTest, StaffHelpLinesOfTheChosenLayout)
{
    THelpLineLibrary library;
    auto layout = std::make_unique<THelpLineLayout>("Staff");
    auto add = [&](int32_t type, int32_t alignment, int32_t pos, TLayoutColour colour) {
        auto h = std::make_unique<THelpLine>();
        h->type = type;
        h->alignment = alignment;
        h->pos = pos;
        h->color = colour;
        layout->Add(std::move(h));
    };
    add(hltStaff, hlaVertical, 40, 0xFF00FF);
    add(hltStaff, hlaHorizontal, 20, 0x00FFFF);
    add(hltPage, hlaVertical, 400, 0x808080);
    add(hltPage, hlaHorizontal, 800, 0x404040);
    library.Add(std::move(layout));

    TRecordingCanvas c;
    DrawHelpLines(Line, c, 10, &library, 0, 0.5, 0.25, 640, 20);
    // x = trunc(0.25 x 100 + 0.5 x 40) - 10, reaching 50 above and below the
    // top line; y = the top line + trunc(0.5 x 20).
    const std::vector<TSegment> expected = {
        {0xFF00FF, 35, 30, 35, 130}, {0x00FFFF, 0, 90, 640, 90},
        {0xFF00FF, 35, 190, 35, 290}, {0x00FFFF, 0, 250, 640, 250},
    };
    EXPECT_EQ(Segments(c), expected);

    for (int index : {-1, 1}) {
        TRecordingCanvas none;
        DrawHelpLines(Line, none, 10, &library, index, 0.5, 0.25, 640, 20);
        EXPECT_TRUE(none.Log().empty());
    }
    TRecordingCanvas noLibrary;
    DrawHelpLines(Line, noLibrary, 10, nullptr, 0, 0.5, 0.25, 640, 20);
    EXPECT_TRUE(noLibrary.Log().empty());

    TRecordingCanvas page;
    DrawPageHelpLines(*library.GetLayout(0), page, 10, 20, 0.25, 640, 480);
    EXPECT_EQ(Segments(page), (std::vector<TSegment>{{0x808080, 90, 0, 90, 480}, {0x404040, 0, 180, 640, 180}}));
}

} // namespace

} // namespace page_line_guides_test
