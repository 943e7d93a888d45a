// Files handed to the running program by a second start, as a file
// manager's double click does: a MIDI file through the import dialog, a
// song, two files in a row, a file that comes while a dialog is open and a
// damaged one.  And a start with a MIDI file whose import is cancelled: the
// start page, with the toolbar as ready as the menus.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "controls/C2_PushButtons.h"
#include "shell/SingleInstance.h"
#include "shell/TAuswahlForm.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "songfiles/TTapeSongList.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace hand_over_gui_test {

using namespace fixtures;

namespace {

QString Fixture(const char* name) { return QString::fromStdString(FixturePath(name)); }

// What `melvado <file>` does when the program runs already: the file goes
// to the running one through its socket and this start ends.
bool HandOver(const QString& path)
{
    TSingleInstance second(DefaultInstanceName());
    return second.SendToRunning(path, QDir::currentPath());
}

QString ShownSongFile(TSongForm* song)
{
    return song && song->Song() ? QFileInfo(QString::fromStdString(song->Song()->SongName)).fileName() : QString();
}

// A copy of a fixture in the user's folder, so that each test has its own.
QString CopyOf(const char* fixture, const QString& to)
{
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(Fixture(fixture), to)) << to.toStdString();
    return to;
}

// Each toolbar button that has a menu item for the same command is as
// ready as that item: "button=item" for each pair that differs.  One pair
// differs by design: in the tape view the File menu's print item prints
// the shown layout, while the Print button belongs to the score view and
// stays grey there (a chord-sheet song aside).
QStringList ButtonsUnlikeTheirItems(TMV& w)
{
    const struct {
        TToolbarItem Button;
        const char* Item;
    } pairs[] = {
        {tbNew, "neuerSong"}, {tbLoad, "LadenMenu"}, {tbSave, "SaveMenu"},          {tbShowPrint, "MenuDrucken"},
        {tbUndo, "UndoMenu"}, {tbRedo, "RedoMenu"},  {tbShowTape, "SequenzerMenu"}, {tbShowScore, "NotationsblattMenu"},
    };
    // An item counts as ready when it and every menu it sits in are enabled.
    auto ready = [&](QAction* item) {
        if (!item->isEnabled())
            return false;
        for (QMenu* m = qobject_cast<QMenu*>(item->parent()); m; m = qobject_cast<QMenu*>(m->parent()))
            if (!m->menuAction()->isEnabled())
                return false;
        return true;
    };
    QStringList differing;
    for (const auto& p : pairs) {
        QWidget* button = w.ToolbarItem(p.Button);
        QAction* item = w.MenuItem(QLatin1String(p.Item));
        if (!button || !item || !button->isVisible())
            continue;
        if (p.Button == tbShowPrint && w.SongWindow() && w.SongWindow()->TapeView() &&
            !w.SongWindow()->IsBandSongView()) {
            if (button->isEnabled() || !ready(item))
                differing << QStringLiteral("tape view: Print button %1, print item %2")
                                 .arg(button->isEnabled())
                                 .arg(ready(item));
            continue;
        }
        if (button->isEnabled() != ready(item))
            differing << button->objectName() + QLatin1Char('=') + QString::number(button->isEnabled()) +
                             QLatin1Char(' ') + QLatin1String(p.Item) + QLatin1Char('=') + QString::number(ready(item));
    }
    return differing;
}

} // namespace

TEST_F(TGuiTest, MidiFileHandedToTheRunningProgramIsImportedAndTheProgramRunsOn)
{
    ASSERT_TRUE(WaitFor([&] { return Window().StartPage() != nullptr; }));
    AnswerNextDialog(StartMidiImport());
    ASSERT_TRUE(HandOver(Fixture(FourTracksMid)));
    ASSERT_TRUE(WaitFor([&] { return ShownSongFile(SongWindow()) == QLatin1String(FourTracksMid); }));
    EXPECT_EQ(Window().StartPage(), nullptr);
    EXPECT_EQ(Window().PendingHandovers(), 0);

    // The program still answers: a song handed over joins the open one
    // (No keeps the imported song open).
    const QString song = CopyOf(LayoutsTsn, UserFile(QStringLiteral("handed.tsn")));
    AnswerNextDialog(PressNo());
    ASSERT_TRUE(HandOver(song));
    ASSERT_TRUE(WaitFor([&] { return ShownSongFile(SongWindow()) == QLatin1String("handed.tsn"); }));
    EXPECT_EQ(Window().SongList().Count(), 2);
}

