// The song window's undo, keys, views and the songs' auto-save and crash
// recovery, on the main window with the loopback engine.
#include "WindowRig.h"

#include "../common/UnprivilegedUser.h"
#include "../common/SongBuilder.h"
#include "actions/PartActions.h"
#include "base/FileFailure.h"
#include "base/RecentFiles.h"
#include "controls/C2_PushButtons.h"
#include "shell/CommandReadiness.h"
#include "shell/ProgramStart.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongFile.h"
#include "songfiles/TTapeSongList.h"

#include <QAction>
#include <QLabel>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <chrono>
#include <filesystem>

#include <unistd.h>

namespace song_window_test {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

void WriteSongAs(const std::string& file, const std::string& storedName, int32_t tempo)
{
    TSongBuilder b(96, 4);
    b.Track(2, "Piano").Note(0, 96, 60);
    b.Song().MasterTempo = tempo;
    b.Song().SongName = storedName;
    SaveSongFile(file, b.Song());
}

struct TShownSong : TWindowRig {
    std::string Path;
    TShownSong()
    {
        Path = DocumentsFolder + "shown.tsn";
        WriteSongAs(Path, Path, 120);
        Window->OpenFile(Q(Path), 0, 0);
    }
    TSongForm& S() { return *Window->SongWindow(); }
    TTapeSong& Song() { return *S().Song(); }
    int PartsOfTrack(int nr) { return Song().Track(nr)->PartList->Count(); }
    // A new part in track 5 as one undo step.
    void NewPartStep()
    {
        auto step = TUndoBasisObject::CreateStep(13280);
        DoNewPartInTrack(*step, Song(), 0, "New", 1, 1, 5, 383);
        S().AddUndo(&Song(), std::move(step));
    }
};

} // namespace

TEST(SongWindowTest, UndoAndRedoMoveStepsAndFollowTheMenus)
{
    TShownSong rig;
    TMV& w = *rig.Window;
    QAction* undo = w.MenuItem(QStringLiteral("UndoMenu"));
    QAction* redo = w.MenuItem(QStringLiteral("RedoMenu"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), Q(UndoCaptionText));
    rig.NewPartStep();
    ASSERT_EQ(rig.PartsOfTrack(5), 1);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(w.Button(tbUndo)->isEnabled());
    EXPECT_EQ(undo->text(), Q(UndoCaptionText + UndoDescriptionText(13280)));
    EXPECT_EQ(w.Button(tbUndo)->toolTip(), undo->text());
    undo->trigger();
    EXPECT_EQ(rig.PartsOfTrack(5), 0);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(redo->text(), Q(RedoCaptionText + UndoDescriptionText(13280)));
    redo->trigger();
    EXPECT_EQ(rig.PartsOfTrack(5), 1);
    // Ignored while playing.
    w.Transport().Play();
    ASSERT_TRUE(rig.S().Playing);
    rig.S().UndoRedo(true);
    EXPECT_EQ(rig.PartsOfTrack(5), 1);
    w.Transport().Stop();
    w.Transport().PlayWaitElapsed();
    // Routed to another song's lists; the captions stay the window song's.
    TTapeSong other("other");
    auto step = TUndoBasisObject::CreateStep(13280);
    DoNewPartInTrack(*step, other, 0, "New", 1, 1, 6, 383);
    step->Song = &other;
    other.Undo->Push(std::move(step));
    rig.S().SetRoutedUndoSong(&other);
    rig.S().UndoRedo(true);
    EXPECT_EQ(other.Track(6)->PartList->Count(), 0);
    EXPECT_EQ(rig.PartsOfTrack(5), 1);
    EXPECT_EQ(undo->text(), Q(UndoCaptionText + UndoDescriptionText(13280)));
    rig.S().SetRoutedUndoSong(nullptr);
    // A view switch empties both lists; the same view again does nothing.
    ASSERT_EQ(rig.Song().ViewState.OpenView, vkScore);
    rig.S().SetView(vkScore, false);
    EXPECT_EQ(rig.Song().Undo->UndoList.Count(), 1);
    rig.S().SetView(vkTape, false);
    EXPECT_EQ(rig.Song().Undo->UndoList.Count(), 0);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(w.MenuItem(QStringLiteral("SequenzerMenu"))->isChecked());
    EXPECT_FALSE(w.MenuItem(QStringLiteral("NotationsblattMenu"))->isChecked());
    EXPECT_EQ(rig.Song().ViewState.OpenView, vkTape);
}

