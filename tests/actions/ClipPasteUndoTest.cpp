// Random clips pasted into random songs through every paste path, mode and
// repeat count: undo must give back the song as it was, byte for byte, and
// redo the song as the paste left it, over several cycles.  The clips hold
// notes of one key over and against each other and against the parts'
// notes, controllers, sysex events, lyrics and symbols.
#include "../common/EntryDump.h"
#include "RandomPasteSong.h"
#include "SongSnapshot.h"

#include "actions/ActionCodes.h"
#include "actions/BarActions.h"
#include "actions/GlobalActions.h"
#include "actions/PartPasteActions.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "song/TTapeClip.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace clip_paste_undo_test {

namespace {

constexpr int Rounds = 600;
constexpr int Cycles = 3;
constexpr int32_t Bar = TRandomPasteSong::BarTicks;

struct ClipPasteUndoTest : ::testing::Test {
    TUndoAppliers Appliers;
    ClipPasteUndoTest() { RegisterUndoAppliers(Appliers); }

    // Runs the paste of one round and reports what the cycles found, with
    // what the paste was.
    template <class Paste>
    void Check(TRandomPasteSong &r, const Paste &paste)
    {
        std::string what;
        const std::string report = CheckUndoRedoCycles(
            r.Song(), [&](TTapeSong &song) { return paste(song, what); }, Appliers, Cycles);
        EXPECT_EQ(report, "") << what;
    }
};

TPart *SomePart(TRandomPasteSong &r, int trackNr)
{
    const TTrackHeader &track = *r.Song().Track(trackNr);
    if (track.PartList->Empty())
        return nullptr;
    return track.PartList->Items(r.Below(track.PartList->Count()));
}

} // namespace

TEST_F(ClipPasteUndoTest, IntoAPartInEveryModeAndRepeatCount)
{
    for (uint32_t seed = 1; seed <= Rounds; ++seed) {
        SCOPED_TRACE(seed);
        TRandomPasteSong r(seed);
        TPartClip clip;
        r.FillClip(clip, Bar * (1 + r.Below(2)));
        const int trackNr = TRandomPasteSong::FirstTrack + r.Below(3);
        TPart *part = SomePart(r, trackNr);
        if (!part)
            continue;
        const int mode = r.Below(3);
        const bool insert = mode == bpInsert && r.Chance(80);
        const int32_t repeats = 1 + r.Below(3);
        const int32_t bar = part->StartTaktNr + 1 + r.Below(part->TaktNum);
        Check(r, [&](TTapeSong &song, std::string &what) {
            what = "into track " + std::to_string(trackNr) + " mode " + std::to_string(mode) +
                   (insert ? " insert" : "") + " repeats " + std::to_string(repeats) + " bar " + std::to_string(bar);
            auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
            DoPasteBarsIntoTrack(*step, song, trackNr, mode, insert, clip, repeats, bar, *part);
            return step;
        });
    }
}

TEST_F(ClipPasteUndoTest, AtABarAndIntoAClipPart)
{
    for (uint32_t seed = 1; seed <= Rounds; ++seed) {
        SCOPED_TRACE(seed);
        TRandomPasteSong r(seed);
        TPartClip clip;
        const int32_t length = Bar * (1 + r.Below(2));
        r.FillClip(clip, length);
        const bool newPart = r.Chance(50);
        const int trackNr = TRandomPasteSong::FirstTrack + r.Below(5);
        const int32_t repeats = 1 + r.Below(3);
        const int32_t bar = 1 + r.Below(TRandomPasteSong::Bars - 2);
        const int32_t barCount = 1 + r.Below(4);
        const int lyricsFlag = r.Chance(50) ? PasteClipLyricsFlag : 0;
        Check(r, [&](TTapeSong &song, std::string &what) {
            what = std::string(newPart ? "clip part" : "at bar") + " track " + std::to_string(trackNr) + " repeats " +
                   std::to_string(repeats) + " bar " + std::to_string(bar);
            auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
            if (newPart)
                DoClipPartFromCopy(*step, song, trackNr, lyricsFlag, clip, repeats, length, bar);
            else
                DoPasteBarsAtBar(*step, song, trackNr, clip, repeats, length, song.TaktArtList->BarToTick(bar),
                                 barCount, bar);
            return step;
        });
    }
}

