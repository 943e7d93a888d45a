/*
 * Checks what a staff does with the note bars of its voices: telling empty bars, shifting rests
 * away from another voice, marking note heads shared by two voices, removing bars and collecting
 * slurs that run on past the line. The tests put bars and items into a staff by hand, call a staff
 * or line method, and read the changed items or the returned shift. Bars of different voices are
 * matched by their position in the voice's list, so the order in which a test adds them matters.
 */
#include "PageLineFixture.h"

#include "scorelayout/TNoteItem.h"
#include "song/TMainAttribut.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

namespace page_line_voice_test {

using namespace pagelinetest;

namespace {

// Voice operations measure at 96 ticks per quarter and leave the
// program-wide resolution as they found it.
class StaffVoices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value must be read before SetResolution overwrites it, since TearDown has
        // nothing else to restore from.
        FSaved = TickerResolution().Resolution;
        TickerResolution().SetResolution(96);
    }
    void TearDown() override { TickerResolution().SetResolution(FSaved); }

    // Appends a bar of 384 ticks, four quarters at 96, to the voice. The bar number is 1 whatever
    // the start, so tests tell these bars apart by position or start tick.
    TBarNoteObject &Bar(int voice, int32_t start = 0)
    {
        return *Staff.Voice(voice).BarNotes.AddNew<TBarNoteObject>(nullptr, 1, start + 384, 0, start);
    }
    // Adds an item lasting one quarter unless length says otherwise. Key and Key2 get the same
    // value; a test that needs them to differ builds its item itself, as the slur test does.
    static TNoteItem &Item(TBarNoteObject &bar, int32_t tick, uint8_t key, uint16_t flags, uint8_t valueIndex = 8,
                           int32_t length = 96)
    {
        auto *item = bar.AddNew<TNoteItem>();
        item->Tick = tick;
        item->EndTick = tick + length;
        item->Key = key;
        item->Key2 = key;
        item->Flags = flags;
        item->ValueIndex = valueIndex;
        return *item;
    }

    TPageLineTrackObject Staff;
    uint16_t FSaved = 96;
};

} // namespace

TEST_F(StaffVoices, VoiceBarIsEmptyWhenItHoldsOnlyRests)
{
    TBarNoteObject &first = Bar(1);
    TBarNoteObject &second = Bar(1, 384);
    TBarNoteObject &restsOnly = Bar(2);
    Item(restsOnly, 0, RestKey, nfRest);
    Item(restsOnly, 96, RestKey, nfRest);
    TBarNoteObject &withNote = Bar(2, 384);
    Item(withNote, 384, 30, nfNote);
    TBarNoteObject stranger(nullptr, 1, 384, 0, 0);

    // first and second are bars of voice 1: their position there picks the bar to look at in the
    // voice asked for. Position 0 of voice 2 has two rests and counts as empty, position 1 has a
    // note.
    EXPECT_TRUE(Staff.IsVoiceBarEmpty(2, &first));
    EXPECT_FALSE(Staff.IsVoiceBarEmpty(2, &second));
    // A bar that is in no voice of the staff has no position, and the answer is empty instead of
    // an error.
    EXPECT_TRUE(Staff.IsVoiceBarEmpty(2, &stranger));
    EXPECT_TRUE(Staff.IsVoiceBarEmpty(3, &second)); // no entry at that position
    EXPECT_TRUE(Staff.IsVoiceBarEmptyAt(2, 0));
    EXPECT_FALSE(Staff.IsVoiceBarEmptyAt(2, 1));
    EXPECT_TRUE(Staff.IsVoiceBarEmptyAt(2, 2));
    // A missing bar is an answer but a missing voice is an error: index 2 is past the two bars and
    // reads as empty, while voice 9 throws.
    EXPECT_THROW(Staff.IsVoiceBarEmptyAt(9, 0), ERangeError);
}

