// Parts filled from outside their track, with undo: a part from a
// template, a recording taken into a part, and the part clipboard pasted
// into a part, at a bar, or into a new part of a free track.

#include "ActionTestSong.h"

#include "actions/BarActions.h"
#include "actions/NoteActions.h"
#include "actions/PartActions.h"
#include "actions/PartPasteActions.h"
#include "actions/UndoCycle.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace part_paste_actions_test {

namespace {

constexpr int32_t Bar = 384;

// One bar: a note of 72 at 0 for 96 ticks, a pan change at 0, a lyric at 0.
void FillClip(TPartClip &clip)
{
    clip.Length = Bar;
    clip.Notes->InsertEvent(0, 0x90, 72, 100);
    clip.Notes->InsertEvent(96, 0x80, 72, 0);
    clip.Ctrls->InsertEvent(0, 0xB0, 10, 64);
    clip.Lyrics->AddText(0, 1, false, "la");
    clip.TrackName = "Strings";
    clip.TrackType = 2;
    clip.MidiChannel = 4;
    clip.HdrVolume = 90;
    clip.Condition = 0;
}

// The absolute ticks of the note-ons of the key in the track.
std::vector<int32_t> NoteOns(const TTapeSong &song, int trackNr, uint8_t key)
{
    std::vector<int32_t> out;
    for (const auto &p : *song.Track(trackNr)->PartList)
        for (const TMidiCounter &e : *p->Notes)
            for (const TMidiMsg &m : e.Messages)
                if (m.EventKind() == 0x90 && m.Data1 == key)
                    out.push_back(p->PartStart + e.Tick);
    return out;
}

// Empty when every key of the part alternates note-on and later note-off,
// as the note edits expect; else the first key and tick that break it.
std::string UnpairedNotes(const TPart &part)
{
    std::array<bool, 128> open{};
    for (const TMidiCounter &e : *part.Notes)
        for (const bool on : {false, true})
            for (const TMidiMsg &m : e.Messages) {
                if ((m.EventKind() == 0x90) != on || (!on && m.EventKind() != 0x80))
                    continue;
                if (open[m.Data1] == on)
                    return "key " + std::to_string(m.Data1) + " at " + std::to_string(e.Tick);
                open[m.Data1] = on;
            }
    for (std::size_t key = 0; key < open.size(); ++key)
        if (open[key])
            return "key " + std::to_string(key) + " left open";
    return "";
}

struct PartPasteActionsTest : ActionSongTest {
    TPartClip Clip;
    PartPasteActionsTest()
    {
        FillClip(Clip);
        Builder.Track(3, "Bass").Part(1, 1).Note(0, 96, 40);
        Builder.Part(4, 1).Note(0, 96, 43);
    }
    TPart &PartOf(int trackNr, int index) { return *Song().Track(trackNr)->PartList->Items(index); }
    std::string Cycle(const TSongEdit &edit) { return CheckUndoRedoCycle(Song(), edit, Appliers); }
};

TEST_F(PartPasteActionsTest, PasteIntoTrackByModeTable)
{
    struct TCase {
        const char *Name;
        int Mode;
        bool Insert;
        int32_t Repeats;
        int32_t Bar;
        std::vector<int32_t> Clip72; // note-ons of the clip's key
        std::vector<int32_t> Own60;  // note-ons of the part's own 60
        std::vector<int32_t> Starts; // parts of track 2
    };
    // Track 2: one part over bars 1-2 with 60 at 0 and 62 at 96.
    const std::vector<TCase> cases = {
        {"merge two copies a bar apart", 1, false, 2, 1, {0, Bar}, {0}, {0}},
        {"overwrite clears the sounding notes first", 2, false, 1, 1, {0}, {}, {0}},
        {"insert moves the content on by the paste", 0, true, 1, 1, {0}, {Bar}, {0}},
        {"merge past the part's end lengthens it", 1, false, 2, 2, {Bar, 2 * Bar}, {0}, {0}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TActionSong fresh;
        TTapeSong &s = fresh.Song();
        const std::string report = CheckUndoRedoCycle(
            s,
            [&](TTapeSong &song) {
                auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
                EXPECT_TRUE(DoPasteBarsIntoTrack(*step, song, 2, c.Mode, c.Insert, Clip, c.Repeats, c.Bar,
                                                 *song.Track(2)->PartList->Items(0)));
                EXPECT_EQ(NoteOns(song, 2, 72), c.Clip72);
                EXPECT_EQ(NoteOns(song, 2, 60), c.Own60);
                const TPart &p = *song.Track(2)->PartList->Items(0);
                EXPECT_GE(p.PartEnd, c.Clip72.back() + 95);
                return step;
            },
            fresh.Appliers);
        EXPECT_EQ(report, "");
    }
}

// Several lyrics of one tick go in one after the other, each at its place;
// a redo that put them back from the last one on turned their order round.
TEST_F(PartPasteActionsTest, EqualTickLyricsOfAClipKeepTheirOrderOnRedo)
{
    Clip.Lyrics->AddText(0, 2, false, "lu");
    Clip.Lyrics->AddText(0, 1, false, "lo");
    const std::string report = Cycle([&](TTapeSong &s) {
        auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
        EXPECT_TRUE(DoPasteBarsIntoTrack(*step, s, 3, 1, false, Clip, 1, 1, *s.Track(3)->PartList->Items(0)));
        return step;
    });
    EXPECT_EQ(report, "");
}

TEST_F(PartPasteActionsTest, InsertWithoutRoomPastesNothing)
{
    // Track 3: parts at bar 1 and bar 4; two bars inserted into the first
    // need bars 2-3 and more.
    const auto before = SnapshotSong(Song());
    auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
    EXPECT_FALSE(DoPasteBarsIntoTrack(*step, Song(), 3, 0, true, Clip, 3, 1, PartOf(3, 0)));
    EXPECT_EQ(step->Count(), 0);
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "");
}

TEST_F(PartPasteActionsTest, PastesBeyondTheSongEndOrOutsideThePartAreRefused)
{
    auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
    Clip.Length = NoTick / 2;
    EXPECT_FALSE(DoPasteBarsIntoTrack(*step, Song(), 2, 1, false, Clip, 3, 1, PartOf(2, 0)));
    Clip.Length = Bar;
    EXPECT_FALSE(DoPasteBarsIntoTrack(*step, Song(), 2, 0, true, Clip, 1, 3, PartOf(2, 0))); // bar 3 is not in it
    Clip.Length = NoTick / 2;
    EXPECT_EQ(DoPasteBarsAtBar(*step, Song(), 7, Clip, 3, Clip.Length, 0, 1, 1), nullptr);
    EXPECT_EQ(DoClipPartFromCopy(*step, Song(), 7, PasteClipLyricsFlag, Clip, 0, Bar, 1), nullptr);
    EXPECT_EQ(step->Count(), 0);
}

TEST_F(PartPasteActionsTest, PasteAtBarMakesAClipPartUpToTheNextPart)
{
    // Track 3 has nothing at bar 2 and a part at bar 4: the new part may
    // take bars 2-3 only.
    const std::string report = Cycle([&](TTapeSong &s) {
        auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
        TPart *part = DoPasteBarsAtBar(*step, s, 3, Clip, 1, Bar, Bar, 4, 2);
        EXPECT_NE(part, nullptr);
        if (part) {
            EXPECT_EQ(part->PartName, "Clip");
            EXPECT_EQ(part->PartStart, Bar);
            EXPECT_EQ(part->PartEnd, 3 * Bar - 1);
        }
        EXPECT_EQ(NoteOns(s, 3, 72), std::vector<int32_t>{Bar});
        return step;
    });
    EXPECT_EQ(report, "");
}

TEST_F(PartPasteActionsTest, ClipPartSetsUpAFreeTrackAndUndoGivesTheSlotBack)
{
    const std::string report = Cycle([&](TTapeSong &s) {
        auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
        TPart *part = DoClipPartFromCopy(*step, s, 9, PasteClipLyricsFlag, Clip, 2, Bar, 2);
        EXPECT_NE(part, nullptr);
        const TTrackHeader &t = *s.Track(9);
        EXPECT_EQ(t.TrackName, "Strings9");
        EXPECT_EQ(t.MidiChannel, 4);
        EXPECT_EQ(t.HdrVolume, 90);
        EXPECT_FALSE(t.IsUnusedSlot());
        EXPECT_EQ(NoteOns(s, 9, 72), (std::vector<int32_t>{Bar, 2 * Bar}));
        EXPECT_EQ(s.Track(9)->PartList->Items(0)->Lyrics->Count(), 2);
        return step;
    });
    EXPECT_EQ(report, "");
    EXPECT_TRUE(Song().Track(9)->IsUnusedSlot());
}

TEST_F(PartPasteActionsTest, ClipPartWithoutLyricsFlagLeavesTheLyrics)
{
    auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
    TPart *part = DoClipPartFromCopy(*step, Song(), 9, 0, Clip, 1, Bar, 1);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Lyrics->Count(), 0);
    EXPECT_EQ(NoteOns(Song(), 9, 72), std::vector<int32_t>{0});
}

