// The bar commands on a recording host: the operation kinds by context, the
// clipboards, the steps each command makes (undone and redone against the
// song's snapshot), every message, and the views each command refreshes.
#include "ShellTestEnv.h"

#include "../common/RandomPasteSong.h"
#include "../common/SongBuilder.h"
#include "../common/SongSnapshot.h"

#include "actions/BarActions.h"
#include "actions/ScoreLists.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "shell/TBarCommands.h"
#include "song/ProgramGlobals.h"
#include "song/TTapeClip.h"
#include "song/TTapeSong.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace bar_commands_test {

namespace {

// Stands in for the shell in these tests. The bar commands reach it through TBarCommandHost; it
// answers the dialog and view questions from its public fields and appends what it is told to
// Kinds, Calls and Steps, so a test can compare order as well as content. The lists grow until a
// test clears them, which is why many tests clear Calls between two commands.
class TRecordingBarHost : public TBarCommandHost {
public:
    // The view flags choose the refresh list a command sends: the same staff insert gives
    // ScoreShiftDisplayByBars with Score set, but two plain refreshes with Tape set.
    bool Tape = true;
    bool Score = false;
    // False plays a cancelled bars dialog; BandOk does the same for the band form.
    bool Ok = true;
    bool BandOk = true;
    TBarDialogResult Answer;
    std::vector<int> Kinds;
    std::vector<std::string> Calls;
    // Steps belong to the host until a test moves them out, so its size counts the steps not yet
    // taken.
    std::vector<std::unique_ptr<TUndoBasisObject>> Steps;

    bool RunBarsDialog(int kind, const TBarCommandContext&, TBarDialogResult& r) override
    {
        // The kind is noted before Ok is looked at, so a cancelled dialog still shows in Kinds.
        // Tests use this to see which dialog a command chose without letting it change the song.
        Kinds.push_back(kind);
        if (Ok)
            r = Answer;
        // On cancel r is left as the command passed it in; Answer is copied on success alone.
        return Ok;
    }
    bool RunBandBarCommand(int code) override
    {
        Calls.push_back("Band " + std::to_string(code));
        return BandOk;
    }
    void Message(int caption, int text) override
    {
        Calls.push_back("Message " + std::to_string(caption) + "/" + std::to_string(text));
    }
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override { Steps.push_back(std::move(step)); }
    bool HasTapeView() const override { return Tape; }
    bool HasScoreView() const override { return Score; }
    void RefreshArrangementAndEventList() override { Calls.push_back("RefreshArrangementAndEventList"); }
    void RebuildEventList() override { Calls.push_back("RebuildEventList"); }
    void RefreshTrackListAndKeyEditor() override { Calls.push_back("RefreshTrackListAndKeyEditor"); }
    void RefreshScore() override { Calls.push_back("RefreshScore"); }
    void RefreshGlobalPane() override { Calls.push_back("RefreshGlobalPane"); }
    void RefreshBandEditor() override { Calls.push_back("RefreshBandEditor"); }
    void ScoreRefreshAll() override { Calls.push_back("ScoreRefreshAll"); }
    void ScoreShiftDisplayByBars(int bars) override
    {
        Calls.push_back("ScoreShiftDisplayByBars " + std::to_string(bars));
    }
    void PasteCopiedPart(int trackNr, int32_t bar) override
    {
        Calls.push_back("PasteCopiedPart " + std::to_string(trackNr) + " " + std::to_string(bar));
    }
};

using TCalls = std::vector<std::string>;

// A 16-bar song at 96 ticks: track 1 (the record track) and tracks 2 and 3
// with a part over bars 1-8, a note at every bar start.
struct BarCommandsTest : ::testing::Test, TStartedProgram {
    // One 4/4 bar in ticks: 4 quarters of 96. Bar numbers count from 1, so bar n starts at (n - 1)
    // * Bar, and bar 9 at 8 * 384 = 3072.
    static constexpr int32_t Bar = 384;
    TSongBuilder Builder{96, 16};
    TUndoAppliers Appliers;
    TRecordingBarHost Host;

    BarCommandsTest()
    {
        RegisterUndoAppliers(Appliers);
        for (int track : {1, 2, 3}) {
            Builder.Track(track).Part(1, 8);
            // The key is 60 + track + bar, so neighbouring bars of a track differ in pitch: track
            // 2 runs from 62 in bar 1 to 69 in bar 8. The parts start at tick 0, so part ticks and
            // song ticks are equal here.
            for (int bar = 0; bar < 8; ++bar)
                Builder.Note(bar * Bar, 96, uint8_t(60 + track + bar));
        }
        // The clipboards hang on ProgramGlobals and not on the song, so a new song alone does not
        // empty them. Each test starts with nothing to paste and has to copy or fill a clip first.
        ProgramGlobals().SongBarsClipboard->Clear();
        ProgramGlobals().SongBarsClipboard->Length = 0;
        ProgramGlobals().PartClipboard->Clear();
        ProgramGlobals().PartClipboard->Length = 0;
        ProgramGlobals().InsertBarsClipboard->Clear();
        ProgramGlobals().InsertBarsClipboard->Length = 0;
        // A part left in here would send a song bars paste to PasteCopiedPart instead of the bars
        // dialog.
        ProgramGlobals().InPartClipboard.reset();
    }
    TTapeSong& Song() { return Builder.Song(); }
    // The track's first part, looked up at each call. Call it again after an undo instead of
    // keeping the pointer, because the undo may put another object in the list.
    TPart* PartOf(int track) { return Song().Track(track)->PartList->Items(0); }
    // A new command object for each call. What has to last between two commands lies in the song,
    // the host and the clipboards.
    TBarCommands Commands() { return TBarCommands(Song(), Host); }
    static TBarCommandContext Context(int code, int track = -1, TPart* part = nullptr)
    {
        TBarCommandContext c;
        c.Code = code;
        // Part bars go with editor 6, the other codes with 1; BeatsUndoTest sets its own value for
        // staves.
        c.Editor = code == bcPartBars ? 6 : 1;
        c.TrackNr = track;
        c.Part = part;
        return c;
    }
    // Builds the answer the dialog would give for whole bars. Bars(3, 2) starts at tick 768 and is
    // 768 long, since bar 3 starts at 768 and bar 5 at 1536.
    TBarDialogResult Bars(int32_t startBar, int32_t count)
    {
        TBarDialogResult r;
        r.StartBar = startBar;
        r.Count = count;
        r.Start = Song().TaktArtList->BarToTick(startBar);
        // The length comes from the song's own bar list, so it follows the meters in force when
        // Bars is called. Changing Count afterwards leaves Start and Length as they were; some
        // tests rely on that.
        r.Length = Song().TaktArtList->BarToTick(startBar + count) - r.Start;
        r.Meter = MakeMeter(4, 4);
        return r;
    }
    // Counts the note starts at a song tick over all parts of the track. A tick outside every part
    // gives 0, just like an empty place inside one.
    int NotesAt(int track, int32_t tick)
    {
        int n = 0;
        for (const auto& p : *Song().Track(track)->PartList)
            if (tick >= p->PartStart && tick <= p->PartEnd) {
                // Part lists hold ticks relative to the part, so the part's start is taken off
                // before the lookup. PartEnd still belongs to the part, hence the inclusive test
                // above.
                TMidiList* list = nullptr;
                // The mask drops the channel. A note-on with velocity 0 is a note-off in MIDI and
                // must not be counted.
                if (p->Notes->MsgsAtTick(tick - p->PartStart, &list) == 1 && list)
                    for (const TMidiMsg& m : *list)
                        n += (m.Status & 0xF0) == 0x90 && m.Data2 > 0 ? 1 : 0;
            }
        return n;
    }
    // The command's step, undone and redone against the song's snapshots.
    void ExpectCycle(const std::function<void()>& command)
    {
        // The checker gets the command as a callback that hands over its step, and it leaves the
        // song undone. A test that wants to look at the result therefore runs the command once
        // more. Calls and Kinds keep what the run recorded, since only the step is taken from the
        // host.
        const std::string report = CheckUndoRedoCycle(
            Song(),
            [&](TTapeSong&) -> std::unique_ptr<TUndoBasisObject> {
                command();
                if (Host.Steps.empty())
                    return nullptr;
                // Moved out of the host and popped, so a later check on Steps.size() counts just
                // the commands run after the cycle.
                auto step = std::move(Host.Steps.back());
                Host.Steps.pop_back();
                return step;
            },
            Appliers);
        EXPECT_EQ(report, "");
    }
};

} // namespace

