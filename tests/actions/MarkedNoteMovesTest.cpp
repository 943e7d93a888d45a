// Moving and copying marked score notes: every mode runs do, undo, redo,
// undo against the song comparison; the cases that pin behaviour (slurs
// linked again, the part's bounds, staves, voices, bellows) are checked on
// the notes.

#include <gtest/gtest.h>

#include "SongBuilder.h"
#include "SongSnapshot.h"

#include "actions/ActionCodes.h"
#include "actions/MarkedNoteMoves.h"
#include "actions/NoteActions.h"
#include "actions/UndoAppliers.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TScoreData.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"

namespace marked_note_moves_test {

namespace {

constexpr int TrackNr = 2;
constexpr int OtherTrack = 3;
// Slurs and voices are written and read under this layout number. The setters in the songs and the
// lookups in the checks must use the same one, or the checks find no attribute.
constexpr int32_t Layout0 = 0;

// Track 2: part 0 over bars 1-2 with 60 slurred to 62 and a lone 64;
// track 3: a part over bars 5-6 only, so a note moved there in bar 1 needs
// a part of its own.
struct TMoveSong {
    // With 96 ticks to the quarter a 4/4 bar has 384 ticks. Bar 2 therefore starts at 384 and bar
    // 5 at 4 * 384 = 1536, the ticks used for the notes and marks below.
    TSongBuilder Builder{96, 8};
    TConfigFile Store{"", ProgramSettingsVersion};
    TScoreData *Score = nullptr;
    TMarkedList Marks;