TEST_F(TGuiTest, SecondFileHandedOverDuringTheFirstImportOpensAfterIt)
{
    const QString song = CopyOf(LayoutsTsn, UserFile(QStringLiteral("second.tsn")));
    // The second file comes while the import dialog of the first is open:
    // it waits until that import is done.
    AnswerNextDialog([&](QWidget* dialog) {
        ASSERT_TRUE(HandOver(song));
        EXPECT_TRUE(WaitFor([&] { return Window().PendingHandovers() == 1; }));
        EXPECT_EQ(Window().SongList().Count(), 0) << "nothing opens inside the import dialog";
        StartMidiImport()(dialog);
    });
    AnswerNextDialog(PressNo()); // the second song keeps the first open
    ASSERT_TRUE(HandOver(Fixture(FourTracksMid)));
    ASSERT_TRUE(WaitFor([&] { return Window().SongList().Count() == 2; }));
    EXPECT_EQ(ShownSongFile(SongWindow()), QStringLiteral("second.tsn"));
    EXPECT_EQ(QFileInfo(QString::fromStdString(Window().SongList().Items(0)->SongName)).fileName(),
              QLatin1String(FourTracksMid));
    EXPECT_EQ(Window().PendingHandovers(), 0);
}

TEST_F(TGuiTest, FileHandedOverWhileADialogIsOpenWaitsForIt)
{
    const QString song = CopyOf(LayoutsTsn, UserFile(QStringLiteral("waiting.tsn")));
    // The user has File > Open's dialog up when the file comes.
    AnswerNextDialog([&](QWidget* dialog) {
        ASSERT_TRUE(HandOver(song));
        EXPECT_TRUE(WaitFor([&] { return Window().PendingHandovers() == 1; }));
        EXPECT_EQ(SongWindow(), nullptr);
        PressCancel()(dialog);
    });
    Trigger(QStringLiteral("LadenMenu"));
    ASSERT_TRUE(WaitFor([&] { return ShownSongFile(SongWindow()) == QLatin1String("waiting.tsn"); }));
    EXPECT_EQ(Window().PendingHandovers(), 0);
}

TEST_F(TGuiTest, DamagedFilesHandedOverAreReportedAndNothingOpens)
{
    const QString mid = UserFile(QStringLiteral("damaged.mid"));
    WriteTestFile(mid, std::string("MThd\0\0\0\x05\0\x01\0\x02\0", 13));
    const QString tsn = UserFile(QStringLiteral("damaged.tsn"));
    WriteTestFile(tsn, std::string("not a song at all"));
    QString midMessage, tsnMessage;
    AnswerNextDialog(StartMidiImport());
    AnswerNextDialog(ReadDialog(&midMessage, PressOk()));
    AnswerNextDialog(ReadDialog(&tsnMessage, PressOk()));
    ASSERT_TRUE(HandOver(mid));
    ASSERT_TRUE(HandOver(tsn));
    ASSERT_TRUE(WaitFor([&] { return !tsnMessage.isEmpty() && Window().PendingHandovers() == 0; }));
    EXPECT_TRUE(midMessage.contains(QStringLiteral("damaged.mid"))) << midMessage.toStdString();
    EXPECT_EQ(Window().SongList().Count(), 0);
    EXPECT_NE(Window().StartPage(), nullptr);
}