TEST(SongWindowTest, StepValuesZoomAndClipboardKeys)
{
    TShownSong rig;
    TSongForm& s = rig.S();
    struct Case {
        std::vector<int> Keys;
        int Code;
    };
    const Case cases[] = {
        {{26, 18}, 6},     // dotted, then quarter
        {{18}, 8},         // the modifiers are gone afterwards
        {{26, 27, 18}, 7}, // triplet wins
        {{27, 22}, 13},    {{26, 14}, 1},
    };
    for (const Case& c : cases) {
        for (int k : c.Keys)
            s.PrepareStepFunktions(k);
        EXPECT_EQ(s.LastStepCode, c.Code);
        EXPECT_FALSE(s.StepDotted || s.StepTriplet);
    }
    // Zoom of the tape view: sixteenth in to thirty-second, out to eighth.
    rig.Song().ViewState.OpenView = vkTape;
    s.SetView(vkTape, true);
    ASSERT_NE(s.TapeView(), nullptr);
    const TTickerResolution& r = TickerResolution();
    EXPECT_EQ(s.TapeView()->GetZoom(), r.Sixteenth);
    rig.Window->Button(tbZoomIn)->click();
    EXPECT_EQ(s.TapeView()->GetZoom(), r.ThirtySecond);
    rig.Window->Button(tbZoomOut)->click();
    EXPECT_EQ(s.TapeView()->GetZoom(), r.Eighth);
    // Shift+Insert does nothing while the insert item is disabled.
    QAction* insert = rig.Window->MenuItem(QStringLiteral("InsertMenu"));
    ASSERT_FALSE(insert->isEnabled());
    EXPECT_FALSE(s.KeyDown(Qt::Key_Insert, Qt::ShiftModifier));
    int triggered = 0;
    QObject::connect(insert, &QAction::triggered, [&] { ++triggered; });
    SetCommandReady(insert, true); // the handler has come
    insert->setEnabled(true);
    s.BarsDialog = [](int, const TBarCommandContext&, TBarDialogResult&) { return false; }; // Cancel
    EXPECT_TRUE(s.KeyDown(Qt::Key_Insert, Qt::ShiftModifier));
    EXPECT_EQ(triggered, 1);
}

TEST(SongWindowTest, StoredViewKindsOpenAView)
{
    TWindowRig rig;
    const std::string path = DocumentsFolder + "kinds.tsn";
    WriteSongAs(path, path, 120);
    struct Case {
        int Stored;
        bool Tape;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.Stored);
        std::unique_ptr<TTapeSong> song;
        ASSERT_TRUE(LoadSongFile(path, song, false));
        song->ViewState.OpenView = c.Stored;
        TTapeSong* added = rig.Window->SongList().AddSong(std::move(song));
        rig.Window->ShowSong(added, rig.Window->SongList().IndexOf(added), false);
        TSongForm* s = rig.Window->SongWindow();
        EXPECT_EQ(s->TapeView() != nullptr, c.Tape);
        EXPECT_EQ(s->ScoreView() != nullptr, !c.Tape);
        EXPECT_GE(s->width(), 560);
        EXPECT_GE(s->height(), 460);
        rig.Window->SongWindow()->ReleaseSong();
        rig.Window->SongList().CloseSong(added);
        rig.Window->ShowStartPage();
    }
}