// Needs no song or host, because the kind depends on the command and the context code alone. The
// beats commands and ChangeBars have kinds of their own, checked in their tests.
TEST(BarOperationKinds, TableByCommandAndContext)
{
    // One row per command, one column per context. Cut and Delete share 28 in the band column,
    // though the band form itself is called with 31 for a cut.
    struct TRow {
        TBarCommand Command;
        int Song, Part, Staff, Staves, Band;
    } rows[] = {
        {TBarCommand::Copy, 4, 11, 18, 23, 29},       {TBarCommand::Cut, 5, 12, 19, 24, 28},
        {TBarCommand::Paste, 6, 13, 20, 25, 30},      {TBarCommand::Delete, 2, 8, 15, 22, 28},
        {TBarCommand::InsertEmpty, 1, 7, 14, 21, 27},
    };
    for (const TRow& r : rows) {
        EXPECT_EQ(BarOperationKind(r.Command, bcSongBars), r.Song);
        EXPECT_EQ(BarOperationKind(r.Command, bcPartBars), r.Part);
        EXPECT_EQ(BarOperationKind(r.Command, bcStaffBars), r.Staff);
        EXPECT_EQ(BarOperationKind(r.Command, bcStavesBars), r.Staves);
        EXPECT_EQ(BarOperationKind(r.Command, bcBandBars), r.Band);
        // Without a context the kind is 0 for all five commands.
        EXPECT_EQ(BarOperationKind(r.Command, bcNone), 0);
    }
}

TEST_F(BarCommandsTest, CopyOfNoBarsEmptiesTheSongClipboardAndMakesNoStep)
{
    // A real copy comes first, so that the empty clipboard further down can only come from the
    // second copy.
    Host.Answer = Bars(1, 4);
    Commands().Copy(Context(bcSongBars));
    EXPECT_TRUE(ProgramGlobals().SongBarsClipboard->HasContent());
    EXPECT_GT(ProgramGlobals().SongBarsClipboard->Length, 0);
    EXPECT_EQ(ProgramGlobals().SongBarsClipboard->Resolution, 96);

    Host.Answer = Bars(1, 4);
    // Start and Length still describe four bars here; the zero count alone has to make the copy
    // empty.
    Host.Answer.Count = 0;
    Commands().Copy(Context(bcSongBars));
    EXPECT_EQ(ProgramGlobals().SongBarsClipboard->Length, 0);
    EXPECT_TRUE(Host.Steps.empty());
    EXPECT_EQ(Host.Calls, TCalls{}) << "copy refreshes nothing";
    // Both copies went through the dialog, the empty one too.
    EXPECT_EQ(Host.Kinds, (std::vector<int>{4, 4}));
}

TEST_F(BarCommandsTest, CopyBarsOneToFourAndPasteAtBarNine)
{
    Host.Answer = Bars(1, 4);
    Commands().Copy(Context(bcSongBars));
    // The parts end with bar 8, so a note found at tick 3072 later on must come from the paste.
    ASSERT_EQ(NotesAt(2, 8 * Bar), 0);
    // The paste takes its start from the answer, while its extent comes from the clip: one bar is
    // named here, yet four bars arrive.
    Host.Answer = Bars(9, 1);
    ExpectCycle([&] { Commands().Paste(Context(bcSongBars)); });
    // After the cycle the song stands undone: paste once more and look.
    Host.Calls.clear();
    Commands().Paste(Context(bcSongBars));
    ASSERT_EQ(Host.Steps.size(), 1u);
    EXPECT_EQ(NotesAt(2, 8 * Bar), 1) << "bar 1's note at bar 9";
    // Bar 4 starts at tick 1152; moved by the 3072 ticks of the target it lands on 4224, which is
    // 11 * Bar.
    EXPECT_EQ(NotesAt(3, 11 * Bar), 1) << "bar 4's note at bar 12";
    EXPECT_EQ(Host.Calls, (TCalls{"RefreshArrangementAndEventList", "RebuildEventList", "RefreshTrackListAndKeyEditor",
                                  "RefreshScore", "RefreshGlobalPane"}));
}

TEST_F(BarCommandsTest, PasteFromAnotherResolutionIsRefused)
{
    Host.Answer = Bars(1, 2);
    Commands().Copy(Context(bcSongBars));
    // Only the resolution is changed, the clip's events stay. The song runs at 96, so 192 no
    // longer matches.
    ProgramGlobals().SongBarsClipboard->Resolution = 192;
    for (int context : {bcSongBars, bcStavesBars}) {
        Host.Calls.clear();
        Host.Kinds.clear();
        Commands().Paste(Context(context));
        EXPECT_EQ(Host.Calls, TCalls{"Message 12166/12247"});
        // The refusal comes before the dialog, so the user is not asked for a place that cannot be
        // used.
        EXPECT_TRUE(Host.Kinds.empty()) << "no dialog";
    }
    // The part clipboard is still empty from the fixture. The resolution message appears all the
    // same, so this check does not depend on there being content.
    ProgramGlobals().PartClipboard->Resolution = 48;
    Host.Calls.clear();
    Commands().Paste(Context(bcPartBars, 2, PartOf(2)));
    EXPECT_EQ(Host.Calls, TCalls{"Message 12166/12247"});
    EXPECT_TRUE(Host.Steps.empty());
}

