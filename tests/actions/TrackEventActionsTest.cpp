// Track-wide event edits with undo: the program and bank events of a new
// instrument, note-map labels written as verse texts under a staff, verse
// texts removed over bars, and single notes moved to another key.

#include "ActionTestSong.h"
#include "ScoreLayoutTestSong.h"

#include "actions/ControllerActions.h"
#include "actions/NoteActions.h"
#include "actions/NotePitchActions.h"
#include "actions/TrackTextActions.h"
#include "actions/UndoCycle.h"
#include "devices/TInstrLib.h"
#include "song/TNotenMap.h"

#include <vector>

namespace track_event_actions_test {

namespace {

constexpr int32_t Bar = 384;

// Status, data1 and data2 of every controller message at the part tick.
std::vector<std::vector<int>> ControllersAt(TPart &part, int32_t tick)
{
    // Stays empty when the tick has no messages, so a missing group shows up as a mismatch with
    // the expected rows.
    std::vector<std::vector<int>> out;
    TMidiList *messages = nullptr;
    if (part.Ctrls->MsgsAtTick(tick, &messages) == 1 && messages)
        for (const TMidiMsg &m : *messages)
            out.push_back({m.Status, m.Data1, m.Data2});
    return out;
}

// A small device with one melodic family and one drum family. The tests pick an instrument by its
// family and its index in that family.
struct TSynth {
    TOutDevice Device{"Synth", false, dtGeneralMidi, 0};
    TInstrFamily *Strings = Device.AddFamily("Strings", 0, fkInstruments);
    TInstrFamily *Drums = Device.AddFamily("Kits", 0, fkDrumSet);