TEST_F(StaffVoices, RestShiftAgainstTheOtherVoicesNotes)
{
    // The expected shifts fit 10 units for a step past a limit, times the zoom. In the first row
    // the limit is 35 and the lowest note 30, giving 5 * 10 = 50, and half of that at zoom 0.5; a
    // note on 35 gives 0. The limit changes with the clef and the rest's value. Positive shifts go
    // down, negative ones up.
    struct TCase {
        int voice, other, clef;
        uint8_t restValue;
        std::vector<uint8_t> steps; // notes of the other voice at tick 0
        double zoom;
        bool draw;
        int32_t shift;
    } cases[] = {
        // The lower voice's rest goes below the lowest note.
        {2, 1, 0, 13, {30, 32}, 1.0, true, 50},
        {2, 1, 0, 13, {30}, 0.5, true, 25},
        {2, 1, 0, 13, {35}, 1.0, true, 0},
        {2, 1, 2, 13, {20}, 1.0, true, 30},
        {2, 1, 6, 13, {20}, 1.0, true, 80},
        {2, 1, 0, 4, {30}, 1.0, true, 40},
        {2, 1, 0, 4, {34}, 1.0, true, 0},
        {2, 1, 0, 13, {}, 1.0, true, 0},
        // The upper voice's rest goes above the highest note.
        {1, 2, 0, 13, {36, 20}, 1.0, true, -30},
        {1, 2, 0, 13, {33}, 1.0, true, 0},
        {1, 2, 7, 13, {30}, 1.0, true, -50},
        {1, 2, 0, 4, {38}, 1.0, true, -40},
        {1, 2, 0, 4, {34}, 1.0, true, 0},
    };
    for (const auto &c : cases) {
        // The rows share one staff, so the bars of the row before must go, or the new ones would
        // not be at position 0.
        Staff.ClearContents();
        TBarNoteObject &rests = Bar(c.voice);
        Item(rests, 0, RestKey, nfRest, c.restValue);
        rests.SeekItem(0);
        TBarNoteObject &notes = Bar(c.other);
        for (uint8_t step : c.steps)
            Item(notes, 0, step, nfNote);
        // A note after the rest's span does not count.
        Item(notes, 200, 10, nfNote);
        // Starting from 99 shows that the call writes the shift even where it is 0. The step 10
        // note at tick 200 lies after the rest, which ends at 96; if it counted, the row with step
        // 35 would give (35 - 10) * 10 = 250 instead of 0.
        int32_t shift = 99;
        EXPECT_EQ(Staff.RestShiftAgainstVoice(c.voice, c.other, &rests, 0, shift, c.clef, c.zoom), c.draw)
            << c.voice << " clef " << c.clef;
        EXPECT_EQ(shift, c.shift) << c.voice << " clef " << c.clef << " value " << int(c.restValue);
        // The same for voice bars that belong to no staff.
        int32_t barShift = 99;
        // The third argument stands in for the voice numbers: true when the rest is the lower
        // voice's and moves down, false when it is the upper one's.
        EXPECT_EQ(RestShiftAgainstBar(rests, notes, c.voice >= c.other, 0, barShift, c.clef, c.zoom), c.draw);
        EXPECT_EQ(barShift, c.shift);
    }
}

TEST_F(StaffVoices, EqualRestsOfTwoVoices)
{
    TBarNoteObject &upper = Bar(1);
    Item(upper, 0, RestKey, nfRest, 8);
    upper.SeekItem(0);
    TBarNoteObject &lower = Bar(2);
    Item(lower, 0, RestKey, nfRest, 8);
    lower.SeekItem(0);
    int32_t shift = 0;
    // The lower voice does not draw the rest the upper one draws.
    EXPECT_FALSE(Staff.RestShiftAgainstVoice(2, 1, &lower, 0, shift, 0, 1.0));
    // The upper voice's rest is still drawn, but moved by 40 units, which zoom 1.5 makes 60.
    EXPECT_TRUE(Staff.RestShiftAgainstVoice(1, 2, &upper, 0, shift, 0, 1.5));
    EXPECT_EQ(shift, 60);
    // A bar list of another voice shifts nothing.
    EXPECT_TRUE(Staff.RestShiftAgainstVoice(1, 2, &lower, 0, shift, 0, 1.0));
    // shift still held 60 from the call before, so the 0 was written by this one, which got a bar
    // of voice 2 passed as voice 1's.
    EXPECT_EQ(shift, 0);
}

