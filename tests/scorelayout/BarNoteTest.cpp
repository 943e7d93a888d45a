/*
 * Runs notes through the analysis of a single bar and checks the items that come out: how long
 * notes are split and tied, where rests fall, how beams, stems and head shifts are set. The
 * fixture sets the program-wide tick resolution, MakeBar builds the bar, Note opens and closes one
 * note, Finish fills the gaps with rests, and BuildBeams may only follow that. Items then turns
 * the result back to 96 ticks per quarter, so one table of expected values serves both
 * resolutions. Section options and beat marks are fixture state which the tests set around
 * MakeBar.
 */
#include "scorelayout/NoteTables.h"
#include "scorelayout/TBarNoteObject.h"

#include "base/QorErrors.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bar_note_test {

namespace {

// One bar driven as the engine drives it: context, notes in (each closed at
// its end by its key), rests to the bar end, beams.
class BarNotes : public ::testing::TestWithParam<int> {
protected:
    // The resolution is set before a bar is built, because the bar's length and T both depend on
    // it. A bar made under another resolution would not match the scaled ticks.
    void SetUp() override
    {
        // The resolution belongs to the whole program, not to this fixture, so the old value is
        // kept here for TearDown to put back; otherwise later tests would run at 480.
        FSaved = TickerResolution().Resolution;
        TickerResolution().SetResolution(uint16_t(GetParam()));
        Section.SetDefaults();
    }
    // Runs after a failed assertion too, so a test that stops early still gives the resolution
    // back.
    void TearDown() override { TickerResolution().SetResolution(FSaved); }

    // Ticks given at 96 per quarter, scaled to the resolution under test.
    int32_t T(int32_t ticks96) const { return ticks96 * GetParam() / 96; }

    // Replaces all three objects, so beat marks written to Struct before this call are lost and
    // must be set again after it. Section.NBInBeam is read here, so that option has to be set
    // before.
    void MakeBar(uint8_t num, uint8_t den, int variant = 0, int32_t start96 = 0, int32_t linePos = 2)
    {
        Info = std::make_unique<TBarInfoObject>(linePos, 1);
        Info->InitBar(20, -9, 0, variant, false, false, -1, -1, MeterWord(num, den), T(start96), true, false, true,
                      true);
        Struct = std::make_unique<TBarStructObject>();
        // The end passed is the first tick after the bar: 384 for 4/4 at 96 per quarter. Items end
        // inclusively, the last one at 383.
        Bar = std::make_unique<TBarNoteObject>(nullptr, 1, Info->StartTick + Info->Length, 0, Info->StartTick);
        // The bar gets plain pointers to Info and Struct and keeps reading them, so changes made
        // to Struct afterwards, such as beat marks, still count for the notes that follow.
        Bar->SetContext(0, Section.NBInBeam, MeterWord(num, den), 2, TickerResolution().Sixteenth, Info.get(),
                        Struct.get());
        Bar->SetPositionTick(Info->StartTick);
    }
    // Start and end are offsets from the bar start at 96 per quarter, the end being the first tick
    // after the note. The note is closed by its key, so a call closes the note it has just opened.
    void Note(uint8_t key, int32_t start96, int32_t end96, bool single = false)
    {
        const int32_t s = Info->StartTick + T(start96);
        Bar->AddNote(key, s, single, Section, 0, 0, 0, nullptr);
        Bar->CloseNotesAt(Info->StartTick + T(end96), false, single, Section, 0, key, false, true);
    }
    // Rests are filled in after closing, when no note is open any more. Needed before Items is
    // compared with a table that lists rests, and before BuildBeams.
    void Finish()
    {
        Bar->CloseAll(0, Section, false);
        Bar->FillRestsTo(0, Bar->BarEnd, Section);
    }
    struct TSeen {
        int32_t Start, End; // relative, at 96 per quarter
        int Value;
        char Kind; // 'n' note, 'r' rest
        bool TiedOut;
        bool operator==(const TSeen &) const = default;
    };
    // EndTick is the last tick of an item, so one is added to get an end that meets the next
    // start. At 480 a dotted half ends at 1439, and 1440 * 96 / 480 gives 288.
    std::vector<TSeen> Items() const
    {
        std::vector<TSeen> v;
        const int ppq = GetParam();
        for (const auto &it : *Bar)
            v.push_back({(it->Tick - Info->StartTick) * 96 / ppq, (it->EndTick + 1 - Info->StartTick) * 96 / ppq,
                         it->ValueIndex, it->IsRest() ? 'r' : 'n', bool(it->Flags & nfTiedOut)});
        return v;
    }
    // Items in tick order, inside the bar; rests over no other item.
    void CheckInvariants() const
    {
        // Equal ticks are allowed, since the notes of a chord share one; only a step backwards
        // fails.
        int32_t last = Bar->BarStart;
        for (const auto &it : *Bar) {
            EXPECT_GE(it->Tick, last);
            last = it->Tick;
            EXPECT_GE(it->Tick, Bar->BarStart);
            EXPECT_LT(it->EndTick, Bar->BarEnd);
            EXPECT_GE(it->EndTick, it->Tick);
            if (!it->IsRest())
                continue;
            // Both ends are inclusive, so the overlap test uses <= on both sides: a note over
            // 0..287 and a rest over 288..383 do not touch. The rest itself is left out by its
            // address, not by its values.
            for (const auto &o : *Bar) {
                if (o.get() != it.get()) {
                    EXPECT_FALSE(o->Tick <= it->EndTick && it->Tick <= o->EndTick)
                        << "rest at " << it->Tick << " overlaps item at " << o->Tick;
                }
            }
        }
    }

