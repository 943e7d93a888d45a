#include "ScoreLayoutRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two texts a quarter apart: long ones push the second note away.
constexpr int32_t Second = 96;

// One bar of two quarters on track 2 with texts, laid out alone on a staff
// that shows lyrics, chords and verses.
struct TOneBar {
    explicit TOneBar(const std::function<void(TScoreLayoutRig &)> &texts,
                     const std::function<void(TPrintTrackObject &)> &staff = {})
    {
        rig.Build.Track(2).Note(0, 96, 60).Note(Second, 96, 62);
        texts(rig);
        rig.Layout = rig.Build.Layout(rig.Store);
        rig.Layout->PrintSection->Schlussl = false;
        TPrintTrackObject &t = *rig.Layout->PrintSection->PrintTrackList->Items(0);
        t.Lyrics = t.Chords = t.Strophen = true;
        if (staff)
            staff(t);
        rig.Bind();
        rig.LayoutAll();
    }
    TBarInfoObject &Bar() { return *rig.Lines[0]->BarInfos->Items(0); }
    int32_t Width() { return Bar().TotalWidth; }
    TScoreLayoutRig rig{96, 1};
};

} // namespace

TEST(MeasureBars, LyricsReserveRoomButALoneLineFeedNone)
{
    TOneBar none([](TScoreLayoutRig &) {});
    TOneBar feeds([](TScoreLayoutRig &r) { r.Build.Lyric(0, "\n").Lyric(Second, "\r"); });
    TOneBar words([](TScoreLayoutRig &r) { r.Build.Lyric(0, "wonderfully").Lyric(Second, "wonderfully"); });
    EXPECT_EQ(feeds.Width(), none.Width());
    EXPECT_GT(words.Width(), none.Width());
}

TEST(MeasureBars, ChordSymbolsAreMeasuredWithoutTheirFingering)
{
    TOneBar plain([](TScoreLayoutRig &r) { r.Build.ChordSymbol(0, "Cmaj7/G").ChordSymbol(Second, "Cmaj7/G"); });
    TOneBar fingered([](TScoreLayoutRig &r) {
        r.Build.ChordSymbol(0, "Cmaj7/G@3x0000").ChordSymbol(Second, "Cmaj7/G@3x0000");
    });
    TOneBar none([](TScoreLayoutRig &) {});
    EXPECT_EQ(fingered.Width(), plain.Width());
    EXPECT_GT(plain.Width(), none.Width());
}

TEST(MeasureBars, VersesOneToFourReserveRoomAndVerseFiveNone)
{
    const std::string longText = "wonderfully";
    TOneBar none([](TScoreLayoutRig &) {});
    TOneBar first([&](TScoreLayoutRig &r) { r.Build.Verse(0, 1, longText).Verse(Second, 1, longText); });
    TOneBar fifth([&](TScoreLayoutRig &r) { r.Build.Verse(0, 5, longText).Verse(Second, 5, longText); });
    EXPECT_GT(first.Width(), none.Width());
    EXPECT_EQ(fifth.Width(), none.Width());
}

TEST(MeasureBars, StaffKindSetsTheSoundingOctave)
{
    struct TCase {
        uint8_t Kind;
        int32_t AbsTrans;
    };
    for (const TCase &c : {TCase{0, 2}, TCase{3, 14}, TCase{4, -10}, TCase{5, 14}, TCase{9, 14}}) {
        TOneBar bar([](TScoreLayoutRig &) {},
                    [&](TPrintTrackObject &t) {
                        t.KeyType = c.Kind;
                        t.Transpose = 2;
                    });
        EXPECT_EQ(bar.rig.Layout->PrintSection->PrintTrackList->Items(0)->AbsTrans, c.AbsTrans) << int(c.Kind);
    }
}

// Symbols of the song's global list change the bar's room by their code.
TEST(MeasureBars, GlobalSymbolsWidenTheBar)
{
    struct TCase {
        uint8_t Code;
        int32_t Left, Right; // change of the header and of the end space
    };
    TOneBar plain([](TScoreLayoutRig &) {});
    for (const TCase &c : {TCase{126, 33, 0}, TCase{127, 0, 20}, TCase{153, 0, 20}, TCase{130, 0, 10}}) {
        TOneBar bar([&](TScoreLayoutRig &r) { r.Build.GlobalSymbol(0, c.Code); });
        EXPECT_EQ(bar.Bar().LeftOffset - plain.Bar().LeftOffset, c.Left) << int(c.Code);
        EXPECT_EQ(bar.Bar().RightOffset - plain.Bar().RightOffset, c.Right) << int(c.Code);
    }
}

TEST(MeasureBars, NotesBecomeSpacingPointsOfTheirBar)
{
    TScoreLayoutRig rig(96, 1);
    rig.Build.Track(2).Note(0, 96, 60).Note(96, 48, 62).Note(144, 48, 64).Note(192, 192, 65);
    rig.Bind();
    rig.LayoutAll();
    const TBarInfoObject &bar = *rig.Lines[0]->BarInfos->Items(0);
    std::vector<std::pair<int32_t, int>> points;
    for (const auto &p : bar.Points)
        points.emplace_back(p->Tick, p->ValueIndex);
    EXPECT_EQ(points, (std::vector<std::pair<int32_t, int>>{
                          {0, nvQuarter}, {96, nvEighth}, {144, nvEighth}, {192, nvHalf}}));
}
