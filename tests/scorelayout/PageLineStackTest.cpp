/*
 * Checks how a page line stacks its staves: where they stand after construction, after a restack
 * with line info corrections and after a vertical move, and how bars and print tracks follow. A
 * line is built from a print track list, with line info and bars optional, and the tests read back
 * offsets, heights and rectangles. Construction spaces the staves by the tracks' plain heights.
 * RestackStaves and ApplyLineInfoSpacing bring the corrections into the offsets, and
 * SetVerticalPosition turns those offsets into zoomed coordinates, so the restack has to come
 * before the move when corrected spacing is wanted.
 */
#include "PageLineFixture.h"

#include <gtest/gtest.h>

namespace page_line_stack_test {

using namespace pagelinetest;

namespace {

// Positions of a staff on the page, plus Offset, its unzoomed distance from the line's top. The
// defaulted comparison lets a whole line be checked in one EXPECT_EQ, staff order included.
struct TStaffPlace {
    int32_t top, firstLine, second, bottom, offset;
    bool operator==(const TStaffPlace &) const = default;
};

std::vector<TStaffPlace> Places(const TPageLineObject &line)
{
    std::vector<TStaffPlace> r;
    for (const auto &s : line.Staves)
        r.push_back({s->StaffTop, s->FirstLine, s->SecondStaff, s->StaffBottom, s->Offset});
    return r;
}

std::vector<int32_t> Offsets(const TPageLineObject &line)
{
    std::vector<int32_t> r;
    for (const auto &s : line.Staves)
        r.push_back(s->Offset);
    return r;
}

} // namespace

TEST(PageLineStack, CreatePlacesOneStaffPerTrackWithZoomedCorrections)
{
    auto tracks = ThreeTracks();
    auto info = LineInfo(*tracks);
    // Corrections are layout units and go through the zoom with the
    // spacing they correct: at zoom 0.5 a correction of 10 moves 5.
    TPageLineObject line(3, 0, Bars(2), tracks.get(), info.get(), 100, 1000, 900, 0.5);

    EXPECT_EQ(line.Left, 100);
    EXPECT_EQ(line.Top, 1000);
    EXPECT_EQ(line.Bottom, 1900);
    EXPECT_EQ(line.Right, -1);
    EXPECT_EQ(line.FirstBar, 3);
    EXPECT_EQ(line.StartTick, 0);
    EXPECT_EQ(line.EndTick, 0);
    // Staff 1 has offset 250, so its top is 1000 + 250 * 0.5 = 1125. Its first line adds (100 +
    // 20) * 0.5 = 60 and its bottom another 150 * 0.5 = 75. The offsets step by 250 because
    // construction leaves the corrections out of the stacking.
    EXPECT_EQ(Places(line), (std::vector<TStaffPlace>{
                                {1000, 1055, 1055, 1130, 0},
                                {1125, 1185, 1185, 1260, 250},
                                {1250, 1315, 1315, 1390, 500},
                            }));
    // Bars take the line's left, zoomed x and the line's height.
    const TBarRect second = line.BarInfos->Items(1)->BarRect;
    // The bar starts 400 units into the line, so its left is 100 + 400 * 0.5 = 300, and 400 more
    // units of width end it at 500.
    EXPECT_EQ(second.Left, 300);
    EXPECT_EQ(second.Right, 500);
    EXPECT_EQ(second.Top, 1000);
    EXPECT_EQ(second.Bottom, 1900);

    const TPageLineTrackObject &staff = *line.Staves[1];
    EXPECT_EQ(staff.Track, 3);
    EXPECT_EQ(staff.PrintTrack, tracks->Items(1));
    // Height is the plain 100 + 150 in layout units, neither zoomed nor corrected.
    EXPECT_EQ(staff.Height, 250);
    EXPECT_EQ(staff.State, 0);
    EXPECT_EQ(staff.Marker1, -1);
    EXPECT_EQ(staff.Marker2, -1);
}

TEST(PageLineStack, WithoutLineInfoEveryTrackIsShownUncorrected)
{
    auto tracks = ThreeTracks();
    // A null bar list and a null line info are both accepted. The third staff then has its first
    // line at 500 + 100 = 600.
    TPageLineObject line(1, 0, nullptr, tracks.get(), nullptr, 0, 0, 900, 1.0);
    ASSERT_EQ(line.Staves.Count(), 3);
    EXPECT_EQ(line.Staves[2]->FirstLine, 600);
    EXPECT_EQ(line.Staves[2]->StaffBottom, 750);
    EXPECT_EQ(line.BarInfos, nullptr);
}

TEST(PageLineStack, HiddenStaffIsLeftOutAndTheNextFollowsDirectly)
{
    auto tracks = ThreeTracks();
    auto info = LineInfo(*tracks);
    // Visible has to be cleared before the line is built, because it is the constructor that
    // leaves the staff out.
    info->Singles->Items(1)->Visible = false;
    TPageLineObject line(1, 0, Bars(1), tracks.get(), info.get(), 0, 0, 900, 1.0);
    ASSERT_EQ(line.Staves.Count(), 2);
    EXPECT_EQ(line.Staves[1]->Track, 4);

    line.RestackStaves(info.get(), 0);
    // The third track's staff follows the first staff's height directly,
    // and keeps the corrections of its own entry (yFirst + 30), not those
    // of the hidden track's entry it now stands in place of.
    EXPECT_EQ(Offsets(line), (std::vector<int32_t>{0, 260}));
    EXPECT_EQ(line.Staves[1]->yFirst, 130);
    // The restack also writes the offset back to the print track, at the track's own list position
    // 2 and not at the staff's position 1 in the line.
    EXPECT_EQ(tracks->Items(2)->yPos, 260);
}

TEST(PageLineStack, ApplyLineInfoSpacingAddsEveryCorrection)
{
    auto tracks = Tracks({{2, ck_Grand, 100, 200, 150, 60, 40}, {3, 0, 100, 0, 150, 60, 40}});
    auto info = LineInfo(*tracks);
    auto *c = info->Singles->Items(0);
    // Different small values, so that a correction added to the wrong field shows up in the sums
    // below. The 10 for yFirst comes from LineInfo.
    c->ySec = 1;
    c->yNext = 2;
    c->yText = 3;
    c->yChord = 4;
    TPageLineObject line(1, 0, nullptr, tracks.get(), info.get(), 0, 0, 900, 1.0);
    const TPageLineTrackObject &grand = *line.Staves[0];
    // Before stacking the chord field is the track's own, as a page line
    // gets it from the stacking: the one-line strip that is never restacked
    // puts its chord line at the same place.
    EXPECT_EQ(grand.ChordField, 40);
    // The chord line lies above the first staff line: 100 - 40 = 60.
    EXPECT_EQ(grand.ChordLineY(), 60);

    line.ApplyLineInfoSpacing(info.get());
    EXPECT_EQ(grand.yFirst, 110);
    EXPECT_EQ(grand.ySec, 201);
    EXPECT_EQ(grand.yNext, 152);
    EXPECT_EQ(grand.yText, 63);
    EXPECT_EQ(grand.ChordField, 44);
    EXPECT_EQ(grand.Height, 110 + 201 + 152);
    EXPECT_EQ(grand.TextLineY(), 110 + 63 + 201);
    // The second staff starts right below the corrected height of the first, 110 + 201 + 152 =
    // 463.
    EXPECT_EQ(Offsets(line), (std::vector<int32_t>{0, 463}));

    // Entries past the line info's end, or no line info, correct nothing.
    line.ApplyLineInfoSpacing(nullptr);
    // Passing null starts again from the track's values instead of keeping the earlier
    // corrections, so the next offset falls back to 100 + 200 + 150 = 450.
    EXPECT_EQ(grand.yFirst, 100);
    EXPECT_EQ(line.Staves[1]->Offset, 450);
}

TEST(PageLineStack, HeightCountsTheSecondStaffOfTwoStaffTypes)
{
    // 450 is 100 + 200 + 150, and 250 leaves the 200 out. Types such as 2 or 12 must ignore the
    // second-staff distance even though the track has one.
    struct TCase {
        int keyType;
        int32_t height;
    } cases[] = {{0, 250}, {ck_Grand, 450}, {2, 250}, {8, 250}, {ck_TrebleOverTab, 450}, {ck_BassOverTab, 450},
                 {11, 250}, {12, 250}};
    for (const auto &c : cases) {
        auto tracks = Tracks({{2, c.keyType, 100, 200, 150, 60, 40}});
        TPageLineObject line(1, 0, nullptr, tracks.get(), nullptr, 0, 0, 900, 1.0);
        EXPECT_EQ(line.Staves[0]->Height, c.height) << int(c.keyType);
    }
}

TEST(PageLineStack, RestackSetsTheBottomBelowTheLastStaff)
{
    auto tracks = ThreeTracks();
    TPageLineObject line(1, 0, nullptr, tracks.get(), nullptr, 0, 100, 900, 1.0);
    line.RestackStaves(nullptr, 40);
    // The second argument is added below the staves: top 100, three staves of 250, then 40.
    EXPECT_EQ(line.Bottom, 40 + 100 + 750);

    TPageLineObject empty(1, 0, 100, 900);
    empty.RestackStaves(nullptr, 40);
    // With no staves the bottom keeps the 100 + 900 from construction, and the 40 is not added.
    EXPECT_EQ(empty.Bottom, 1000);
}

TEST(PageLineStack, SetVerticalPositionMovesStavesAndBarsWithTheZoom)
{
    auto tracks = ThreeTracks();
    auto info = LineInfo(*tracks);
    TPageLineObject line(1, 0, Bars(2), tracks.get(), info.get(), 0, 0, 900, 1.0);
    line.RestackStaves(info.get(), 0);
    line.SetVerticalPosition(2000, 600, 0.5);
    EXPECT_EQ(line.Top, 2000);
    EXPECT_EQ(line.Bottom, 2600);
    EXPECT_EQ(line.BarInfos->Items(1)->BarRect.Top, 2000);
    EXPECT_EQ(line.BarInfos->Items(1)->BarRect.Bottom, 2600);
    // Offsets 0, 260, 530; heights 260, 270, 280.
    EXPECT_EQ(Places(line), (std::vector<TStaffPlace>{
                                {2000, 2055, 2055, 2130, 0},
                                {2130, 2190, 2190, 2265, 260},
                                {2265, 2330, 2330, 2405, 530},
                            }));
}

TEST(PageLineStack, SetStaffTypeRecomputesTheTrackHeight)
{
    auto tracks = Tracks({{2, 0, 100, 200, 150, 60, 40}});
    TPageLineObject line(1, 0, nullptr, tracks.get(), nullptr, 0, 0, 900, 1.0);
    // The staff writes type and voices through to its print track and recomputes TrackH there: 100
    // + 200 + 150 = 450 with a second staff, and 250 once type 8 is set.
    line.Staves[0]->SetStaffType(ck_BassOverTab, 2);
    EXPECT_EQ(tracks->Items(0)->KeyType, ck_BassOverTab);
    EXPECT_EQ(tracks->Items(0)->Voices, 2);
    EXPECT_EQ(tracks->Items(0)->TrackH, 450);
    line.Staves[0]->SetStaffType(8, 0);
    EXPECT_EQ(tracks->Items(0)->TrackH, 250);
}

TEST(PageLineStack, BarWrappersUseTheLineOrigin)
{
    TPageLineObject line(1, 100, 50, 500);
    line.BarInfos = Bars(2);
    // The bars were attached after construction, so it is this call that gives them the line's top
    // of 50 and bottom of 50 + 500.
    line.JustifyLine(800, 1.0);
    EXPECT_EQ(line.BarInfos->First()->BarRect.Top, 50);
    EXPECT_EQ(line.BarInfos->Last()->BarRect.Bottom, 550);
    line.UpdateRight();
    EXPECT_EQ(line.Right, line.BarInfos->Last()->BarRect.Right);

    // A line without bars: PlaceBar returns 0 and UpdateRight leaves Right at -1, so neither may
    // rely on BarInfos being set.
    TPageLineObject bare(1, 0, 0, 10);
    int32_t change = 0, next = 0;
    EXPECT_EQ(bare.PlaceBar(1, change, next, 1.0), 0);
    bare.UpdateRight();
    EXPECT_EQ(bare.Right, -1);
}

} // namespace page_line_stack_test