TEST_F(StaffVoices, MarkSharedHeads)
{
    // HeadKind 11 goes to at most one note of a pair, and the links agree: Longer on one and
    // Shorter on the other, or None on both. Kinds 10 and 9 with values 4 and 13 mark the partner
    // and link the two; with values 8 and 13 the partner is still marked but nothing is linked.
    // Equal values leave both notes alone, as does kind 12 against 9 in the last row.
    struct TCase {
        int itemKind;
        uint8_t itemValue;
        int partnerKind;
        uint8_t partnerValue;
        uint8_t itemHead, partnerHead;
        uint8_t itemLink, partnerLink;
    } cases[] = {
        {10, 4, 9, 13, 0, 11, HeadLinkLonger, HeadLinkShorter}, {10, 8, 9, 13, 0, 11, HeadLinkNone, HeadLinkNone},
        {9, 4, 10, 13, 11, 0, HeadLinkNone, HeadLinkNone},      {11, 13, 9, 4, 11, 0, HeadLinkShorter, HeadLinkLonger},
        {10, 13, 9, 4, 11, 0, HeadLinkNone, HeadLinkNone},      {13, 13, 9, 7, 0, 11, HeadLinkNone, HeadLinkNone},
        {10, 8, 9, 8, 0, 0, HeadLinkNone, HeadLinkNone},        {12, 4, 9, 13, 0, 0, HeadLinkNone, HeadLinkNone},
    };
    // The kind is the note attribute's voice for the shown layout part.
    TNotenAttribut itemAttr, partnerAttr;
    for (const auto &c : cases) {
        Staff.ClearContents();
        itemAttr.Voice = c.itemKind;
        partnerAttr.Voice = c.partnerKind;
        TNoteItem &item = Item(Bar(1), 96, 30, nfNote, c.itemValue);
        item.SetNoteAttr(&itemAttr);
        // The partner has to share both tick 96 and step 30 with the item. The step 31 note comes
        // first in this bar and has the partner's tick, kind and value, so the step alone rules it
        // out.
        TBarNoteObject &below = Bar(2);
        Item(below, 96, 31, nfNote, c.partnerValue).SetNoteAttr(&partnerAttr); // another step
        TNoteItem &partner = Item(below, 96, 30, nfNote, c.partnerValue);
        partner.SetNoteAttr(&partnerAttr);
        // The beam grouping kind has nothing to do with it.
        partner.GroupingKind = item.GroupingKind = 9;
        // Asked for voice 1, the call looks for partners in voice 2, the one below, and writes its
        // marks to the notes of both.
        Staff.MarkSharedHeads(1, 0);
        const std::string label = std::to_string(c.itemKind) + "/" + std::to_string(c.itemValue);
        EXPECT_EQ(item.HeadKind, c.itemHead) << label;
        EXPECT_EQ(partner.HeadKind, c.partnerHead) << label;
        EXPECT_EQ(item.HeadLink, c.itemLink) << label;
        EXPECT_EQ(partner.HeadLink, c.partnerLink) << label;
        EXPECT_EQ(below.First()->HeadKind, 0) << label;
    }
    // Voice 8 has no voice below it.
    Staff.MarkSharedHeads(8, 0);
}

TEST_F(StaffVoices, RemoveBarAndClearContents)
{
    // Staff of the test class stands alone and is filled here; staff, declared further down,
    // belongs to the line and is what the line's calls work on.
    Bar(1);
    Bar(1, 384);
    Staff.Voice(1).BarStructs.AddNew<TBarStructObject>();
    Staff.Voice(1).BarStructs.AddNew<TBarStructObject>();
    Bar(3);
    TPageLineObject line(1, 0, 0, 100);
    line.Staves.Add(std::make_unique<TPageLineTrackObject>());
    TPageLineTrackObject &staff = *line.Staves.First();
    staff.Voice(1).BarNotes.AddNew<TBarNoteObject>(nullptr, 1, 384, 0, 0);
    staff.Voice(1).BarNotes.AddNew<TBarNoteObject>(nullptr, 2, 768, 0, 384);
    staff.Voice(2).BarNotes.AddNew<TBarNoteObject>(nullptr, 1, 384, 0, 0);

    // The argument is a position and not a bar number: bar 2 at position 1 goes from voice 1 and
    // bar 1 stays. Voice 2 has nothing at that position and is left as it is.
    line.RemoveBarFromStaves(1);
    EXPECT_EQ(staff.Voice(1).BarNotes.Count(), 1);
    EXPECT_EQ(staff.Voice(1).BarNotes.First()->BarNumber, 1);
    EXPECT_EQ(staff.Voice(2).BarNotes.Count(), 1);

    // Position 0 goes from the bars and the bar structs together, which keeps the two lists in
    // step. Voice 3 loses its one bar.
    Staff.RemoveBar(0);
    EXPECT_EQ(Staff.Voice(1).BarNotes.First()->BarStart, 384);
    EXPECT_EQ(Staff.Voice(1).BarStructs.Count(), 1);
    EXPECT_TRUE(Staff.Voice(3).BarNotes.Empty());

    line.ClearStaffContents();
    EXPECT_TRUE(staff.Voice(1).BarNotes.Empty());
    EXPECT_TRUE(staff.Voice(2).BarNotes.Empty());
}