TEST_F(PartPasteActionsTest, PartFromTemplateTable)
{
    auto model = TPart::Create("Groove", 0, 2 * Bar - 1, 0, 2, 2, 0);
    model->Notes->InsertEvent(Bar, 0x90, 36, 100);
    model->Notes->InsertEvent(Bar + 48, 0x80, 36, 0);
    TPartTemplate tmpl;
    tmpl.TrackName = "Drums";
    tmpl.TrackType = 1;
    tmpl.MidiChannel = 9;
    tmpl.HdrVolume = 80;
    tmpl.Part = model.get();
    struct TCase {
        const char *Name;
        int TrackNr;
        int32_t Bar;
        bool Made;
        bool SetUp;
    };
    const std::vector<TCase> cases = {
        {"a free slot is set up", 9, 2, true, true},
        {"a used track keeps its settings", 3, 2, true, false},
        {"bars taken by a part are refused", 3, 3, false, false},
        {"no track 65", 65, 1, false, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TActionSong fresh;
        fresh.Builder.Track(3, "Bass").Part(1, 1).Note(0, 96, 40);
        fresh.Builder.Part(4, 1).Note(0, 96, 43);
        TTapeSong &s = fresh.Song();
        if (!c.Made) {
            const auto before = SnapshotSong(s);
            auto step = TUndoBasisObject::CreateStep(acPartCreate);
            EXPECT_EQ(DoNewPartFromTemplate(*step, s, c.TrackNr, tmpl, c.Bar), nullptr);
            EXPECT_EQ(step->Count(), 0);
            EXPECT_EQ(SnapshotDifference(before, SnapshotSong(s)), "");
            continue;
        }
        const std::string name = s.Track(c.TrackNr)->TrackName;
        const std::string report = CheckUndoRedoCycle(
            s,
            [&](TTapeSong &song) {
                auto step = TUndoBasisObject::CreateStep(acPartCreate);
                TPart *part = DoNewPartFromTemplate(*step, song, c.TrackNr, tmpl, c.Bar);
                EXPECT_NE(part, nullptr);
                if (part) {
                    EXPECT_EQ(part->PartStart, (c.Bar - 1) * Bar);
                    EXPECT_EQ(part->PartEnd, (c.Bar + 1) * Bar - 1);
                    EXPECT_EQ(part->StartTaktNr, c.Bar - 1);
                }
                EXPECT_EQ(NoteOns(song, c.TrackNr, 36), std::vector<int32_t>{c.Bar * Bar});
                EXPECT_EQ(song.Track(c.TrackNr)->TrackName, c.SetUp ? "Drums" + std::to_string(c.TrackNr) : name);
                return step;
            },
            fresh.Appliers);
        EXPECT_EQ(report, "");
    }
}

TEST_F(PartPasteActionsTest, RecordingJoinsThePartAndNoNoteRunsPastIt)
{
    const int32_t shortest = TickerResolution().HundredTwentyEighth;
    TNoteCounterColl notes;
    notes.InsertEvent(300, 0x90, 50, 100);
    notes.InsertEvent(2 * Bar + 100, 0x80, 50, 0); // runs past the part (bars 1-2)
    notes.InsertEvent(2 * Bar - 1, 0x90, 52, 100); // starts in the last 128th
    notes.InsertEvent(2 * Bar + 10, 0x80, 52, 0);
    TCtrlCounterColl ctrls;
    ctrls.InsertEvent(20, 0xB0, 64, 127);
    TSysexCounterColl sysex;
    const uint8_t bytes[] = {0xF0, 0x43, 0x10, 0xF7};
    sysex.InsertAt(30, TSysexMsg(bytes, sizeof bytes), false);
    const std::string report = Cycle([&](TTapeSong &s) {
        auto step = TUndoBasisObject::CreateStep(acPartCreate);
        TPart &part = *s.Track(2)->PartList->Items(0);
        DoReplacePartContent(*step, s, 2, &sysex, &ctrls, &notes, part);
        TPart &now = *s.Track(2)->PartList->Items(0);
        int32_t onTick = 0;
        int32_t offTick = 0;
        TMidiMsg *on = nullptr;
        TMidiMsg *off = nullptr;
        EXPECT_EQ(now.Notes->FindNoteStartingAt(300, 50, onTick, &on, offTick, &off), 1);
        EXPECT_EQ(offTick, 2 * Bar - shortest);
        EXPECT_NE(now.Notes->FindNoteStartingAt(2 * Bar - 1, 52, onTick, &on, offTick, &off), 1);
        EXPECT_EQ(NoteOns(s, 2, 60), std::vector<int32_t>{0});
        EXPECT_EQ(now.Sysex->Count(), 4);
        return step;
    });
    EXPECT_EQ(report, "");

    // A part taken out of its track records nothing, so undo never brings
    // a copy of it back.
    auto gone = SongRemovePartFromTrack(Song(), 2, &PartOf(2, 0));
    auto step = TUndoBasisObject::CreateStep(acPartCreate);
    DoReplacePartContent(*step, Song(), 2, &sysex, &ctrls, &notes, *gone);
    EXPECT_EQ(step->Count(), 0);
}

// A recorded note over one of the part's own notes of its key is merged
// so that the notes stay paired: a note-off left over would be taken by
// the next edit as the end of a note it then cuts or puts back twice.
TEST_F(PartPasteActionsTest, RecordingOverOwnNotesKeepsThemPairedForLaterEdits)
{
    struct TCase {
        const char *Name;
        int32_t On, Off; // the recorded note of key 62; the part holds 62 at 96-192
    };
    const std::vector<TCase> cases = {
        {"recorded across the own note", 88, 392},
        {"recorded from the own note's start past the part's end", 96, 2 * Bar + 100},
        {"recorded inside the own note", 120, 150},
    };
    const std::vector<std::pair<const char *, TSongEdit>> edits = {
        {"notes split",
         [](TTapeSong &s) {
             auto step = TUndoBasisObject::CreateStep(acNotesSplit);
             DoNotesSplitAt(*step, s, 2, 140, *s.Track(2)->PartList->Items(0));
             return step;
         }},
        {"bar 2 deleted", [](TTapeSong &s) { return DoSongBarsDelete(s, 2, 1, true, Bar); }},
        {"bar 1 deleted", [](TTapeSong &s) { return DoSongBarsDelete(s, 1, 1, true, Bar); }},
    };
    for (const TCase &c : cases)
        for (const auto &[name, edit] : edits) {
            SCOPED_TRACE(std::string(c.Name) + ", then " + name);
            TActionSong fresh;
            TTapeSong &s = fresh.Song();
            TNoteCounterColl notes;
            notes.InsertEvent(c.On, 0x90, 62, 100);
            notes.InsertEvent(c.Off, 0x80, 62, 0);
            auto recording = TUndoBasisObject::CreateStep(acPartCreate);
            DoReplacePartContent(*recording, s, 2, nullptr, nullptr, &notes, *s.Track(2)->PartList->Items(0));
            EXPECT_EQ(UnpairedNotes(*s.Track(2)->PartList->Items(0)), "");
            // Neither the recorded note nor the part's own one is dropped.
            const std::vector<int32_t> ons = NoteOns(s, 2, 62);
            EXPECT_NE(std::find(ons.begin(), ons.end(), c.On), ons.end());
            EXPECT_NE(std::find(ons.begin(), ons.end(), 96), ons.end());
            EXPECT_EQ(CheckUndoRedoCycle(s, edit, fresh.Appliers), "");
        }
}

} // namespace

