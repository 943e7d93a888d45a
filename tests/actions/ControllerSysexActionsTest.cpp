// Controller and system-exclusive events with undo.

#include "ActionTestSong.h"

#include "actions/ControllerActions.h"
#include "actions/SysexActions.h"
#include "actions/UndoCycle.h"

namespace controller_sysex_actions_test {

namespace {

using ControllerActions = ActionSongTest;

// Status:data1:data2 of each message, tick by tick.
std::vector<std::string> Ctrls(const TPart &part)
{
    // The numbers are decimal, so 176 is a control change (0xB0), 192 a program change (0xC0) and
    // 224 a pitch bend (0xE0). "192/176:7:90" is controller 7 set to 90 at tick 192. Messages of
    // one tick keep their list order, so comparisons also check that order.
    std::vector<std::string> out;
    for (const TMidiCounter &c : *part.Ctrls)
        for (const TMidiMsg &m : c.Messages)
            out.push_back(std::to_string(c.Tick) + "/" + std::to_string(m.Status) + ":" + std::to_string(m.Data1) +
                          ":" + std::to_string(m.Data2));
    return out;
}

TCtrlMsg Listed(uint8_t kind, uint8_t status, int32_t tick, uint8_t data1, uint8_t data2, uint8_t old1 = 255,
                uint8_t old2 = 255)
{
    // The constructor takes the second data byte before the first, for the old values as well as
    // the new, so the arguments are turned round here. The default 255 for the old values cannot
    // be a MIDI data byte, which ends at 127.
    return TCtrlMsg(status, kind, tick, old2, old1, data2, data1);
}

std::unique_ptr<TUndoBasisObject> StepOf(std::unique_ptr<TUndoNotenObject> record, int32_t code)
{
    // A range delete may hand back no record. The null is passed on instead of a step without
    // records, so a caller can tell that nothing was done.
    if (!record)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(code);
    step->AddRecord(std::move(record));
    return step;
}

TSysexCounter Sysex(int32_t tick, uint8_t id)
{
    // A complete message from 0xF0 to 0xF7. Only the second byte varies, so Bytes[1] is enough to
    // tell which event is in a list.
    const uint8_t bytes[] = {0xF0, id, 0x10, 0x42, 0xF7};
    TSysexCounter e;
    e.Tick = tick;
    e.Msg = TSysexMsg(bytes, sizeof bytes);
    return e;
}

} // namespace

TEST_F(ControllerActions, EveryEditIsTakenBackAndDoneAgain)
{
    struct Case {
        const char *What;
        std::function<std::unique_ptr<TUndoBasisObject>(TActionSong &)> Edit;
    };
    // The third argument of the list edit picks the operation: 1 inserts, 2 deletes, 3 changes.
    // The sysex edit uses the same numbers and adds 4 for replace; its next argument is the index
    // of the event, or -1 for an insert.
    const Case cases[] = {
        {"bank select deleted before its program change",
         [](TActionSong &f) {
             return DoControllerListEdit(f.Song(), 0, 2, {Listed(ccDeleted, 0xB0, 0, 0, 1)}, false, &f.Part(), 2);
         }},
        {"insert",
         [](TActionSong &f) {
             return DoControllerListEdit(f.Song(), 0, 1, {Listed(ccInserted, 0xB0, 0, 10, 64)}, false, &f.Part(), 2);
         }},
        {"volume changed by exchange",
         [](TActionSong &f) {
             // The new pair 7, 50 comes first and the old pair 7, 100 after it; the old pair is
             // the volume the part holds at tick 0.
             return DoControllerListEdit(f.Song(), 0, 3, {Listed(ccChanged, 0xB0, 0, 7, 50, 7, 100)}, true, &f.Part(),
                                         2);
         }},
        {"pitch bend changed by preview",
         [](TActionSong &f) {
             return DoControllerListEdit(f.Song(), 0, 3, {Listed(ccChanged, 0xE0, 48, 0, 20, 0, 70)}, false, &f.Part(),
                                         2);
         }},
        {"view 9 range delete",
         [](TActionSong &f) {
             return DoControllerListEdit(f.Song(), RangeDeleteViewKind, 2,
                                         {Listed(ccDeleted, 0xB0, 0, 7, 0), Listed(ccDeleted, 0xB0, 192, 7, 0)}, true,
                                         &f.Part(), 2);
         }},
        {"part range delete",
         [](TActionSong &f) {
             return StepOf(DoPartControllersDeleteRange(f.Song(), 2, &f.Part(), 48, 0), acControllersDelete);
         }},
        {"insert and send",
         [](TActionSong &f) {
             auto step = TUndoBasisObject::CreateStep(acControllersInsert);
             DoControllerInsertAndSend(*step, f.Song(), 2, 33, -1, 7, 0xB0, 192, 0, &f.Part());
             return step;
         }},
        {"start value of a controller the track holds",
         [](TActionSong &f) {
             auto step = TUndoBasisObject::CreateStep(acControllersInsert);
             // Checked here because a setter that did nothing would leave the song alike before
             // and after, and the undo cycle could not tell.
             EXPECT_TRUE(DoTrackStartControllerSet(*step, f.Song(), 2, 7, 33));
             return step;
         }},
        {"start value of a controller new to the track",
         [](TActionSong &f) {
             auto step = TUndoBasisObject::CreateStep(acControllersInsert);
             EXPECT_TRUE(DoTrackStartControllerSet(*step, f.Song(), 2, 10, 20));
             return step;
         }},
        {"sysex insert at a shared tick",
         [](TActionSong &f) { return DoPartSysexEdit(f.Song(), 1, -1, Sysex(10, 0x50), &f.Part(), 2); }},
        {"first sysex of a tick deleted",
         [](TActionSong &f) { return DoPartSysexEdit(f.Song(), 2, 0, Sysex(10, 0x41), &f.Part(), 2); }},
        {"sysex changed",
         [](TActionSong &f) { return DoPartSysexEdit(f.Song(), 3, 2, Sysex(200, 0x60), &f.Part(), 2); }},
        {"sysex replaced",
         [](TActionSong &f) { return DoPartSysexEdit(f.Song(), 4, 0, Sysex(10, 0x61), &f.Part(), 2); }},
        {"song sysex replaced",
         [](TActionSong &f) { return DoPartSysexEdit(f.Song(), 4, 0, Sysex(0, 0x62), nullptr, SongSysexTrack); }},
        {"clip pasted over events of the same ticks",
         [](TActionSong &f) {
             // The clip lives only until the edit returns, while undo and redo run later, so the
             // step has to hold what it needs by itself.
             TPartClip clip;
             clip.Ctrls->InsertEvent(0, 0xB0, 10, 30);
             clip.Ctrls->InsertEvent(0, 0xB0, 11, 40);
             TActionSong::AddSysex(clip.Sysex.get(), 10, 0x70);
             auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
             PasteClipControllers(*step, f.Song(), 2, 0, clip, f.Part());
             PasteClipSysex(*step, f.Song(), 2, 0, clip, f.Part());
             // One record comes from the controllers and one from the sysex events, both in the
             // same step, so a single undo takes back the whole paste.
             EXPECT_EQ(step->Count(), 2);
             return step;
         }},
        {"sysex range",
         [](TActionSong &f) { return StepOf(DoPartSysexDeleteRange(f.Song(), 2, &f.Part(), 200, 0), acSysexDelete); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from a new song, because the ticks, old values and indexes in the table
        // are those of the unedited one.
        TActionSong fresh;
        // The cases need the part as well as the song, so they get the whole test song and the
        // song argument is ignored. Both must be the same song, or the cycle would compare one
        // that was not edited.
        fresh.ExpectCycle([&](TTapeSong &) { return c.Edit(fresh); });
    }
}

TEST_F(ControllerActions, StartValuesChangeTheFirstEventOrAddOneAtTheFirstPartsStart)
{
    // Both ways go into one step: controller 7 already has an event at tick 0, whose 100 becomes
    // 33, while controller 10 has none and gets a new event with 20.
    auto step = TUndoBasisObject::CreateStep(acControllersInsert);
    EXPECT_TRUE(DoTrackStartControllerSet(*step, Song(), 2, 7, 33));
    EXPECT_TRUE(DoTrackStartControllerSet(*step, Song(), 2, 10, 20));
    EXPECT_EQ(Song().Track(2)->GetControllerInfoAtTick(7, -1).Value, 33);
    EXPECT_EQ(Song().Track(2)->GetControllerInfoAtTick(10, -1).Value, 20);
    EXPECT_EQ(Ctrls(Part()).back(), "192/176:7:90") << "later changes stay";
    EXPECT_FALSE(DoTrackStartControllerSet(*step, Song(), 9, 10, 20)) << "a track without parts";
}

TEST_F(ControllerActions, DeletesMatchTheControllerNumberButAnyPitchBend)
{
    // A control change needs its number: controller 10 is not there.
    auto step = DoControllerListEdit(Song(), 0, 2, {Listed(ccDeleted, 0xB0, 0, 10, 100)}, false, &Part(), 2);
    // The step and its record exist even when nothing matched, so the test is for an empty record
    // and not for a null step.
    EXPECT_EQ(step->RecordAt(0)->Count(), 0);
    // Any pitch bend at the tick goes through the range delete.
    auto range = DoPartControllersDeleteRange(Song(), 2, &Part(), 0, 48);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->Count(), 1);
    // Of the five events only the pitch bend at tick 48 is gone. The three at tick 0 and the
    // volume at 192 stay.
    EXPECT_EQ(Ctrls(Part()), (std::vector<std::string>{"0/176:0:1", "0/192:5:0", "0/176:7:100", "192/176:7:90"}));
}

TEST_F(ControllerActions, ListDeleteInView9WithOneRecordTakesOnlyThatEvent)
{
    auto step =
        DoControllerListEdit(Song(), RangeDeleteViewKind, 2, {Listed(ccDeleted, 0xB0, 0, 7, 100)}, false, &Part(), 2);
    ASSERT_EQ(step->Count(), 1);
    EXPECT_EQ(step->RecordAt(0)->Count(), 1);
    // The volume at tick 192 has the same controller number and stays: with one listed record the
    // delete does not spread over the other ticks.
    EXPECT_EQ(Ctrls(Part()), (std::vector<std::string>{"0/176:0:1", "0/192:5:0", "48/224:0:70", "192/176:7:90"}));
}

TEST_F(ControllerActions, AnInsertOverAnExistingControllerRecordsNothing)
{
    // Undoing a recorded insert that never happened would delete the
    // volume that was there.
    auto step = DoControllerListEdit(Song(), 0, 1, {Listed(ccInserted, 0xB0, 0, 7, 64)}, false, &Part(), 2);
    EXPECT_EQ(step->RecordAt(0)->Count(), 0);
}

TEST_F(ControllerActions, PartNotInTheTrackGivesNothing)
{
    // A part that was never added to a track. The calls below fail for different reasons: a part
    // the track does not hold, track 70, which does not hold the part, and a sysex index past the
    // end of the list.
    auto stray = TPart::Create("x", 0, 100, 0, 2, 1, 0);
    EXPECT_EQ(DoControllerListEdit(Song(), 0, 1, {}, false, stray.get(), 2), nullptr);
    EXPECT_EQ(DoPartControllersDeleteRange(Song(), 2, stray.get(), 100, 0), nullptr);
    EXPECT_EQ(DoPartSysexDeleteRange(Song(), 70, &Part(), 100, 0), nullptr);
    EXPECT_EQ(DoPartSysexEdit(Song(), 3, 99, Sysex(0, 1), &Part(), 2), nullptr);
}

TEST_F(ControllerActions, SongSysexReplaceRecordsTrackAndPartMinusOne)
{
    // A null part together with SongSysexTrack addresses the song's own sysex list instead of a
    // part's.
    auto step = DoPartSysexEdit(Song(), 4, 0, Sysex(0, 0x62), nullptr, SongSysexTrack);
    // A replacement makes two records. Both must carry -1 for track and part, since undo finds the
    // list to work on through these numbers.
    ASSERT_EQ(step->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        auto *r = dynamic_cast<TUndoNotenObject *>(step->RecordAt(i));
        EXPECT_EQ(r->TrackNr, -1);
        EXPECT_EQ(r->PartIndex, -1);
    }
    EXPECT_EQ(Song().SysExColl->Items(0)->Msg.Bytes[1], 0x62);
}

TEST_F(ControllerActions, AppliersReturnTheirFlagsAndSkipMissingParts)
{
    struct Case {
        uint8_t Kind;
        int TrackNr;
        int PartIndex;
    };
    // Besides targets that exist, the cases hold part index 5, track 99, and a real track with
    // part index -1. The pair -1, -1 is the song's own sysex list.
    const Case cases[] = {{ukControllers, 2, 0}, {ukControllers, 2, 5}, {ukControllers, 99, 0},
                          {ukSysex, 2, 0},       {ukSysex, -1, -1},     {ukSysex, 2, -1}};
    const TSongSnapshot before = SnapshotSong(Song());
    for (const Case &c : cases) {
        TUndoNotenObject record(acControllersInsert, 1, c.Kind);
        record.TrackNr = c.TrackNr;
        record.PartIndex = c.PartIndex;
        int32_t reg = -1;
        // The flags are the same whether or not the target is found. The records are empty, so
        // even an applier that finds its part must leave the song as the snapshot has it.
        EXPECT_EQ((*Appliers.Find(c.Kind))(Song(), record, true, reg), 0xC4Eu);
    }
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "");
}

} // namespace controller_sysex_actions_test