    // Keeps its options from one table case to the next within a test, so a loop has to set again
    // the options its cases vary.
    TPrintSectionData Section;
    std::unique_ptr<TBarInfoObject> Info;
    std::unique_ptr<TBarStructObject> Struct;
    // Declared after Info and Struct and thus destroyed before them, as it holds pointers to both.
    std::unique_ptr<TBarNoteObject> Bar;
    uint16_t FSaved = 96;
};

// A note over the middle of the bar stays whole here: 96..384 is one dotted half, with no tie at
// the half bar. The gap of 0..192 becomes a single half rest.
TEST_P(BarNotes, FourFourLongNotesFollowTheBarRules)
{
    struct TCase {
        int32_t Start, End;
        std::vector<TSeen> Expected;
    };
    const std::vector<TCase> cases = {
        {0, 288, {{0, 288, nvDottedHalf, 'n', false}, {288, 384, nvQuarter, 'r', false}}},
        {96, 384, {{0, 96, nvQuarter, 'r', false}, {96, 384, nvDottedHalf, 'n', false}}},
        {192, 384, {{0, 192, nvHalf, 'r', false}, {192, 384, nvHalf, 'n', false}}},
        {0, 384, {{0, 384, nvWhole, 'n', false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Start) + ".." + std::to_string(c.End));
        MakeBar(4, 4);
        Note(30, c.Start, c.End);
        Finish();
        EXPECT_EQ(Items(), c.Expected);
        CheckInvariants();
    }
}

// The note 48..144 crosses the beat at 96. With NEasy it stays one quarter; without it the note is
// cut there into two eighths, the first tied to the second.
TEST_P(BarNotes, OffBeatQuarterInAnEighthBeat)
{
    for (bool easy : {true, false}) {
        SCOPED_TRACE(easy ? "NEasy" : "plain");
        Section.NEasy = easy;
        Section.NEasy_4M = true;
        MakeBar(4, 4);
        // Set after MakeBar, which makes a new Struct, and before the note goes in, as the marks
        // take part in placing it.
        Struct->Beat(0) = brEighths;
        Struct->Beat(1) = brEighths;
        Note(30, 48, 144);
        Finish();
        std::vector<TSeen> notes;
        for (const auto &s : Items())
            if (s.Kind == 'n')
                notes.push_back(s);
        if (easy)
            EXPECT_EQ(notes, (std::vector<TSeen>{{48, 144, nvQuarter, 'n', false}}));
        else
            EXPECT_EQ(notes, (std::vector<TSeen>{{48, 96, nvEighth, 'n', true}, {96, 144, nvEighth, 'n', false}}));
        CheckInvariants();
    }
}

// The bar is 9 * 48 = 432 ticks long, which no single value in use here covers. The note is cut
// after two dotted quarter beats, at 288, leaving 144 for the last.
TEST_P(BarNotes, WholeBarInNineEight)
{
    MakeBar(9, 8);
    Note(30, 0, 432);
    Finish();
    EXPECT_EQ(Items(),
              (std::vector<TSeen>{{0, 288, nvDottedHalf, 'n', true}, {288, 432, nvDottedQuarter, 'n', false}}));
    CheckInvariants();
}

// On the sixteenth grid an overrun of 10 is dropped and one of 13 makes a tie into the next bar; a
// thirty-second less one, 11 ticks, lies between them. On the thirty-second grid 5 is enough for a
// tie. Either way the item itself stops at the last tick of the bar.
TEST_P(BarNotes, OverrunPastTheBarEnd)
{
    struct TCase {
        int32_t Overrun96;
        bool ThirtySecondGrid;
        bool Tied;
    };
    for (const TCase c : {TCase{10, false, false}, TCase{13, false, true}, TCase{5, true, true}}) {
        SCOPED_TRACE(c.Overrun96);
        MakeBar(4, 4);
        if (c.ThirtySecondGrid)
            Bar->SetContext(0, false, MeterWord(4, 4), 2, TickerResolution().ThirtySecond, Info.get(), Struct.get());
        Note(30, 0, 384 + c.Overrun96);
        ASSERT_FALSE(Bar->Empty());
        EXPECT_EQ(Bar->Last()->EndTick, Bar->BarEnd - 1);
        EXPECT_EQ(bool(Bar->Last()->Flags & nfTiedOut), c.Tied);
    }
}

// The mark of the beat picks the grid. Tick 32 stays put among eighth triplets, goes to 24 on the
// plain sixteenth grid (8 away, against 16 to 48), and to 48 among eighths (16 away, against 32 to
// 0).
TEST_P(BarNotes, QuantisedStarts)
{
    MakeBar(4, 4);
    EXPECT_EQ(Bar->QuantizeStart(T(50)), T(48));
    Struct->Beat(0) = brEighthTriplets;
    EXPECT_EQ(Bar->QuantizeStart(T(32)), T(32));
    Struct->Beat(0) = 0;
    EXPECT_EQ(Bar->QuantizeStart(T(32)), T(24));
    Struct->Beat(0) = brEighths;
    EXPECT_EQ(Bar->QuantizeStart(T(32)), T(48));
    MakeBar(4, 4);
    // The sixteenth nearest to this start is the bar end itself, which is no longer inside the
    // bar, so no item is made.
    Bar->AddNote(30, Bar->BarEnd - 2, false, Section, 0, 0, 0, nullptr);
    EXPECT_TRUE(Bar->Empty());
}

// Rests break at beats: 48..192 gives an eighth up to 96, then a quarter. With NDouble the 168
// ticks from 192 fit one double dotted quarter (96 + 48 + 24), yet the same length from 0 stays
// two rests. An empty bar takes a whole rest even when it is shorter than a whole, as in 3/4 with
// 288 ticks.
TEST_P(BarNotes, RestsAlongBeatsAndGroups)
{
    struct TCase {
        uint8_t Num, Den;
        int32_t From, To; // the gap, before a note at To (or the bar end)
        bool Double;
        std::vector<std::pair<int32_t, int>> Rests; // start, value
    };
    const std::vector<TCase> cases = {
        {4, 4, 48, 192, false, {{48, nvEighth}, {96, nvQuarter}}},
        {6, 8, 0, 144, false, {{0, nvDottedQuarter}}},
        {4, 4, 192, 360, false, {{192, nvQuarter}, {288, nvDottedEighth}}},
        {4, 4, 192, 360, true, {{192, nvDoubleDottedQuarter}}},
        {4, 4, 0, 168, true, {{0, nvQuarter}, {96, nvDottedEighth}}},
        {3, 4, 0, 288, false, {{0, nvWhole}}},
        {7, 8, 0, 336, false, {{0, nvWhole}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Num) + "/" + std::to_string(c.Den) + " " + std::to_string(c.From) + ".." +
                     std::to_string(c.To));
        Section.NDouble = c.Double;
        MakeBar(c.Num, c.Den);
        if (c.From > 0)
            Note(30, 0, c.From);
        // Length is turned back to 96 per quarter for the comparison. A gap that reaches the bar
        // end gets no note behind it.
        if (c.To < Info->Length * 96 / GetParam())
            Note(30, c.To, c.To + 12);
        Finish();
        std::vector<std::pair<int32_t, int>> rests;
        // The short note closing the gap is followed by rests of its own, which are not part of
        // the case.
        for (const auto &s : Items())
            if (s.Kind == 'r' && s.Start >= c.From && s.Start < c.To)
                rests.emplace_back(s.Start, s.Value);
        EXPECT_EQ(rests, c.Rests);
        CheckInvariants();
    }
}

// The whole-bar note is already in when key 20 starts at 48. The first piece becomes a tied eighth
// over 0..48, and key 30 goes on from 48 to the bar end, marked as continued.
TEST_P(BarNotes, InterruptedNoteIsCutTiedAndContinued)
{
    MakeBar(4, 4);
    Note(30, 0, 384);
    Note(20, 48, 96);
    Finish();
    const auto items = Items();
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0], (TSeen{0, 48, nvEighth, 'n', true}));
    bool continued = false;
    for (const auto &it : *Bar)
        if (it->Key == 30 && it->Tick == Info->StartTick + T(48) && (it->Flags & nfContinued) &&
            it->EndTick == Bar->BarEnd - 1)
            continued = true;
    EXPECT_TRUE(continued);
    CheckInvariants();
}