TEST(SongWindowTest, ModifiedSongReachesItsAutoSaveFileAndAFailureKeepsTheFlag)
{
    TShownSong rig;
    TTapeSong& song = rig.Song();
    ASSERT_FALSE(song.TempFileName.empty());
    song.Modified = true;
    song.MasterTempo = 66;
    rig.Window->Transport().AutoSave();
    ASSERT_TRUE(QFileInfo::exists(Q(song.TempFileName)));
    EXPECT_FALSE(song.Modified);
    EXPECT_TRUE(song.AutoSaved);
    EXPECT_EQ(SongFileStoredName(song.TempFileName), rig.Path);
    // The song's own file is untouched; the close question still comes.
    std::unique_ptr<TTapeSong> own;
    ASSERT_TRUE(LoadSongFile(rig.Path, own, false));
    EXPECT_EQ(own->TempoAtTick(0), 120);
    bool asked = false;
    AnswerNextBox([&](TQORMessageDlg* d) {
        asked = true;
        d->CancelBtn->click();
    });
    EXPECT_FALSE(rig.Window->AskSaveSong(&song));
    EXPECT_TRUE(asked);
    TUnprivilegedUser user({rig.Home()});
    const std::string folder = rig.Window->AutoSaveFolder;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    song.Modified = true;
    // Told as a save's failure is told: the file, why, the warning picture.
    QString told;
    bool warned = false;
    AnswerNextBox([&](TQORMessageDlg* d) {
        told = d->Text1->text() + QLatin1Char('#') + d->Text2->text();
        warned = d->Ausrufe->isVisible();
        d->OKBtn->click();
    });
    rig.Window->Transport().AutoSave();
    EXPECT_TRUE(song.Modified);
    EXPECT_TRUE(told.contains(Q(song.TempFileName))) << told.toStdString();
    const QString cannotSave = Q(FileFailureMessage(ffSaveFile, "@", "")).section(QLatin1Char('@'), 0, 0);
    EXPECT_TRUE(told.startsWith(cannotSave)) << told.toStdString();
    EXPECT_TRUE(warned);
    // The folder stays unwritable: the next auto-saves say nothing more.
    bool toldAgain = false;
    AnswerNextBox([&](TQORMessageDlg* d) {
        toldAgain = true;
        d->OKBtn->click();
    });
    rig.Window->Transport().AutoSave();
    QApplication::processEvents();
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_FALSE(toldAgain);
    EXPECT_TRUE(song.Modified);
}

// The first auto-save comes a whole period after the start, not at the
// first tick that finds a changed song.
TEST(SongWindowTest, AChangedSongWaitsForTheAutoSavePeriod)
{
    TShownSong rig;
    TTapeSong& song = rig.Song();
    song.Modified = true;
    rig.Window->Transport().Tick();
    EXPECT_FALSE(song.AutoSaved);
    EXPECT_TRUE(song.Modified);
    EXPECT_FALSE(QFileInfo::exists(Q(song.TempFileName)));
}

