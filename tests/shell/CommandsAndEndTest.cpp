// Commands without a handler, the tempo popup's metronome during playback
// and the end on SIGTERM while a dialog is open, on the main window.
#include "WindowRig.h"

#include "../common/SongBuilder.h"
#include "base/SettingIds.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"
#include "engine/TEngineClock.h"
#include "shell/CommandReadiness.h"
#include "shell/TSongForm.h"
#include "shell/TTempoDlg.h"
#include "shell/TerminationSignals.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TSaveSMFObject.h"
#include "songfiles/TTapeSongList.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <csignal>

namespace commands_and_end_test {

namespace {

constexpr int64_t Sec = 1'000'000'000;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A song of twenty bars: a note in the first and one in the last.
std::string WriteLongSong(const std::string& name)
{
    const std::string path = DocumentsFolder + name;
    TSongBuilder b(96, 4);
    b.Track(2, "Piano").Note(0, 96, 60).Note(19 * 384, 96, 62);
    b.Song().MasterTempo = 120;
    b.Song().SongName = path;
    SaveSongFile(path, b.Song());
    return path;
}

// The main window on loopback ports whose time runs only when the test
// lets it.
struct TVirtualTimeWindow : TStartedProgram {
    TVirtualClock* Clock = nullptr;
    TLoopbackBackend* Ports = nullptr;
    std::unique_ptr<TMV> Window;

    TVirtualTimeWindow()
    {
        auto clock = std::make_unique<TVirtualClock>(10 * Sec);
        Clock = clock.get();
        auto ports =
            std::make_unique<TLoopbackBackend>(std::vector<TPortInfo>{{"Melvado Loopback Out", PT_SoftwareSynth}},
                                               std::vector<TPortInfo>{{"Melvado Loopback In", PT_MidiPort}}, Clock);
        Ports = ports.get();
        Window = std::make_unique<TMV>(
            std::make_unique<TMidiSession>(std::make_unique<TMidiEngine>(std::move(ports), std::move(clock))));
    }
    ~TVirtualTimeWindow() { Window.reset(); }

    // Metronome clicks (the side stick on channel 10) sent since the last look.
    int TakeClicks()
    {
        int clicks = 0;
        for (const TLoopbackSent& m : Ports->TakeSent())
            if (m.Bytes.size() == 3 && m.Bytes[0] == 0x99 && m.Bytes[1] == 37 && m.Bytes[2] > 0)
                ++clicks;
        return clicks;
    }
};

} // namespace

TEST(CommandsTest, ItemsWithoutAHandlerStayDisabledInTheNotationView)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    w.OpenFile(Q(WriteLongSong("print.tsn")), 0, 0);
    ASSERT_NE(w.SongWindow(), nullptr);
    w.SongWindow()->SetView(vkScore, false);
    // Print and PDF export have their handlers: the notation view enables them.
    EXPECT_TRUE(w.MenuItem(QStringLiteral("ExportPDF"))->isEnabled());
    EXPECT_TRUE(w.MenuItem(QStringLiteral("MenuDrucken"))->isEnabled());
    EXPECT_TRUE(w.ToolbarItem(tbShowPrint)->isEnabled());
    EXPECT_TRUE(w.MenuItem(QStringLiteral("ExportMIDIMenu"))->isEnabled());
    // The other exports have none yet: they stay off, and direct enabling
    // does not get past the rule either.
    QAction* other = w.MenuItem(QStringLiteral("ExportOtherMenu"));
    EXPECT_FALSE(other->isEnabled());
    other->setEnabled(true);
    EXPECT_FALSE(other->isEnabled());

    // Once a handler is connected and the item marked ready, it switches.
    int exports = 0;
    QObject::connect(other, &QAction::triggered, [&] { ++exports; });
    SetCommandReady(other, true);
    other->setEnabled(true);
    EXPECT_TRUE(other->isEnabled());
    other->trigger();
    EXPECT_EQ(exports, 1);
}