    TSynth()
    {
        // The bank number is 3 * 128 + 9 = 393. Split into two halves of seven bits it gives 3 and
        // 9, the values expected for controllers 0 and 32.
        Strings->Members.Add(std::make_unique<TInstrument>("Violin", 40, 0, uint16_t(3 * 128 + 9), 0));
        Strings->Members.Add(std::make_unique<TInstrument>("Cello", 42, 0, uint16_t(0), 0));
        // The expected program for this set is 8, so 36 must not turn up in the program change.
        Drums->Members.Add(std::make_unique<TInstrument>("Room", 8, 36, uint16_t(0), 0));
    }
    TController &BankSelect()
    {
        return *dynamic_cast<TController *>(Device.FindItemByName(fkControllers, "Bank Select"));
    }
    // The result points into this object's device and families, so the TSynth has to outlive it.
    ResolvedInstrument Resolve(TInstrFamily *family, int member)
    {
        return {&Device, family, family->GetItem(member), nullptr};
    }
};

struct TrackEventActionsTest : ActionSongTest {
    TSynth Synth;
};

// Each row gives the complete message list of tick 0 after the edit, in order. That proves that
// the old bank select and program are gone, that the new ones stand before the volume, and that
// the volume itself is kept.
TEST_F(TrackEventActionsTest, InstrumentEventsReplaceProgramAndBankTable)
{
    struct TCase {
        const char *Name;
        uint8_t BankType;
        bool Drums;
        int Member;
        std::vector<std::vector<int>> Expected; // tick 0 of the part
    };
    // Before: bank MSB 1, program 5, volume 100 at tick 0.
    const std::vector<TCase> cases = {
        {"one bank controller takes the high bits", ctSingle, false, 0, {{0xB0, 0, 3}, {0xC0, 40, 0}, {0xB0, 7, 100}}},
        {"a pair takes both halves, before the program",
         ctPair,
         false,
         0,
         {{0xB0, 0, 3}, {0xB0, 32, 9}, {0xC0, 40, 0}, {0xB0, 7, 100}}},
        {"bank 0 leaves no bank select", ctSingle, false, 1, {{0xC0, 42, 0}, {0xB0, 7, 100}}},
        {"a drum set takes its first program", ctPair, true, 0, {{0xC0, 8, 0}, {0xB0, 7, 100}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A song of its own for each case, so that each one starts from the same bank, program and
        // volume.
        TActionSong fresh;
        // The synth is shared by all cases and keeps what the case before set, so the type is
        // written anew each time.
        Synth.BankSelect().CtrlType = c.BankType;
        Synth.BankSelect().CtrlRPN = 0x0020;
        const ResolvedInstrument instrument = Synth.Resolve(c.Drums ? Synth.Drums : Synth.Strings, c.Member);
        const std::string report = CheckUndoRedoCycle(
            fresh.Song(),
            [&](TTapeSong &s) {
                auto step = TUndoBasisObject::CreateStep(acControllersChange);
                DoSetTrackInstrumentEvents(*step, s, TActionSong::TrackNr, instrument);
                // Checked inside the edit, because the cycle goes on to undo it and the new events
                // would no longer be there afterwards.
                EXPECT_EQ(ControllersAt(*s.Track(TActionSong::TrackNr)->PartList->Items(0), 0), c.Expected);
                return step;
            },
            fresh.Appliers);
        EXPECT_EQ(report, "");
    }
}

TEST_F(TrackEventActionsTest, InstrumentEventsNeedAProgramChangeInTheFirstPart)
{
    // This part holds a note but no program change, so there is nothing for the new instrument to
    // replace.
    Builder.Track(5, "Lead").Part(1, 1).Note(0, 96, 70);
    auto step = TUndoBasisObject::CreateStep(acControllersChange);
    DoSetTrackInstrumentEvents(*step, Song(), 5, Synth.Resolve(Synth.Strings, 0));
    DoSetTrackInstrumentEvents(*step, Song(), 9, Synth.Resolve(Synth.Strings, 0)); // no parts
    DoSetTrackInstrumentEvents(*step, Song(), 65, Synth.Resolve(Synth.Strings, 0));
    // The three calls share one step, so a record left by one of them would show here.
    EXPECT_EQ(step->Count(), 0);
}

// ---- note-map labels

TNotenMapList LabelMaps()
{
    // The first map is left as constructed. The labels come from the second, and a list with the
    // first alone writes nothing, as a later test shows.
    TNotenMapList maps;
    maps.Add(std::make_unique<TNotenMap>());
    auto map = std::make_unique<TNotenMap>();
    map->MapName = "Kuvelo buttons";
    // The write carries these settings to the staff: Kind arrives as MapTyp, nLines as nMapLine
    // and Sign as NoSign.
    map->Kind = nmColorNote;
    map->nLines = 3;
    map->Sign = true;
    // The range covers the keys used in the source track, 50 to 80, so no label is missing for
    // want of an entry. Key 60 gets "b60".
    for (int key = 40; key <= 90; ++key) {
        auto v = std::make_unique<TMapValue>();
        v->Key = key;
        v->Name = "b" + std::to_string(key);
        map->Entries->Add(std::move(v));
    }
    maps.Add(std::move(map));
    return maps;
}

struct NoteMapTextsTest : ::testing::Test, TScoreLayoutSong {
    TNotenMapList Maps = LabelMaps();
    NoteMapTextsTest()
    {
        // Eight note-ons at the start of bar 2: the first six in event order
        // are labelled, by ascending key.
        TPart &source = *Song().Track(2)->PartList->Items(0);
        // This event makes sure that the tick has a group, which the next lines fetch and fill
        // directly. The event order is then 70, 65, 72, 60, 64, 67, 50, 80. The first six are
        // labelled, so 50 drops out although it is the lowest key.
        source.Notes->InsertEvent(Bar, 0x90, 70, 90);
        TMidiList *group = nullptr;
        source.Notes->MsgsAtTick(Bar, &group);
        for (uint8_t key : {65, 72, 60, 64, 67, 50, 80})
            group->Add(TMidiMsg(0x90, key, 90));
        // Each of the eight notes gets its note-off 48 ticks later, so that they are complete
        // notes.
        for (uint8_t key : {70, 65, 72, 60, 64, 67, 50, 80})
            source.Notes->InsertEvent(Bar + 48, 0x80, key, 0);
        Builder.Track(4, "Labels").Part(2, 2);
    }
    // Gives song ticks by adding the part's start to the text's tick, so parts with different
    // starts can be compared. Parts without lyrics are passed over.
    std::vector<std::pair<int32_t, std::string>> Verses(int trackNr)
    {
        std::vector<std::pair<int32_t, std::string>> out;
        for (const auto &p : *Song().Track(trackNr)->PartList)
            for (int i = 0; p->Lyrics && i < p->Lyrics->Count(); ++i)
                out.emplace_back(p->PartStart + p->Lyrics->Items(i)->Tick, p->Lyrics->Items(i)->Text);
        return out;
    }
};

TEST_F(NoteMapTextsTest, LabelsGoUnderTheStaffAndUndoGivesStaffAndFontBack)
{
    TPrintTrackObject &staff = Staff(1); // track 3
    // Read before the edit, because the label font is expected to take over the size of the
    // karaoke font.
    const int32_t karaokeSize = Layout().PrintSection->KaraokeFont.Size;
    const std::string report = CheckUndoRedoCycle(
        Song(),
        [&](TTapeSong &s) {
            auto step = TUndoBasisObject::CreateStep(acNoteMapTexts);
            DoNoteMapTextsWrite(*step, s, 0, 1, 0, 2, 3, &Maps);
            return step;
        },
        Appliers);
    EXPECT_EQ(report, "");
    EXPECT_FALSE(staff.Kuvelo);

    // The cycle ended with the edit undone, as the cleared Kuvelo shows. The edit is made once
    // more and kept, to look at its results.
    auto step = TUndoBasisObject::CreateStep(acNoteMapTexts);
    DoNoteMapTextsWrite(*step, Song(), 0, 1, 0, 2, 3, &Maps);
    // Closes each verse text. A space follows each label, so a single label at tick 0 reads "b60 "
    // and then this ending.
    const std::string end = "@\x01";
    // Only the source track's notes are labelled, not the staff's own.
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {0, "b60 " + end},
        {96, "b62 " + end},
        {Bar, "b60 b64 b65 b67 b70 b72 " + end},
    };
    EXPECT_EQ(Verses(3), expected);
    EXPECT_TRUE(staff.Strophen && staff.Kuvelo);
    EXPECT_EQ(staff.MapTyp, nmColorNote);
    EXPECT_EQ(staff.nMapLine, 3);
    EXPECT_TRUE(staff.NoSign);
    ASSERT_TRUE(staff.NoteMap);
    EXPECT_EQ(staff.NoteMap->MapName, "Kuvelo buttons");
    const TSectionFont labelFont{"Arial Black", 0, karaokeSize};
    EXPECT_EQ(Layout().PrintSection->LyricsFont, labelFont);
}

TEST_F(NoteMapTextsTest, LabelsStandAtTheirSongTickInATargetPartStartingLater)
{
    auto step = TUndoBasisObject::CreateStep(acNoteMapTexts);
    // The labels of ticks 0 and 96 are dropped, not moved to the start of the part. The one at 384
    // lies at part tick 0, and Verses adds the part start back.
    DoNoteMapTextsWrite(*step, Song(), 0, 2, 0, 2, 4, &Maps);
    // Track 4's part starts at bar 2: the notes of bar 1 have no part there.
    EXPECT_EQ(Verses(4), (std::vector<std::pair<int32_t, std::string>>{{Bar, "b60 b64 b65 b67 b70 b72 @\x01"}}));
}

TEST_F(NoteMapTextsTest, NothingWithoutTheMapOrALayout)
{
    TNotenMapList none;
    none.Add(std::make_unique<TNotenMap>());
    // Both the record count and the song are compared: a change made without a record could not be
    // undone.
    const auto before = SnapshotSong(Song());
    auto step = TUndoBasisObject::CreateStep(acNoteMapTexts);
    // This call is the one that writes labels in the first test, with only the map list exchanged.
    DoNoteMapTextsWrite(*step, Song(), 0, 1, 0, 2, 3, &none);
    DoNoteMapTextsWrite(*step, Song(), 7, 1, 0, 2, 3, &Maps);
    DoNoteMapTextsWrite(*step, Song(), 0, 1, 0, 2, 3, nullptr);
    EXPECT_EQ(step->Count(), 0);
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "");
}

TEST_F(NoteMapTextsTest, VerseTextsOfABarRangeFromTheLowestVerseOn)
{
    // Makes track 2 the builder's current track, so that the verses below go there.
    Builder.Track(2);
    TSongBuilder &b = Builder;
    b.Verse(0, 1, "one").Verse(Bar, 1, "two").Verse(Bar, 2, "zwei").Verse(Bar + 96, 3, "drei");
    b.Verse(2 * Bar, 2, "later");
    const std::string report = CheckUndoRedoCycle(
        Song(),
        [&](TTapeSong &s) {
            auto step = TUndoBasisObject::CreateStep(acLyricDelete);
            DoPartTextsDeleteRange(*step, s, 2, 1, 1, 2);
            return step;
        },
        Appliers);
    EXPECT_EQ(report, "");
    auto step = TUndoBasisObject::CreateStep(acLyricDelete);
    // Only "zwei" and "drei" go, being verses 2 and 3 in bar 2. "two" stands at the same tick but
    // is verse 1, and "later" is verse 2 but starts at 768, in bar 3.
    DoPartTextsDeleteRange(*step, Song(), 2, 1, 1, 2);
    EXPECT_EQ(Verses(2), (std::vector<std::pair<int32_t, std::string>>{{0, "one"}, {Bar, "two"}, {2 * Bar, "later"}}));
}

// ---- note pitches

struct NotePitchTest : ActionSongTest {
    TPart &P() { return Part(); }
    // The key of the first note-on at the tick, or -1 when there is none. Note-offs are skipped,
    // since a tick can hold the end of one note and the start of the next.
    int KeyOnAt(int32_t tick)
    {
        TMidiList *messages = nullptr;
        if (P().Notes->MsgsAtTick(tick, &messages) == 1)
            for (const TMidiMsg &m : *messages)
                if (m.EventKind() == 0x90)
                    return m.Data1;
        return -1;
    }
};

// The note of 60 ending where the note of 62 starts moves to 64: its
// note-off goes before the note-on of 62, as a tick keeps its messages by
// descending key.  Left behind it, a later delete put the pair back in key
// order and its undo no longer gave the song back.
TEST_F(NotePitchTest, PitchChangeKeepsTheTicksMessagesInKeyOrder)
{
    auto step = TUndoBasisObject::CreateStep(acNotesChange);
    ASSERT_TRUE(DoNotePitchChange(*step, Song(), TrackNr, P(), 0, 60, 4));
    Song().Undo->Push(std::move(step));
    TMidiList *messages = nullptr;
    P().Notes->MsgsAtTick(96, &messages);
    ASSERT_NE(messages, nullptr);
    std::vector<int> keys;
    for (const TMidiMsg &m : *messages)
        keys.push_back(m.Data1);
    // At tick 96 the note-off of 60 stood behind the note-on of 62. Raised to 64 it belongs in
    // front, so changing the key in place would give 62, 64 instead.
    EXPECT_EQ(keys, (std::vector<int>{64, 62}));
    // Taken after the pitch change, so the delete's undo is measured against the changed song and
    // not the one the fixture built.
    const TSongSnapshot changed = SnapshotSong(Song());
    const std::string report = CheckUndoRedoCycle(
        Song(), [&](TTapeSong &s) { return DoNotesDeleteRange(s, TrackNr, &P(), 2 * 96 + 1, 0); }, Appliers);
    EXPECT_EQ(report, "");
    EXPECT_EQ(SnapshotDifference(changed, SnapshotSong(Song())), "");
}

TEST_F(NotePitchTest, PitchChangeUndoesAndRedoesAnyNumberOfTimes)
{
    // The slur stores the key it ends on, which has to follow the note: 62 + 5 = 67.
    Builder.Slur(96, 62); // on the note at 96
    std::unique_ptr<TUndoBasisObject> kept;
    const std::string report = CheckUndoRedoCycle(
        Song(),
        [&](TTapeSong &s) {
            auto step = TUndoBasisObject::CreateStep(acNotesChange);
            EXPECT_TRUE(DoNotePitchChange(*step, s, TrackNr, P(), 96, 62, 5));
            return step;
        },
        Appliers);
    EXPECT_EQ(report, "");

    auto step = TUndoBasisObject::CreateStep(acNotesChange);
    ASSERT_TRUE(DoNotePitchChange(*step, Song(), TrackNr, P(), 96, 62, 5));
    // The record belongs to the step, so the step must stay alive while the record is applied
    // below.
    TUndoBasisObject &record = *step->RecordAt(0);
    EXPECT_EQ(KeyOnAt(96), 67);
    // This pointer is read again after each undo and redo below, so they have to change the slur
    // in place and not replace it.
    const TBogenAttribut *slur = nullptr;
    TMidiList *messages = nullptr;
    P().Notes->MsgsAtTick(96, &messages);
    for (const TMidiMsg &m : *messages)
        if (m.Attributes)
            for (const auto &a : *m.Attributes)
                if (auto *s = dynamic_cast<const TBogenAttribut *>(a.get()))
                    slur = s;
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->EndAbsKey, 67);
    // The record is applied directly, without the song's container. It has to stay usable after
    // each pass, with the key and the slur's end going between 62 and 67 together.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(UndoApplyNotePitch(Song(), record, true), NotePitchRefresh);
        EXPECT_EQ(KeyOnAt(96), 62);
        EXPECT_EQ(slur->EndAbsKey, 62);
        UndoApplyNotePitch(Song(), record, false);
        EXPECT_EQ(KeyOnAt(96), 67);
    }
    // The note-off moved with it: the pair still sounds for 96 ticks.
    int32_t onTick = 0;
    int32_t offTick = 0;
    TMidiMsg *on = nullptr;
    TMidiMsg *off = nullptr;
    // Found by the new key, so both ends of the pair must carry 67. The note runs from 96 to 192.
    ASSERT_EQ(P().Notes->FindNoteStartingAt(96, 67, onTick, &on, offTick, &off), 1);
    EXPECT_EQ(offTick, 192);
}