namespace {

// Every note-on paired by NoteOffsOfNoteOns over the whole list, the late
// ones then ended in list order: the plain form of EndNotesBy.
void EndNotesByWholeWalk(TNoteCounterColl &notes, int32_t limit)
{
    struct TNote {
        int32_t On, Off;
        uint8_t Key, OnStatus, OnVelocity, OffStatus, OffVelocity;
    };
    std::vector<TNote> late;
    const std::vector<TMidiCounterColl::TNoteOffLink> offs = notes.NoteOffsOfNoteOns();
    std::size_t n = 0;
    for (TMidiCounter &entry : notes)
        for (const TMidiMsg &m : entry.Messages) {
            if (m.EventKind() != 0x90)
                continue;
            const TMidiCounterColl::TNoteOffLink &off = offs[n++];
            if (off.Msg && off.Tick > limit)
                late.push_back({entry.Tick, off.Tick, m.Data1, m.Status, m.Data2, off.Msg->Status, off.Msg->Data2});
        }
    for (const TNote &note : late) {
        notes.DeleteMsgsAtTick(note.Off, note.OffStatus, note.Key, note.OffVelocity);
        if (note.On >= limit)
            notes.DeleteMsgsAtTick(note.On, note.OnStatus, note.Key, note.OnVelocity);
        else
            notes.InsertEvent(limit, note.OffStatus, note.Key, note.OffVelocity);
    }
}

std::string Listed(const TMidiCounterColl &list)
{
    std::string s;
    for (const TMidiCounter &entry : list) {
        s += std::to_string(entry.Tick) + ":";
        for (const TMidiMsg &m : entry.Messages)
            s += " " + std::to_string(m.Status) + "/" + std::to_string(m.Data1) + "/" + std::to_string(m.Data2);
        s += "\n";
    }
    return s;
}

} // namespace

