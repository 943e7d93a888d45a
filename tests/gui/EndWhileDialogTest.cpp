// A desktop logout (SIGTERM) while the MIDI import dialog is open: the
// dialog is cancelled and the program ends in order, the changed song kept
// in its auto-save file.
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "../common/UnprivilegedUser.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "shell/ProgramMain.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "engine/TMidiEngine.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TSaveSMFObject.h"
#include "songfiles/ui/TLoadSMFDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <system_error>
#include <sys/stat.h>

namespace end_while_dialog_test {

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

namespace {

// A format-1 file of one-note track chunks, far more than a song takes.
QByteArray OneNoteChunks(int chunks)
{
    QByteArray file("MThd\0\0\0\6\0\1", 10);
    file.append(char(chunks >> 8)).append(char(chunks & 0xFF)).append('\0').append(char(96));
    for (int i = 0; i < chunks; ++i) {
        const char channel = char(i % 16);
        const char events[] = {0, char(0x90 | channel), 60, 100, 96, char(0x80 | channel), 60, 0, 0, char(0xFF), 0x2F, 0};
        file.append("MTrk\0\0\0", 7).append(char(sizeof events)).append(events, sizeof events);
    }
    return file;
}

} // namespace

// The logout comes while a file of thousands of chunks is being read: the
// read stops, the dialog closes, and the program ends in order with the
// other song's changes kept.
TEST_F(TGuiTest, SigtermDuringTheReadOfAManyChunkFileStopsItAndEndsInOrder)
{
    TSongBuilder song(96, 4);
    song.Track(2, "Piano").Note(0, 96, 60);
    const QString tsn = UserFile(QStringLiteral("work.tsn"));
    song.Song().SongName = tsn.toStdString();
    SaveSongFile(tsn.toStdString(), song.Song());
    const QString mid = UserFile(QStringLiteral("chunks.mid"));
    QFile out(mid);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(OneNoteChunks(20000));
    out.close();

    OpenWithFileMenu(tsn);
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    TTapeSong& open = *SongWindow()->Song();
    open.Modified = true;
    open.MasterTempo = 81;
    const QString autoSave = QString::fromStdString(open.TempFileName);

    bool readingAtSignal = false;
    OpenWithFileMenu(mid, {PressNo(), [&](QWidget* d) {
                               auto* import = qobject_cast<TLoadSMFDlg*>(d);
                               ASSERT_NE(import, nullptr);
                               // Events come in at every chance the read gives.
                               import->SetShowInterval(0);
                               QTimer::singleShot(0, import, [&readingAtSignal, import] {
                                   readingAtSignal = import->Reading();
                                   raise(SIGTERM);
                               });
                               ClickButton(import->StartReadBtn);
                           }});
    ASSERT_TRUE(WaitFor([&] { return !Window().isVisible(); }));
    EXPECT_TRUE(readingAtSignal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(QFileInfo::exists(autoSave));
    std::unique_ptr<TTapeSong> back;
    ASSERT_TRUE(LoadSongFile(autoSave.toStdString(), back, true));
    EXPECT_EQ(back->MasterTempo, 81);
}

namespace {

QStringList CapturedWarnings;

void CaptureWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        CapturedWarnings << text;
}

} // namespace

// The session manager's SIGTERM when the settings cannot be stored: nobody
// is there to answer the notice, so it goes to the error output and the
// program still ends at once.
TEST_F(TGuiTest, SigtermWithASettingsFolderThatCannotBeWrittenEndsWithoutWaiting)
{
    const std::string config = ConfigFolder;
    TUnprivilegedUser user({QDir::homePath().toStdString()});
    ASSERT_EQ(::chmod(config.c_str(), 0500), 0);
    CapturedWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CaptureWarning);
    QElapsedTimer clock;
    clock.start();

    raise(SIGTERM);
    const bool ended = WaitFor([&] { return !Window().isVisible(); });
    EndProgram();
    const qint64 took = clock.elapsed();
    qInstallMessageHandler(previous);
    ::chmod(config.c_str(), 0700);

    EXPECT_TRUE(ended);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(CapturedWarnings.filter(QStringLiteral("ZE6.cfd")).size() > 0)
        << CapturedWarnings.join('\n').toStdString();
    // Boxes are answered by people again once the program has ended.
    EXPECT_FALSE(MessagesUnattended());
}

// A documents folder that cannot be made stops the start; an English user
// reads why in English, with an OK button of the interface language.
TEST_F(TGuiTest, AStartThatCannotMakeTheDocumentsFolderSaysWhichAndWhyInTheInterfaceLanguage)
{
    ProgramSettings->SetString(Setting::LanguageLetter.Id, "e");
    EndProgram();
    const QString blocker = QDir::homePath() + QStringLiteral("/not-a-folder");
    WriteTestFile(blocker, std::string("x"));
    qputenv("XDG_DOCUMENTS_DIR", blocker.toLocal8Bit());

    QString said;
    QString button;
    AnswerNextDialog(ReadDialog(&said, [&](QWidget* box) {
        auto* dlg = qobject_cast<TQORMessageDlg*>(box);
        ASSERT_NE(dlg, nullptr);
        button = dlg->OKBtn->text();
        PressOk()(box);
    }));
    TProgramRun run;
    const bool started = run.Start(QString());
    qunsetenv("XDG_DOCUMENTS_DIR");

    EXPECT_FALSE(started);
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_TRUE(said.contains(QStringLiteral("The folder ") + blocker + QStringLiteral("/Melvado cannot be created")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromStdString(std::make_error_code(std::errc::not_a_directory).message())))
        << said.toStdString();
    EXPECT_EQ(button.remove(QLatin1Char('&')), QStringLiteral("OK"));
    EXPECT_FALSE(said.contains(QStringLiteral(".E.")));
}

} // namespace end_while_dialog_test