// Finish fills rests up to the bar end as usual, but nothing may appear before the upbeat at 288,
// the last quarter of the bar.
TEST_P(BarNotes, UpbeatBarHasNoRestsBeforeItsUpbeat)
{
    Section.Auft = true;
    Section.Aufte = 2;
    Section.Auftn = 2;
    MakeBar(4, 4, 0, 0, 1);
    Note(30, 288, 336);
    Note(30, 336, 384);
    Finish();
    for (const auto &s : Items())
        EXPECT_GE(s.Start, 288);
    EXPECT_EQ(Bar->UpbeatStart, Info->StartTick + T(288));
}

// The first eighth is followed either by a second one or by an eighth rest. The rest leaves it
// single, with or without NEasy, unless NBInBeam and NBInMid are both on, when a beam starts at it
// all the same.
TEST_P(BarNotes, BeamsOfEighths)
{
    struct TCase {
        bool Easy, InBeam, InMid;
        bool RestAfter;
        int Method;
    };
    const std::vector<TCase> cases = {
        {false, false, false, false, gmBeamStart},
        {false, false, false, true, gmSingle},
        {true, false, false, true, gmSingle},
        {true, true, true, true, gmBeamStart},
    };
    for (const auto &c : cases) {
        Section.NEasy = c.Easy;
        Section.NEasy_4M = false;
        Section.NEasy_P4O = false;
        Section.NBInBeam = c.InBeam;
        Section.NBInMid = c.InMid;
        MakeBar(4, 4);
        Note(30, 0, 48);
        if (!c.RestAfter)
            Note(28, 48, 96);
        Note(30, 96, 384);
        Finish();
        Bar->BuildBeams(0, 9, Section, 0, false, 0);
        EXPECT_EQ(Bar->First()->Method, c.Method) << c.Easy << c.InBeam << c.RestAfter;
        CheckInvariants();
    }
}

