// A song saved into "Songs" is found again by the disk search, opened from
// the recent files, and opened through the program's file browser.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/RecentFiles.h"
#include "controls/C2_PushButtons.h"
#include "shell/TSongWizardDlg.h"
#include "shell/TFolderTreeModel.h"
#include "shell/TLoadDlg.h"
#include "shell/TMV.h"
#include "shell/TScanForFilesDlg.h"
#include "shell/TSongForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QLabel>
#include <QListView>
#include <QListWidget>

#include <atomic>
#include <fstream>
#include <thread>

namespace file_browser_gui_test {

namespace {

const QString SongName = QStringLiteral("Waltz for Anna.tsn");

// The disk search in "Songs": songs searched, the one song chosen, OK.
TDialogAnswer FindSongByDiskSearch(const QString& folder, QString* found)
{
    return [folder, found](QWidget* dialog) {
        auto* dlg = qobject_cast<TScanForFilesDlg*>(dialog);
        ASSERT_NE(dlg, nullptr);
        dlg->SetFolder(folder);
        dlg->SetKind(0);
        ClickButton(dlg->ScanBttn);
        ASSERT_TRUE(WaitFor([&] { return !dlg->Scanning(); }));
        ASSERT_EQ(dlg->ListBox->count(), 1);
        *found = dlg->ListBox->item(0)->text();
        dlg->ListBox->item(0)->setSelected(true);
        ClickButton(dlg->OkBttn);
    };
}

// The browser on "Songs": the song's row chosen, OK.
TDialogAnswer ChooseInBrowser(const QString& folder, const QString& name)
{
    return [folder, name](QWidget* dialog) {
        auto* dlg = qobject_cast<TLoadDlg*>(dialog);
        ASSERT_NE(dlg, nullptr);
        dlg->OpenFolder(folder);
        int row = -1;
        for (std::size_t i = 0; i < dlg->Entries().size(); ++i)
            if (QString::fromStdString(dlg->Entries()[i].Name) == name)
                row = int(i);
        ASSERT_GE(row, 0);
        dlg->FileList->setCurrentIndex(dlg->FileList->model()->index(row, 0));
        EXPECT_FALSE(dlg->CommentLabel->text().isEmpty()); // the song's version
        ClickButton(dlg->OkBtn);
    };
}

} // namespace

TEST_F(TGuiTest, SavedSongIsFoundByDiskSearchAndOpensFromRecentFilesAndTheBrowser)
{
    const QString songs = UserFile(QStringLiteral("Songs/"));
    const QString path = songs + SongName;

    // New opens the wizard: its pages as they come, to Finish.
    AnswerNextDialog([](QWidget* dialog) {
        auto* wizard = qobject_cast<TSongWizardDlg*>(dialog);
        ASSERT_NE(wizard, nullptr);
        for (int page = 0; page < 3; ++page)
            ClickButton(wizard->NextBtn);
    });
    Trigger(QStringLiteral("NewBttn"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    AnswerNextDialog(ChooseFile(path, QStringLiteral("MV-Song Version 6 (*.tsn *.TSN)")));
    Trigger(QStringLiteral("SaveAsMenu"));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(path); }));
    Trigger(QStringLiteral("Songschliessen"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));

    // A user who never opened it here: the recent files are empty.
    while (RecentFiles->Count() > 0)
        RecentFiles->DeleteAndFree(0);
    Window().FillRecentFilesMenu();

    QString found;
    AnswerNextDialog(FindSongByDiskSearch(songs, &found));
    EXPECT_TRUE(Window().ScanForFilesClick());
    EXPECT_EQ(found, path);
    EXPECT_EQ(QString::fromStdString(RecentFiles->GetNewestFileName()), path);

    OpenRecentFile(1);
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    EXPECT_TRUE(Window().windowTitle().contains(SongName)) << Window().windowTitle().toStdString();
    Trigger(QStringLiteral("Songschliessen"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));