// Ending the notes at the part's end walks back from the end and stops
// early; it must end exactly the notes a walk over the whole list ends:
// random lists of few keys (notes across the limit, long notes from far
// before it, open note-ons, stray note-offs, velocity-0 note-ons, two
// entries of one tick) and limits before, inside and after them.
TEST(EndNotesBy, StoppingEarlyEndsWhatAWholeWalkEnds)
{
    std::mt19937 rng(54);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        TNoteCounterColl walked;
        const int count = int(rng() % 40);
        for (int i = 0; i < count; ++i) {
            const uint8_t key = uint8_t(60 + rng() % 4);
            const int32_t tick = int32_t(rng() % 200);
            switch (rng() % 8) {
            case 0: walked.InsertEvent(tick, 0x90, key, 80); break;
            case 1: walked.InsertEvent(tick, 0x80, key, 0); break;
            case 2: walked.InsertEvent(tick, 0x90, key, 0); break;
            case 3: walked.Insert(walked.FirstAtOrAfter(tick), TMidiCounter::CreateWithMsg(tick, 0x80, key, 1)); break;
            default:
                walked.InsertEvent(tick, 0x91, key, 90);
                walked.InsertEvent(tick + 1 + int32_t(rng() % 120), 0x81, key, uint8_t(rng() % 3));
            }
        }
        TNoteCounterColl stopped;
        stopped.CopyFrom(walked);
        const int32_t limit = int32_t(rng() % 260) - 20;
        EndNotesByWholeWalk(walked, limit);
        EndNotesBy(stopped, limit);
        EXPECT_EQ(Listed(stopped), Listed(walked)) << "limit " << limit;
    }
}