// A dotted rhythm inside one beat shares a beam whatever the simplified
// notation says; a quarter in the beat stays alone.
TEST_P(BarNotes, DottedRhythmsInOneBeatAreBeamed)
{
    struct TCase {
        const char *Name;
        std::vector<std::pair<int32_t, int32_t>> Notes; // start, end at 96 per quarter, in beat 1
        int Method;
    };
    const std::vector<TCase> cases = {
        {"dotted eighth, sixteenth", {{0, 72}, {72, 96}}, gmBeamStart},
        {"sixteenth, dotted eighth", {{0, 24}, {24, 96}}, gmBeamStart},
        {"two eighths", {{0, 48}, {48, 96}}, gmBeamStart},
        {"quarter", {{0, 96}}, gmSingle},
    };
    for (bool easy : {true, false})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (easy ? ", simplified" : ""));
            Section.NEasy = easy;
            Section.NEasy_4M = false;
            Section.NEasy_P4O = false;
            MakeBar(4, 4);
            uint8_t key = 30;
            for (const auto &[start, end] : c.Notes)
                Note(key++, start, end);
            Note(30, 96, 384);
            Finish();
            Bar->BuildBeams(0, 9, Section, 0, false, 0);
            EXPECT_EQ(Bar->First()->Method, c.Method);
            if (c.Method == gmBeamStart) {
                // Both notes carry the length of the whole group, one beat, and not their own.
                // Items(1) is the second note because the two follow each other without a rest.
                EXPECT_EQ(Bar->First()->BeamLength, T(96));
                EXPECT_EQ(Bar->Items(1)->BeamLength, T(96)) << "the second note is in the group";
            }
            CheckInvariants();
        }
}