TEST_F(StaffVoices, CollectOpenSlursTakesVoiceOneSlursPastTheLineEnd)
{
    auto tracks = Tracks({{2, 0, 100, 0, 150, 60, 40}, {3, 0, 100, 0, 150, 60, 40}});
    TPageLineObject line(1, 0, Bars(2), tracks.get(), nullptr, 0, 0, 900, 1.0);
    // The end tick decides which slurs are open. From tick 700 a TickDelta of 100 reaches 800 and
    // one of 67 reaches exactly 767, and both count as open; 710 + 20 = 730 ends within the line.
    line.EndTick = 767;
    TBogenAttribut toNextLine, insideLine, exactlyAtEnd;
    toNextLine.TickDelta = 100;
    insideLine.TickDelta = 20;
    exactlyAtEnd.TickDelta = 67;

    TPageLineTrackObject &staff = *line.Staves[0];
    TBarNoteObject &bar = *staff.Voice(1).BarNotes.AddNew<TBarNoteObject>(nullptr, 2, 768, 0, 384);
    auto add = [&](int32_t tick, uint8_t step, uint16_t flags, TBogenAttribut *slur) {
        auto *item = bar.AddNew<TNoteItem>();
        item->Tick = tick;
        item->Key = step;
        item->Key2 = 60;
        item->Flags = flags;
        item->SetSlurStartAttr(slur);
    };
    add(700, 30, nfNote, &toNextLine);
    add(710, 31, nfNote, &insideLine);
    // This slur and the next would reach 800 and 820 and so pass the tick test. Their flags,
    // nfContinued and nfLastPiece, are what keeps them out.
    add(700, 32, nfNote | nfContinued, &toNextLine);
    add(720, 33, nfNote | nfLastPiece, &toNextLine);
    add(700, 34, nfNote, &exactlyAtEnd);
    add(730, 35, nfNote, nullptr);
    // An entry left from before: the count of 2 below holds only if collecting clears the list
    // first.
    staff.SlursOpen.AddNew<TRuntimeBogen>();
    // Voice 2 slurs are the next voice's business.
    TBarNoteObject &v2 = *staff.Voice(2).BarNotes.AddNew<TBarNoteObject>(nullptr, 2, 768, 0, 384);
    v2.AddNew<TNoteItem>()->SetSlurStartAttr(&toNextLine);
    // A hidden staff keeps what it has.
    line.Staves[1]->Visible = false;
    line.Staves[1]->SlursOpen.AddNew<TRuntimeBogen>();

    line.CollectOpenSlurs();
    ASSERT_EQ(staff.SlursOpen.Count(), 2);
    const TRuntimeBogen &open = *staff.SlursOpen.First();
    EXPECT_EQ(open.StartTick, 700);
    EXPECT_EQ(open.TickEnd, 800);
    EXPECT_EQ(open.TickDelta, 100);
    // StartKey comes from the item's Key2 and StartY from its Key, the staff step, which is why
    // add gives the two different values.
    EXPECT_EQ(open.StartKey, 60);
    EXPECT_EQ(open.StartY, 30);
    EXPECT_EQ(open.Continues, 1);
    EXPECT_EQ(staff.SlursOpen.Last()->TickEnd, 767);
    EXPECT_EQ(line.Staves[1]->SlursOpen.Count(), 1);
}

} // namespace page_line_voice_test
