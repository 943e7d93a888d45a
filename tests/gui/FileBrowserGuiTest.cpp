// A song saved into "Songs" is found again by the disk search, opened from
// the recent files, and opened through the program's file browser.
#include "GuiDriver.h"

#include "base/ProgramFolders.h"
#include "base/RecentFiles.h"
#include "controls/C2_PushButtons.h"
#include "shell/TSongWizardDlg.h"
#include "shell/TLoadDlg.h"
#include "shell/TMV.h"
#include "shell/TScanForFilesDlg.h"
#include "shell/TSongForm.h"

#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QListWidget>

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

} // namespace file_browser_gui_test