TEST_F(BarCommandsTest, CutAndDeleteOfSongBarsAreOneStepEachWithTheCommonRefresh)
{
    // Bars 3 and 4, ticks 768 to 1535, inside the parts of all three tracks.
    Host.Answer = Bars(3, 2);
    ExpectCycle([&] { Commands().Cut(Context(bcSongBars)); });
    // The cycle has undone the cut by now, but the clipboard is not part of the step and keeps the
    // bars.
    EXPECT_TRUE(ProgramGlobals().SongBarsClipboard->HasContent()) << "cut copies first";
    Host.Calls.clear();
    ExpectCycle([&] { Commands().Delete(Context(bcSongBars)); });
    // A single list although the step was also undone and redone: the cycle applies steps through
    // the appliers and not through the host. Compared with a paste, the track list with key editor
    // and the global pane are left out.
    EXPECT_EQ(Host.Calls, (TCalls{"RefreshArrangementAndEventList", "RebuildEventList", "RefreshScore"}));
    // Each cycle runs its command once and so opens one dialog; Kinds was not cleared between
    // them.
    EXPECT_EQ(Host.Kinds, (std::vector<int>{5, 2}));
}

TEST_F(BarCommandsTest, PartBarsCutClearsTheRangeAndPastesBack)
{
    Host.Answer = Bars(2, 1);
    ExpectCycle([&] { Commands().Cut(Context(bcPartBars, 2, PartOf(2))); });
    // The cycle left the song undone, so the cut is made again to look at its result. The part is
    // looked up anew for it.
    Commands().Cut(Context(bcPartBars, 2, PartOf(2)));
    // With ticks 384 to 767 taken out, the note at 768 moves to 384.
    EXPECT_EQ(NotesAt(2, Bar), 1) << "bar 3's note closes up to bar 2";
    // The part keeps its eight bars: the note of bar 8 has moved from 2688 to 2304 and nothing
    // follows it.
    EXPECT_EQ(NotesAt(2, 7 * Bar), 0) << "the part's last bar is empty";
    EXPECT_EQ(Host.Steps.back()->DescriptionId, 13294);
    // The clip takes over the song's resolution, which later pastes compare with the song's.
    EXPECT_EQ(ProgramGlobals().PartClipboard->Resolution, 96);
    EXPECT_GT(ProgramGlobals().PartClipboard->Length, 0);
}

TEST_F(BarCommandsTest, PartPasteThatCannotFitShowsItsMessage)
{
    // Track 2 has a part right after the first one: nothing can grow.
    Builder.Track(2).Part(9, 8);
    // Copies the whole first part, so the clip is eight bars long.
    Host.Answer = Bars(1, 8);
    Commands().Copy(Context(bcPartBars, 2, PartOf(2)));
    // From bar 8 even one pass of the clip would reach bar 15, seven bars past the part's end and
    // into the second part.
    Host.Answer = Bars(8, 1);
    Host.Answer.Count = 3;
    Host.Answer.PasteMode = 0;
    Commands().Paste(Context(bcPartBars, 2, PartOf(2)));
    // The message is the whole list: a refused paste refreshes no view and leaves no step.
    EXPECT_EQ(Host.Calls, TCalls{"Message 12166/12190"});
    EXPECT_TRUE(Host.Steps.empty());
}

TEST_F(BarCommandsTest, TheArrangementPastesACopiedPartAtTheSelectedTrackAndNearestBar)
{
    // Makes the clip directly instead of through a command. Its resolution is set by hand to the
    // song's 96, or the paste would stop at the resolution message; the global then takes
    // ownership.
    auto copied = TInPartClip::Create(*Song().Track(2), *PartOf(2));
    copied->Resolution = 96;
    ProgramGlobals().InPartClipboard = std::move(copied);
    struct TCase {
        const char* Name;
        int Selected;     // selected track row, 0 none
        int32_t Position; // play position
        const char* Call;
    };
    // Rows and positions with the call they must give. Bar 9 starts at 3072 and its middle is 192
    // ticks on: 3263 still gives bar 9, 3265 gives bar 10. The last row has no selection and falls
    // back to the context's track 3.
    const TCase cases[] = {
        {"a selected row at a bar line", 5, 8 * Bar, "PasteCopiedPart 5 9"},
        {"short of the middle of a bar: its start", 6, 8 * Bar + Bar / 2 - 1, "PasteCopiedPart 6 9"},
        {"past the middle: the next bar", 6, 8 * Bar + Bar / 2 + 1, "PasteCopiedPart 6 10"},
        {"no selected row: the current track", 0, 12 * Bar, "PasteCopiedPart 3 13"},
    };
    for (const TCase& c : cases) {
        // Rewrites the flag on every track so that no selection survives from the case before.
        // Tracks count from 1, so Selected = 0 matches none and clears them all.
        for (int nr = 1; nr <= TrackSlotCount; ++nr)
            Song().Track(nr)->Selected = nr == c.Selected;
        TBarCommandContext context = Context(bcSongBars, 3, PartOf(3));
        context.Position = c.Position;
        Host.Calls.clear();
        Commands().Paste(context);
        EXPECT_EQ(Host.Calls, TCalls{c.Call}) << c.Name;
        // Kinds is not cleared in this loop, so the check covers the earlier cases as well.
        EXPECT_TRUE(Host.Kinds.empty()) << c.Name << ": no bars dialog";
    }

    // Another resolution is refused before the arrangement is asked.
    ProgramGlobals().InPartClipboard->Resolution = 192;
    Host.Calls.clear();
    Commands().Paste(Context(bcSongBars));
    EXPECT_EQ(Host.Calls, TCalls{"Message 12166/12247"});
    // Put back to a matching value, so that the part is a valid candidate below and loses to the
    // song bars by order, not by its resolution.
    ProgramGlobals().InPartClipboard->Resolution = 96;

    // Song bars to paste come first; the key editor pastes its own clip.
    Host.Answer = Bars(1, 2);
    // Fills the song bars clipboard while the copied part is still in its own. From here on a
    // paste in the arrangement opens the bars dialog.
    Commands().Copy(Context(bcSongBars));
    Host.Calls.clear();
    // Both pastes now stop at their dialogs, and Kinds tells which way each went: 4 is the copy, 6
    // the song bars paste, 13 the part bars paste. PasteCopiedPart is not called.
    Host.Ok = false;
    Commands().Paste(Context(bcSongBars));
    Commands().Paste(Context(bcPartBars, 2, PartOf(2)));
    EXPECT_EQ(Host.Calls, TCalls{});
    EXPECT_EQ(Host.Kinds, (std::vector<int>{4, 6, 13}));
}