// Two beats marked as joinable share one beam of 4 * 48 = 192 ticks when NGroup is on. The four
// keys differ, but one beam needs one stem direction.
TEST_P(BarNotes, GroupedEighthsOverTwoJoinableBeats)
{
    Section.NGroup = true;
    MakeBar(4, 4);
    Struct->Beat(0) = brEighthsJoin;
    Struct->Beat(1) = brEighthsJoin;
    for (int i = 0; i < 4; ++i)
        Note(uint8_t(30 + i), i * 48, i * 48 + 48);
    Note(30, 192, 384);
    Finish();
    Bar->BuildBeams(0, 9, Section, 0, false, 0);
    EXPECT_EQ(Bar->First()->Method, gmBeamStart);
    EXPECT_EQ(Bar->First()->BeamLength, T(192));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Bar->Items(i)->StemDir, Bar->First()->StemDir);
}

TEST_P(BarNotes, StemsAndHeadShifts)
{
    MakeBar(4, 4);
    Note(20, 0, 96); // low: stems up
    Note(21, 0, 96);
    Note(40, 96, 192); // high: stems down
    Note(41, 96, 192);
    Finish();
    Bar->BuildBeams(0, 9, Section, 0, false, 0);
    std::vector<std::pair<int, int>> seen;
    for (const auto &it : *Bar)
        if (it->IsNote())
            seen.emplace_back(it->StemDir, it->HeadShift);
    // Chords in descending positions: 21 over 20 (up, the upper shifted right),
    // 41 over 40 (down, the lower shifted left).
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 27}, {1, 0}, {2, 0}, {2, -27}}));
    Bar->ResetIterator();
    // The same high chord came out with stems down (2) in the pass before; now the voice decides
    // and its lower note points up (1).
    Bar->BuildBeams(3, 3, Section, 0, false, 0); // voice code equal to the base: fixed up
    EXPECT_EQ(Bar->Items(3)->StemDir, 1);
}

// The groups meet at 3 * 96 = 288. A span from 192 to 384 runs over that point; one from 96 to 288
// ends on it and does not count as crossing.
TEST_P(BarNotes, GroupBoundaryInFiveFour)
{
    MakeBar(5, 4); // groups 3+2
    EXPECT_TRUE(Bar->CrossesGroupBoundary(Info->StartTick + T(192), T(192)));
    EXPECT_FALSE(Bar->CrossesGroupBoundary(Info->StartTick + T(96), T(192)));
}