// A recording's entries move into the part instead of being copied; the
// part must end up as a merge of copies leaves it: random lists with ticks
// in both, equal messages, and two entries of one tick on either side.
TEST(MergeEntriesFrom, LeavesWhatMergingCopiesLeaves)
{
    std::mt19937 rng(55);
    auto fill = [&](TNoteCounterColl &l) {
        const int count = int(rng() % 30);
        for (int i = 0; i < count; ++i) {
            const int32_t tick = int32_t(rng() % 50);
            const uint8_t key = uint8_t(60 + rng() % 3);
            if (rng() % 6 == 0)
                l.Insert(l.FirstAtOrAfter(tick), TMidiCounter::CreateWithMsg(tick, 0x90, key, 1));
            else
                l.InsertEvent(tick, uint8_t(rng() % 2 ? 0x90 : 0x80), key, 1);
        }
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        TNoteCounterColl copied, moved, from;
        fill(copied);
        moved.CopyFrom(copied);
        fill(from);
        std::vector<const TMidiCounter *> own;
        for (const TMidiCounter &entry : moved)
            own.push_back(&entry);
        copied.MergeCopiesFrom(from);
        MergeEntriesFrom(moved, from);
        EXPECT_EQ(Listed(moved), Listed(copied));
        EXPECT_TRUE(from.Empty());
        // The part's own entries stay the same objects.
        for (const TMidiCounter *entry : own)
            EXPECT_TRUE(std::any_of(moved.begin(), moved.end(), [&](const TMidiCounter &e) { return &e == entry; }));
    }
}

} // namespace part_paste_actions_test