TEST_F(NotePitchTest, RefusedChangesRecordNothingTable)
{
    struct TCase {
        const char *Name;
        int32_t Tick;
        uint8_t Key;
        int32_t Delta;
    };
    // The limits are just missed: 60 + 68 = 128 is one above the highest key, and 60 - 60 = 0 is
    // one below the lowest allowed.
    const std::vector<TCase> cases = {
        {"no note starts there", 10, 60, 2},
        {"no note of the key", 0, 61, 2},
        {"above 127", 0, 60, 68},
        {"below 1", 0, 60, -60},
        {"a note of the new key sounds then", 96, 62, 3},
        {"no change", 0, 60, 0},
    };
    // It starts at 150, while the note of 62 sounds from 96 to 192. Raising that note by 3 gives
    // 65, so the refusal has to look at the whole length of the note, not just its start.
    Builder.Note(150, 20, 65); // inside the note of 62 at 96
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto before = SnapshotSong(Song());
        auto step = TUndoBasisObject::CreateStep(acNotesChange);
        EXPECT_FALSE(DoNotePitchChange(*step, Song(), TrackNr, P(), c.Tick, c.Key, c.Delta));
        EXPECT_EQ(step->Count(), 0);
        EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "");
    }
}

TEST_F(NotePitchTest, ARecordWhosePlacesChangedMovesNothing)
{
    auto step = TUndoBasisObject::CreateStep(acNotesChange);
    ASSERT_TRUE(DoNotePitchChange(*step, Song(), TrackNr, P(), 0, 60, 4));
    // Another edit puts a different key where the record's note-on stood.
    TMidiList *messages = nullptr;
    P().Notes->MsgsAtTick(0, &messages);
    // The pitch change left 64 here, so the record no longer finds the key it wrote.
    messages->Items(0)->Data1 = 70;
    const auto before = SnapshotSong(Song());
    // The refresh flags come back even though nothing was moved. They tell that the record was of
    // the right type, not that the song changed.
    EXPECT_EQ(UndoApplyNotePitch(Song(), *step->RecordAt(0), true), NotePitchRefresh);
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "");
    // It has the same action and kind but is only the base type, without a pitch change to apply,
    // and so gives the other result.
    TUndoBasisObject other(acNotesChange, 0, ukNotes);
    EXPECT_EQ(UndoApplyNotePitch(Song(), other, true), NotePitchNothing);
}

} // namespace

} // namespace track_event_actions_test
