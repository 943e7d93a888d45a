// Auto-save copies on the user's paths: a second program of the same user
// (the one on another display) shares the auto-save folder, and a
// termination with a home that cannot be written keeps the work elsewhere.
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "../common/UnprivilegedUser.h"
#include "base/ProgramFolders.h"
#include "controls/QOR_WinCtrl.h"
#include "options/D_CtrlTab.h"
#include "shell/CrashRecovery.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TTapeSongList.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <memory>
#include <sys/stat.h>

namespace auto_save_copies_gui_test {

namespace {

QString SaveTestSong(const QString& path, int tempo)
{
    TSongBuilder song(96, 4);
    song.Track(2, "Piano").Note(0, 96, 60);
    song.Song().SongName = path.toStdString();
    song.Song().MasterTempo = tempo;
    SaveSongFile(path.toStdString(), song.Song());
    return path;
}

// The recovery dialog's rows (date "%" song), then the answer.
TDialogAnswer ReadRows(QStringList* rows, TDialogAnswer then)
{
    return [rows, then](QWidget* dialog) {
        auto* offer = qobject_cast<TCtrlTabDlg*>(dialog);
        ASSERT_NE(offer, nullptr) << dialog->metaObject()->className();
        for (int i = 0; i < offer->SongListBox->count(); ++i)
            *rows << offer->SongListBox->item(i)->text();
        then(dialog);
    };
}

// The recovery offer of a restart without a file, as the first activation
// of the window brings it.
void ActivateAfterRestart(TMV& window)
{
    window.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return window.isActiveWindow(); }));
}

} // namespace

// The other program holds a modified song in the shared folder: a start
// here neither offers nor deletes its copy (an offer would fail the test as
// a dialog nobody answers).  Once that program has ended with the copy left
// behind, the copy is offered, and Cancel deletes it.
TEST_F(TGuiTest, AnotherRunningProgramsCopyIsNeitherOfferedNorDeletedUntilItEnds)
{
    const std::string folder = Window().AutoSaveFolder;
    const QString path = SaveTestSong(UserFile(QStringLiteral("other.tsn")), 120);
    std::unique_ptr<TTapeSong> loaded;
    ASSERT_TRUE(LoadSongFile(path.toStdString(), loaded, false));
    auto other = std::make_unique<TTapeSongList>();
    other->SetAutoSaveFolder(folder);
    TTapeSong* live = other->AddSong(std::move(loaded));
    live->Modified = true;
    live->MasterTempo = 66;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    other->AutosaveModified();
    const QString copy = QString::fromStdString(live->TempFileName);
    ASSERT_TRUE(QFileInfo::exists(copy));

    RestartProgram();
    ActivateAfterRestart(Window());
    EXPECT_TRUE(Window().OfferCrashRecovery()) << "nothing reopened";
    EXPECT_EQ(SongWindow(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(copy)) << "the other program's unsaved work stays";

    other.reset(); // ended by a termination: its copy stays for a recovery
    ASSERT_TRUE(QFileInfo::exists(copy));
    QStringList offered;
    AnswerNextDialog(ReadRows(&offered, PressButton(QStringLiteral("Abbrechen"))));
    RestartProgram();
    ActivateAfterRestart(Window());
    ASSERT_TRUE(WaitFor([&] { return !offered.isEmpty(); }));
    EXPECT_TRUE(offered.join('\n').contains(QStringLiteral("other.tsn"))) << offered.join('\n').toStdString();
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(copy); })) << "Cancel deletes a copy nobody holds";
}

// The session ends (SIGTERM) while the home cannot be written: the changed
// song goes to the emergency folder, and the next start offers it back.
TEST_F(TGuiTest, SigtermWithAHomeThatCannotBeWrittenKeepsTheChangeForTheNextStart)
{
    const QString path = SaveTestSong(UserFile(QStringLiteral("work.tsn")), 120);
    OpenWithFileMenu(path);
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    TTapeSong& open = *SongWindow()->Song();
    open.Modified = true;
    open.MasterTempo = 73;
    const std::string config = ConfigFolder;
    {
        TUnprivilegedUser user({QDir::homePath().toStdString()});
        // The auto-save folder is made at the first copy: none yet.
        ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(config + "AutoSave")));
        ASSERT_EQ(::chmod(config.c_str(), 0500), 0);
        raise(SIGTERM);
        const bool ended = WaitFor([&] { return !Window().isVisible(); });
        EndProgram();
        ::chmod(config.c_str(), 0700);
        ASSERT_TRUE(ended);
    }
    const QString emergency = QString::fromStdString(EmergencyAutoSaveFolder(false));
    ASSERT_FALSE(emergency.isEmpty());
    EXPECT_EQ(QDir(emergency).entryList({QStringLiteral("Temp*.tsn")}, QDir::Files).size(), 1);

    QStringList offered;
    AnswerNextDialog(ReadRows(&offered, PressButton(QStringLiteral("OK"))));
    StartProgram();
    ActivateAfterRestart(Window());
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    EXPECT_TRUE(offered.join('\n').contains(QStringLiteral("work.tsn"))) << offered.join('\n').toStdString();
    EXPECT_EQ(SongWindow()->Song()->MasterTempo, 73);
    EXPECT_TRUE(QDir(emergency).entryList({QStringLiteral("Temp*.tsn")}, QDir::Files).isEmpty())
        << "the copy went into the song";
}

} // namespace auto_save_copies_gui_test
