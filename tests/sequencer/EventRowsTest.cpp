// The rows of the event list: which events get a row, of which kind, in
// which order at one tick.
#include "sequencer/EventRows.h"

#include "../common/SongBuilder.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TMidiCounterColl.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"
#include "song/TTonartListe.h"

#include <gtest/gtest.h>

namespace event_rows_test {

namespace {

// Track 2 with one part over bars 1-4; the part is selected.
struct TRowSong {
    TSongBuilder B{96, 8};
    TPart* Part = nullptr;
    TRowSong()
    {
        B.Track(2).Part(1, 4);
        Part = B.Song().Track(2)->PartList->Items(0);
        Part->Selected = 1;
    }
    TTapeSong& Song() { return B.Song(); }
    void Msg(int32_t tick, uint8_t status, uint8_t d1, uint8_t d2) { Part->Notes->InsertEvent(tick, status, d1, d2); }
    void Ctrl(int32_t tick, uint8_t status, uint8_t d1, uint8_t d2) { Part->Ctrls->InsertEvent(tick, status, d1, d2); }
};

std::vector<uint8_t> Kinds(const TBuiltRows& built)
{
    std::vector<uint8_t> kinds;
    for (const TEditObj& r : built.Rows)
        kinds.push_back(r.Kind);
    return kinds;
}

} // namespace

TEST(EventRows, NoSongNoRows) { EXPECT_TRUE(BuildEventRows(nullptr, {}).Rows.empty()); }

// A note-on with its note-off is one row; a second note-on of the key
// before any note-off leaves the first open; a note-off after a note-off
// stands alone.
TEST(EventRows, NoteMessagesPairOrStandAlone)
{
    TRowSong s;
    s.Msg(0, 0x90, 60, 100);
    s.Msg(48, 0x80, 60, 0);  // ends the first note: no row
    s.Msg(96, 0x90, 62, 90); // open: the next message of key 62 is a note-on
    s.Msg(144, 0x90, 62, 80);
    s.Msg(192, 0x80, 62, 0);
    s.Msg(240, 0x80, 62, 0); // a note-off after a note-off
    s.Msg(288, 0x90, 64, 0); // velocity 0 counts as a note-off: no note-on before it
    const TBuiltRows built = BuildEventRows(&s.Song(), {});
    EXPECT_EQ(Kinds(built), (std::vector<uint8_t>{rkNote, rkOpenNote, rkNote, rkNoteOff, rkNoteOff}));
    EXPECT_EQ(built.PartCount, 1);
    EXPECT_EQ(built.FirstTrack, 2);
}

// Controllers of one tick keep their order in front of the notes of that
// tick; a chord (behind) and a tempo entry (in front) of the same tick.
TEST(EventRows, TiesAtOneTick)
{
    TRowSong s;
    s.Msg(96, 0x90, 60, 100);
    s.Msg(144, 0x80, 60, 0);
    // Bank MSB, bank LSB and program in one tick entry, in that order.
    TMidiCounter entry = TMidiCounter::CreateWithMsg(96, 0xB0, 0, 1);
    entry.Messages.Add(TMidiMsg(0xB0, 32, 2));
    entry.Messages.Add(TMidiMsg(0xC0, 5, 0));
    s.Part->Ctrls->MergeCounter(std::move(entry));
    s.Song().GlobalCtrlColl->InsertTempo(96, 100);
    s.B.ChordSymbol(96, "Am7");
    const TBuiltRows built = BuildEventRows(&s.Song(), {});
    ASSERT_EQ(built.Rows.size(), 6u);
    EXPECT_EQ(built.Rows[0].StatusKind(), TempoEntryStatus);
    EXPECT_EQ(built.Rows[1].Msg.Get()->Data1, 0); // the bank select before its program change
    EXPECT_EQ(built.Rows[2].Msg.Get()->Data1, 32);
    EXPECT_EQ(built.Rows[3].StatusKind(), 0xC0);
    EXPECT_EQ(built.Rows[4].Kind, rkNote);
    EXPECT_EQ(built.Rows[5].Kind, rkChord);
    for (const TEditObj& r : built.Rows)
        EXPECT_EQ(r.Tick, 96);
}

// The filter boxes; key signatures and song sysex ignore them, the first
// key entry never has a row.
TEST(EventRows, FiltersAndAlwaysShownRows)
{
    TRowSong s;
    s.Msg(0, 0x90, 60, 100);
    s.Msg(48, 0x80, 60, 0);
    s.Ctrl(0, 0xB0, 7, 100);
    s.Ctrl(0, 0xC0, 1, 0);
    s.Ctrl(0, 0xE0, 0, 64);
    s.Ctrl(0, 0xD0, 30, 0);
    s.Ctrl(0, 0xF1, 0, 0); // an unknown status is always shown
    s.B.Key(3, 2);
    const uint8_t bytes[] = {0xF0, 0x7E, 0xF7};
    s.Song().SysExColl->InsertAt(0, TSysexMsg(bytes, 3), false);
    s.Part->Sysex->InsertAt(0, TSysexMsg(bytes, 3), false);
    struct TCase {
        TEventFilters Filters;
        int Rows;
    };
    TEventFilters none{false, false, false, false, false, false, false, false};
    TEventFilters ctrlOnly = none;
    ctrlOnly.Ctrl = true;
    TEventFilters pitchOnly = none;
    pitchOnly.Pitch = true;
    const TCase cases[] = {{{}, 9}, {none, 3}, {ctrlOnly, 5}, {pitchOnly, 4}};
    for (const TCase& c : cases)
        EXPECT_EQ(int(BuildEventRows(&s.Song(), c.Filters).Rows.size()), c.Rows);
}

// Without a selected part the song-level events of the whole song; with
// parts only those inside their range.
TEST(EventRows, SongEventsFollowTheSelectedRange)
{
    TRowSong s;
    s.B.ChordSymbol(s.B.BarTick(2), "C").ChordSymbol(s.B.BarTick(7), "G");
    EXPECT_EQ(BuildEventRows(&s.Song(), {}).Rows.size(), 1u);
    s.Part->Selected = 0;
    const TBuiltRows all = BuildEventRows(&s.Song(), {});
    EXPECT_EQ(all.Rows.size(), 2u);
    EXPECT_EQ(all.PartCount, 0);
}

TEST(EventRows, FindRowIndexByKindAndStatus)
{
    TRowSong s;
    s.Ctrl(0, 0xB0, 7, 100);
    s.Ctrl(96, 0xC0, 1, 0);
    s.Ctrl(96, 0xB0, 10, 64);
    const TBuiltRows built = BuildEventRows(&s.Song(), {});
    EXPECT_EQ(FindRowIndex(built.Rows, 96, 0, 0xC0, rkChannel), 2);
    EXPECT_EQ(FindRowIndex(built.Rows, 96, 0, 255, rkChannel), 1);
    EXPECT_EQ(FindRowIndex(built.Rows, 97, 0, 255, rkChannel), 3);
}

// The merge of the passes' runs against the rule it keeps: rows in tick
// order; at one tick the later passes in front first (the latest leading),
// then the passes behind in their order; a run's own rows in their order.
// Runs that share every tick, runs that follow one another, empty runs and
// runs longer than the others.
TEST(EventRows, MergerKeepsTheTieRule)
{
    struct TCase {
        const char* Name;
        std::vector<std::vector<int32_t>> Runs; // ticks of each run
        std::vector<TTie> Ties;
    };
    const std::vector<TCase> cases{
        {"one tick everywhere",
         {{5, 5}, {5}, {5, 5, 5}, {5}},
         {TTie::InFront, TTie::Behind, TTie::InFront, TTie::Behind}},
        {"one after the other", {{0, 1, 2}, {3, 4}, {5}}, {TTie::InFront, TTie::InFront, TTie::Behind}},
        {"interleaved",
         {{0, 2, 4, 6}, {1, 2, 3, 6}, {}, {2, 6, 7}},
         {TTie::InFront, TTie::InFront, TTie::Behind, TTie::Behind}},
        {"a long run",
         {{0, 0, 1, 9, 9, 9, 10, 20, 30}, {9}, {-4, 9, 40}},
         {TTie::InFront, TTie::Behind, TTie::InFront}},
        {"nothing", {{}, {}}, {TTie::InFront, TTie::Behind}},
    };
    for (const TCase& c : cases) {
        // Each row names its run in Track and its place in the run in Kind.
        std::vector<TEventRows> runs;
        struct TExpected {
            int32_t Tick;
            int Rank;
            int Run;
            int Place;
        };
        std::vector<TExpected> expected;
        for (std::size_t r = 0; r < c.Runs.size(); ++r) {
            runs.emplace_back();
            const int rank = c.Ties[r] == TTie::InFront ? -int(r) - 1 : int(r) + 1;
            for (std::size_t i = 0; i < c.Runs[r].size(); ++i) {
                TEditObj row;
                row.Tick = c.Runs[r][i];
                row.Track = int32_t(r);
                row.Kind = uint8_t(i);
                runs.back().push_back(row);
                expected.push_back({row.Tick, rank, int(r), int(i)});
            }
        }
        std::stable_sort(expected.begin(), expected.end(), [](const TExpected& a, const TExpected& b) {
            return a.Tick != b.Tick ? a.Tick < b.Tick : a.Rank < b.Rank;
        });
        TRowMerger merger;
        for (std::size_t r = 0; r < runs.size(); ++r)
            merger.Add(runs[r], c.Ties[r]);
        TEventRows rows{TEditObj{}}; // what the list held before is dropped
        merger.Finish(rows);
        ASSERT_EQ(rows.size(), expected.size()) << c.Name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].Tick, expected[i].Tick) << c.Name << " row " << i;
            EXPECT_EQ(rows[i].Track, expected[i].Run) << c.Name << " row " << i;
            EXPECT_EQ(rows[i].Kind, expected[i].Place) << c.Name << " row " << i;
        }
    }
}

} // namespace event_rows_test
