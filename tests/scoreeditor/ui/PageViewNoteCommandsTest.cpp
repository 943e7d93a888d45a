// The palettes' commands on the marks of the page view: note attributes,
// voices, ties, slurs and slur styles, chord spellings.  Each is one undo
// step handed up that gives the song back.

#include "HitRig.h"
#include "MessageBoxAnswers.h"
#include "SongSnapshot.h"

#include "actions/UndoAppliers.h"
#include "scoreeditor/NoteCommands.h"
#include "actions/MarkedNoteMoves.h"
#include "scorelayout/THarmonicaLayout.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TScoreData.h"
#include "song/TMainAttribut.h"
#include "song/TStrCounterColl.h"

namespace page_view_note_commands_test {

using namespace hitrig;

namespace {

// Cycle compares the step's DescriptionId with this number, so a command run through it must hand
// up a step with this same text.
constexpr int32_t NoteStepText = 13310;
constexpr uint8_t TieKey = 74;

// Finds the note of this key that starts exactly at the part tick. On failure it returns null and
// leaves length untouched, so callers that read the length set it to 0 first. The tests look a
// note up again after each command or undo instead of keeping the pointer.
TMidiMsg *NoteOn(TPart &part, int32_t tick, int key, int32_t *length = nullptr)
{
    int32_t on = 0, off = 0;
    TMidiMsg *msg = nullptr;
    // The tick is compared once more after the search, so a note reported with another start
    // counts as not found.
    if (!part.Notes || part.Notes->FindNoteStartingAt(tick, key, on, &msg, off, nullptr) != 1 || on != tick)
        return nullptr;
    if (length)
        *length = off - on;
    return msg;
}

// Null for a missing message as well as for a note without attributes, so the result of NoteOn can
// be passed in unchecked.
const TNotenAttribut *NoteAttr(const TMidiMsg *m)
{
    return m && m->Attributes ? m->Attributes->FindNoteAttribute(0) : nullptr;
}

// The type picks which end of a slur is read, atSlurStart or atSlurEnd. An attribute of another
// class gives null through the cast.
const TBogenAttribut *Slur(const TMidiMsg *m, uint8_t type)
{
    return m && m->Attributes ? dynamic_cast<const TBogenAttribut *>(m->Attributes->FindForPart(0, type)) : nullptr;
}

// Two notes of one key on the second staff's bar 3, the first stopping
// short of the second.
void TieNotes(TSongBuilder &b)
{
    // The first note sounds for 80 ticks and the second starts a full quarter after it. The tie
    // test relies on the gap: joined, the note is two quarters long, and undone it must be 80
    // again.
    b.Note(b.BarTick(3), 80, TieKey).Note(b.BarTick(3) + b.Quarter(), b.Quarter(), TieKey);
    AddSlur(b);
}

// A song, view and host made anew for each test or case. Mark selects notes by their place in the
// song, and Cycle runs a command on those marks and takes its step from Host.Steps.
struct TRig : THitRig {
    TRig() : THitRig(TieNotes) { RegisterUndoAppliers(ProgramUndoAppliers()); }
    TPart &Part(int track) { return *Song().Track(track)->PartList->Items(0); }
    // Bars count from 1 and beats from 0: Beat(3, 1) is one quarter after the start of bar 3,
    // where TieNotes puts its second note. The start of track 2's part is taken off for track 3
    // too, which holds only while both parts start together.
    int32_t Beat(int bar, int beat) { return Rig.Build.BarTick(bar) + beat * Rig.Build.Quarter() - Part(2).PartStart; }
    // Marks the note of the key at the part tick (both staves' parts start
    // at the song's start).
    void Mark(int track, int32_t tick, int key)
    {
        int32_t length = 0;
        // A failing ASSERT leaves only this helper, not the test that called it. The length found
        // here is handed on to MarkNoteAt.
        ASSERT_NE(NoteOn(Part(track), tick, key, &length), nullptr);
        ASSERT_TRUE(View.MarkNoteAt(track, Part(track), uint8_t(key), length, tick));
    }
    // The command run as an edit of the undo cycle: its one step.
    std::string Cycle(const std::function<void()> &command)
    {
        // The returned text is empty when undo and redo reproduce the song, and otherwise names
        // what differs. The cycle ends undone, so checks of the command's effect belong inside the
        // command, and checks after Cycle see the undone song.
        return CheckUndoRedoCycle(
            Song(),
            [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
                const std::size_t before = Host.Steps.size();
                command();
                // No step, or more than one, gives the cycle a null step.
                if (Host.Steps.size() != before + 1)
                    return nullptr;
                EXPECT_EQ(Host.Steps.back()->DescriptionId, NoteStepText);
                // The step is moved out but its emptied entry stays in Host.Steps, so the size
                // still counts it.
                return std::move(Host.Steps.back());
            },
            ProgramUndoAppliers());
    }
};

} // namespace

TEST(PageViewNoteCommands, AttributeCommandsChangeEveryMarkedNoteInOneStep)
{
    struct TCase {
        const char *What;
        int Command, Value;
        // Asked about unmarked and undone notes too, so it must answer false, not fail, when the
        // note or its attribute is missing.
        std::function<bool(const TMidiMsg *)> Changed;
    } cases[] = {
        {"a head", ncHead, 7, [](const TMidiMsg *m) { return NoteAttr(m) && NoteAttr(m)->Header == 7; }},
        {"an accidental", ncAccidental, 1, [](const TMidiMsg *m) { return NoteAttr(m) && NoteAttr(m)->Sign != 0; }},
        {"a grace note", ncVor, 4, [](const TMidiMsg *m) { return NoteAttr(m) && NoteAttr(m)->Vor == 4; }},
        {"the tab field", ncTabField, 1, [](const TMidiMsg *m) { return NoteAttr(m) && NoteAttr(m)->GetTabField() == 1; }},
        {"an articulation", ncArticulation, 5,
         [](const TMidiMsg *m) {
             const auto *a = m && m->Attributes ? m->Attributes->FindArticulationAttribute(0) : nullptr;
             return a && a->Artik == 5;
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TRig rig;
        TPart &part = rig.Part(2);
        // Three neighbouring notes, 61, 62 and 63; the third is left unmarked to show that the
        // command keeps to the marks.
        const int32_t first = rig.Beat(2, 0), second = rig.Beat(2, 1), unmarked = rig.Beat(2, 2);
        rig.Mark(2, first, 61);
        rig.Mark(2, second, 62);
        const std::string cycle = rig.Cycle([&] {
            rig.View.ApplyNoteCommand(c.Command, c.Value);
            EXPECT_TRUE(c.Changed(NoteOn(part, first, 61)));
            EXPECT_TRUE(c.Changed(NoteOn(part, second, 62)));
            EXPECT_FALSE(c.Changed(NoteOn(part, unmarked, 63))) << "an unmarked note keeps its attributes";
        });
        EXPECT_EQ(cycle, "");
        EXPECT_FALSE(c.Changed(NoteOn(part, first, 61))) << "undone";
        EXPECT_EQ(rig.View.MarkedObjects().CollectObjectsOfKind(mkNote).size(), 2u) << "the marks stay";
    }
}

TEST(PageViewNoteCommands, AVoiceOnAOneVoiceStaffIsUndoableAndTurnsTheStaffsVoicesOn)
{
    TRig rig;
    TPrintTrackObject *staff = rig.View.Core()->ScoreData()->PrintSection->PrintTrackList->FindTrack(2);
    ASSERT_NE(staff, nullptr);
    // Set before the command so that the 1 found at the end can only come from the command.
    staff->Voices = 0;
    const int32_t tick = rig.Beat(2, 0);
    rig.Mark(2, tick, 61);
    const std::string cycle = rig.Cycle([&] {
        rig.View.ApplyNoteCommand(ncVoice, 1);
        EXPECT_EQ(NoteOn(rig.Part(2), tick, 61)->GetVoice(0), 1);
        EXPECT_EQ(rig.View.MarkedObjects().CollectObjectsOfKind(mkNote).size(), 1u) << "the new layout keeps the mark";
    });
    // The notes come back; the layout keeps showing the staff's voices.
    EXPECT_EQ(cycle, "undo:\ndiffers: register 0\nsecond undo:\ndiffers: register 0\n");
    // Undo takes the note back to voice 0 but leaves this at 1, which is why the cycle's text
    // above is not empty.
    EXPECT_EQ(staff->Voices, 1);
    EXPECT_EQ(NoteOn(rig.Part(2), tick, 61)->GetVoice(0), 0);
}

TEST(PageViewNoteCommands, TwoMarkedNotesOfOneKeyBecomeOneTiedNote)
{
    TRig rig;
    TPart &part = rig.Part(3);
    const int32_t first = rig.Beat(3, 0), second = rig.Beat(3, 1);
    rig.Mark(3, first, TieKey);
    rig.Mark(3, second, TieKey);
    const std::string cycle = rig.Cycle([&] {
        // 0 asks for a tie, 1 for a slur. The second note starts one quarter in and lasts one
        // quarter, so the first now ends after two quarters and the second is gone.
        rig.View.SlurOrTie(0);
        int32_t length = 0;
        EXPECT_NE(NoteOn(part, first, TieKey, &length), nullptr);
        EXPECT_EQ(length, 2 * rig.Rig.Build.Quarter()) << "up to the second note's end";
        EXPECT_EQ(NoteOn(part, second, TieKey), nullptr);
        const auto marks = rig.View.MarkedObjects().CollectObjectsOfKind(mkNote);
        ASSERT_EQ(marks.size(), 1u) << "the joined note stays marked";
        // The mark carries its own copy of the length, which has to follow the joined note.
        EXPECT_EQ(marks.front()->GetInfo()->Length, length);
    });
    EXPECT_EQ(cycle, "");
    int32_t length = 0;
    EXPECT_NE(NoteOn(part, first, TieKey, &length), nullptr);
    EXPECT_EQ(length, 80);
    EXPECT_NE(NoteOn(part, second, TieKey), nullptr);
}

TEST(PageViewNoteCommands, MarkedNotesOfOtherKeysGetASlurFromTheFirstToTheLast)
{
    TRig rig;
    TPart &part = rig.Part(2);
    const int32_t first = rig.Beat(2, 0), middle = rig.Beat(2, 1), last = rig.Beat(2, 2);
    // Marked out of order, so the slur's ends must come from the notes' ticks and not from the
    // order of marking.
    rig.Mark(2, last, 63);
    rig.Mark(2, first, 61);
    rig.Mark(2, middle, 62);
    const std::string cycle = rig.Cycle([&] {
        rig.View.SlurOrTie(1);
        const TBogenAttribut *start = Slur(NoteOn(part, first, 61), atSlurStart);
        const TBogenAttribut *end = Slur(NoteOn(part, last, 63), atSlurEnd);
        ASSERT_NE(start, nullptr);
        ASSERT_NE(end, nullptr);
        // Each end stores the key of the opposite note, 63 at the start and 61 at the end, while
        // both hold the same positive distance of two quarters.
        EXPECT_EQ(start->EndAbsKey, 63);
        EXPECT_EQ(start->TickDelta, last - first);
        EXPECT_EQ(end->EndAbsKey, 61);
        EXPECT_EQ(end->TickDelta, last - first);
        EXPECT_EQ(Slur(NoteOn(part, middle, 62), atSlurStart), nullptr);
    });
    EXPECT_EQ(cycle, "");
    EXPECT_EQ(Slur(NoteOn(part, first, 61), atSlurStart), nullptr);
    EXPECT_EQ(rig.View.LastCommandMessage(), 0);
}

TEST(PageViewNoteCommands, SlurKeysStyleOrRemoveTheSlurOfTheMarkedNote)
{
    // The rig's slur runs from 62 at the bar's first beat to 64 at its third.
    struct TCase {
        const char *What;
        int Code;
        // Chooses the marked note, 64 at the slur's end or 62 at its start; the command has to
        // find the slur from either.
        bool MarkEnd;
        std::function<void(TRig &, TMidiMsg *start, TMidiMsg *end)> Check;
    } cases[] = {
        {"dashed, from its end note", skDashed, true,
         [](TRig &, TMidiMsg *s, TMidiMsg *) { EXPECT_EQ(Slur(s, atSlurStart)->BowChg, 2); }},
        {"dotted, from its start note", skDotted, false,
         [](TRig &, TMidiMsg *s, TMidiMsg *) { EXPECT_EQ(Slur(s, atSlurStart)->BowChg, 3); }},
        {"removed from both notes", skRemove, true,
         [](TRig &, TMidiMsg *s, TMidiMsg *e) {
             EXPECT_EQ(Slur(s, atSlurStart), nullptr);
             EXPECT_EQ(Slur(e, atSlurEnd), nullptr);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TRig rig;
        TPart &part = rig.Part(3);
        const int32_t start = rig.Beat(2, 0), end = rig.Beat(2, 2);
        // The checks below read through this attribute, so the slur must exist before the command
        // runs.
        ASSERT_NE(Slur(NoteOn(part, start, 62), atSlurStart), nullptr);
        rig.Mark(3, c.MarkEnd ? end : start, c.MarkEnd ? 64 : 62);
        EXPECT_EQ(rig.Cycle([&] {
            rig.View.SlurKeyCommand(c.Code);
            c.Check(rig, NoteOn(part, start, 62), NoteOn(part, end, 64));
        }),
                  "");
        // After the removal case this also shows that undo brings the slur back, with its plain
        // style.
        EXPECT_EQ(Slur(NoteOn(part, start, 62), atSlurStart)->BowChg, 0) << "undone";
    }
}

TEST(PageViewNoteCommands, SlurCommandsWithoutWhatTheyNeedSayWhyAndLeaveNoStep)
{
    TRig rig;
    // After the rig: its timer needs the application the rig makes.
    TMessageAnswers answers;
    // One note: no slur or tie.
    rig.Mark(2, rig.Beat(2, 0), 61);
    rig.View.SlurOrTie(0);
    EXPECT_EQ(rig.View.LastCommandMessage(), 12209);
    // A note without a slur: the dashed style has nothing to change.
    rig.View.SlurKeyCommand(skDashed);
    EXPECT_EQ(rig.View.LastCommandMessage(), 12211);
    EXPECT_TRUE(rig.Host.Steps.empty());
    // One message box for each of the two refused commands.
    EXPECT_EQ(answers.Count, 2);
    // The dotted key on it toggles its flag mark instead.
    rig.View.SlurKeyCommand(skDotted);
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    const TMidiMsg *note = NoteOn(rig.Part(2), rig.Beat(2, 0), 61);
    EXPECT_NE(note->Attributes->FindForPart(0, atMark), nullptr);
}

TEST(PageViewNoteCommands, TheEnharmonicCommandTogglesTheMarkedChordsSpelling)
{
    TRig rig;
    // The chord goes straight into the song without an undo step, so the layout must be rebuilt
    // before the chord can be found and clicked.
    rig.Song().ChordList->AddText(rig.Rig.Build.BarTick(2), 1, false, "C#");
    rig.View.RebuildLayout();
    const std::optional<TSpot> spot = FindSpot(rig, 0, 0, 1, ssm_Chord);
    ASSERT_TRUE(spot.has_value()) << "the chord is drawn";
    ClickAt(rig, *spot);
    rig.View.EndDrag();
    ASSERT_TRUE(rig.View.HasMarkedKind(mkChord));
    // Held through the undo cycle and the nudges, so the test relies on the chord object staying
    // in place; its attributes are fetched anew on each call.
    const TStrCounter &chord = *rig.Song().ChordList->Items(0);
    auto enharm = [&] {
        const TChordAttribut *a = chord.Attributes ? chord.Attributes->FindChordAttribute(0) : nullptr;
        return a && a->Enharm != 0;
    };
    // The cycle is called directly because Cycle would also compare the step's text with
    // NoteStepText.
    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            rig.View.ApplyChordCommand(3, 0, 0);
            EXPECT_TRUE(enharm());
            return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_FALSE(enharm());

    // Shift with the arrows moves the marked chord's drawn place by the
    // coarse step, one step each; without Shift its time.
    auto offset = [&] {
        const TMainAttribut *a = chord.Attributes ? chord.Attributes->FindForPart(0, atOffset) : nullptr;
        return a ? QPoint(a->DeltaX, a->DeltaY) : QPoint();
    };
    rig.View.NudgeLeftRight(1, true);
    rig.View.NudgeUpDown(1, true);
    // One step right adds 10 to x and one step up takes 10 from y, as y grows downwards.
    EXPECT_EQ(offset(), QPoint(10, -10));
    EXPECT_EQ(chord.Tick, rig.Rig.Build.BarTick(2));
    // The emptied entry of the spelling step plus one step for each nudge.
    EXPECT_EQ(rig.Host.Steps.size(), 3u);
}

TEST(PageViewNoteCommands, TheBellowsToolPushesMarkedNotesOfAnAccordionStaffOnly)
{
    TRig rig;
    TPrintTrackObject &staff = *rig.View.Core()->ScoreData()->PrintSection->PrintTrackList->FindTrack(2);
    const int32_t tick = rig.Beat(2, 3);
    rig.Mark(2, tick, 64);
    // On a plain staff the tool would shift the pitch: nothing happens.
    rig.View.ApplyMarkedNotesAction(1, mmBellows);
    EXPECT_TRUE(rig.Host.Steps.empty());
    EXPECT_NE(NoteOn(rig.Part(2), tick, 64), nullptr);

    // One row of buttons: pull 60 64 67, push 62 65 69.
    staff.KeyType = KeyTypeAccordion;
    auto buttons = std::make_unique<THarmonicaLayout>("Test");
    buttons->nDiskantRow = 1;
    const int pull[3] = {60, 64, 67}, push[3] = {62, 65, 69};
    for (int b = 0; b < 3; ++b) {
        // Rows and buttons are filled from index 1. Button 2 gets 64 in Zug, the pull side, and 65
        // in Druck, the push side.
        buttons->Zug[1][b + 1] = pull[b];
        buttons->Druck[1][b + 1] = push[b];
    }
    // Indexed by row like the key tables, so the 3 stands at index 1.
    buttons->RowButtonCount = {0, 3, 0, 0, 0, 0};
    staff.HarmonicaLayout = std::move(buttons);
    // The returned text is not compared, since the order of events at a shared tick may differ
    // after undo; the notes themselves are checked instead.
    rig.Cycle([&] {
        rig.View.ApplyMarkedNotesAction(1, mmBellows);
        // The marked 64 is the pull key of button 2, so pushing the same button turns it into 65.
        const TMidiMsg *note = NoteOn(rig.Part(2), tick, 65);
        ASSERT_NE(NoteAttr(note), nullptr) << "the button's push key";
        EXPECT_EQ(NoteAttr(note)->ChgPress, 1);
        EXPECT_EQ(NoteOn(rig.Part(2), tick, 64), nullptr);
    });
    // Undone, the pulled note is back (the part's events at the touching
    // notes' shared tick may come back in another order).
    EXPECT_NE(NoteOn(rig.Part(2), tick, 64), nullptr);
    EXPECT_EQ(NoteOn(rig.Part(2), tick, 65), nullptr);
}

} // namespace page_view_note_commands_test