TEST(SongWindowTest, CrashRecoveryReopensEveryReadableCopy)
{
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        TWindowRig rig;
        TMV& w = *rig.Window;
        const std::string folder = w.AutoSaveFolder;
        QDir().mkpath(Q(folder));
        const std::string saved = DocumentsFolder + "saved.tsn";
        WriteSongAs(saved, saved, 120);
        WriteSongAs(folder + "Temp00.tsn", saved, 80);
        WriteSongAs(folder + "Temp01.tsn", DocumentsFolder + "Noname", 100);
        {
            QFile f(Q(folder + "Temp02.tsn"));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(200, 'x'));
        }
        // The song's file was saved years before its copy: the row gives
        // the time of the copy, the work it offers back.
        std::filesystem::last_write_time(saved,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 3000));
        const std::string copyDate = FileModificationText(folder + "Temp00.tsn");
        ASSERT_NE(copyDate, FileModificationText(saved));
        std::vector<std::string> shown;
        CrashRecoveryDialog = [&](QWidget*, const std::vector<std::string>& rows) {
            shown = rows;
            return accept;
        };
        const bool nothingOpened = w.OfferCrashRecovery();
        CrashRecoveryDialog = nullptr;
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0], copyDate + "%" + saved);
        EXPECT_NE(shown[1].find("%" + DocumentsFolder + "Noname"), std::string::npos);
        EXPECT_FALSE(QFileInfo::exists(Q(folder + "Temp00.tsn")));
        EXPECT_FALSE(QFileInfo::exists(Q(folder + "Temp01.tsn")));
        EXPECT_TRUE(QFileInfo::exists(Q(folder + "Temp02.tsn"))); // unreadable: left for later
        if (!accept) {
            EXPECT_TRUE(nothingOpened);
            EXPECT_EQ(w.SongList().Count(), 0);
            continue;
        }
        EXPECT_FALSE(nothingOpened);
        ASSERT_EQ(w.SongList().Count(), 2);
        TTapeSong* first = w.SongList().Items(0);
        TTapeSong* second = w.SongList().Items(1);
        EXPECT_EQ(first->SongName, saved);
        EXPECT_EQ(first->TempoAtTick(0), 80);
        EXPECT_TRUE(first->Modified);
        EXPECT_FALSE(first->IsNew);
        EXPECT_EQ(second->SongName, DocumentsFolder + "Noname");
        EXPECT_TRUE(second->Modified);
        EXPECT_TRUE(second->IsNew); // Save asks for a name
        // The reopened songs' own copies never take the name of one left on disk.
        EXPECT_NE(first->TempFileName, folder + "Temp02.tsn");
        EXPECT_NE(second->TempFileName, folder + "Temp02.tsn");
    }
}

TEST(SongWindowTest, RecordingStartClearsTheRecordTrackAsAnUndoStep)
{
    TShownSong rig;
    TSongForm& s = rig.S();
    s.SetView(vkTape, false);
    TMidiEngine& engine = rig.Window->Session().Engine();
    auto fillRecordTrack = [&] {
        auto step = TUndoBasisObject::CreateStep(13280);
        DoNewPartInTrack(*step, rig.Song(), 0, "Take 1", 1, 1, 1, 383);
        DoNewPartInTrack(*step, rig.Song(), 384, "Take 2", 1, 2, 1, 767);
    };
    fillRecordTrack();
    ASSERT_EQ(rig.PartsOfTrack(1), 2);
    // The engine refuses without an input port: the parts come back.
    engine.EngineSetInputPort(-1);
    s.StartRecordingAt(100, true);
    EXPECT_FALSE(s.Playing);
    EXPECT_EQ(s.RecordState, 0);
    EXPECT_EQ(rig.PartsOfTrack(1), 2);
    EXPECT_EQ(rig.Song().Undo->UndoList.Count(), 0);
    // With an input port: the record track is cleared, recording starts at
    // the bar of the position, punch-in one tick later.
    engine.EngineSetInputPort(0);
    s.StartRecordingAt(100, true);
    ASSERT_EQ(s.RecordState, 2);
    EXPECT_TRUE(s.Playing);
    EXPECT_TRUE(engine.EngineIsRecording() || engine.EngineIsPlaying());
    EXPECT_EQ(rig.PartsOfTrack(1), 0);
    EXPECT_EQ(rig.Song().ViewBlock.PlayStart, 0);
    EXPECT_EQ(rig.Song().ViewBlock.RecordStart, 1);
    EXPECT_EQ(rig.Song().ViewBlock.RecordEnd, NoSongEnd);
    // Stopping keeps the step pending until the recording is taken; then
    // one undo step (an empty take) gives the parts back.
    rig.Window->Transport().Stop();
    EXPECT_FALSE(s.Playing);
    EXPECT_EQ(rig.Song().Undo->UndoList.Count(), 0);
    ASSERT_TRUE(s.RecordingToTake());
    QApplication::processEvents();
    EXPECT_FALSE(s.RecordingToTake());
    ASSERT_EQ(rig.Song().Undo->UndoList.Count(), 1);
    EXPECT_TRUE(rig.Song().AutoSaved); // the stop auto-saved the changed song
    rig.Window->Transport().PlayWaitElapsed();
    s.UndoRedo(true);
    EXPECT_EQ(rig.PartsOfTrack(1), 2);
}

