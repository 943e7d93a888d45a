#include "ScoreLayoutRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace measure_bars_test {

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
    TOneBar fingered(
        [](TScoreLayoutRig &r) { r.Build.ChordSymbol(0, "Cmaj7/G@3x0000").ChordSymbol(Second, "Cmaj7/G@3x0000"); });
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
    for (const TSpaceObject &p : bar.Points)
        points.emplace_back(p.Tick, p.ValueIndex);
    EXPECT_EQ(points,
              (std::vector<std::pair<int32_t, int>>{{0, nvQuarter}, {96, nvEighth}, {144, nvEighth}, {192, nvHalf}}));
}

// A note two voices share (voice attribute 11) is one head: when the first
// voice holds it shorter than the second, the second draws the head, the
// pair is linked and the first voice's point gets room after it.  Without
// voices the staff has one voice and nothing is shared.
TEST(MeasureBars, VoicesOfAStaffShareTheirCommonHeads)
{
    constexpr int32_t SharedVoice = 11;
    for (bool voices : {true, false}) {
        TScoreLayoutRig rig(96, 1);
        rig.Build.Track(2).Note(0, 192, 72).Voice(SharedVoice).Note(96, 96, 64).Voice(0);
        rig.Layout = rig.Build.Layout(rig.Store);
        rig.Layout->PrintSection->PrintTrackList->Items(0)->Voices = voices ? 1 : 0;
        rig.Bind();
        rig.LayoutAll();
        const TLineVoices *line = rig.Engine.LineVoices(*rig.Lines[0]);
        ASSERT_NE(line, nullptr);
        const TLineStaff &staff = line->Staves.at(0);
        // Per note: voice slot, tick, staff step, value, head code, link.
        std::vector<std::string> heads;
        for (int v : {0, 1}) {
            if (!staff.SlotInUse(v))
                continue;
            for (const auto &item : *staff.Voices[std::size_t(v)].Notes.Items(0))
                if (item->IsNote())
                    heads.push_back(std::to_string(v) + " " + std::to_string(item->Tick) + " " +
                                    std::to_string(item->Key) + " v" + std::to_string(item->ValueIndex) + " h" +
                                    std::to_string(item->HeadKind) + " l" + std::to_string(item->HeadLink));
        }
        const TBarInfoObject &bar = *rig.Lines[0]->BarInfos->Items(0);
        std::vector<std::pair<int32_t, int32_t>> room;
        for (const TSpaceObject &p : bar.Points)
            room.emplace_back(p.Tick, p.PostSpace);
        if (voices) {
            // The first voice holds the shared C as a quarter (the E cuts
            // it), the second as a half.
            EXPECT_EQ(heads, (std::vector<std::string>{"0 0 35 v8 h11 l1", "0 96 30 v8 h0 l0", "1 0 35 v4 h0 l2"}));
            EXPECT_EQ(room, (std::vector<std::pair<int32_t, int32_t>>{{0, 13}, {96, 0}, {192, 0}}));
        } else {
            EXPECT_EQ(heads, (std::vector<std::string>{"0 0 35 v8 h0 l0", "0 96 30 v8 h0 l0"}));
            EXPECT_EQ(room, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {96, 0}, {192, 0}}));
        }
    }
}

// A grand staff splits its notes at the track's split key (54): the keys
// below it are written on the lower staff, whether the notes were there
// before the track became a grand staff or came after.
TEST(MeasureBars, GrandStaffWritesTheKeysBelowTheSplitKeyOnItsLowerStaff)
{
    constexpr int UpperSlot = 0, LowerSlot = 4;
    for (bool grandFirst : {true, false}) {
        SCOPED_TRACE(grandFirst ? "grand staff, then notes" : "notes, then grand staff");
        TScoreLayoutRig rig(96, 1);
        rig.Build.Track(2);
        if (grandFirst)
            rig.Build.StaffType(KeyTypeGrand);
        rig.Build.Note(0, 96, 72).Note(0, 96, 40).Note(96, 96, 53).Note(96, 96, 54);
        rig.Build.Note(192, 192, 60).Note(192, 192, 36);
        if (!grandFirst)
            rig.Build.StaffType(KeyTypeGrand);
        rig.Bind();
        rig.LayoutAll();
        const TLineVoices *line = rig.Engine.LineVoices(*rig.Lines[0]);
        ASSERT_NE(line, nullptr);
        const TLineStaff &staff = line->Staves.at(0);
        ASSERT_EQ(staff.PrintTrack->KeyType, KeyTypeGrand);
        auto keysOf = [&](int slot) {
            std::vector<int> keys;
            for (const auto &item : *staff.Voices[std::size_t(slot)].Notes.Items(0))
                if (item->IsNote())
                    keys.push_back(item->Key2);
            return keys;
        };
        EXPECT_EQ(keysOf(UpperSlot), (std::vector<int>{72, 54, 60}));
        EXPECT_EQ(keysOf(LowerSlot), (std::vector<int>{40, 53, 36}));
    }
}

} // namespace measure_bars_test