TEST_F(ClipPasteUndoTest, SongBarsInEveryModeAndCopyCount)
{
    for (uint32_t seed = 1; seed <= Rounds; ++seed) {
        SCOPED_TRACE(seed);
        TRandomPasteSong r(seed);
        TTapeClip clip(TrackSlotCount);
        clip.Length = Bar * (1 + r.Below(2));
        for (int i = 0; i < 3; ++i)
            if (r.Chance(70)) {
                TPartClip &trackClip = *clip.TrackClips.Items(TRandomPasteSong::FirstTrack - 1 + r.Below(5));
                r.FillClip(trackClip, clip.Length);
            }
        const int mode = r.Below(3);
        const int32_t copies = 1 + r.Below(3);
        const int32_t bar = 1 + r.Below(TRandomPasteSong::Bars - 2);
        Check(r, [&](TTapeSong &song, std::string &what) {
            what = "song bars mode " + std::to_string(mode) + " copies " + std::to_string(copies) + " bar " +
                   std::to_string(bar);
            auto step = DoSongClipboardPaste(song, -1, clip, copies, bar, mode);
            return step ? std::move(step) : TUndoBasisObject::CreateStep(acBarClipPaste);
        });
    }
}

namespace {

// The messages of the key in the part, "tick:on" or "tick:off" in list
// order (key pressure as "tick:at").
std::string KeyMessages(const TPart &part, uint8_t key)
{
    std::string s;
    for (const TMidiCounter &entry : *part.Notes)
        for (const TMidiMsg &m : entry.Messages)
            if (m.Data1 == key) {
                const uint8_t kind = m.EventKind();
                s += std::to_string(entry.Tick) + (kind == 0x90 ? ":on " : kind == 0x80 ? ":off " : ":at ");
            }
    return s;
}

// A one-bar song at 96 ticks with an empty part over bars 1-2 in track 2.
struct TSmallPasteSong {
    TSongBuilder Builder{96, 4};
    TUndoAppliers Appliers;
    TPartClip Clip;
    TSmallPasteSong()
    {
        RegisterUndoAppliers(Appliers);
        Builder.Track(2).Part(1, 2);
        Clip.Length = Bar;
        Clip.Resolution = 96;
    }
    TTapeSong &Song() { return Builder.Song(); }
    TPart &Part() { return *Song().Track(2)->PartList->Items(0); }
    void ClipNote(int32_t on, int32_t off, uint8_t key = 60)
    {
        Clip.Notes->InsertEvent(on, 0x90, key, 100);
        Clip.Notes->InsertEvent(off, 0x80, key, 0);
    }
    // The clip pasted into the part at bar 1, checked over the cycles.
    std::string PasteCycles(int mode, int32_t repeats)
    {
        return CheckUndoRedoCycles(
            Song(),
            [&](TTapeSong &song) {
                auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
                DoPasteBarsIntoTrack(*step, song, 2, mode, false, Clip, repeats, 1, *song.Track(2)->PartList->Items(0));
                After = KeyMessages(*song.Track(2)->PartList->Items(0), 60);
                return step;
            },
            Appliers, Cycles);
    }
    std::string After; // key 60 in the part right after the paste
};

} // namespace