TEST_F(BarCommandsTest, PartClipPasteFromTheTapeViewIsOneStep)
{
    Host.Answer = Bars(1, 2);
    Commands().Copy(Context(bcPartBars, 2, PartOf(2)));
    // The target is given directly, so this way of pasting needs no dialog answer.
    TPartClipPaste where;
    where.TrackNr = 2;
    where.Part = PartOf(2);
    where.Mode = 1; // mixed into what the bars hold
    where.Bar = 5;
    ExpectCycle([&] { Commands().PastePartClip(*ProgramGlobals().PartClipboard, where); });
    Commands().PastePartClip(*ProgramGlobals().PartClipboard, where);
    ASSERT_EQ(Host.Steps.size(), 1u);
    EXPECT_EQ(Host.Steps.back()->DescriptionId, 13213);
    // At tick 1536 bar 5's own key 66 is joined by key 62 from bar 1. The clip is two bars long,
    // so bar 6 gets a second note too and bar 7 keeps its single one.
    EXPECT_EQ(NotesAt(2, 4 * Bar), 2) << "bar 1's note joins bar 5's";
    EXPECT_EQ(NotesAt(2, 5 * Bar), 2);
    EXPECT_EQ(NotesAt(2, 6 * Bar), 1);
    // Another resolution: the message, no step.
    ProgramGlobals().PartClipboard->Resolution = 192;
    Commands().PastePartClip(*ProgramGlobals().PartClipboard, where);
    // Calls was not cleared before, so this also shows that the pastes that went through asked the
    // host for no refresh.
    EXPECT_EQ(Host.Calls, TCalls{"Message 12166/12247"});
    // The one step is from the paste before; the refused one added none.
    EXPECT_EQ(Host.Steps.size(), 1u);
}

TEST_F(BarCommandsTest, InsertBeatsInTheArrangementSkipsTheRecordTrack)
{
    // Beats are given in ticks, so Start and Length are set and the bar fields keep their
    // defaults. The range is the first quarter of bar 3.
    Host.Answer.Start = 2 * Bar;
    Host.Answer.Length = 96;
    ExpectCycle([&] { Commands().InsertBeats(Context(bcSongBars)); });
    Commands().InsertBeats(Context(bcSongBars));
    EXPECT_EQ(Host.Kinds.back(), 16);
    EXPECT_EQ(Host.Steps.back()->DescriptionId, 13265);
    // Track 1 is the record track; its note stays at 768 while track 2's goes to 864.
    EXPECT_EQ(NotesAt(1, 2 * Bar), 1) << "track 1 stays";
    EXPECT_EQ(NotesAt(2, 2 * Bar), 0);
    EXPECT_EQ(NotesAt(2, 2 * Bar + 96), 1) << "track 2 moves by a quarter";
    // The last notes end at 2784 and move to 2880, still inside the part's 3072 ticks. Nothing is
    // lost, so the message about parts that could not take the beats must not appear.
    EXPECT_EQ(std::count(Host.Calls.begin(), Host.Calls.end(), "Message 12166/12219"), 0);
}

TEST_F(BarCommandsTest, InsertBeatsReportsPartsThatCouldNotTakeThem)
{
    // Track 3's part is full to its end and another part follows it.
    Builder.Track(3).Part(9, 8);
    // This note stands at 3062, ten ticks before the part's end. Two inserted bars would push it
    // to 3830, and the part in bar 9 leaves no room to grow.
    PartOf(3)->Notes->InsertEvent(8 * Bar - 10, 0x90, 70, 100);
    Host.Answer.Start = 2 * Bar;
    Host.Answer.Length = 2 * Bar;
    Commands().InsertBeats(Context(bcSongBars));
    // The message comes before the refreshes. The command still goes on with the tracks and does
    // not give up as a whole.
    EXPECT_EQ(Host.Calls.front(), "Message 12166/12219");
    EXPECT_EQ(Host.Calls.size(), 4u) << "the message, then the common refresh";
}

TEST_F(BarCommandsTest, DeleteBeatsInThePartAndInTracks)
{
    // The first quarter of bar 2, so the range holds that bar's note and the rest of the part has
    // to close up by 96 ticks.
    Host.Answer.Start = Bar;
    Host.Answer.Length = 96;
    ExpectCycle([&] { Commands().DeleteBeats(Context(bcPartBars, 2, PartOf(2))); });
    EXPECT_EQ(Host.Kinds.back(), 10);
    // In the part context the score is not refreshed; the same command on the song's tracks adds
    // RefreshScore below.
    EXPECT_EQ(Host.Calls, (TCalls{"RefreshArrangementAndEventList", "RebuildEventList"}));
    Host.Calls.clear();
    ExpectCycle([&] { Commands().DeleteBeats(Context(bcSongBars)); });
    EXPECT_EQ(Host.Kinds.back(), 17);
    EXPECT_EQ(Host.Calls, (TCalls{"RefreshArrangementAndEventList", "RebuildEventList", "RefreshScore"}));
}

TEST_F(BarCommandsTest, ChangeBarsRefreshesAfterCancelAndRefusesPartsOffTheGrid)
{
    // Unlike the other commands, ChangeBars refreshes even when its dialog is cancelled. With
    // Score set the list ends with ScoreRefreshAll.
    Host.Ok = false;
    Host.Score = true;
    Commands().ChangeBars(Context(bcSongBars));
    EXPECT_EQ(Host.Calls, (TCalls{"RefreshArrangementAndEventList", "ScoreRefreshAll"}));
    EXPECT_EQ(Host.Kinds, std::vector<int>{3});

    Host.Ok = true;
    Host.Calls.clear();
    // A second part on track 2 starts after 8 bars of 4/4, off the 3/4 grid.
    Builder.Track(2).Part(9, 2);
    // Ten bars in 3/4 would cover the second part's start at tick 3072. A 3/4 bar has 288 ticks,
    // and 3072 / 288 is about 10.67, so the part would start inside a bar.
    Host.Answer = Bars(1, 10);
    Host.Answer.Meter = MakeMeter(3, 4);
    Commands().ChangeBars(Context(bcSongBars));
    EXPECT_EQ(Host.Calls.front(), "Message 12152/12172");
    // The refusal covers the whole change: no step is made, not even for the bars before the part.
    EXPECT_TRUE(Host.Steps.empty());

    Host.Calls.clear();
    // Bars 11 to 14 lie behind the second part, which ends with bar 10. No part starts in them, so
    // the same meter is accepted.
    Host.Answer = Bars(11, 4);
    Host.Answer.Meter = MakeMeter(3, 4);
    ExpectCycle([&] { Commands().ChangeBars(Context(bcSongBars)); });
}