// With 's' a 6/8 bar gets one item per eighth, so the sixth starts at 5 * 48 = 240. With 'n' a
// single multi-bar rest stands for the bar.
TEST_P(BarNotes, BarFillMarkers)
{
    MakeBar(6, 8);
    Bar->AddBarFill('s', MeterWord(6, 8));
    EXPECT_EQ(Bar->Count(), 6);
    EXPECT_EQ(Bar->Last()->Tick, Info->StartTick + T(240));
    Bar->FreeItems();
    Bar->AddBarFill('n', MeterWord(6, 8));
    ASSERT_EQ(Bar->Count(), 1);
    EXPECT_EQ(Bar->First()->ValueIndex, nvMultiRest);
}

// Whatever order the notes come in, the items run by tick, a chord's notes
// by descending key: later notes are placed by that order.
TEST_P(BarNotes, ItemsKeepTickAndChordOrderWhateverTheArrival)
{
    struct TArrival {
        uint8_t Key;
        int32_t Start, End;
    };
    const std::vector<std::vector<TArrival>> cases = {
        {{30, 0, 96}, {32, 0, 96}, {34, 0, 96}, {31, 96, 192}, {35, 96, 192}, {33, 96, 192}},
        {{30, 192, 288}, {34, 0, 96}, {32, 96, 192}, {36, 0, 96}, {31, 288, 384}},
        {{40, 288, 384}, {20, 288, 384}, {30, 96, 192}, {30, 0, 48}, {25, 48, 96}, {45, 48, 96}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        MakeBar(4, 4);
        for (const TArrival &a : cases[c]) {
            Bar->AddNote(a.Key, Info->StartTick + T(a.Start), false, Section, 0, 0, 0, nullptr);
            Bar->CloseNotesAt(Info->StartTick + T(a.End), false, false, Section, 0, a.Key, false, true);
        }
        Finish();
        CheckInvariants();
        std::size_t notes = 0;
        for (int i = 0; i < Bar->Count(); ++i) {
            const TNoteItem &it = *Bar->Items(i);
            notes += it.IsNote() ? 1 : 0;
            // Equal keys pass, so two pieces of one key at the same tick are no error here; a
            // rising key is.
            if (i > 0 && Bar->Items(i - 1)->Tick == it.Tick) {
                EXPECT_GE(Bar->Items(i - 1)->Key, it.Key) << "at " << it.Tick;
            }
        }
        // Notes may be cut into several tied items, so there can be more of them than arrivals,
        // but not fewer.
        EXPECT_GE(notes, cases[c].size());
    }
}

// The bar is set up by hand, without the SetPositionTick that MakeBar ends with, so that AddNote
// is the call that meets the bar without beats.
TEST_P(BarNotes, MetersWithoutBeatsStopTheAnalysisWithRangeError)
{
    Info = std::make_unique<TBarInfoObject>(2, 1);
    Info->InitBar(0, 0, 0, 0, false, false, -1, -1, MeterWord(5, 16), 0, true, false, true, true);
    Struct = std::make_unique<TBarStructObject>();
    Bar = std::make_unique<TBarNoteObject>(nullptr, 1, Info->Length, 0, 0);
    Bar->SetContext(0, false, MeterWord(5, 16), 2, TickerResolution().Sixteenth, Info.get(), Struct.get());
    EXPECT_THROW(Bar->AddNote(30, 0, false, Section, 0, 0, 0, nullptr), ERangeError);
}

// That is 12 - 1 = 11 ticks at 96 per quarter and 60 - 1 = 59 at 480.
TEST_P(BarNotes, TieToleranceIsAThirtySecondLessOne)
{
    MakeBar(4, 4);
    EXPECT_EQ(Bar->TieTolerance, TickerResolution().ThirtySecond - 1);
}

// 480 is five times 96, so T and the way back in Items are exact. A resolution such as 100 would
// round: a thirty-second of 12 ticks would be 12.5.
INSTANTIATE_TEST_SUITE_P(Resolutions, BarNotes, ::testing::Values(96, 480));

} // namespace

} // namespace bar_note_test