TEST(SongWindowTest, KeysOfTheMainWindowReachTheSongWindow)
{
    TShownSong rig;
    TMV& w = *rig.Window;
    w.show();
    QApplication::processEvents();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&w);
    ASSERT_EQ(target->window(), &w);
    // Space is the Play hot key, taken on release.
    QTest::keyPress(target, Qt::Key_Space);
    EXPECT_FALSE(rig.S().Playing);
    QTest::keyRelease(target, Qt::Key_Space);
    EXPECT_TRUE(rig.S().Playing);
    QTest::keyRelease(target, Qt::Key_Space);
    EXPECT_FALSE(rig.S().Playing);
    w.Transport().PlayWaitElapsed();
    // Ctrl+Tab with one open song toggles to the start page and back.
    QTest::keyRelease(target, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.SongWindow(), nullptr);
    EXPECT_TRUE(w.StartPageShown());
    target = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&w);
    QTest::keyRelease(target, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_NE(w.SongWindow(), nullptr);
    // A key typed into a text field stays there.
    QLineEdit edit(&w);
    edit.show();
    QTest::keyRelease(&edit, Qt::Key_Space);
    EXPECT_FALSE(w.SongWindow()->Playing);
}

// An offer made while a song is open (the window activated late) leaves
// that song's own copy alone: it is neither offered nor deleted on refusal.
TEST(SongWindowTest, CrashRecoveryPassesOverTheCopiesOfOpenSongs)
{
    TShownSong rig;
    TTapeSong& song = rig.Song();
    song.Modified = true;
    rig.Window->Transport().AutoSave();
    const std::string copy = song.TempFileName;
    ASSERT_TRUE(QFileInfo::exists(Q(copy)));
    bool asked = false;
    CrashRecoveryDialog = [&](QWidget*, const std::vector<std::string>&) {
        asked = true;
        return false;
    };
    EXPECT_TRUE(rig.Window->OfferCrashRecovery());
    CrashRecoveryDialog = nullptr;
    EXPECT_FALSE(asked);
    EXPECT_TRUE(QFileInfo::exists(Q(copy)));
}

TEST(SongWindowTest, WorkLeftByATerminationComesBackAtTheNextStart)
{
    TShownSong rig;
    TTapeSong& song = rig.Song();
    song.Modified = true;
    song.MasterTempo = 70;
    const std::string copy = song.TempFileName;
    rig.Window->EndWithoutQuestions();
    ASSERT_TRUE(QFileInfo::exists(Q(copy)));
    rig.Window.reset();
    EndProgramBase();
    StartProgramBase();
    rig.Create();
    std::vector<std::string> rows;
    CrashRecoveryDialog = [&](QWidget*, const std::vector<std::string>& r) {
        rows = r;
        return true;
    };
    EXPECT_FALSE(rig.Window->OfferCrashRecovery());
    CrashRecoveryDialog = nullptr;
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_NE(rig.Window->SongWindow(), nullptr);
    TTapeSong* back = rig.Window->SongWindow()->Song();
    EXPECT_EQ(back->SongName, rig.Path);
    EXPECT_EQ(back->MasterTempo, 70);
    EXPECT_TRUE(back->Modified);
    // The copy is gone; the reopened song auto-saves under a new name.
    EXPECT_FALSE(QFileInfo::exists(Q(copy)));
    EXPECT_NE(back->TempFileName, copy);
}

} // namespace song_window_test
