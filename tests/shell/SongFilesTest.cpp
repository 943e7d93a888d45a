// Songs open in the song window, play on the loopback engine, are saved
// and come back from the recent files and the crash recovery.
#include "WindowRig.h"
#include "../common/UnprivilegedUser.h"

#include "../common/SongBuilder.h"
#include "base/FileFailure.h"
#include "base/HotKeys.h"
#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/RecentFiles.h"
#include "base/SettingIds.h"
#include "shell/ProgramStart.h"
#include "base/ui/KeyMapping.h"
#include "controls/C2_PushButtons.h"
#include "devices/TInstrLib.h"
#include "shell/ShellEvents.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "fakes/TUsedTrackList.h"
#include "song/TTapeSong.h"
#include "songfiles/SMFTexts.h"
#include "songfiles/SongFile.h"
#include "songfiles/TSaveSMFObject.h"
#include "songfiles/TTapeSongList.h"
#include "songfiles/ui/TLoadSMFDlg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <filesystem>

#include <unistd.h>

namespace song_files_test {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A song file with a piano on track 2 (channel 1) and a bass on track 3.
void WriteSongFile(const std::string& path, int32_t tempo = 120)
{
    TSongBuilder b(96, 4);
    b.Track(2, "Piano").Note(0, 96, 60).Note(96, 96, 64);
    b.Track(3, "Bass").Note(0, 384, 36);
    b.Song().Track(3)->MidiChannel = 1;
    b.Song().MasterTempo = tempo;
    SaveSongFile(path, b.Song());
}

void WriteMidiFile(const std::string& path)
{
    TSongBuilder b(96, 4);
    b.Track(2, "Melody").Note(0, 96, 67).Note(96, 96, 69);
    SaveSongAsSMFWithDefaults(b.Song(), path, true, false);
}

std::string FileText(const std::string& path)
{
    QFile f(Q(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

// The window with a folder of songs and the dialogs answered by the test.
struct TSongRig : TWindowRig {
    std::string Folder;
    QString NextSaveName;
    int LastSaveKind = -1;
    int SaveDialogs = 0;

    TSongRig()
    {
        Folder = DocumentsFolder + "songs/";
        QDir().mkpath(Q(Folder));
        Hook();
    }
    void Hook()
    {
        TMV& w = *Window;
        w.ChooseSaveFile = [this](const QString&, const QString&, int& kind) {
            ++SaveDialogs;
            LastSaveKind = kind;
            return NextSaveName;
        };
        w.ChooseOpenFile = [](const QString&) { return QString(); };
        w.RunMidiImport = [](TTapeSong& song, const std::string& folder, const std::string& name) {
            TLoadSMFDlg dlg(nullptr, nullptr, DeviceLibrary());
            dlg.ShowMessage = [](const QString&) {};
            dlg.SetFileAndSong(folder, name, &song);
            return dlg.LoadFile();
        };
    }
    TMV& W() { return *Window; }
    TSongForm* Song() { return W().SongWindow(); }
    std::string Path(const char* name) const { return Folder + name; }
    // Opens a song with "close the open songs?" answered No.
    void Open(const std::string& path)
    {
        if (W().SongList().Count() > 0)
            AnswerNextBox([](TQORMessageDlg* d) { d->NoBtn->click(); });
        W().OpenFile(Q(path), 0, 0);
    }
};

} // namespace

TEST(SongFilesTest, OpenedSongShowsItsUsedTracksAndEntersTheRecentFiles)
{
    TSongRig rig;
    const std::string path = rig.Path("Two tracks.tsn");
    WriteSongFile(path, 100);
    rig.Open(path);
    // The used tracks are listed in the tape view; the score view shows pages.
    rig.Song()->SetView(vkTape, false);
    ASSERT_NE(rig.Song(), nullptr);
    EXPECT_EQ(rig.W().SongList().Count(), 1);
    TTapeSong* song = rig.Song()->Song();
    ASSERT_NE(song, nullptr);
    EXPECT_FALSE(song->Modified);
    EXPECT_EQ(rig.W().UIState(), usStopped);
    EXPECT_TRUE(rig.W().windowTitle().endsWith(Q(path)));
    EXPECT_EQ(rig.W().TempoPanel()->text(), QStringLiteral("100"));
    TUsedTrackList* list = rig.Song()->findChild<TUsedTrackList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("2"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Piano"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("2")); // channels count from 1
    EXPECT_EQ(RecentFiles->GetNewestFileName(), path);
    EXPECT_TRUE(rig.W().RecentFileItem(0)->isVisible());
    EXPECT_EQ(rig.W().RecentFileItem(0)->text(), Q(path));
    EXPECT_FALSE(rig.W().RecentFileItem(1)->isVisible());
    // The window menu lists the song, checked.
    QAction* item = rig.W().MenuItem(QStringLiteral("SongFenster0"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
    EXPECT_FALSE(rig.W().MenuItem(QStringLiteral("StartFensterMenu"))->isChecked());
    // Opening it again shows the same song.
    rig.Open(path);
    EXPECT_EQ(rig.W().SongList().Count(), 1);

    rig.W().resize(1000, 700);
    rig.W().show();
    QApplication::processEvents();
    SaveLook(rig.W().grab().toImage(), QStringLiteral("song_window"));
}

TEST(SongFilesTest, DamagedOrUnknownFilesAddNothing)
{
    TSongRig rig;
    const std::string damaged = rig.Path("damaged.tsn");
    WriteSongFile(damaged);
    {
        QFile f(Q(damaged));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.resize(f.size() / 2);
    }
    // Every file that opens nothing says so: its name on the first line, the
    // cause on the second, under the error caption; none joins the recent
    // files.
    QString caption, first, second;
    auto read = [&] {
        caption = first = second = QString();
        AnswerNextBox([&](TQORMessageDlg* d) {
            caption = d->windowTitle();
            first = d->Text1->text();
            second = d->Text2->text();
            d->OKBtn->click();
        });
    };
    read();
    rig.W().OpenFile(Q(damaged), 0, 0);
    const QString error = Q(GetLangText(1200, "Error"));
    EXPECT_EQ(caption, error);
    EXPECT_TRUE(first.contains(Q(damaged))) << first.toStdString();
    EXPECT_EQ(second.toStdString(), FileFailureCause(ffDamaged));
    EXPECT_EQ(rig.W().SongList().Count(), 0);
    EXPECT_EQ(rig.Song(), nullptr);
    const struct {
        const char* Name;
        std::string Cause;
    } cases[] = {
        {"x.tsnv", FileFailureCause(ffKindNotOpened)}, {"x.ust", FileFailureCause(ffKindNotOpened)},
        {"x.sty", SMFText(TSMFText::NoHeader)},        {"garbage.tsn", FileFailureCause(ffDamaged)},
        {"missing.tsn", FileFailureCause(ffMissing)},  {"folder.tsn", FileFailureCause(ffIsFolder)},
    };
    QDir().mkpath(Q(rig.Path("folder.tsn")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = rig.Path(c.Name);
        if (std::string(c.Name) != "missing.tsn" && std::string(c.Name) != "folder.tsn") {
            QFile f(Q(path));
            f.open(QIODevice::WriteOnly);
            f.write("not a song at all, just some bytes");
        }
        read();
        rig.W().OpenFile(Q(path), 0, 0);
        EXPECT_EQ(caption, error);
        EXPECT_TRUE(first.contains(Q(path))) << first.toStdString();
        EXPECT_EQ(second.toStdString(), c.Cause);
        EXPECT_EQ(rig.W().SongList().Count(), 0);
        for (int i = 0; i < RecentFiles->Count(); ++i)
            EXPECT_NE(RecentFiles->GetFileName(i), path);
    }
    EXPECT_NE(RecentFiles->GetNewestFileName(), damaged);
}

TEST(SongFilesTest, MidiFileImportsAndSavesAsSongThenComesBackFromTheRecentFiles)
{
    std::string saved;
    {
        TSongRig rig;
        const std::string midi = rig.Path("tune.mid");
        WriteMidiFile(midi);
        rig.W().OpenFile(Q(midi), 0, 0);
        ASSERT_NE(rig.Song(), nullptr);
        TTapeSong* song = rig.Song()->Song();
        EXPECT_EQ(song->SongName, midi);
        EXPECT_FALSE(song->Modified);
        rig.W().resize(1250, 600);
        rig.W().show();
        QApplication::processEvents();
        SaveLook(rig.W().grab().toImage(), QStringLiteral("imported_midi"));
        // Play it.
        rig.W().Button(tbPlay)->click();
        EXPECT_TRUE(rig.Song()->Playing);
        rig.W().Transport().Tick();
        EXPECT_TRUE(rig.W().Session().Engine().EngineIsPlaying());
        rig.W().Button(tbStop)->click();
        EXPECT_FALSE(rig.W().Session().Engine().EngineIsPlaying());
        // Save: the dialog comes with the song type; the user keeps it.
        saved = rig.Path("tune.tsn");
        rig.NextSaveName = Q(rig.Path("tune"));
        rig.W().ChooseSaveFile = [&rig](const QString&, const QString&, int& kind) {
            rig.LastSaveKind = kind;
            kind = 1;
            return rig.NextSaveName;
        };
        song->Modified = true;
        EXPECT_TRUE(rig.W().SaveSong(song));
        EXPECT_EQ(rig.LastSaveKind, 1);
        EXPECT_TRUE(QFileInfo::exists(Q(saved)));
        EXPECT_EQ(song->SongName, saved);
        EXPECT_FALSE(song->Modified);
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::SaveAsKind), 1);
        EXPECT_EQ(ProgramSettings->GetString(Setting::SongFolder, ""), rig.Folder);
        EXPECT_TRUE(rig.W().windowTitle().endsWith(Q(saved)));
        // Save again: written under its own name without a dialog.
        rig.LastSaveKind = -1;
        song->Modified = true;
        EXPECT_TRUE(rig.W().SaveSong(song));
        EXPECT_EQ(rig.LastSaveKind, -1);
        EXPECT_EQ(RecentFiles->GetNewestFileName(), saved);
        // Quit and start again as the same user.
        EXPECT_TRUE(rig.W().close());
        rig.Window.reset();
        EndProgramBase();
        StartProgramBase();
        rig.Create();
        rig.Hook();
        QAction* first = rig.W().RecentFileItem(0);
        ASSERT_TRUE(first->isVisible());
        EXPECT_EQ(first->text(), Q(saved));
        first->trigger();
        ASSERT_NE(rig.Song(), nullptr);
        EXPECT_EQ(rig.Song()->Song()->SongName, saved);
    }
}

TEST(SongFilesTest, ASongNotShownIsSavedNeverTheShownOne)
{
    TSongRig rig;
    const std::string a = rig.Path("a.tsn"), b = rig.Path("b.tsn");
    WriteSongFile(a);
    WriteSongFile(b);
    rig.Open(a);
    rig.Open(b);
    ASSERT_EQ(rig.W().SongList().Count(), 2);
    TTapeSong* songA = rig.W().SongList().Items(0);
    TTapeSong* songB = rig.W().SongList().Items(1);
    ASSERT_EQ(rig.Song()->Song(), songB);
    songA->Modified = true;
    songA->MasterTempo = 77;
    const std::string shownBefore = FileText(b);
    const QString caption = rig.W().windowTitle();
    // The close question for A: Yes saves A under its own name.
    AnswerNextBox([](TQORMessageDlg* d) { d->OKBtn->click(); });
    EXPECT_TRUE(rig.W().AskSaveSong(songA));
    EXPECT_FALSE(songA->Modified);
    EXPECT_EQ(FileText(b), shownBefore);
    EXPECT_EQ(rig.W().windowTitle(), caption);
    std::unique_ptr<TTapeSong> reread;
    ASSERT_TRUE(LoadSongFile(a, reread, false));
    EXPECT_EQ(reread->TempoAtTick(0), 77);
}

TEST(SongFilesTest, CancelledOrFailedSaveKeepsFlagsAndTheOldFile)
{
    TSongRig rig;
    rig.W().NewSong(false);
    ASSERT_NE(rig.Song(), nullptr);
    TTapeSong* song = rig.Song()->Song();
    EXPECT_TRUE(song->IsNew);
    EXPECT_EQ(song->SongName, GetSongFolder(*ProgramSettings) + "Noname");
    song->Modified = true;
    // Cancelled dialog.
    rig.NextSaveName.clear();
    EXPECT_FALSE(rig.W().SaveSong(song));
    EXPECT_EQ(rig.LastSaveKind, 1);
    EXPECT_TRUE(song->Modified);
    EXPECT_TRUE(song->IsNew);
    // The close question: Escape (2) cancels, it never means "don't save".
    AnswerNextBox([](TQORMessageDlg* d) { d->reject(); });
    EXPECT_FALSE(rig.W().AskSaveSong(song));
    EXPECT_TRUE(song->Modified);
    // A folder that cannot be written: message, flags and the old file stay.
    TUnprivilegedUser user({rig.Home()});
    const std::string locked = rig.Folder + "locked/";
    QDir().mkpath(Q(locked));
    const std::string old = locked + "old.tsn";
    WriteSongFile(old, 90);
    const std::string before = FileText(old);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    rig.NextSaveName = Q(old);
    bool told = false;
    AnswerNextBox([&](TQORMessageDlg* d) {
        told = true;
        d->OKBtn->click();
    });
    const bool wrote = rig.W().SaveSong(song);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_FALSE(wrote);
    EXPECT_TRUE(told);
    EXPECT_TRUE(song->Modified);
    EXPECT_TRUE(song->IsNew);
    EXPECT_NE(song->SongName, old);
    EXPECT_EQ(FileText(old), before);
    EXPECT_NE(RecentFiles->GetNewestFileName(), old);
}

TEST(SongFilesTest, AtMostSixSongsAreOpen)
{
    TSongRig rig;
    for (int i = 0; i < 6; ++i) {
        const std::string path = rig.Path(("s" + std::to_string(i) + ".tsn").c_str());
        WriteSongFile(path);
        rig.Open(path);
    }
    ASSERT_EQ(rig.W().SongList().Count(), 6);
    // The window menu: the start entry and the first five songs.
    EXPECT_EQ(rig.W().WindowMenu()->actions().size(), 6);
    const std::string seventh = rig.Path("s6.tsn");
    WriteSongFile(seventh);
    QString refusal;
    AnswerNextBox([&](TQORMessageDlg* d) {
        d->NoBtn->click();
        AnswerNextBox([&](TQORMessageDlg* d2) {
            refusal = d2->Text1->text();
            d2->OKBtn->click();
        });
    });
    rig.W().OpenFile(Q(seventh), 0, 0);
    EXPECT_EQ(rig.W().SongList().Count(), 6);
    EXPECT_EQ(refusal, MessageText(12170, QString()).split(QLatin1Char('#')).first());
    // New is refused the same way.
    AnswerNextBox([&](TQORMessageDlg* d) {
        d->NoBtn->click();
        AnswerNextBox([](TQORMessageDlg* d2) { d2->OKBtn->click(); });
    });
    rig.W().NewSong(false);
    EXPECT_EQ(rig.W().SongList().Count(), 6);
}

TEST(SongFilesTest, ClosingSongsShowsTheNextAndFinallyTheStartPage)
{
    TSongRig rig;
    const std::string a = rig.Path("a.tsn"), b = rig.Path("b.tsn");
    constexpr int32_t SongTempo = 90;
    WriteSongFile(a, SongTempo);
    WriteSongFile(b);
    rig.Open(a);
    rig.Open(b);
    rig.W().CloseBttnClick();
    ASSERT_EQ(rig.W().SongList().Count(), 1);
    ASSERT_NE(rig.Song(), nullptr);
    EXPECT_EQ(rig.Song()->Song()->SongName, a);
    EXPECT_EQ(rig.W().TempoPanel()->text(), QString::number(SongTempo));
    // Without a song shown, the title, the position and the tempo are no
    // longer the song's.
    auto expectNoSongShown = [&](const char* when) {
        EXPECT_EQ(rig.W().windowTitle().indexOf(QStringLiteral(" - ")), -1) << when;
        EXPECT_EQ(static_cast<QLabel*>(rig.W().ToolbarItem(tbBarPosLabel))->text(), QStringLiteral("00:00:000"))
            << when;
        EXPECT_EQ(rig.W().TempoPanel()->text(), QStringLiteral("120")) << when;
    };
    // Start toggles between the one song and the start page.
    rig.W().StartBttnClick();
    EXPECT_EQ(rig.Song(), nullptr);
    EXPECT_TRUE(rig.W().StartPageShown());
    EXPECT_EQ(rig.W().UIState(), usNoSong);
    expectNoSongShown("start page beside an open song");
    rig.W().StartBttnClick();
    ASSERT_NE(rig.Song(), nullptr);
    EXPECT_EQ(rig.W().TempoPanel()->text(), QString::number(SongTempo));
    // A modified song asks; Cancel keeps it open and modified.
    rig.Song()->Song()->Modified = true;
    AnswerNextBox([](TQORMessageDlg* d) { d->CancelBtn->click(); });
    rig.W().CloseBttnClick();
    ASSERT_NE(rig.Song(), nullptr);
    EXPECT_TRUE(rig.Song()->Song()->Modified);
    AnswerNextBox([](TQORMessageDlg* d) { d->NoBtn->click(); });
    rig.W().CloseBttnClick();
    EXPECT_EQ(rig.Song(), nullptr);
    EXPECT_EQ(rig.W().SongList().Count(), 0);
    EXPECT_TRUE(rig.W().StartPageShown());
    EXPECT_EQ(rig.W().WindowMenu()->actions().size(), 1);
    expectNoSongShown("the last song closed");
}

TEST(SongFilesTest, SwitchingSongsKeepsAnUnsavedEdit)
{
    TSongRig rig;
    const std::string a = rig.Path("a.tsn"), b = rig.Path("b.tsn");
    WriteSongFile(a);
    WriteSongFile(b);
    rig.Open(a);
    TTapeSong* songA = rig.Song()->Song();
    songA->Modified = true;
    rig.Open(b);
    rig.W().ChangeToSong(0);
    EXPECT_EQ(rig.Song()->Song(), songA);
    EXPECT_TRUE(songA->Modified);
    // Closing the program asks for it.
    bool asked = false;
    AnswerNextBox([&](TQORMessageDlg* d) {
        asked = true;
        d->CancelBtn->click();
    });
    EXPECT_FALSE(rig.W().FormCloseQuery());
    EXPECT_TRUE(asked);
}

TEST(SongFilesTest, TransportPlaysTheSongOnTheEngine)
{
    TSongRig rig;
    const std::string path = rig.Path("play.tsn");
    WriteSongFile(path, 90);
    rig.Open(path);
    // The used tracks are listed in the tape view; the score view shows pages.
    rig.Song()->SetView(vkTape, false);
    TSongForm* s = rig.Song();
    TMidiEngine& engine = rig.W().Session().Engine();
    rig.W().Button(tbPlay)->click();
    // Prepared, not started: the engine starts on the next timer tick.
    EXPECT_TRUE(s->Playing);
    EXPECT_FALSE(engine.EngineIsPlaying());
    EXPECT_EQ(rig.W().Transport().Interval(), tiStarting);
    EXPECT_EQ(int(std::lround(engine.EngineGetTempo())), 90);
    EXPECT_EQ(s->Song()->ViewBlock.PlayStart, 0);
    EXPECT_EQ(s->Song()->ViewBlock.PlayEnd, s->Song()->GetSongEnd());
    rig.W().Transport().Tick();
    EXPECT_TRUE(engine.EngineIsPlaying());
    EXPECT_EQ(rig.W().UIState(), usPlaying);
    EXPECT_FALSE(rig.W().Button(tbSave)->isEnabled());
    // Stop: position kept, devices reset, the 500 ms wait blocks Play.
    rig.W().Button(tbStop)->click();
    EXPECT_FALSE(engine.EngineIsPlaying());
    EXPECT_FALSE(s->Playing);
    EXPECT_TRUE(s->Stopping);
    EXPECT_EQ(rig.W().Transport().Interval(), tiStopped);
    rig.W().Transport().Play();
    EXPECT_FALSE(s->Playing);
    rig.W().Transport().PlayWaitElapsed();
    EXPECT_FALSE(s->Stopping);
    // The Play hot key starts, and stops while playing.
    const uint16_t playKey = HotKeys->GetKey(0);
    ASSERT_NE(playKey, 0);
    s->FormKeyUp(VirtualKeyToQtKey(playKey), Qt::NoModifier);
    EXPECT_TRUE(s->Playing);
    rig.W().Transport().Tick();
    s->FormKeyUp(VirtualKeyToQtKey(playKey), Qt::NoModifier);
    EXPECT_FALSE(s->Playing);
    rig.W().Transport().PlayWaitElapsed();
    // The engine's end of the song (101) stops and auto-saves.
    rig.W().Transport().Play();
    rig.W().Transport().Tick();
    ASSERT_TRUE(s->Playing);
    TEngineNotifyEvent songEnd(enSongEnd, 0);
    QCoreApplication::sendEvent(&rig.W(), &songEnd);
    EXPECT_FALSE(s->Playing);
    EXPECT_FALSE(engine.EngineIsPlaying());
    EXPECT_EQ(rig.W().Transport().Interval(), tiIdle);
    // Stopped, Record is enabled with Play.
    rig.W().Transport().PlayWaitElapsed();
    EXPECT_TRUE(rig.W().Button(tbRecord)->isEnabled());
    EXPECT_TRUE(rig.W().Button(tbPlay)->isEnabled());
}

TEST(SongFilesTest, TempoSetOnThePanelPlaysAtOnceAndUndoes)
{
    TSongRig rig;
    const std::string path = rig.Path("tempo.tsn");
    WriteSongFile(path, 100);
    rig.Open(path);
    TSongForm* s = rig.Song();
    TMidiEngine& engine = rig.W().Session().Engine();
    const int before = int(std::lround(engine.EngineGetTempo())); // the song's tempo reaches it at Play
    rig.W().SetTempoDisplay(84, true);
    EXPECT_EQ(int(std::lround(engine.EngineGetTempo())), 84);
    EXPECT_EQ(rig.W().TempoPanel()->text(), QStringLiteral("84"));
    // The song keeps its stored tempo (tempo editing is off); the engine's
    // change is a step that undo takes back.
    EXPECT_EQ(s->Song()->TempoAtTick(0), 100);
    EXPECT_FALSE(s->Song()->Modified);
    ASSERT_EQ(s->Song()->Undo->UndoList.Count(), 1);
    s->UndoRedo(true);
    EXPECT_EQ(int(std::lround(engine.EngineGetTempo())), before);
    s->UndoRedo(false);
    EXPECT_EQ(int(std::lround(engine.EngineGetTempo())), 84);
    // Only shown, not applied: neither the engine nor the undo list change.
    rig.W().SetTempoDisplay(70, false);
    EXPECT_EQ(int(std::lround(engine.EngineGetTempo())), 84);
    EXPECT_EQ(s->Song()->Undo->UndoList.Count(), 1);
}

TEST(SongFilesTest, EngineReportsReachTheTracks)
{
    TSongRig rig;
    const std::string path = rig.Path("mix.tsn");
    WriteSongFile(path);
    rig.Open(path);
    // The used tracks are listed in the tape view; the score view shows pages.
    rig.Song()->SetView(vkTape, false);
    TTapeSong* song = rig.Song()->Song();
    auto post = [&](int code, int32_t value) {
        TEngineNotifyEvent report(code, value);
        QCoreApplication::sendEvent(&rig.W(), &report);
    };
    post(enMixerController, 2 << 16 | 7 << 8 | 55);
    EXPECT_EQ(song->Track(2)->CurrentVolume, 55);
    post(enMixerController, 3 << 16 | 10 << 8 | 20);
    EXPECT_EQ(song->Track(3)->MixerValues[0].Value, 20);
    // Track numbers outside 1..64 change nothing.
    post(enMixerController, 65 << 16 | 7 << 8 | 1);
    post(enMixerController, 0 << 16 | 7 << 8 | 1);
    EXPECT_EQ(song->Track(2)->CurrentVolume, 55);
    // The activity ring is drained at a position tick.
    song->Activities->PutActivity(2, 1);
    rig.Song()->ShowPosition(0);
    TUsedTrackList* list = rig.Song()->findChild<TUsedTrackList*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Level(2), 100);
    TActivityEntry e;
    EXPECT_FALSE(song->Activities->TakeNext(e));
}

TEST(SongFilesTest, ExportAsMidiLeavesASongsOwnChangesUnsaved)
{
    TSongRig rig;
    const std::string path = rig.Path("own.tsn");
    WriteSongFile(path);
    rig.Open(path);
    TTapeSong* song = rig.Song()->Song();
    song->Modified = true;
    std::string exported;
    rig.W().RunMidiExport = [&](TTapeSong& s, const std::string& file) {
        exported = file;
        SaveSongAsSMFWithDefaults(s, file, true, false);
        return true;
    };
    rig.NextSaveName = Q(rig.Path("own export"));
    rig.W().ExportMIDIClick();
    EXPECT_EQ(rig.LastSaveKind, 2);
    EXPECT_EQ(exported, rig.Path("own export.mid"));
    EXPECT_TRUE(QFileInfo::exists(Q(exported)));
    EXPECT_NE(RecentFiles->GetNewestFileName(), exported) << "an export is a copy, not the song";
    // The song is still the song file, with its changes unsaved.
    EXPECT_EQ(song->SongName, path);
    EXPECT_TRUE(song->Modified);
    // A dialog that ends without writing is reported.
    rig.W().RunMidiExport = [](TTapeSong&, const std::string&) { return false; };
    bool told = false;
    // Replace "own export.mid"; then the failure is told.
    AnswerNextBox([&](TQORMessageDlg* d) {
        AnswerNextBox([&](TQORMessageDlg* d) {
            told = true;
            d->OKBtn->click();
        });
        d->OKBtn->click();
    });
    EXPECT_FALSE(rig.W().SaveAsDialog(song, 2));
    EXPECT_TRUE(told);
    EXPECT_TRUE(song->Modified);
}

// The first bytes of a file: "MThd" for a MIDI file.
std::string Head(const std::string& path) { return FileText(path).substr(0, 4); }

constexpr const char* MidiFileName = "tune.mid";

// A MIDI file opened as a song and then edited; null if it did not open.
TTapeSong* OpenEditedMidiSong(TSongRig& rig)
{
    const std::string midi = rig.Path(MidiFileName);
    WriteMidiFile(midi);
    rig.W().OpenFile(Q(midi), 0, 0);
    if (!rig.Song())
        return nullptr;
    TTapeSong* song = rig.Song()->Song();
    song->Modified = true;
    return song;
}

TEST(SongFilesTest, ASongFromAMidiFileIsWrittenAsTheTypedExtensionSays)
{
    // Save of an imported song comes with the song type chosen; the name the
    // user types decides, and the song is written where it was asked: a
    // MIDI file only under a MIDI name.
    struct Case {
        const char* Typed;
        const char* Written;
        bool Midi;
    };
    const Case cases[] = {
        {"as song.tsn", "as song.tsn", false},    {"SHOUTED.TSN", "SHOUTED.TSN", false},
        {"two.mid.tsn", "two.mid.tsn", false},    {"plain", "plain.tsn", false},
        {"other.mid", "other.mid", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        TSongRig rig;
        TTapeSong* song = OpenEditedMidiSong(rig);
        ASSERT_NE(song, nullptr);
        rig.W().RunMidiExport = [](TTapeSong& s, const std::string& file) {
            SaveSongAsSMFWithDefaults(s, file, true, false);
            return true;
        };
        rig.NextSaveName = Q(rig.Path(c.Typed));
        EXPECT_TRUE(rig.W().SaveSong(song));
        EXPECT_EQ(rig.LastSaveKind, 1);
        const std::string written = rig.Path(c.Written);
        ASSERT_TRUE(QFileInfo::exists(Q(written)));
        EXPECT_EQ(Head(written) == "MThd", c.Midi);
        EXPECT_EQ(song->SongName, written);
        EXPECT_FALSE(song->Modified);
        EXPECT_EQ(QDir(Q(rig.Folder)).entryList(QDir::Files).size(), 2); // the MIDI file and the one written
    }
}

TEST(SongFilesTest, AnExtensionAddedToTheTypedNameNeverReplacesAFileUnasked)
{
    TSongRig rig;
    rig.W().NewSong(false);
    TTapeSong* song = rig.Song()->Song();
    song->Modified = true;
    const std::string existing = rig.Path("Lied.tsn");
    WriteSongFile(existing, 90);
    const std::string before = FileText(existing);
    rig.NextSaveName = Q(rig.Path("Lied"));
    AnswerNextBox([](TQORMessageDlg* d) { d->NoBtn->click(); });
    EXPECT_FALSE(rig.W().SaveSong(song));
    EXPECT_EQ(FileText(existing), before);
    EXPECT_TRUE(song->Modified);
    AnswerNextBox([](TQORMessageDlg* d) { d->OKBtn->click(); });
    EXPECT_TRUE(rig.W().SaveSong(song));
    EXPECT_EQ(song->SongName, existing);
    EXPECT_NE(FileText(existing), before);
}

TEST(SongFilesTest, AMidiExportLeavesEvenASongFromAMidiFileAsItWas)
{
    TSongRig rig;
    TTapeSong* song = OpenEditedMidiSong(rig);
    ASSERT_NE(song, nullptr);
    const std::string midi = rig.Path(MidiFileName);
    const QString title = rig.W().windowTitle();
    std::vector<std::string> exported;
    rig.W().RunMidiExport = [&](TTapeSong& s, const std::string& file) {
        exported.push_back(file);
        SaveSongAsSMFWithDefaults(s, file, true, false);
        return true;
    };
    for (const char* name : {"copy one", "copy two.kar"}) {
        rig.NextSaveName = Q(rig.Path(name));
        rig.W().ExportMIDIClick();
    }
    EXPECT_EQ(exported, (std::vector<std::string>{rig.Path("copy one.mid"), rig.Path("copy two.kar")}));
    EXPECT_EQ(song->SongName, midi);
    EXPECT_TRUE(song->Modified);
    EXPECT_EQ(rig.W().windowTitle(), title);
    EXPECT_EQ(rig.Song()->SongName, midi);
    // The export's dialog saves the song when another type is typed.
    rig.NextSaveName = Q(rig.Path("tune.tsn"));
    rig.W().ExportMIDIClick();
    EXPECT_EQ(song->SongName, rig.Path("tune.tsn"));
    EXPECT_FALSE(song->Modified);
}

// File > Open reads the dialogs' folder, the one last chosen in the file
// browser, and leaves it as it is: the MIDI export that follows an import
// from elsewhere starts there, not in the imported file's folder, and the
// exported file joins the recent files.
TEST(SongFilesTest, FileOpenLeavesTheDialogsFolderForTheMidiExport)
{
    TSongRig rig;
    const std::string browsed = rig.Folder;
    ProgramSettings->SetString(Setting::LastFolder, browsed);
    const std::string elsewhere = DocumentsFolder + "downloads/";
    QDir().mkpath(Q(elsewhere));
    const std::string midi = elsewhere + "tune.mid";
    WriteMidiFile(midi);

    QString openStartedIn;
    rig.W().ChooseOpenFile = [&](const QString& folder) {
        openStartedIn = folder;
        return Q(midi);
    };
    rig.W().LadenMenuClick();
    ASSERT_NE(rig.Song(), nullptr);
    EXPECT_EQ(rig.Song()->Song()->SongName, midi);
    EXPECT_EQ(openStartedIn.toStdString(), browsed);
    EXPECT_EQ(GetLastFolder(*ProgramSettings), browsed);

    QString exportStartedIn;
    const std::string exported = browsed + "tune export.mid";
    rig.W().ChooseSaveFile = [&](const QString& folder, const QString&, int&) {
        exportStartedIn = folder;
        return Q(exported);
    };
    rig.W().RunMidiExport = [](TTapeSong& s, const std::string& file) {
        SaveSongAsSMFWithDefaults(s, file, true, false);
        return true;
    };
    rig.W().ExportMIDIClick();
    EXPECT_EQ(exportStartedIn.toStdString(), browsed);
    EXPECT_TRUE(QFileInfo::exists(Q(exported)));
    EXPECT_NE(RecentFiles->GetNewestFileName(), exported);
}

} // namespace song_files_test

namespace song_files_test {

// File > Open takes a style file as any other way of opening does: one that
// holds a MIDI file is imported, any other is refused with the reason.
TEST(SongFilesTest, FileOpenImportsAStyleFileOrSaysWhyNot)
{
    TSongRig rig;
    const std::string style = rig.Path("Pop.sty");
    WriteMidiFile(style);
    rig.W().ChooseOpenFile = [&](const QString&) { return Q(style); };
    rig.W().LadenMenuClick();
    ASSERT_NE(rig.Song(), nullptr) << "the style's MIDI file was not imported";
    EXPECT_EQ(rig.Song()->Song()->SongName, style);

    const std::string notMidi = rig.Path("Broken.sty");
    {
        QFile f(Q(notMidi));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CASM without a MIDI file");
    }
    rig.W().ChooseOpenFile = [&](const QString&) { return Q(notMidi); };
    QString told;
    AnswerNextBox([&](TQORMessageDlg* d) {
        told = d->Text1->text() + d->Text2->text();
        d->OKBtn->click();
    });
    rig.W().LadenMenuClick();
    EXPECT_TRUE(told.contains(QStringLiteral("Broken.sty"))) << told.toStdString();
    EXPECT_EQ(rig.Song()->Song()->SongName, style);
}

} // namespace song_files_test