// A folder named for the file: the start with it and the running program it
// is handed to both say so, and nothing opens.
TEST_F(TGuiTest, AFolderHandedOverIsReportedAsAtAStart)
{
    const QString folder = UserFile(QStringLiteral("some-folder.mid"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString atStart, handedOver;
    AnswerNextDialog(ReadDialog(&atStart, PressOk()));
    RestartProgram(folder);
    ASSERT_TRUE(WaitFor([&] { return !atStart.isEmpty(); }));
    AnswerNextDialog(ReadDialog(&handedOver, PressOk()));
    ASSERT_TRUE(HandOver(folder));
    ASSERT_TRUE(WaitFor([&] { return !handedOver.isEmpty() && Window().PendingHandovers() == 0; }));
    for (const QString& message : {atStart, handedOver}) {
        EXPECT_TRUE(message.contains(QStringLiteral("Das ist ein Ordner, keine Datei."))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("some-folder.mid"))) << message.toStdString();
    }
    EXPECT_EQ(Window().SongList().Count(), 0);
}

TEST_F(TGuiTest, ImportCancelledAtTheStartShowsTheStartPage)
{
    const QString mid = CopyOf(FourTracksMid, UserFile(QStringLiteral("x.mid")));
    AnswerNextDialog(PressCancel());
    RestartProgram(mid);
    ASSERT_TRUE(WaitFor([&] { return Window().StartPage() && Window().StartPage()->isVisible(); }));
    EXPECT_EQ(SongWindow(), nullptr);
    EXPECT_EQ(Window().UIState(), usNoSong);
    for (TToolbarItem off : {tbShowPrint, tbUndo, tbRedo, tbStop, tbPlay, tbSave})
        EXPECT_FALSE(Window().ToolbarItem(off)->isEnabled()) << Window().ToolbarItem(off)->objectName().toStdString();
    for (TToolbarItem on : {tbNew, tbLoad})
        EXPECT_TRUE(Window().ToolbarItem(on)->isEnabled()) << Window().ToolbarItem(on)->objectName().toStdString();
    EXPECT_EQ(ButtonsUnlikeTheirItems(Window()), QStringList());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ImportCancelledStartPage")).isEmpty());

    // A song shown in the tape view, then the start page again, then the
    // program started anew: the buttons follow the items each time.
    OpenWithFileMenu(CopyOf(LayoutsTsn, UserFile(QStringLiteral("shown.tsn"))));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow()->TapeView() != nullptr; }));
    EXPECT_EQ(ButtonsUnlikeTheirItems(Window()), QStringList());
    Trigger(QStringLiteral("StartBttn"));
    ASSERT_TRUE(WaitFor([&] { return Window().StartPage() != nullptr; }));
    EXPECT_EQ(ButtonsUnlikeTheirItems(Window()), QStringList());
    RestartProgram();
    ASSERT_TRUE(WaitFor([&] { return Window().StartPage() != nullptr; }));
    EXPECT_EQ(ButtonsUnlikeTheirItems(Window()), QStringList());
}

// A second start finds the running program only on its own display, with
// the user's runtime folder and without one: a start on another display
// reaches none and starts a program there; one on the same display hands
// its file over.
TEST_F(TGuiTest, ASecondStartOnAnotherDisplayStartsItsOwnProgram)
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString song = CopyOf(LayoutsTsn, UserFile(QStringLiteral("handed.tsn")));
    const auto startOn = [&](const QByteArray& otherDisplay) {
        qputenv("DISPLAY", otherDisplay);
        const bool handed = HandOver(song);
        qputenv("DISPLAY", display);
        return handed;
    };
    for (const bool withRuntimeFolder : {true, false}) {
        SCOPED_TRACE(withRuntimeFolder ? "with a runtime folder" : "without a runtime folder");
        if (!withRuntimeFolder) {
            qunsetenv("XDG_RUNTIME_DIR");
            RestartProgram();
        }
        EXPECT_FALSE(startOn(display + "7")) << "no program of this user on that display";
        EXPECT_EQ(SongWindow(), nullptr);
        EXPECT_TRUE(startOn(display + ".0")) << "the same display, its screen named";
        ASSERT_TRUE(WaitFor([&] { return ShownSongFile(SongWindow()) == QStringLiteral("handed.tsn"); }));
        Trigger(QStringLiteral("Songschliessen"));
        ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr || SongWindow()->Song() == nullptr; }));
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
}

} // namespace hand_over_gui_test