TEST_F(BarCommandsTest, RefreshListsOfInsertEmptyByViewAndContext)
{
    // A context code, the views that are open, and the exact refresh list expected for them. Staff
    // bars stand here twice because their list depends on the view.
    struct TCase {
        int Code;
        bool Tape, Score;
        TCalls Calls;
    } cases[] = {
        {bcSongBars, true, false, {"RefreshArrangementAndEventList", "RefreshGlobalPane", "RefreshScore"}},
        {bcStavesBars, false, true, {"ScoreRefreshAll"}},
        {bcPartBars, true, false, {"RefreshArrangementAndEventList"}},
        {bcStaffBars, false, true, {"ScoreShiftDisplayByBars 2"}},
        {bcStaffBars, true, false, {"RefreshArrangementAndEventList", "RefreshScore"}},
    };
    for (const TCase& c : cases) {
        Host.Tape = c.Tape;
        Host.Score = c.Score;
        Host.Calls.clear();
        // Two bars are inserted, and that count comes back as the argument of
        // ScoreShiftDisplayByBars.
        Host.Answer = Bars(3, 2);
        // Made inside the loop, because the cycle of the case before may have replaced the part.
        TBarCommandContext context = Context(c.Code, 2, PartOf(2));
        // The staff context names its tracks in StaffTracks; the other codes leave it empty.
        if (c.Code == bcStaffBars) {
            context.StaffTracks = {2};
            context.StaffIndex = 0;
        }
        ExpectCycle([&] { Commands().InsertEmpty(context); });
        EXPECT_EQ(Host.Calls, c.Calls) << c.Code;
    }
}

TEST_F(BarCommandsTest, StaffPasteMessages)
{
    TBarCommandContext one = Context(bcStaffBars);
    one.StaffTracks = {2};
    one.StaffIndex = 0;
    Host.Answer = Bars(1, 2);
    Commands().Copy(one);
    // The messages below depend on how many tracks the clip fills, so exactly one must be filled
    // before they mean anything.
    ASSERT_EQ(ProgramGlobals().InsertBarsClipboard->CountFilledTracks(), 1);

    TBarCommandContext two = one;
    // Two target staves against one filled track in the clip: the paste is refused with 12196.
    two.StaffTracks = {2, 3};
    Host.Answer = Bars(9, 1);
    Commands().Paste(two);
    EXPECT_EQ(Host.Calls, TCalls{"Message 12169/12196"});

    Host.Calls.clear();
    // That is 480 ticks, one bar and a quarter. The number of staves fits this time, so the length
    // alone brings 12197.
    ProgramGlobals().InsertBarsClipboard->Length = Bar + 96; // not whole bars
    Commands().Paste(one);
    EXPECT_EQ(Host.Calls, TCalls{"Message 12169/12197"});
    EXPECT_TRUE(Host.Steps.empty());

    Host.Calls.clear();
    // The length the copy had given, two bars. With it the same context and answer go through,
    // which shows that the length was the obstacle.
    ProgramGlobals().InsertBarsClipboard->Length = 2 * Bar;
    ExpectCycle([&] { Commands().Paste(one); });
    // The list opens with the pair an empty insert gives for a staff in the tape view, followed by
    // the five refreshes of a song bars paste. Two names therefore appear twice.
    EXPECT_EQ(Host.Calls,
              (TCalls{"RefreshArrangementAndEventList", "RefreshScore", "RefreshArrangementAndEventList",
                      "RebuildEventList", "RefreshTrackListAndKeyEditor", "RefreshScore", "RefreshGlobalPane"}));
}

// The song with a score layout: track 2's staff holds a symbol and a line
// text in bar 2, the layout a global symbol in bar 1.
struct StaffPasteTest : BarCommandsTest {
    TConfigFile Store{"", ProgramSettingsVersion};
    // The staff's index in the layout, not its track number. The constructor sets it once the
    // layout exists.
    int Staff = -1;

    StaffPasteTest()
    {
        Builder.GlobalSymbol(96, 126);
        auto layout = Builder.Layout(Store);
        // The layout is filled through local pointers first and handed over last: after the move
        // into the register, the local layout is empty and the tests reach it through Layout().
        Staff = layout->PrintTrackIndex(2);
        TPrintTrackObject* pt = PrintTrackAt(layout.get(), Staff);
        // The symbol lies at tick 394 and the text at 480, both in bar 2 (384 to 767), so a copy
        // of bars 1 and 2 takes them along.
        pt->TrackGraficList->InsertSorted(Bar + 10, 0, 0, 61, 0, 0, 0);
        pt->FreeTrackTextList->Add(TStrCounter::Create(Bar + 96, false, 0, 0, "dolce"));
        EnsureArrangeList(Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    }
    // Looked up from the song's register at each call, so the tests work on the layout the song
    // holds now, also after an undo.
    TScoreData& Layout() { return *LayoutOfRegister(Song(), 0); }
    TPrintTrackObject& StaffTrack() { return *PrintTrackAt(&Layout(), Staff); }
    // The score view's context: it carries the layout, its index and the ScoreView flag. The panel
    // test takes exactly these three away again.
    TBarCommandContext StaffContext()
    {
        TBarCommandContext c = Context(bcStaffBars);
        c.StaffTracks = {2};
        c.StaffIndex = Staff;
        c.Layout = &Layout();
        c.LayoutIndex = 0;
        c.ScoreView = true;
        return c;
    }
    // Looks for any entry at the tick and does not compare its content, so the tests use ticks
    // where nothing else stands.
    template <class L>
    static bool HasTick(const L& list, int32_t tick)
    {
        for (const auto& e : list)
            if (e->Tick == tick)
                return true;
        return false;
    }
};

TEST_F(StaffPasteTest, LayoutDataGraphicsAndMetaTextsGoInWithTheStaffInEveryMode)
{
    Host.Answer = Bars(1, 2);
    Commands().Copy(StaffContext());
    TTapeClip& clip = *ProgramGlobals().InsertBarsClipboard;
    // Makes sure the copy took the staff's layout data and the one global symbol; without them the
    // checks after the paste would have nothing to find.
    ASSERT_EQ(clip.ScoreTrackClips.size(), 1u);
    ASSERT_EQ(clip.Grafics->Count(), 1);
    // The staff copy leaves the song's meta texts out; one put in by hand
    // must still come along.
    const std::string text = "verse";
    int index = -1;
    clip.Meta->InsertSorted(
        TMetaStrCounter::Create(Bar + 5, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), 6),
        index);