// The shapes the random pastes found, each on a small song: what the paste
// leaves, and that undo and redo give it back exactly.
TEST(ClipPasteShapes, NotesOfOneKeyMeetingInTheClipOrThePart)
{
    struct TCase {
        const char *Name;
        std::function<void(TSmallPasteSong &)> Fill;
        int32_t Repeats;
        const char *After;
    };
    const std::vector<TCase> cases = {
        // A note-on pairs with the next note-off of its key: the clip holds
        // 0-96 and 48-96 (the note-off at 144 ends nothing).
        {"a clip note starting inside another one ends it a tick before",
         [](TSmallPasteSong &s) {
             s.ClipNote(0, 96);
             s.ClipNote(48, 144);
         },
         1, "0:on 47:off 48:on 96:off "},
        {"a note held into the next repeat ends a tick before it", [](TSmallPasteSong &s) { s.ClipNote(0, Bar); }, 2,
         "0:on 383:off 384:on 768:off "},
        {"two alike notes of the clip leave one, not none",
         [](TSmallPasteSong &s) {
             s.ClipNote(0, 96);
             TMidiList *at = nullptr;
             s.Clip.Notes->MsgsAtTick(0, &at);
             at->Add(TMidiMsg(0x90, 60, 80));
             s.Clip.Notes->MsgsAtTick(96, &at);
             at->Add(TMidiMsg(0x80, 60, 0));
         },
         1, "0:on 96:off "},
        {"a note starting within a 128th of another takes its place",
         [](TSmallPasteSong &s) {
             s.ClipNote(0, 96);
             s.ClipNote(2, 50);
         },
         1, "2:on 50:off "},
        {"a clip note inside a part note whose note-on stands before the note-before's note-off stays out",
         [](TSmallPasteSong &s) {
             TNoteCounterColl &notes = *s.Part().Notes;
             notes.InsertEvent(0, 0x90, 60, 90);
             TMidiList *at96 = nullptr;
             notes.InsertEvent(96, 0x90, 60, 90);
             notes.MsgsAtTick(96, &at96);
             at96->Add(TMidiMsg(0x80, 60, 0)); // behind the note-on of its tick
             notes.InsertEvent(300, 0x80, 60, 0);
             s.ClipNote(150, 200);
         },
         1, "0:on 96:on 96:off 300:off "},
        {"a clip note after key pressure stays out: the insert took the pressure for a note-on",
         [](TSmallPasteSong &s) {
             TNoteCounterColl &notes = *s.Part().Notes;
             notes.InsertEvent(10, 0xA0, 60, 20);
             notes.InsertEvent(200, 0x90, 60, 90);
             notes.InsertEvent(300, 0x80, 60, 0);
             s.ClipNote(100, 150);
         },
         1, "10:at 200:on 300:off "},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSmallPasteSong s;
        c.Fill(s);
        EXPECT_EQ(s.PasteCycles(bpMix, c.Repeats), "");
        EXPECT_EQ(s.After, c.After);
    }
}

// A transposition leaves 121 in place (121 + 9 passes 127) and moves 118
// past it; a clip note ending at their tick comes back there on redo as the
// paste placed it.
TEST(ClipPasteShapes, ANoteEndingWhereATranspositionLeftAKey)
{
    TSmallPasteSong s;
    s.Builder.Note(0, 96, 118).Note(96, 48, 121);
    ASSERT_NE(DoPartsTranspose(s.Song(), PartsOfTracks(s.Song(), {2}), 9), nullptr);
    s.ClipNote(0, 96, 126);
    EXPECT_EQ(s.PasteCycles(bpMix, 2), "");
}

TEST(ClipPasteShapes, WhatAnOverwritePasteClearsComesBackWhole)
{
    // A one-tick note right before the next one of its key, and two program
    // changes at one tick, all in the bar an overwrite paste clears.
    TSmallPasteSong s;
    TNoteCounterColl &notes = *s.Part().Notes;
    notes.InsertEvent(10, 0x90, 60, 90);
    notes.InsertEvent(11, 0x80, 60, 0);
    notes.InsertEvent(11, 0x90, 60, 91);
    notes.InsertEvent(50, 0x80, 60, 0);
    s.Part().Ctrls->InsertEvent(24, 0xC0, 6, 0);
    TMidiList *at24 = nullptr;
    s.Part().Ctrls->MsgsAtTick(24, &at24);
    at24->Add(TMidiMsg(0xC0, 5, 0));
    s.ClipNote(200, 220, 62);
    const std::string before = KeyMessages(s.Part(), 60);
    EXPECT_EQ(s.PasteCycles(bpOverwrite, 1), "");
    EXPECT_EQ(s.After, "") << "the bar is cleared";
    EXPECT_EQ(KeyMessages(s.Part(), 60), before);
    ASSERT_TRUE(s.Part().Ctrls->MsgsAtTick(24, &at24) == 1 && at24);
    EXPECT_EQ(at24->Count(), 2);
}