    TMoveSong()
    {
        Builder.Track(TrackNr).Part(1, 2).Note(0, 96, 60).Note(96, 96, 62).Note(384, 192, 64);
        Builder.Track(OtherTrack).Part(5, 2).Note(1536, 96, 48);
        // A slur is stored on both of its notes, and each end names the other's key and the
        // distance to it. The distance is 96 on both ends, not negative on the second, so a move
        // has to keep two attributes in step.
        NoteOn(0, 60)->EnsureAttributes().SetSlurAttribute(Layout0, 96, 96, 62, 0, true, 0);
        NoteOn(96, 62)->EnsureAttributes().SetSlurAttribute(Layout0, 0, 96, 60, 0, false, 0);
        auto layout = Builder.Layout(Store);
        // The plain pointer has to be taken before the layout is moved into the song's arrange
        // list. From then on the song owns the layout, and Score is valid only while the song
        // keeps it.
        Score = layout.get();
        EnsureArrangeList(Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    }
    TTapeSong &Song() { return Builder.Song(); }
    TPart &Part(int track = TrackNr, int i = 0) { return *Song().Track(track)->PartList->Items(i); }
    // Looks through the parts of the track for a note that starts exactly at this song tick.
    // Events count from their part's start, so the tick is converted for each part. The extra
    // comparison with the found tick rejects a match that starts elsewhere. A missing track or
    // note gives null, which the tests use to show that a note has gone.
    TMidiMsg *NoteOn(int32_t tick, int key, int track = TrackNr)
    {
        const TTrackHeader *t = Song().Track(track);
        for (int i = 0; t && i < t->PartList->Count(); ++i) {
            TPart &p = *t->PartList->Items(i);
            int32_t on = 0, off = 0;
            TMidiMsg *m = nullptr, *o = nullptr;
            if (p.Notes->FindNoteStartingAt(tick - p.PartStart, key, on, &m, off, &o) == 1 && on == tick - p.PartStart)
                return m;
        }
        return nullptr;
    }
    // Gives null when the note, its attributes or the wanted slur end is missing, so a null alone
    // does not tell which of them is absent.
    TBogenAttribut *Slur(int32_t tick, int key, uint8_t type)
    {
        TMidiMsg *on = NoteOn(tick, key);
        return on && on->Attributes
                   ? dynamic_cast<TBogenAttribut *>(on->Attributes->FindAttribute(Layout0, false, type))
                   : nullptr;
    }
    // Adds a mark as if the user had chosen the note. The tick is a song tick, not one relative to
    // the part, and the event list must belong to the part named by track and index. The list
    // takes ownership, and the returned reference lets a test read what a move writes back into
    // the mark.
    TMarkedNotenObj &Mark(int32_t tick, uint8_t key, int32_t length, int track = TrackNr, int part = 0)
    {
        TSymbolMsgInfos info;
        info.Tick = tick;
        info.Track = track;
        info.PartIndex = part;
        info.Length = length;
        info.EventList = Part(track, part).Notes.get();
        auto mark = std::make_unique<TMarkedNotenObj>(info);
        mark->Key = key;
        mark->KeyBefore = key;
        return static_cast<TMarkedNotenObj &>(*Marks.Add(std::move(mark)));
    }
    TPrintTrackObject &Staff(int track) { return *Score->PrintSection->PrintTrackList->FindTrack(track); }
    // Runs the move on the song, the marks and the layout together and hands the undo step to the
    // caller. Tests that only look at the result drop the step; the round-trip tests pass it on to
    // the undo cycle.
    std::unique_ptr<TUndoBasisObject> Move(const TMarkedMoveRequest &r)
    {
        auto step = TUndoBasisObject::CreateStep(acNotesInsert);
        DoMarkedNotesMove(Song(), *step, r, Marks, *Score);
        return step;
    }
};

TUndoAppliers &Appliers()
{
    static TUndoAppliers appliers;
    // The static initializer registers the appliers once, on the first call. The comma expression
    // only turns that call into a value that can initialize the flag.
    static const bool filled = (RegisterUndoAppliers(appliers), true);
    (void)filled;
    return appliers;
}

// Fills the fields that most cases vary. Staff and voice changes keep their defaults, so tests
// that need them set them on the result. With move false the originals stay and the request makes
// a copy.
TMarkedMoveRequest Request(int mode, int32_t keys, int32_t ticks, bool move = true)
{
    TMarkedMoveRequest r;
    r.Mode = mode;
    r.KeyChange = keys;
    r.TickChange = ticks;
    r.RemoveFirst = move;
    return r;
}

} // namespace

TEST(MarkedNoteMoves, EveryMoveUndoesAndRedoesToTheSameSong)
{
    struct Case {
        const char *What;
        std::function<void(TMoveSong &)> MarkNotes;
        TMarkedMoveRequest Request;
    };
    auto both = [](TMoveSong &f) {
        f.Mark(0, 60, 96);
        f.Mark(96, 62, 96);
    };
    auto first = [](TMoveSong &f) { f.Mark(0, 60, 96); };
    // Key and tick change are zero here, so only the staff differs. The next staff has no part in
    // bar 1, so undo must also take back the part that the move creates there.
    TMarkedMoveRequest toOtherStaff = Request(mmTimeAndPitch, 0, 0);
    toOtherStaff.StaffChange = 1;
    const Case cases[] = {
        {"slurred pair later and higher", both, Request(mmTimeAndPitch, 2, 192)},
        {"one end of a slur", first, Request(mmTimeAndPitch, 1, 48)},
        {"copy of the pair", both, Request(mmTimeAndPitch, 0, 384, false)},
        {"before the part's start", both, Request(mmTimeAndPitch, 0, -200)},
        {"to the next staff, where no part is", first, toOtherStaff},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // Each case gets a new song and new marks, because a move changes both and would shift the
        // starting point of the next case.
        TMoveSong f;
        c.MarkNotes(f);
        EXPECT_EQ(CheckUndoRedoCycle(
                      f.Song(), [&](TTapeSong &) { return f.Move(c.Request); }, Appliers()),
                  "");
    }
}

TEST(MarkedNoteMoves, SlursFollowMovedNotes)
{
    {
        SCOPED_TRACE("both ends move");
        TMoveSong f;
        f.Mark(0, 60, 96);
        f.Mark(96, 62, 96);
        // Both notes go 192 ticks later and one key up: 60 at 0 becomes 61 at 192, and 62 at 96
        // becomes 63 at 288. The distance stays 96, but each end must now name the partner's new
        // key.
        f.Move(Request(mmTimeAndPitch, 1, 192));
        EXPECT_FALSE(f.NoteOn(0, 60));
        const TBogenAttribut *start = f.Slur(192, 61, atSlurStart);
        const TBogenAttribut *end = f.Slur(288, 63, atSlurEnd);
        ASSERT_TRUE(start && end);
        EXPECT_EQ(start->EndAbsKey, 63);
        EXPECT_EQ(start->TickDelta, 96);
        EXPECT_EQ(end->EndAbsKey, 61);
        EXPECT_EQ(end->TickDelta, 96);
    }
    {
        SCOPED_TRACE("the partner stays");
        TMoveSong f;
        f.Mark(0, 60, 96);
        // Only the first note moves, from 0 to 48 and from 60 to 61. Its partner stays at 96, so
        // the distance shrinks to 96 - 48 = 48 on both ends. The unmarked partner has to be
        // rewritten too, since its end still named key 60.
        f.Move(Request(mmTimeAndPitch, 1, 48));
        const TBogenAttribut *start = f.Slur(48, 61, atSlurStart);
        const TBogenAttribut *end = f.Slur(96, 62, atSlurEnd);
        ASSERT_TRUE(start && end);
        EXPECT_EQ(start->EndAbsKey, 62);
        EXPECT_EQ(start->TickDelta, 48);
        EXPECT_EQ(end->EndAbsKey, 61);
        EXPECT_EQ(end->TickDelta, 48);
    }
    {
        SCOPED_TRACE("a copy leaves the slur with the originals");
        TMoveSong f;
        f.Mark(0, 60, 96);
        f.Mark(96, 62, 96);
        f.Move(Request(mmTimeAndPitch, 0, 384, false));
        EXPECT_TRUE(f.Slur(0, 60, atSlurStart));
        EXPECT_TRUE(f.Slur(96, 62, atSlurEnd));
        // Slur also gives null for a missing note, so the copy of the second note is shown to
        // exist before its missing slur is checked.
        ASSERT_TRUE(f.NoteOn(384 + 96, 62));
        EXPECT_FALSE(f.Slur(384, 60, atSlurStart));
        EXPECT_FALSE(f.Slur(480, 62, atSlurEnd));
    }
}

TEST(MarkedNoteMoves, NotesStayInsideTheirPart)
{
    // Tick1 and Length1 are the first mark's values after the move and Tick2 is the second mark's
    // start. They are checked on the marks, and the starts also in the song.
    struct Case {
        const char *What;
        int32_t TickChange;
        int32_t Tick1, Length1, Tick2;
    };
    // The part runs from 0 to 767; the marks are 60 at 0 (96 long) and 64 at
    // 384 (192 long).
    const Case cases[] = {
        {"inside", 96, 96, 96, 480},
        {"before the start: the first note shrinks, the next moves as far", -50, 0, 46, 384},
        {"a note shrunk below a 128th becomes a 32nd", -95, 0, 12, 384},
        {"past the end: the change is taken back", 300, 300, 96, 384},
    };
    // By -50 the first note would run from -50 to 46, so it starts at 0 with length 46, and the
    // second note does not move either. By -95 only 1 tick would be left, less than a 128th of 3
    // ticks, so the length becomes 12. By 300 the second note would end at 684 + 192 = 876, beyond
    // 768, so it goes back to 384 while the first stays at 300.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        TMoveSong f;
        f.Mark(0, 60, 96);
        f.Mark(384, 64, 192);
        f.Move(Request(mmTimeAndPitch, 0, c.TickChange));
        auto &first = static_cast<TMarkedNotenObj &>(*f.Marks.Items(0));
        auto &second = static_cast<TMarkedNotenObj &>(*f.Marks.Items(1));
        EXPECT_EQ(first.Info.Tick, c.Tick1);
        EXPECT_EQ(first.Info.Length, c.Length1);
        EXPECT_EQ(second.Info.Tick, c.Tick2);
        EXPECT_TRUE(f.NoteOn(c.Tick1, 60));
        EXPECT_TRUE(f.NoteOn(c.Tick2, 64));
        // The mark still knows where its note was before the move, although its current tick has
        // changed.
        EXPECT_EQ(first.TickBefore, 0);
    }
}

TEST(MarkedNoteMoves, StaffChangeMakesAPartOnTheOtherTrack)
{
    TMoveSong f;
    f.Mark(384, 64, 192);
    TMarkedMoveRequest r = Request(mmTimeAndPitch, 0, 0);
    r.StaffChange = 1;
    f.Move(r);
    EXPECT_FALSE(f.NoteOn(384, 64));
    EXPECT_TRUE(f.NoteOn(384, 64, OtherTrack));
    // The other track's only part starts at 1536 and cannot hold a note at 384, so a second part
    // has to appear.
    EXPECT_EQ(f.Song().Track(OtherTrack)->PartList->Count(), 2);
    // A staff change beyond the list keeps the staff.
    TMoveSong g;
    g.Mark(384, 64, 192);
    r.StaffChange = 5;
    g.Move(r);
    EXPECT_TRUE(g.NoteOn(384, 64));
}

TEST(MarkedNoteMoves, VoiceChangesOnAGrandStaff)
{
    struct Case {
        int32_t Voice, Change, Expected;
    };
    // The result is not always the plain sum. Single steps add up, such as 1 to 2, 5 to 6 and 9 to
    // 10, but 0 raised by 9 ends at 13 and 2 lowered by 9 ends at 9.
    const Case cases[] = {
        {0, 9, 13}, {2, -9, 9}, {1, 1, 2}, {9, 1, 10}, {5, 1, 6}, {3, -1, 2}, {0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Voice << " by " << c.Change);
        TMoveSong f;
        f.Staff(TrackNr).KeyType = KeyTypeGrand;
        // Voice 0 is left unwritten, which matches the check below, where a note without
        // attributes counts as voice 0.
        if (c.Voice)
            f.NoteOn(384, 64)->EnsureAttributes().SetNoteVoice(Layout0, c.Voice, true);
        f.Mark(384, 64, 192);
        TMarkedMoveRequest r = Request(mmPitchAndVoice, 0, 0);
        r.VoiceChange = c.Change;
        f.Move(r);
        TMidiMsg *on = f.NoteOn(384, 64);
        ASSERT_TRUE(on);
        EXPECT_EQ(on->Attributes ? on->Attributes->GetNoteVoice(Layout0) : 0, c.Expected);
    }
}

TEST(MarkedNoteMoves, KeysStayInsideTheMidiRange)
{
    // 64 + 100 = 164 is held at 127, and 64 - 100 = -36 is held at 1, so the lowest key a move
    // reaches here is 1 and not 0.
    for (const auto &[change, expected] : {std::pair{100, 127}, std::pair{-100, 1}}) {
        TMoveSong f;
        f.Mark(384, 64, 192);
        f.Move(Request(mmTimeAndPitch, change, 0));
        EXPECT_TRUE(f.NoteOn(384, expected)) << change;
    }
}

TEST(MarkedNoteMoves, AccordionBellowsAndRowsRoundTrip)
{
    // On a tablature staff the tool modes change the button's side and row;
    // going there and back gives the note back, and each step undoes.
    auto harmonicaSong = [](TMoveSong &f) {
        TPrintTrackObject &staff = f.Staff(TrackNr);
        staff.KeyType = KeyTypeAccordion;
        auto h = std::make_unique<THarmonicaLayout>("Test");
        // Two rows of three buttons: pull 60 64 67 / push 62 65 69 in row 1,
        // the same a fourth higher in row 2.
        h->nDiskantRow = 2;
        // Rows and buttons are numbered from 1 in the layout, hence b + 1. Key 64 occurs once, as
        // the pull note of button 2 in row 1, so the starting button is not ambiguous. That
        // button's push note is 65.
        const int pull[3] = {60, 64, 67}, push[3] = {62, 65, 69};
        for (int row = 1; row <= 2; ++row)
            for (int b = 0; b < 3; ++b) {
                h->Zug[row][b + 1] = pull[b] + 5 * (row - 1);
                h->Druck[row][b + 1] = push[b] + 5 * (row - 1);
            }
        // Index 0 is no row, so the two counts of three stand at indexes 1 and 2, matching the
        // rows filled above.
        h->RowButtonCount = {0, 3, 3, 0, 0, 0};
        staff.HarmonicaLayout = std::move(h);
    };
    for (const int mode : {int(mmBellows), int(mmRowGroup), int(mmRowOnSide), int(mmNextRow), int(mmTimeAndPitch)}) {
        SCOPED_TRACE(mode);
        TMoveSong f;
        harmonicaSong(f);
        f.Mark(384, 64, 192);
        EXPECT_EQ(CheckUndoRedoCycle(
                      f.Song(), [&](TTapeSong &) { return f.Move(Request(mode, 1, 0)); }, Appliers()),
                  "");
    }
    TMoveSong f;
    harmonicaSong(f);
    TMarkedNotenObj &m = f.Mark(384, 64, 192);
    // For the bellows mode the key change selects the side instead of adding semitones: 1 gives
    // push and 0 gives pull. The button keeps its place, so 64 turns into 65 and the mark's key
    // follows.
    f.Move(Request(mmBellows, 1, 0));
    EXPECT_EQ(m.Key, 65);
    TMidiMsg *on = f.NoteOn(384, m.Key);
    ASSERT_TRUE(on && on->Attributes);
    // Key 65 is also the pull note of button 1 in row 2, so the key alone would not prove the push
    // side. The attribute does.
    EXPECT_EQ(on->Attributes->FindNoteAttribute(Layout0)->ChgPress, 1);
    // This move starts from the mark as the first one left it, with key 65, and has to find the
    // way back to 64.
    f.Move(Request(mmBellows, 0, 0));
    on = f.NoteOn(384, m.Key);
    ASSERT_TRUE(on && on->Attributes);
    EXPECT_EQ(on->Attributes->FindNoteAttribute(Layout0)->ChgPress, 0);
    EXPECT_EQ(m.Key, 64);
}

TEST(MarkedNoteMoves, CopyWithoutMarkedLeavesOtherNotes)
{
    TMoveSong f;
    // A chord of three at 384: marking two of them keeps the third, and a
    // mark of another part's note at the same place removes nothing here.
    SongInsertNote(f.Song(), f.Part(), TNoteMsg(67, -1, nullptr, 0, 192, 384, 0, 90));
    // The notes of the chord share start and length, so their messages lie in the same tick
    // entries at 384 and 576. Removing two of them must not take the third one's messages along.
    SongInsertNote(f.Song(), f.Part(), TNoteMsg(71, -1, nullptr, 0, 192, 384, 0, 90));
    f.Mark(384, 64, 192);
    f.Mark(384, 67, 192);
    f.Mark(1536, 48, 96, OtherTrack);
    // The part's start is passed because marks hold song ticks while the list holds ticks relative
    // to the part. This part starts at 0, so both are equal here.
    auto copy = CopyNotesWithoutMarked(*f.Part().Notes, f.Marks, f.Part().PartStart);
    int32_t on = 0, off = 0;
    TMidiMsg *m = nullptr, *o = nullptr;
    EXPECT_EQ(copy->FindNoteStartingAt(384, 71, on, &m, off, &o), 1);
    EXPECT_NE(copy->FindNoteStartingAt(384, 64, on, &m, off, &o), 1);
    EXPECT_NE(copy->FindNoteStartingAt(384, 67, on, &m, off, &o), 1);
    EXPECT_EQ(copy->FindNoteStartingAt(0, 60, on, &m, off, &o), 1);
    // Taking out messages must not leave a tick entry with nothing in it, so the whole copy is
    // searched for one.
    for (int i = 0; i < copy->Count(); ++i)
        EXPECT_FALSE(copy->Items(i)->Messages.Empty()) << "empty tick entry " << i;
    // The part itself is untouched.
    EXPECT_TRUE(f.NoteOn(384, 64));
}

} // namespace marked_note_moves_test