    const int32_t at = 8 * Bar; // bar 9
    // The clip is copied once and pasted in all three modes, so a paste must leave the clip's
    // content as it was.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        Host.Answer = Bars(9, 1);
        Host.Answer.PasteMode = mode;
        // Checked right after the paste; the cycle then undoes, redoes and
        // undoes the step against the song's snapshots.
        ExpectCycle([&] {
            // The context is built anew here, since it holds a pointer to the layout.
            Commands().Paste(StaffContext());
            // Clip ticks count from the copied range's start: the symbol at 394 lands on 3072 +
            // 394 = 3466.
            EXPECT_TRUE(HasTick(*StaffTrack().TrackGraficList, at + Bar + 10)) << "the staff's symbol";
            EXPECT_TRUE(HasTick(*StaffTrack().FreeTrackTextList, at + Bar + 96)) << "the staff's line text";
            EXPECT_TRUE(HasTick(*Layout().GlobalGraficList, at + 96)) << "the layout's graphics";
            EXPECT_TRUE(HasTick(*Song().MetaEvents, at + Bar + 5)) << "the meta text";
            // Bar 9 was empty, so each mode gives the single note copied from bar 1.
            EXPECT_EQ(NotesAt(2, at), 1) << "the notes as before";
        });
        // The cycle ends undone. These checks also make sure that the next mode starts without
        // leftovers it could mistake for its own result.
        EXPECT_FALSE(HasTick(*StaffTrack().TrackGraficList, at + Bar + 10)) << "undone";
        EXPECT_FALSE(HasTick(*Layout().GlobalGraficList, at + 96));
        EXPECT_FALSE(HasTick(*Song().MetaEvents, at + Bar + 5));
    }
}

TEST_F(StaffPasteTest, ThePanelsStaffPasteTakesNoLayoutData)
{
    // In the tape view's score panel the copy takes no layout data, and a
    // clip that holds some pastes none of it.
    TBarCommandContext panel = StaffContext();
    // Without the view flag, the layout and its index, the command has no layout to read from or
    // write to.
    panel.ScoreView = false;
    panel.Layout = nullptr;
    panel.LayoutIndex = -1;
    Host.Answer = Bars(1, 2);
    Commands().Copy(panel);
    EXPECT_TRUE(ProgramGlobals().InsertBarsClipboard->ScoreTrackClips.empty());
    // Copied again from the score view, so the clip does hold layout data and the paste below has
    // something to leave out.
    Commands().Copy(StaffContext());
    Host.Answer = Bars(9, 1);
    ExpectCycle([&] { Commands().Paste(panel); });
    Commands().Paste(panel);
    // Tick 3466 again, the place where the score view's paste puts this symbol.
    EXPECT_FALSE(HasTick(*StaffTrack().TrackGraficList, 9 * Bar + 10));
    EXPECT_FALSE(HasTick(*Layout().GlobalGraficList, 8 * Bar + 96));
    // The notes still arrive, so the paste itself did run.
    EXPECT_EQ(NotesAt(2, 8 * Bar), 1);
}

TEST_F(BarCommandsTest, BandBarsGoToTheBandFormAndLeaveTheClipboards)
{
    Host.Answer = Bars(1, 2);
    Commands().Copy(Context(bcSongBars));
    // Kept to show that the band commands leave the song's clipboard alone.
    const int32_t length = ProgramGlobals().SongBarsClipboard->Length;
    Commands().Cut(Context(bcBandBars));
    Commands().Paste(Context(bcBandBars));
    // A band command that reports false is not followed by RefreshBandEditor, so the list ends
    // with the bare "Band 27".
    Host.BandOk = false;
    Commands().InsertEmpty(Context(bcBandBars));
    // Cut reaches the band form apart from delete, so that it keeps the bars.
    EXPECT_EQ(Host.Calls, (TCalls{"Band 31", "RefreshBandEditor", "Band 30", "RefreshBandEditor", "Band 27"}));
    EXPECT_EQ(ProgramGlobals().SongBarsClipboard->Length, length);
    // The host gets no step for band bars, even for the two commands that went through.
    EXPECT_TRUE(Host.Steps.empty());
}

TEST_F(BarCommandsTest, CancelChangesNothing)
{
    Host.Ok = false;
    // A snapshot compares the whole song and so catches a change made before the dialog was
    // answered.
    const TSongSnapshot before = SnapshotSong(Song());
    TBarCommands commands = Commands();
    // The seven commands share one signature, so one loop calls them through member pointers.
    // ChangeBars is left out because it refreshes after a cancel, which the check on Calls would
    // report.
    for (auto command : {&TBarCommands::Copy, &TBarCommands::Cut, &TBarCommands::Paste, &TBarCommands::Delete,
                         &TBarCommands::InsertEmpty, &TBarCommands::InsertBeats, &TBarCommands::DeleteBeats})
        (commands.*command)(Context(bcSongBars));
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "");
    EXPECT_TRUE(Host.Steps.empty());
    EXPECT_EQ(Host.Calls, TCalls{});
}

// Insert and delete beats over a song whose every list has events inside
// the ranges and on both their edges: the first tempo at tick 0, chords,
// lyrics and meta texts of the song; notes crossing either end, ending on
// the start or starting on the end, controllers, sysex, verses, symbols,
// strings and meta texts of the parts.  Track 3 is a drum track, track 4's
// part holds controllers only; track 1, the record track, has notes too.
struct BeatsUndoTest : BarCommandsTest {
    static constexpr int32_t Q = 96;
    // In ticks; the end, Start + Length, is the first tick behind the range.
    struct TRange {
        int32_t Start, Length;
    };
    // From the song's start (everything in it pulled onto tick 0), inside a
    // bar, a whole bar, and over the parts' end.
    static constexpr TRange Ranges[] = {{0, 320}, {Bar + 40, Q}, {2 * Bar, Bar}, {7 * Bar + Q, 2 * Bar}};
    // The last tick that still belongs to the eight-bar parts, 3071.
    static constexpr int32_t PartEnd = 8 * Bar - 1;