TEST(ClipPasteShapes, ANewPartInAFreeTrackGivesTheWholeHeaderBack)
{
    TSmallPasteSong s;
    s.ClipNote(0, 96);
    TTrackHeader &track = *s.Song().Track(7);
    track.HdrVolumeInForce = 0;
    track.FamilyColorNr = 0x123456;
    const std::string report = CheckUndoRedoCycles(
        s.Song(),
        [&](TTapeSong &song) {
            auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
            EXPECT_NE(DoPasteBarsAtBar(*step, song, 7, s.Clip, 1, Bar, 0, 1, 1), nullptr);
            return step;
        },
        s.Appliers, Cycles);
    EXPECT_EQ(report, "");
    EXPECT_EQ(track.HdrVolumeInForce, 0);
    EXPECT_EQ(track.FamilyColorNr, 0x123456u);
}

namespace {

// Whether every note-on of the list has a note-off of its own: no note-on
// left open and no two sharing the note-off the searches pair them with.
bool NotesPair(TMidiCounterColl &notes)
{
    std::set<const TMidiMsg *> used;
    int offCount = 0;
    for (const TMidiCounter &entry : notes)
        for (const TMidiMsg &m : entry.Messages)
            offCount += m.EventKind() == 0x80 ? 1 : 0;
    for (const TMidiCounterColl::TNoteOffLink &off : notes.NoteOffsOfNoteOns())
        if (!off.Msg || !used.insert(off.Msg).second)
            return false;
    return int(used.size()) == offCount;
}

} // namespace

// The clip's notes are settled as the overlap-resolving insert, note after
// note, would leave them wherever the insert leaves notes that pair; where
// it does not (a note cut to nothing, two alike notes taken out together),
// the settled notes still pair.  Random clips of two keys with notes over
// and against each other, pasted once or twice into an empty part.
TEST(ClipPasteShapes, SettledNotesAreWhatTheInsertLeavesWhereThatPairs)
{
    std::mt19937 rng(61);
    int alike = 0;
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE(round);
        TSmallPasteSong s;
        const int count = 1 + int(rng() % 8);
        for (int i = 0; i < count; ++i) {
            const int32_t on = rng() % 3 == 0 ? int32_t(rng() % Bar) : int32_t(rng() % 16) * 24;
            s.ClipNote(on, on + 1 + int32_t(rng() % 300), uint8_t(60 + rng() % 2));
        }
        const int32_t repeats = 1 + int32_t(rng() % 2);
        TNoteCounterColl plain;
        bool takenOut = false;
        const std::vector<TMidiCounterColl::TNoteOffLink> offs = s.Clip.Notes->NoteOffsOfNoteOns();
        for (int32_t d = 0; d < repeats; ++d) {
            std::size_t n = 0;
            for (const TMidiCounter &entry : *s.Clip.Notes)
                for (const TMidiMsg &m : entry.Messages) {
                    if (m.EventKind() != 0x90)
                        continue;
                    const TMidiCounterColl::TNoteOffLink &off = offs[n++];
                    const int32_t shift = d * Bar;
                    if (off.Msg &&
                        !plain.InsertNoteResolvingOverlap(entry.Tick + shift, off.Tick + shift, nullptr, nullptr, false,
                                                          0, 0, off.Msg->Data2, m.Data2, m.Data1, 0x90))
                        takenOut = true;
                }
        }
        auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
        ASSERT_TRUE(DoPasteBarsIntoTrack(*step, s.Song(), 2, bpMix, false, s.Clip, repeats, 1, s.Part()));
        EXPECT_TRUE(NotesPair(*s.Part().Notes)) << DumpEntries(*s.Part().Notes);
        if (takenOut || !NotesPair(plain))
            continue;
        ++alike;
        EXPECT_EQ(DumpEntries(*s.Part().Notes), DumpEntries(plain));
    }
    EXPECT_GT(alike, 250);
}

} // namespace clip_paste_undo_test