    // The toolbar's Load opens the program's browser.
    AnswerNextDialog(ChooseInBrowser(songs, SongName));
    Trigger(QStringLiteral("LoadBttn"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    EXPECT_TRUE(Window().windowTitle().contains(SongName)) << Window().windowTitle().toStdString();
}

// A folder of ten thousand takes that a recorder writes to all the time:
// the toolbar's Load shows it with the tree at its left edge, and a file
// chosen there opens.
TEST_F(TGuiTest, BrowserOnABusyFolderOfTenThousandFilesOpensTheChosenFile)
{
    const QString takes = UserFile(QStringLiteral("Takes"));
    ASSERT_TRUE(QDir().mkpath(takes + QStringLiteral("/Older")));
    for (int i = 0; i < 10000; ++i)
        std::ofstream((takes + QStringLiteral("/take %1.wav").arg(i)).toStdString()) << "RIFF";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixtures::FixturePath(fixtures::FourTracksMid)),
                            takes + QStringLiteral("/Morning.mid")));
    ProgramSettings->SetString(Setting::LastFolder, (takes + QLatin1Char('/')).toStdString());
    std::atomic<bool> recording = true;
    std::thread recorder([&] {
        for (int i = 0; recording; ++i) {
            std::ofstream((takes + QStringLiteral("/live.wav")).toStdString()) << i;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    QStringList listed;
    int across = -1;
    QString treeFolder;
    AnswerNextDialog([&](QWidget* dialog) {
        auto* dlg = qobject_cast<TLoadDlg*>(dialog);
        ASSERT_NE(dlg, nullptr);
        // A second of the recorder's writing with the browser open.
        QTest::qWait(1000);
        for (const TMyShellItem& e : dlg->Entries())
            listed << QString::fromStdString(e.Name);
        across = dlg->FileTree->horizontalScrollBar()->value();
        treeFolder = dlg->TreeModel->filePath(dlg->FileTree->currentIndex());
        SaveScreenshot(QStringLiteral("FileBrowser.BusyFolder"));
        const int row = int(listed.indexOf(QStringLiteral("Morning.mid")));
        ASSERT_GE(row, 0);
        dlg->FileList->setCurrentIndex(dlg->FileList->model()->index(row, 0));
        ClickButton(dlg->OkBtn);
    });
    AnswerNextDialog(StartMidiImport());
    Trigger(QStringLiteral("LoadBttn"));
    const bool opened = WaitFor([&] { return SongWindow() != nullptr; });
    recording = false;
    recorder.join();
    ASSERT_TRUE(opened);
    EXPECT_EQ(listed, (QStringList{"Older", "Morning.mid"}));
    EXPECT_EQ(treeFolder, takes);
    EXPECT_EQ(across, 0);
    EXPECT_TRUE(Window().windowTitle().contains(QStringLiteral("Morning.mid"))) << Window().windowTitle().toStdString();
}

} // namespace file_browser_gui_test

namespace file_browser_gui_test {

// The browser opened on a folder deep down: the tree is scrolled sideways
// no further than the folder's name needs, so the folders above it keep
// their names in sight; a folder that appears above the tree's top row
// (another program made it) leaves the rows under the pointer in place.
TEST_F(TGuiTest, TheFolderTreeShowsTheUpperFoldersAndStaysUnderThePointer)
{
    const QString deep = UserFile(QStringLiteral("m/n/o/p/q/r/s/t/u/v/Songs"));
    ASSERT_TRUE(QDir().mkpath(deep));
    // Rows enough below "u" for it to be scrolled to the top.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(QDir().mkpath(UserFile(QStringLiteral("m/n/o/p/q/r/s/t/u/v/take %1").arg(i, 2, 10, QLatin1Char('0')))));
    ProgramSettings->SetString(Setting::LastFolder, (deep + QLatin1Char('/')).toStdString());
    int across = -1, textRight = 0, viewWidth = 0;
    QString topBefore, topAfter;
    AnswerNextDialog([&](QWidget* dialog) {
        auto* dlg = qobject_cast<TLoadDlg*>(dialog);
        ASSERT_NE(dlg, nullptr);
        QTreeView* tree = dlg->FileTree;
        ASSERT_TRUE(WaitFor([&] { return dlg->TreeModel->filePath(tree->currentIndex()) == deep; }));
        const QModelIndex current = tree->currentIndex();
        constexpr int IconAndMargins = 16 + 12;
        const auto measure = [&] {
            across = tree->horizontalScrollBar()->value();
            viewWidth = tree->viewport()->width();
            textRight = tree->visualRect(current).left() + IconAndMargins +
                        QFontMetrics(tree->font()).horizontalAdvance(QStringLiteral("Songs"));
            return textRight <= viewWidth;
        };
        // The tree settles after it shows (its scroll bars come).
        WaitFor(measure, 2000);
        // A row below "n" at the top; then a folder appears in "m", above it.
        tree->scrollTo(current.parent(), QAbstractItemView::PositionAtTop);
        topBefore = dlg->TreeModel->filePath(tree->indexAt(QPoint(0, 0)));
        ASSERT_TRUE(QDir().mkpath(UserFile(QStringLiteral("m/a new folder"))));
        dlg->TreeModel->Reread(UserFile(QStringLiteral("m")));
        QApplication::processEvents();
        topAfter = dlg->TreeModel->filePath(tree->indexAt(QPoint(0, 0)));
        PressCancel()(dialog);
    });
    Trigger(QStringLiteral("LoadBttn"));
    EXPECT_LE(textRight, viewWidth) << "the chosen folder's name is seen whole";
    EXPECT_TRUE(across == 0 || textRight >= viewWidth - 1)
        << "scrolled " << across << " where " << (across - (viewWidth - textRight)) << " would do";
    EXPECT_TRUE(topBefore.startsWith(UserFile(QStringLiteral("m/n/")))) << topBefore.toStdString();
    EXPECT_EQ(topAfter.toStdString(), topBefore.toStdString());
}

} // namespace file_browser_gui_test
