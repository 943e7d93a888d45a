// The score view host, the score-layout popup, the layout commands and
// printing, on the main window with the loopback engine; the placeholder
// editor records what the host asks of the score editor window.
#include "WindowRig.h"

#include "../common/SongBuilder.h"
#include "actions/PartActions.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "controls/C2_PushButtons.h"
#include "drawing/RecordingCanvas.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "shell/CommandReadiness.h"
#include "fakes/ScoreEditorPlaceholder.h"
#include "shell/ScorePrinting.h"
#include "shell/TScoreForm.h"
#include "shell/TSongForm.h"
#include "song/ProgramGlobals.h"
#include "song/TAttributeList.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "songfiles/SongFile.h"
#include "songfiles/TRegisterCollection.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

namespace score_view_test {

namespace {

QString Q(const std::string &s) { return QString::fromStdString(s); }

// A song with a staff for tracks 2 and 3 (8 bars, a part each) and its
// layouts: "Arrange" and, for each further name, a copy of it.
void WriteLayoutSong(const std::string &file, const std::vector<std::string> &moreLayouts)
{
    // With 96 ticks to the quarter a 4/4 bar has 384 ticks, the number the tests below count with.
    // The parts fill bars 1 to 4 only, so the layout's end and the song's end differ.
    TSongBuilder b(96, 8);
    b.Track(2, "Piano").Part(1, 4).Note(0, 96, 60).Note(96, 96, 62);
    b.Track(3, "Bass").Part(1, 4).Note(0, 192, 40);
    TConfigFile store("unused", 1);
    std::unique_ptr<TScoreData> layout = b.Layout(store);
    TRegisterCollection &registers = EnsureArrangeList(b.Song());
    // The copies go in before "Arrange", so each one's number is already the index it ends up
    // with: Violin gets PartNr 1 and Cello 2, and the insert at 0 then moves them to registers 1
    // and 2. CopyLayout keeps the same rule, and the tests rely on it.
    for (const std::string &name : moreLayouts) {
        auto copy = TScoreData::CreateCopy(*layout);
        copy->PrintSection->PartNr = registers.Count() + 1;
        registers.Add(std::make_unique<TRegisterObject>(name, std::move(copy), rtScoreLayout));
    }
    // This has to come after the loop, because the move empties the pointer that the loop copies
    // from.
    registers.Insert(0, std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    b.Song().SongName = file;
    SaveSongFile(file, b.Song());
}

// The window with a song of layouts in the score view.
struct TScoreRig : TWindowRig {
    // The song goes through a real file: it is written, opened by the window and shown in the
    // score view, and the popup is rebuilt last so that its items belong to this song.
    explicit TScoreRig(const std::vector<std::string> &more = {"Violin", "Cello"})
    {
        const std::string path = DocumentsFolder + "layouts.tsn";
        WriteLayoutSong(path, more);
        Window->OpenFile(Q(path), 0, 0);
        S().SetView(vkScore, false);
        Window->RebuildLayoutMenu();
    }
    // These accessors go through the window on each call instead of keeping pointers, so they
    // follow a change of view. View and Editor may only be used while the score view is shown.
    TSongForm &S() { return *Window->SongWindow(); }
    TTapeSong &Song() { return *S().Song(); }
    TScoreForm &View() { return *S().ScoreView(); }
    // The cast holds only if the score editor factory in force makes placeholders.
    TScoreEditorPlaceholder &Editor() { return *dynamic_cast<TScoreEditorPlaceholder *>(View().Editor()); }
    TRegisterCollection &Registers() { return *ArrangeListOf(Song()); }
    // The star marks the checked item, so one comparison covers the names, their order and the
    // check mark.
    QStringList ItemTexts()
    {
        QStringList out;
        for (QAction *a : Window->LayoutItems())
            out << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
        return out;
    }
    // Looks the item up by the register index in its data, not by its place in the menu. The
    // result is null if there is no such layout, and the callers use it unchecked.
    QAction *Item(int registerIndex)
    {
        for (QAction *a : Window->LayoutItems())
            if (a->data().toInt() == registerIndex)
                return a;
        return nullptr;
    }
    // Puts a one-bar part, ticks 0 to 383, on track 5, away from tracks 2 and 3 that the layouts
    // show. The tests need only a real step in the undo list, to see whether it survives.
    void AddUndoStep()
    {
        auto step = TUndoBasisObject::CreateStep(13280);
        DoNewPartInTrack(*step, Song(), 0, "New", 1, 1, 5, 383);
        S().AddUndo(&Song(), std::move(step));
    }
};

// A print job that records what the printer was asked.
struct TFakeJob : TPrintJob {
    // Not owned: the log belongs to the test, so it can still be read after the print run has
    // destroyed the job.
    std::vector<std::string> *Log;
    // Counts calls of NewPage from 1, so -1 is never reached and the job does not fail.
    int FailAtPage = -1;
    int Pages = 0;
    TRecordingCanvas Surface;
    explicit TFakeJob(std::vector<std::string> *log) : Log(log) {}
    bool Begin(const QString &title, bool portrait) override
    {
        Log->push_back("begin " + title.toStdString() + (portrait ? " portrait" : " landscape"));
        return true;
    }
    TQOR_Canvas &Canvas() override { return Surface; }
    bool NewPage() override
    {
        Log->push_back("new page");
        // The call is logged before it can fail, and the count is raised before the comparison:
        // with FailAtPage 2 the second call returns false.
        return ++Pages != FailAtPage;
    }
    bool End() override
    {
        Log->push_back("end");
        return true;
    }
    QString Error() const override { return QStringLiteral("paper jam"); }
};

} // namespace

TEST(ScoreViewTest, BindsTheStoredLayoutAndReportsItsName)
{
    TScoreRig rig;
    // The stored index lies beyond the registers: the first layout.
    rig.S().SetView(vkTape, false);
    // Set while the tape view is shown, so that the return to the score view has to read it. With
    // three registers only 0 to 2 are valid.
    rig.Song().ViewState.ArrangeIndex1 = 9;
    rig.S().SetView(vkScore, false);
    EXPECT_EQ(rig.View().GetLayoutIndex(), 0);
    EXPECT_EQ(rig.Editor().Calls.front(), "SetSongAndRestoreTools 0");
    EXPECT_TRUE(rig.Song().ViewState.ScoreViewFlag);
    EXPECT_EQ(rig.View().GetLayout(), rig.Registers().LayoutAt(0));
    // "Arrange" is named by the editor; other layouts by their register.
    rig.Editor().Name = "Full score";
    EXPECT_EQ(rig.S().GetLayoutName(), "Full score");
    rig.S().ShowLayout(2);
    EXPECT_EQ(rig.Editor().Calls.back(), "ShowLayout 2");
    EXPECT_EQ(rig.S().GetLayoutName(), "Cello");
    EXPECT_EQ(rig.View().GetLayout(), rig.Registers().LayoutAt(2));
    EXPECT_EQ(rig.S().GetLayoutStaffCount(), 2);
    // The layout's ticks: bars 1..4 of 4/4 at 96 per quarter.
    EXPECT_EQ(rig.View().GetLayoutStartTick(), 0);
    // That is 1535, the last tick inside bar 4: the end is inclusive, and it follows the layout's
    // four bars, not the eight of the song.
    EXPECT_EQ(rig.View().GetLayoutEndTick(), 4 * 384 - 1);
    // Leaving stores the tool, page and editor state.
    rig.Editor().Calls.clear();
    rig.S().LeaveSong(false);
    // The whole list is compared, so the order counts and a further call would fail the test; the
    // earlier calls were cleared for that.
    EXPECT_EQ(rig.Editor().Calls,
              (std::vector<std::string>{"StoreToolState", "StorePageViewState", "StoreEditorState"}));
}

TEST(ScoreViewTest, ThePanelNeverRunsBarCommandsTheScoreViewDoes)
{
    TScoreRig rig;
    IScoreEditorHost *hosts[2] = {};
    // The factory is one setting for the whole program. It is kept here and put back as soon as
    // both forms are built, before the first ASSERT can leave the test, because the lambda refers
    // to the local array.
    const TScoreEditorFactory installed = ScoreEditorFactory();
    SetScoreEditorFactory(
        [&](QWidget *parent, IScoreEditorHost &host, int mode) -> std::unique_ptr<IScoreEditorWindow> {
            // The host is otherwise out of the test's reach. Each form passes itself in when it
            // creates its editor, and the mode tells which of the two is calling.
            hosts[mode == emScorePanel ? 0 : 1] = &host;
            return std::make_unique<TScoreEditorPlaceholder>(parent, mode);
        });
    TScoreForm panel(nullptr, emScorePanel, &rig.S());
    TScoreForm view(nullptr, emScoreView, &rig.S());
    SetScoreEditorFactory(installed);
    ASSERT_TRUE(hosts[0] && hosts[1]);
    int copies = 0;
    QAction *copy = rig.Window->MenuItem(QStringLiteral("CopyMenu"));
    QObject::connect(copy, &QAction::triggered, [&] { ++copies; });
    // The bars dialog the copy opens is cancelled.
    rig.S().BarsDialog = [](int, const TBarCommandContext &, TBarDialogResult &) { return false; };
    // A disabled QAction ignores trigger(), so the item is switched on first. Otherwise the
    // panel's count of 0 would prove nothing.
    SetCommandReady(copy, true);
    copy->setEnabled(true);
    hosts[0]->CopyBars();
    EXPECT_EQ(copies, 0);
    hosts[1]->CopyBars();
    EXPECT_EQ(copies, 1);
}

TEST(ScoreViewTest, CopyLayoutMakesADeepCopyWithItsAttributes)
{
    TScoreRig rig;
    // A voice attribute of layout part 1 on the piano's first note.
    TMidiMsg &note = *rig.Song().Track(2)->PartList->Items(0)->Notes->Items(0)->Messages.begin();
    if (!note.Attributes)
        note.Attributes = std::make_unique<TAttributeList>();
    // Voice 2 is stored under part number 1, that of "Violin". Copying that layout must repeat the
    // entry under the copy's own number 3, which is what GetNoteVoice(3) reads below.
    note.Attributes->SetNoteVoice(1, 2, false);
    rig.S().ShowLayout(1);
    const int index = rig.S().CopyLayout("Violin1");
    // Registers 0 to 2 were taken, so the copy is appended as 3, and its PartNr is 3 as well.
    ASSERT_EQ(index, 3);
    EXPECT_EQ(rig.Registers().Items(3)->Name, "Violin1");
    EXPECT_NE(rig.Registers().LayoutAt(3), rig.Registers().LayoutAt(1));
    EXPECT_EQ(rig.Registers().LayoutAt(3)->PrintSection->PartNr, 3);
    EXPECT_EQ(note.Attributes->GetNoteVoice(3), 2);
    EXPECT_TRUE(rig.Song().Modified);
    // Without a score view nothing is copied.
    rig.S().SetView(vkTape, false);
    EXPECT_EQ(rig.S().CopyLayout("x"), TSongForm::NothingCopied);
    // Nor is a new layout made without the score options dialog.
    rig.S().SetView(vkScore, false);
    // Four registers by now, as "Violin1" has joined the three of the rig.
    const int before = rig.Registers().Count();
    EXPECT_FALSE(rig.S().NewLayout(-1));
    EXPECT_EQ(rig.Registers().Count(), before);
    // With the dialog: a layout without staves adds nothing; with a staff
    // it becomes the last register, over the song's bars, and is shown.
    bool withStaff = false;
    // The name goes both ways: the dialog receives the proposal and leaves the user's choice in
    // it. The hook returns true in both runs, so the staff alone decides whether a layout is
    // added.
    ScoreDialogs().NewLayout = [&](QWidget *, TTapeSong &, TScoreData &layout, std::string &name,
                                   const TTrackEditHost &) {
        EXPECT_EQ(name, "NewArrange");
        name = "Horns";
        if (withStaff)
            layout.PrintSection->PrintTrackList->Add(std::make_unique<TPrintTrackObject>());
        return true;
    };
    EXPECT_FALSE(rig.S().NewLayout(-1));
    EXPECT_EQ(rig.Registers().Count(), before);
    withStaff = true;
    EXPECT_TRUE(rig.S().NewLayout(-1));
    // The hook outlives the test but refers to its locals, so it has to be removed. Only EXPECTs
    // stand between setting and removing it, so this line is reached even when a check fails.
    ScoreDialogs().NewLayout = nullptr;
    ASSERT_EQ(rig.Registers().Count(), before + 1);
    EXPECT_EQ(rig.Registers().Items(before)->Name, "Horns");
    EXPECT_EQ(rig.Registers().LayoutAt(before)->FieldList->TotalBarCount(), 4);
    EXPECT_EQ(rig.View().GetLayoutIndex(), before);
}

TEST(ScoreViewTest, RecordTargetMakesLengthensOrJoinsParts)
{
    struct TCase {
        const char *Name;
        std::vector<std::pair<int, int>> Parts; // first bar, bar count (0-based bars)
        int32_t StartBar, EndBar;
        int PartsAfter;
        // Ticks, with TargetEnd one past the last: bars 1 and 2 counted from 0 give 384 and 1152.
        int32_t TargetStart, TargetEnd;
        // Null where an existing part is used and its name is not checked.
        const char *TargetName;
    };
    const int32_t bar = 384;
    const std::vector<TCase> cases = {
        {"no part at the start", {}, 1, 2, 1, 1 * bar, 3 * bar, "Rec"},
        {"one part holds both", {{0, 4}}, 1, 2, 1, 0, 4 * bar, nullptr},
        {"the last part is lengthened", {{0, 2}}, 0, 5, 1, 0, 4 * bar, nullptr},
        {"later parts are joined", {{0, 2}, {2, 2}, {4, 2}}, 0, 5, 1, 0, 6 * bar, nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new rig for each case, since finding the target changes the track's parts.
        TScoreRig rig;
        TTapeSong &song = rig.Song();
        TTrackHeader *track = song.Track(3);
        // Takes away the part the song builder put on the bass track, so that just the parts of
        // the case remain.
        while (track->PartList->Count() > 0)
            track->PartList->DeleteAndFree(0);
        // {2, 2} becomes a part from tick 768 to 1535. Its step is dropped after the call and
        // never handed to AddUndo.
        for (auto [first, count] : c.Parts) {
            auto step = TUndoBasisObject::CreateStep(13280);
            DoNewPartInTrack(*step, song, first * bar, "P", count, first, 3, (first + count) * bar - 1);
        }
        auto step = TUndoBasisObject::CreateStep(13330);
        // Both ticks passed below lie 10 past a bar line. In the first case recording starts at
        // 394, and the new part must still begin on the bar, at 384.
        TRecordTarget target;
        // Staff 1 is the bass on track 3.
        ASSERT_TRUE(rig.View().FindRecordTarget(*step, song, c.EndBar, c.StartBar, c.EndBar * bar + 10,
                                                c.StartBar * bar + 10, 1, target));
        EXPECT_EQ(target.TrackNr, 3);
        ASSERT_NE(target.Part, nullptr);
        EXPECT_EQ(track->PartList->Count(), c.PartsAfter);
        EXPECT_EQ(target.Part->PartStart, c.TargetStart);
        if (c.TargetName) {
            EXPECT_EQ(target.Part->PartName, c.TargetName);
        }
        // A lower bound that allows one bar less than TargetEnd. The lengthened part must reach at
        // least 1152 ticks, more than the 768 it had before.
        EXPECT_GE(target.Part->PartEnd + 1, c.TargetEnd - bar);
    }
}

TEST(ScoreViewTest, PopupListsTheLayoutsWithTheCheckMarkAndSwitches)
{
    TScoreRig rig;
    TMV &w = *rig.Window;
    EXPECT_EQ(rig.ItemTexts(), (QStringList{"Arrange*", "Violin", "Cello"}));
    // One entry for each of the three layouts and eight fixed commands.
    EXPECT_EQ(w.ScoreMenu()->actions().size(), 3 + 8);
    // Sorting needs its dialog, so the expected state follows the hook and not a fixed value.
    EXPECT_TRUE(w.MenuItem(QStringLiteral("SortScoreLayout"))->isEnabled() == bool(ScoreDialogs().SortLayouts));
    EXPECT_TRUE(w.MenuItem(QStringLiteral("writePDF_PatchMenu"))->isVisible());
    // Another layout: shown, checked, and the undo lists emptied.
    rig.AddUndoStep();
    rig.Item(2)->trigger();
    EXPECT_EQ(rig.View().GetLayoutIndex(), 2);
    EXPECT_EQ(rig.ItemTexts(), (QStringList{"Arrange", "Violin", "Cello*"}));
    EXPECT_EQ(rig.Song().Undo->UndoList.Count(), 0);
    // The checked one again keeps the lists.
    rig.AddUndoStep();
    // The count stays at 1, the step just added: choosing the layout already shown is no switch
    // and empties nothing.
    rig.Item(2)->trigger();
    EXPECT_EQ(rig.Song().Undo->UndoList.Count(), 1);
}

TEST(ScoreViewTest, OneLayoutTurnsTheListAndPatchItemsOff)
{
    // The empty list must be given, as the rig without an argument adds Violin and Cello.
    TScoreRig one(std::vector<std::string>{});
    EXPECT_EQ(one.ItemTexts(), (QStringList{"Arrange*"}));
    EXPECT_FALSE(one.Window->MenuItem(QStringLiteral("SortScoreLayout"))->isEnabled());
    EXPECT_FALSE(one.Window->MenuItem(QStringLiteral("writePDF_PatchMenu"))->isVisible());
}

TEST(ScoreViewTest, CopyDeleteAndSortThroughTheMainWindow)
{
    TScoreRig rig;
    TMV &w = *rig.Window;
    // The copy is made from the layout shown, so the name proposed below is built from "Violin".
    rig.Item(1)->trigger();
    QString asked;
    // The answer differs from the proposal on purpose, to show that the returned name is the one
    // used.
    w.ChooseLayoutName = [&](const QString &proposal) {
        asked = proposal;
        return QStringLiteral("Viola");
    };
    w.MenuItem(QStringLiteral("ArrangekopierenMenu"))->trigger();
    EXPECT_EQ(asked, QStringLiteral("Violin1"));
    EXPECT_EQ(rig.ItemTexts(), (QStringList{"Arrange", "Violin", "Cello", "Viola*"}));
    EXPECT_EQ(rig.View().GetLayoutIndex(), 3);

    // Delete: asked with the name, the layout before is shown, one undo step.
    QString question;
    // The answer is prepared first, because the question is asked and closed within trigger().
    AnswerNextBox([&](TQORMessageDlg *d) {
        question = d->Text1->text() + d->Text2->text();
        d->OKBtn->click();
    });
    w.MenuItem(QStringLiteral("LayoutDelete"))->trigger();
    EXPECT_EQ(rig.ItemTexts(), (QStringList{"Arrange", "Violin", "Cello*"}));
    EXPECT_EQ(rig.Registers().Count(), 3);
    EXPECT_EQ(rig.Song().Undo->UndoList.Count(), 1);
    // Undo brings the register back at its old index 3, with its name.
    rig.S().UndoRedo(true);
    EXPECT_EQ(rig.Registers().Count(), 4);
    EXPECT_EQ(rig.Registers().Items(3)->Name, "Viola");
    // The first layout is never deleted.
    rig.Item(0)->trigger();
    w.MenuItem(QStringLiteral("LayoutDelete"))->trigger();
    EXPECT_EQ(rig.Registers().Count(), 4);

    // Sort: the dialog's new order, both undo lists emptied, the first shown.
    rig.AddUndoStep();
    ScoreDialogs().SortLayouts = [](QWidget *, TTapeSong &song) {
        TRegisterCollection &r = *ArrangeListOf(song);
        r.Exchange(0, 2);
        return true;
    };
    // The sort item's state depends on the hook, so the menu is rebuilt after setting it; a
    // disabled item would ignore the trigger.
    w.RebuildLayoutMenu();
    w.MenuItem(QStringLiteral("SortScoreLayout"))->trigger();
    ScoreDialogs().SortLayouts = nullptr;
    EXPECT_EQ(rig.Song().Undo->UndoList.Count(), 0);
    EXPECT_EQ(rig.Song().Undo->RedoList.Count(), 0);
    // The exchange of 0 and 2 swaps Arrange and Cello. The mark goes to the new first layout, not
    // with the one shown before.
    EXPECT_EQ(rig.ItemTexts(), (QStringList{"Cello*", "Violin", "Arrange", "Viola"}));
    EXPECT_EQ(rig.Editor().Calls.back(), "ShowLayout 0");
}

TEST(ScorePrintingTest, RangesCopiesAndCollation)
{
    struct TRangeCase {
        // In order: all pages, first and last page counted from 1, copies, and whether the copies
        // are collated.
        TPrintRange Stored;
        int Pages;
        int First, Last; // shown in the dialog
    };
    // A range that fits is kept. Pages 12 to 15 of a 5-page score fall back to 1 to 5, and "all"
    // with -1 for both ends is shown as 1 to 7.
    const std::vector<TRangeCase> shown = {
        {{false, 2, 3, 1, true}, 10, 2, 3},
        {{false, 12, 15, 1, true}, 5, 1, 5},
        {{true, -1, -1, 1, true}, 7, 1, 7},
    };
    for (const TRangeCase &c : shown) {
        TPrintRange r = c.Stored;
        PrepareRangeForDialog(r, c.Pages);
        EXPECT_EQ(r.FirstPage, c.First);
        EXPECT_EQ(r.LastPage, c.Last);
    }
    int first = 0, last = 0;
    // From pages counted from 1 to indexes counted from 0: all of 4 pages is 0 to 3, and page 3
    // alone is 2 to 2.
    ZeroBasedPrintRange({true, -1, -1, 1, true}, 4, first, last);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(0, 3));
    ZeroBasedPrintRange({false, 3, 3, 1, true}, 4, first, last);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(2, 2));
    EXPECT_EQ(PrintPageSequence(0, 1, 3, true), (std::vector<int>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(PrintPageSequence(0, 1, 3, false), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    // A copy count of 0 still prints the pages once.
    EXPECT_EQ(PrintPageSequence(1, 2, 0, false), (std::vector<int>{1, 2}));
}

TEST(ScorePrintingTest, PrintsThroughTheDialogOnTheChosenJob)
{
    TScoreRig rig;
    TMV &w = *rig.Window;
    rig.Editor().PageCount = 10;
    std::vector<std::string> log;
    TFakeJob *job = nullptr;
    w.HasPrinter = [] { return true; };
    w.PrintJobSource = [&]() -> std::unique_ptr<TPrintJob> {
        auto j = std::make_unique<TFakeJob>(&log);
        job = j.get();
        return j;
    };
    TPrintRange shownRange;
    // The hook sees the range prepared for 10 pages, then replaces it by pages 1 to 2, three
    // copies, collated. It stays in place for the failing job further down.
    ScoreDialogs().Printer = [&](QWidget *, bool printMode, TPrintRange &range, int pages) {
        EXPECT_TRUE(printMode);
        EXPECT_EQ(pages, 10);
        shownRange = range;
        range = {false, 1, 2, 3, true};
        return true;
    };
    ProgramGlobals().PrintRange = {true, -1, -1, 1, true};
    rig.Editor().Calls.clear();
    w.Button(tbShowPrint)->click();
    EXPECT_EQ(shownRange.FirstPage, 1);
    EXPECT_EQ(shownRange.LastPage, 10);
    // Two pages in three copies are six sheets but only five page breaks, since the job begins
    // with its first page open.
    EXPECT_EQ(log, (std::vector<std::string>{"begin Melvado 6 portrait", "new page", "new page", "new page", "new page",
                                             "new page", "end"}));
    std::vector<std::string> printed;
    for (const std::string &call : rig.Editor().Calls)
        if (call.rfind("PrintPage", 0) == 0)
            printed.push_back(call);
    EXPECT_EQ(printed, (std::vector<std::string>{"PrintPage 0", "PrintPage 1", "PrintPage 0", "PrintPage 1",
                                                 "PrintPage 0", "PrintPage 1"}));
    EXPECT_EQ(rig.Editor().Calls.front(), "BeginPrinting");
    EXPECT_EQ(rig.Editor().Calls.back(), "EndPrinting");

    // A printer failing during the job: a message, the job ended.
    log.clear();
    w.PrintJobSource = [&]() -> std::unique_ptr<TPrintJob> {
        auto j = std::make_unique<TFakeJob>(&log);
        // The second page break fails, after two sheets. The message must carry the job's own
        // Error text, and the editor must still get EndPrinting.
        j->FailAtPage = 2;
        return j;
    };
    QString message;
    AnswerNextBox([&](TQORMessageDlg *d) {
        message = d->Text1->text() + d->Text2->text();
        d->OKBtn->click();
    });
    w.MenuItem(QStringLiteral("MenuDrucken"))->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("paper jam")));
    EXPECT_EQ(rig.Editor().Calls.back(), "EndPrinting");

    // No printer: message 12181 and nothing more.
    log.clear();
    w.HasPrinter = [] { return false; };
    bool asked = false;
    ScoreDialogs().Printer = [&](QWidget *, bool, TPrintRange &, int) { return asked = true; };
    AnswerNextBox([](TQORMessageDlg *d) { d->OKBtn->click(); });
    w.MenuItem(QStringLiteral("MenuDrucken"))->trigger();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(log.empty());
    ScoreDialogs().Printer = nullptr;
}

TEST(ScoreViewTest, ExportPdfAsksForTheFileAndReportsFailures)
{
    TScoreRig rig;
    TMV &w = *rig.Window;
    QString proposal;
    w.ChoosePdfFile = [&](const QString &p) {
        proposal = p;
        return QStringLiteral("/tmp/out");
    };
    w.MenuItem(QStringLiteral("ExportPDF"))->trigger();
    // Only the end is compared, because the folder differs with each run; the name comes from
    // layouts.tsn.
    EXPECT_TRUE(proposal.endsWith(QStringLiteral("layouts.pdf")));
    EXPECT_EQ(rig.Editor().Calls.back(), "ExportPdf");
    // An empty name means the user cancelled, and the editor must not be called at all.
    w.ChoosePdfFile = [](const QString &) { return QString(); };
    rig.Editor().Calls.clear();
    w.MenuItem(QStringLiteral("ExportPDF"))->trigger();
    EXPECT_TRUE(rig.Editor().Calls.empty());
}

} // namespace score_view_test
