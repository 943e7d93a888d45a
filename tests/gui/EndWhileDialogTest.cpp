// A desktop logout (SIGTERM) while the MIDI import dialog is open: the
// dialog is cancelled and the program ends in order, the changed song kept
// in its auto-save file.
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TSaveSMFObject.h"

#include <QApplication>
#include <QFileInfo>

#include <csignal>

TEST_F(TGuiTest, SigtermWhileTheImportDialogIsOpenEndsInOrderAndKeepsTheChangedSong)
{
    TSongBuilder song(96, 4);
    song.Track(2, "Piano").Note(0, 96, 60);
    const QString tsn = UserFile(QStringLiteral("work.tsn"));
    song.Song().SongName = tsn.toStdString();
    SaveSongFile(tsn.toStdString(), song.Song());
    TSongBuilder tune(96, 4);
    tune.Track(2, "Melody").Note(0, 96, 67);
    const QString mid = UserFile(QStringLiteral("tune.mid"));
    SaveSongAsSMFWithDefaults(tune.Song(), mid.toStdString(), true, false);

    OpenWithFileMenu(tsn);
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    TTapeSong& open = *SongWindow()->Song();
    open.Modified = true;
    open.MasterTempo = 77;
    const QString autoSave = QString::fromStdString(open.TempFileName);

    QString dialog;
    // "Close the open song?" No; then the signal comes while the import
    // dialog is up, as from the session manager.
    OpenWithFileMenu(mid, {PressNo(), [&](QWidget* d) {
                               dialog = QLatin1String(d->metaObject()->className());
                               raise(SIGTERM);
                           }});
    EXPECT_EQ(dialog, QStringLiteral("TLoadSMFDlg"));
    ASSERT_TRUE(WaitFor([&] { return !Window().isVisible(); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(QFileInfo::exists(autoSave));
    std::unique_ptr<TTapeSong> back;
    ASSERT_TRUE(LoadSongFile(autoSave.toStdString(), back, true));
    EXPECT_EQ(back->MasterTempo, 77);
}