    // Runs after the base constructor, so tracks 1 to 3 already have their parts and notes. Track
    // 4 needs its part before FillAround, which asks for the first part of tracks 2 to 4.
    BeatsUndoTest()
    {
        Song().Track(3)->TrackType = 1;
        Builder.Track(4).Part(1, 8);
        Song().GlobalCtrlColl->InsertTempo(0, 120);
        for (const TRange& r : Ranges)
            FillAround(r.Start, r.Start + r.Length);
    }
    void FillAround(int32_t s, int32_t e)
    {
        // A start value that differs between the ranges (0, 58, 36 and 39), so the events of one
        // range can be told from those of another. It stays small enough for the 7-bit data bytes
        // below: n reaches 65 at most.
        uint8_t n = uint8_t(s % 61);
        // Both edges with their neighbours, and the middle. For the range 424 to 520 these are
        // 423, 424, 425, 472, 519, 520 and 521, so a boundary wrong by one tick shows up.
        for (int32_t tick : {s - 1, s, s + 1, (s + e) / 2, e - 1, e, e + 1}) {
            // The range at the song's start has no tick before it.
            if (tick < 0)
                continue;
            ++n;
            const std::string text = "t" + std::to_string(tick);
            Song().GlobalCtrlColl->InsertTempo(tick, uint16_t(60 + n));
            Song().ChordList->AddText(tick, 1, false, text);
            // Alternates between 1 and 2, so that both values occur in the song's lyrics.
            Song().KaraokeList->AddText(tick, 1 + n % 2, false, text);
            int index = -1;
            Song().MetaEvents->InsertSorted(Meta(tick, text), index);
            for (int track : {2, 3, 4}) {
                TPart& p = *PartOf(track);
                // Song lists get the ticks behind the parts as well, part lists must not. In the
                // last range, 2784 to 3552, three of the seven ticks fall inside the parts.
                if (tick <= PartEnd)
                    p.Ctrls->InsertEvent(tick, 0xB0, 7, n);
            }
            // Notes are 7 ticks long. The last start let through is 3063, so its note-off at 3070
            // is still inside the part.
            if (tick > PartEnd - 8)
                continue;
            // The keys stay below 90 and so apart from the longer notes added at the end.
            for (int track : {1, 2, 3})
                Note(track, tick, 7, uint8_t(20 + n));
            TPart& p = *PartOf(2);
            // The changing byte keeps the messages apart, so a mix-up of two of them shows in the
            // snapshot.
            const uint8_t sysex[] = {0xF0, 0x41, n, 0xF7};
            p.Sysex->InsertAt(tick, TSysexMsg(sysex, sizeof sysex), false);
            p.Lyrics->AddText(tick, 1, false, text);
            p.Strings->AddText(tick, 1, false, text);
            p.Grafics->InsertSorted(tick, 0, 0, 61, 0, 0, 0);
            p.Meta->InsertSorted(Meta(tick, text), index);
        }
        // Notes over the whole range, ending on its start and starting on
        // its end.
        if (s >= 24)
            Note(2, s - 24, 24, uint8_t(90 + s % 7));
        // The last range ends behind the parts, so it gets no such notes.
        if (e + 30 <= PartEnd) {
            // Crosses both edges: for 424 to 520 it runs from 404 to 540. At the song's start the
            // begin is held at 0, and the note ends 40 ticks behind the range instead of 20.
            Note(2, std::max(0, s - 20), e - s + 40, uint8_t(100 + s % 7));
            Note(2, e, 30, uint8_t(110 + s % 7));
        }
    }
    // Into the track's first part, which starts at tick 0.
    void Note(int track, int32_t tick, int32_t length, uint8_t key)
    {
        // A note is a pair of events, on and off. The range is not checked here, so callers keep
        // tick + length inside the part.
        PartOf(track)->Notes->InsertEvent(tick, 0x90, key, 100);
        PartOf(track)->Notes->InsertEvent(tick + length, 0x80, key, 0);
    }
    static std::unique_ptr<TMetaStrCounter> Meta(int32_t tick, const std::string& text)
    {
        return TMetaStrCounter::Create(tick, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), 6);
    }
    // The command's step undone and redone three times: each undo gives the
    // song as it was, written byte for byte, each redo the song as the
    // command left it.  The last undo leaves the song for the next case.
    void ExpectExactCycles(const std::function<void()>& command)
    {
        const TSongSnapshot before = SnapshotSong(Song());
        command();
        // Exactly one step, which also requires that the host had none before; the step is moved
        // out and the list cleared below for the next call.
        ASSERT_EQ(Host.Steps.size(), 1u);
        const TSongSnapshot after = SnapshotSong(Song());
        // If the command changed nothing, the undo and redo checks would pass without proving
        // anything.
        ASSERT_NE(SnapshotDifference(before, after), "") << "the command changed the song";
        // The step goes onto the song's own undo, which owns it from here; the rounds then run it
        // back and forth through RunUndoRedo, with true for undo and false for redo.
        Song().Undo->Push(std::move(Host.Steps.back()));
        Host.Steps.clear();
        // Several rounds, because a step may exchange data with the song when it is applied, and a
        // loss there might not show before the next round.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(RunUndoRedo(Song(), *Song().Undo, true, Appliers, false).Ran);
            EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "") << "undo";
            ASSERT_TRUE(RunUndoRedo(Song(), *Song().Undo, false, Appliers, false).Ran);
            EXPECT_EQ(SnapshotDifference(after, SnapshotSong(Song())), "") << "redo";
        }
        // Each round ends with a redo, so one more undo is needed to get back to the first
        // snapshot.
        RunUndoRedo(Song(), *Song().Undo, true, Appliers, false);
    }
    // Three staves out of track order: the drum track, the one with controllers only, and the one
    // that has all kinds of part events.
    TBarCommandContext Staves()
    {
        TBarCommandContext c = Context(bcStaffBars);
        c.Editor = 2;
        c.StaffTracks = {3, 4, 2};
        return c;
    }
};

TEST_F(BeatsUndoTest, UndoAndRedoOfBeatsGiveTheSongBackExactly)
{
    using TCommand = void (TBarCommands::*)(const TBarCommandContext&);
    // Two commands, four ranges and three contexts give 24 cases on one song. They can share it
    // because ExpectExactCycles leaves the song as it found it.
    for (TCommand command : {&TBarCommands::DeleteBeats, &TBarCommands::InsertBeats})
        for (const TRange& r : Ranges)
            for (int code : {bcSongBars, bcPartBars, bcStaffBars}) {
                SCOPED_TRACE(std::string(command == &TBarCommands::DeleteBeats ? "delete" : "insert") + " at " +
                             std::to_string(r.Start) + " length " + std::to_string(r.Length) + " context " +
                             std::to_string(code));
                // Made anew: an undo may give the part back as another object.
                const TBarCommandContext context = code == bcStaffBars  ? Staves()
                                                   : code == bcPartBars ? Context(code, 2, PartOf(2))
                                                                        : Context(code);
                Host.Answer.Start = r.Start;
                Host.Answer.Length = r.Length;
                TBarCommands commands = Commands();
                ExpectExactCycles([&] { (commands.*command)(context); });
            }
}

namespace {

// Random clips in the clipboards, pasted into random songs by the bar
// commands of each context and by the tape view's part clip paste, in
// every paste mode and count.
struct RandomBarPasteTest : ::testing::Test, TStartedProgram {
    // The number of seeds. Each one gives its own song, clip and target, and the trace names the
    // seed, so a failing case can be run again alone.
    static constexpr int Rounds = 150;
    static constexpr int Cycles = 3;
    static constexpr int32_t Bar = TRandomPasteSong::BarTicks;
    TUndoAppliers Appliers;
    TRecordingBarHost Host;
    // Pastes that made a step, by context (part, song, staff, part clip).
    std::array<int, 4> Made{};

    RandomBarPasteTest() { RegisterUndoAppliers(Appliers); }
    // The random clips lie in program-wide clipboards and would outlast the song. This body runs
    // before the base classes are destroyed, so the globals can still be used.
    ~RandomBarPasteTest() override
    {
        for (TTapeClip* clip : {ProgramGlobals().SongBarsClipboard.get(), ProgramGlobals().InsertBarsClipboard.get()}) {
            clip->Clear();
            clip->Length = 0;
        }
        ProgramGlobals().PartClipboard->Clear();
        ProgramGlobals().PartClipboard->Length = 0;
    }