TEST(CommandsTest, TempoPopupSwitchesTheMetronomeOfARunningPlayback)
{
    TVirtualTimeWindow rig;
    TMV& w = *rig.Window;
    ProgramSettings->SetBoolean(Setting::MetronomeOn.Id, false);
    w.OpenFile(Q(WriteLongSong("clicks.tsn")), 0, 0);
    ASSERT_NE(w.SongWindow(), nullptr);
    w.show();
    w.Button(tbPlay)->click();
    w.Transport().Tick();
    ASSERT_TRUE(w.Session().Engine().EngineIsPlaying());
    rig.Clock->RunFor(2 * Sec);
    EXPECT_EQ(rig.TakeClicks(), 0);

    w.TempoBttnMouseDown();
    TTempoDlg* popup = w.TempoPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->MetronomeOn());
    QTest::mouseClick(popup->MetronomCheck, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(popup->MetronomeOn());
    EXPECT_TRUE(GetSetting(*ProgramSettings, Setting::MetronomeOn));
    rig.Clock->RunFor(2 * Sec); // four beats at 120
    EXPECT_GE(rig.TakeClicks(), 3);

    QTest::mouseClick(popup->MetronomCheck, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(GetSetting(*ProgramSettings, Setting::MetronomeOn));
    rig.Clock->RunFor(Sec / 10); // what was due at the switch
    rig.TakeClicks();
    rig.Clock->RunFor(2 * Sec);
    EXPECT_EQ(rig.TakeClicks(), 0);
    ASSERT_TRUE(w.Session().Engine().EngineIsPlaying());
    w.Button(tbStop)->click();
}

TEST(TerminationTest, SigtermWhileTheMidiImportDialogIsOpenCancelsItAndEndsInOrder)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    w.OpenFile(Q(WriteLongSong("work.tsn")), 0, 0);
    ASSERT_NE(w.SongWindow(), nullptr);
    TTapeSong& song = *w.SongWindow()->Song();
    song.Modified = true;
    song.MasterTempo = 70;
    const std::string autoSave = song.TempFileName;
    ASSERT_FALSE(autoSave.empty());
    w.show();

    TSongBuilder b(96, 4);
    b.Track(2, "Melody").Note(0, 96, 67);
    const std::string midi = DocumentsFolder + "tune.mid";
    SaveSongAsSMFWithDefaults(b.Song(), midi, true, false);

    int ends = 0;
    TTerminationSignals terminationSignals([&](int) {
        EndAfterDialogs(&w, [&] {
            ++ends;
            w.EndWithoutQuestions();
        });
    });
    ASSERT_TRUE(terminationSignals.Installed());
    // The question whether to close the open song is answered No; the
    // signal comes while the import dialog is up.
    AnswerNextBox([](TQORMessageDlg* d) { d->NoBtn->click(); });
    QString dialogShown;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->inherits("TLoadSMFDlg"))
            return;
        watch.stop();
        dialogShown = QLatin1String(modal->metaObject()->className());
        // Twice, as a desktop that repeats its request: one end.
        raise(SIGTERM);
        raise(SIGTERM);
    });
    watch.start();
    w.OpenFile(Q(midi), 0, 0); // returns once the import dialog was cancelled
    EXPECT_EQ(dialogShown, QStringLiteral("TLoadSMFDlg"));
    EXPECT_EQ(w.SongList().Count(), 1); // the import did not go on
    EXPECT_EQ(ends, 0);                 // nothing is freed under the import's feet

    QElapsedTimer waited;
    waited.start();
    while (w.isVisible() && waited.elapsed() < 5000)
        QTest::qWait(10);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(w.SongWindow(), nullptr);
    // The modified song is in its auto-save file for the next start.
    ASSERT_TRUE(QFileInfo::exists(Q(autoSave)));
    std::unique_ptr<TTapeSong> back;
    ASSERT_TRUE(LoadSongFile(autoSave, back, true));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->MasterTempo, 70);
}

TEST(TerminationTest, WithoutADialogTheEndRunsAtOnce)
{
    TWindowRig rig;
    int ends = 0;
    EndAfterDialogs(rig.Window.get(), [&] { ++ends; });
    EXPECT_EQ(ends, 1);
    EndAfterDialogs(rig.Window.get(), [&] { ++ends; });
    EXPECT_EQ(ends, 2);
}

} // namespace commands_and_end_test