    // A random dialog answer for a paste. Length and Meter keep their defaults, since a paste
    // takes its length from the clip. The order of the draws matters: changing it changes what
    // every seed stands for.
    static TBarDialogResult Answer(TRandomPasteSong& r, int32_t startBar)
    {
        TBarDialogResult a;
        a.StartBar = startBar;
        a.Count = 1 + r.Below(3);
        a.Start = r.Song().TaktArtList->BarToTick(startBar);
        a.PasteMode = r.Below(3);
        a.LyricsAsVerse = r.Chance(50);
        return a;
    }

    // The command's step (none when it changed nothing: the song must be
    // as before) undone and redone against the song's snapshots.
    void Check(TRandomPasteSong& r, int kind, const std::function<void()>& command, const std::string& what)
    {
        // Drops whatever an earlier round may have left, so the step found below belongs to this
        // command.
        Host.Steps.clear();
        const std::string report = CheckUndoRedoCycles(
            r.Song(),
            [&](TTapeSong&) -> std::unique_ptr<TUndoBasisObject> {
                command();
                // A paste may find nothing to do. An empty step then goes to the checker, so the
                // comparison still runs and would report a change made without a step.
                if (Host.Steps.empty())
                    return TUndoBasisObject::CreateStep(acBarClipPaste);
                // Counted for real steps alone; the test's end uses it to see that each kind of
                // paste was exercised enough.
                ++Made[std::size_t(kind)];
                auto step = std::move(Host.Steps.back());
                Host.Steps.pop_back();
                return step;
            },
            Appliers, Cycles);
        EXPECT_EQ(report, "") << what;
    }
};

// Returns null for a track without parts, and both callers then skip the round. The part still
// belongs to the song.
TPart* RandomPart(TRandomPasteSong& r, int trackNr)
{
    const TTrackHeader& track = *r.Song().Track(trackNr);
    return track.PartList->Empty() ? nullptr : track.PartList->Items(r.Below(track.PartList->Count()));
}

} // namespace

TEST_F(RandomBarPasteTest, EveryContextModeAndCountUndoesAndRedoesExactly)
{
    for (uint32_t seed = 1; seed <= Rounds; ++seed) {
        SCOPED_TRACE(seed);
        TRandomPasteSong r(seed);
        TBarCommands commands(r.Song(), Host);
        const int32_t length = Bar * (1 + r.Below(2));
        const int trackNr = TRandomPasteSong::FirstTrack + r.Below(3);
        const int32_t bar = 1 + r.Below(TRandomPasteSong::Bars - 2);
        TBarCommandContext context;
        context.TrackNr = trackNr;
        // Also the index into Made: 0 part bars, 1 song bars, 2 staff bars, 3 the part clip paste.
        const int kind = r.Below(4);
        switch (kind) {
        case 0: {
            // The key editor's part: the paste starts in the part or after it.
            TPart* part = RandomPart(r, trackNr);
            if (!part)
                continue;
            TPartClip& clip = *ProgramGlobals().PartClipboard;
            r.FillClip(clip, length);
            context.Code = bcPartBars;
            context.Editor = 6;
            context.Part = part;
            // StartTaktNr counts from 0 and dialog bars from 1. For a part over bars 1 to 8 the
            // draw gives bars 1 to 9, the last one being the bar right behind the part.
            Host.Answer = Answer(r, part->StartTaktNr + 1 + r.Below(part->TaktNum + 1));
            Check(
                r, kind, [&] { commands.Paste(context); }, "part bars mode " + std::to_string(Host.Answer.PasteMode));
            break;
        }
        case 1: {
            TTapeClip& clip = *ProgramGlobals().SongBarsClipboard;
            clip.Clear();
            clip.Length = length;
            // Up to three track clips are filled. The same one may be drawn twice, and in about 3
            // of 100 rounds none is, which leaves a clip with a length but no content.
            for (int i = 0; i < 3; ++i)
                if (r.Chance(70))
                    r.FillClip(*clip.TrackClips.Items(TRandomPasteSong::FirstTrack - 1 + r.Below(5)), length);
            context.Code = bcSongBars;
            context.Editor = 1;
            Host.Answer = Answer(r, bar);
            Check(
                r, kind, [&] { commands.Paste(context); }, "song bars mode " + std::to_string(Host.Answer.PasteMode));
            break;
        }
        case 2: {
            // One staff of the tape view's score panel.
            TTapeClip& clip = *ProgramGlobals().InsertBarsClipboard;
            clip.Clear();
            clip.Length = length;
            TPartClip& staff = *clip.TrackClips.Items(r.Below(5));
            r.FillClip(staff, length);
            // The clip is filled by hand and not by a copy, so the staff has to be marked here as
            // part of the clip. Its slot is drawn apart from trackNr, so the bars may go to
            // another track than their own.
            staff.Marked = 1;
            context.Code = bcStaffBars;
            context.StaffTracks = {trackNr};
            context.StaffIndex = 0;
            Host.Answer = Answer(r, bar);
            Check(
                r, kind, [&] { commands.Paste(context); }, "staff bars mode " + std::to_string(Host.Answer.PasteMode));
            break;
        }
        default: {
            TPart* part = RandomPart(r, trackNr);
            if (!part)
                continue;
            // A local clip, because PastePartClip gets its clip as an argument and does not depend
            // on the clipboard.
            TPartClip clip;
            r.FillClip(clip, length);
            TPartClipPaste where;
            where.TrackNr = trackNr;
            where.Part = part;
            where.Mode = r.Below(3);
            where.Insert = where.Mode == bpInsert;
            where.Repeats = 1 + r.Below(3);
            where.Bar = part->StartTaktNr + 1 + r.Below(part->TaktNum);
            // The start bar is drawn without the extra bar of case 0, so this paste begins inside
            // the part.
            Check(
                r, kind, [&] { commands.PastePartClip(clip, where); }, "part clip mode " + std::to_string(where.Mode));
        }
        }
    }
    // Each kind has to make more than 15 steps in the 150 rounds. Without this, pastes that mostly
    // did nothing would pass unnoticed.
    for (int made : Made)
        EXPECT_GT(made, Rounds / 10);
}

// Deleting and cutting bars of the key editor's part pulls the part's later
// content back too; undo gives it back exactly.
TEST_F(BeatsUndoTest, UndoOfPartBarsDeleteAndCutGivesThePartBackExactly)
{
    // The part's first bar, two bars inside it, and its last bar, behind which there is nothing to
    // pull back.
    for (auto [bar, count] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{8, 1}}) {
        SCOPED_TRACE("bar " + std::to_string(bar));
        Host.Answer = Bars(bar, count);
        ExpectExactCycles([&] { Commands().Delete(Context(bcPartBars, 2, PartOf(2))); });
        // The delete above has been undone completely, so the cut meets the same song and the same
        // range.
        Host.Answer = Bars(bar, count);
        ExpectExactCycles([&] { Commands().Cut(Context(bcPartBars, 2, PartOf(2))); });
    }
}

} // namespace bar_commands_test
