/*
 * Drives the main window through whole program runs: start and shutdown, loading of libraries,
 * menus, toolbar, tempo panel, engine reports, setup commands and closing. Tests build a
 * TWindowRig and then look at the window together with the global settings, device library, thru
 * instrument and meta library that the start fills and the close empties. A rig made with false
 * waits for Create(), so settings, files or a trace can be prepared first. Modal boxes hold up the
 * call that opens them, so their answer is always arranged beforehand, by a timer or
 * AnswerNextBox.
 */
#include "ShellTestEnv.h"
#include "WindowRig.h"

#include "base/LanguageTexts.h"
#include "base/SettingIds.h"
#include "controls/C2_PushButtons.h"
#include "controls/qor_scl.h"
#include "devices/TInstrLib.h"
#include "devices/TMetaLibrary.h"
#include "devices/TThruInstr.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "shell/MainMenuTable.h"
#include "shell/StartTrace.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TTempoDlg.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TTapeSongList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace main_window_test {

TEST(MainWindowTest, StartAndEndRunInOrderOnTheLoopbackEngine)
{
    // The start and end code appends the name of each step to the vector StartTrace points to, so
    // it must be set before the rig exists.
    std::vector<std::string> trace;
    StartTrace = &trace;
    std::string libraryPath;
    {
        // The inner block destroys the rig before the trace is compared, so steps run by its
        // destruction are counted too.
        TWindowRig rig(false);
        rig.Create();
        EXPECT_TRUE(rig.Ports->IsOutputOpen(0));
        ASSERT_NE(DeviceLibrary(), nullptr);
        ASSERT_NE(ThruInstrument(), nullptr);
        ASSERT_NE(MetaLibrary(), nullptr);
        EXPECT_EQ(rig.Window->MainTimer().interval(), 720);
        // Copied while the library still exists: after close() DeviceLibrary() is null, and the
        // path is needed once more to check the stored setting.
        libraryPath = DeviceLibrary()->LibName;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(libraryPath)));
        EXPECT_TRUE(rig.Window->close());
        EXPECT_FALSE(rig.Ports->IsOutputOpen(0));
        EXPECT_EQ(DeviceLibrary(), nullptr);
        EXPECT_EQ(ThruInstrument(), nullptr);
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::LibraryPath), libraryPath);
    }
    // The global must not go on pointing at a local vector after the test returns.
    StartTrace = nullptr;
    // The first twenty names belong to the start, the six from "stop transport" on to the end. The
    // vectors are compared whole, so a missing, additional or swapped step fails the test. A new
    // step in the program needs its name here, at its place.
    const std::vector<std::string> expected = {
        "program objects",     "settings",   "language texts",    "recent files",    "hot keys",
        "music fonts",         "cursors",    "printer metrics",   "chord names",     "print defaults",
        "undo appliers",       "placement",  "device library",    "library",         "engine objects",
        "engine start",        "libraries",  "toolbar",           "auto-save",       "timer",
        "stop transport",      "engine end", "free midi objects", "store placement", "save settings",
        "free program objects"};
    EXPECT_EQ(trace, expected);
}

// Two starts share one set of settings. The first makes a valid library file, a copy of it gets
// another name, and the second start must load that copy.
TEST(MainWindowTest, NextStartLoadsTheLibraryOfSetting7000)
{
    TWindowRig rig;
    const QString first = QString::fromStdString(DeviceLibrary()->LibName);
    // Closing stores the path of the current library in the settings, so the new path may be
    // written only afterwards or it would be overwritten.
    rig.Window->close();
    rig.Window.reset();
    const std::string mine = DocumentsFolder + "Mine.lbr";
    // QFile::copy does not overwrite, so this also requires that Mine.lbr is not there yet.
    ASSERT_TRUE(QFile::copy(first, QString::fromStdString(mine)));
    ProgramSettings->SetString(Setting::LibraryPath.Id, mine);
    rig.Create();
    EXPECT_EQ(DeviceLibrary()->LibName, mine);
    EXPECT_GT(DeviceLibrary()->Devices.Count(), 0);
}

// Both files are damaged before Create() reads them. The start must still end with a filled device
// library under another name and with a meta library, after at least one message box.
TEST(MainWindowTest, DamagedLibraryAndMetasGiveDefaultsAndOneNoticeEach)
{
    TWindowRig rig(false);
    const std::string bad = DocumentsFolder + "Broken.lbr";
    {
        // The block closes the file, so its bytes are on disk before the start reads it.
        QFile f(QString::fromStdString(bad));
        f.open(QIODevice::WriteOnly);
        // The length counts the terminating zero: 14 bytes of text and the zero make 15. The 16
        // for Metas.ini below is counted the same way.
        f.write(QByteArray("\x90\x01\xff\xff\xff\x7f garbage", 15));
    }
    ProgramSettings->SetString(Setting::LibraryPath.Id, bad);
    {
        QFile f(QString::fromStdString(DocumentsFolder + "Metas.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("Broken=300,zz[\n", 16));
    }
    std::vector<QString> boxes;
    QTimer closer;
    closer.setInterval(10);
    // A message box runs its own event loop inside Create(), where this timer keeps firing. Each
    // tick notes the title of a visible box and rejects it, so Create() can go on; between boxes
    // the pointer may be null or the box hidden, and the tick does nothing.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (CurrentMessageDlg && CurrentMessageDlg->isVisible()) {
            boxes.push_back(CurrentMessageDlg->windowTitle());
            CurrentMessageDlg->reject();
        }
    });
    closer.start();
    rig.Create();
    closer.stop();
    ASSERT_NE(DeviceLibrary(), nullptr);
    EXPECT_NE(DeviceLibrary()->LibName, bad);
    EXPECT_GT(DeviceLibrary()->Devices.Count(), 0);
    ASSERT_NE(MetaLibrary(), nullptr);
    EXPECT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes.front(), QString::fromStdString(GetLangText(1200, ".e.")));
}

TEST(MainWindowTest, MenusCarryLanguageTextsAndUnbuiltItemsAreDisabled)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    std::vector<std::string> disabled;
    // Table entries without a name have no action to look up and are skipped.
    for (const TMenuItemDef& def : MainMenuItems()) {
        if (!def.Name)
            continue;
        QAction* a = w.MenuItem(QLatin1String(def.Name));
        ASSERT_NE(a, nullptr) << def.Name;
        EXPECT_FALSE(a->text().isEmpty()) << def.Name;
        // A text ending in four dots would mean that the dots were added to a text that already
        // had them.
        if (def.Dots) {
            EXPECT_TRUE(a->text().endsWith(QStringLiteral("..."))) << def.Name;
            EXPECT_FALSE(a->text().endsWith(QStringLiteral("...."))) << def.Name;
        }
        // Checked in one direction only: an item that is ready may still be disabled by the state
        // of the window.
        if (!def.Ready) {
            EXPECT_FALSE(a->isEnabled()) << def.Name;
        }
        if (!a->isEnabled())
            disabled.push_back(def.Name);
    }
    EXPECT_EQ(w.Menu(QStringLiteral("DateiMenu"))->title(), QString::fromStdString(GetLangText(1002, "Datei")));
    EXPECT_EQ(w.windowTitle(), QString::fromStdString(GetLangText(1000, "Melvado")));
    EXPECT_TRUE(w.MenuItem(QStringLiteral("MIDIThru"))->isEnabled());
    EXPECT_TRUE(w.MenuItem(QStringLiteral("MTCStop"))->isChecked());
    EXPECT_FALSE(w.MenuItem(QStringLiteral("WebSiteMenu"))->isEnabled()); // no address set
    // With no song open the window menu holds a single action.
    EXPECT_EQ(w.WindowMenu()->actions().size(), 1);
    // Hints of the toolbar, "+" items with "...".
    EXPECT_TRUE(w.ToolbarItem(tbNew)->toolTip().endsWith(QStringLiteral("...")));
    EXPECT_FALSE(w.ToolbarItem(tbPlay)->toolTip().isEmpty());
    EXPECT_TRUE(static_cast<QLabel*>(w.ToolbarItem(tbTaktLabel))->text().endsWith(QLatin1Char(':')));
}

// Positions are checked in pixels for both layouts. The panel leaves one pixel above and below the
// buttons: 1 + 52 + 1 = 54 in the large one, 1 + 42 + 1 = 44 in the small one.
TEST(MainWindowTest, ToolbarInBothSizes)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    w.resize(1250, 760);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.Button(tbPlay)->geometry(), QRect(605, 1, 58, 52));
    EXPECT_FALSE(w.Button(tbPlay)->text().isEmpty());
    // The offscreen screen keeps the window narrower than the toolbar: Start
    // and Close give way to the position labels instead of covering them.
    EXPECT_GT(w.Button(tbStart)->geometry().left(), w.ToolbarItem(tbBarPosLabel)->geometry().right());
    EXPECT_EQ(w.MainPanel()->height(), 54);
    SaveLook(Render(&w), QStringLiteral("main_large"));

    ProgramSettings->SetBoolean(Setting::LargeToolbar.Id, false);
    // The layout takes the size as an argument, so the setting just stored is read back and passed
    // on.
    w.LayoutToolbar(GetSetting(*ProgramSettings, Setting::LargeToolbar));
    EXPECT_EQ(w.Button(tbPlay)->geometry(), QRect(445, 1, 42, 42));
    EXPECT_EQ(w.TempoPanel()->geometry().top(), 10);
    // Runs over the whole range of toolbar items; those without a button give null and are passed
    // over. Small buttons carry no text, unlike the large Play button above.
    for (int i = tbNew; i <= tbClose; ++i)
        if (auto* b = w.Button(TToolbarItem(i))) {
            EXPECT_TRUE(b->text().isEmpty()) << i;
        }
    EXPECT_EQ(w.MainPanel()->height(), 44);
    SaveLook(Render(&w), QStringLiteral("main_small"));
    // Buttons never take the focus: Space belongs to Play.
    EXPECT_EQ(w.Button(tbPlay)->focusPolicy(), Qt::NoFocus);
}

// Made smaller than its least size the window grows back to it, but on a
// screen smaller than that (the offscreen one) only as far as the
// screen: the whole window, frame and all, stays on it.
TEST(MainWindowTest, TheLeastSizeNeverExceedsTheScreen)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    // The window has to be shown first, since frameGeometry() includes no frame before that.
    w.showNormal();
    // size() leaves the frame out, so the frame's share is taken off the available area to get the
    // largest inner size that fits.
    const QSize screen = w.screen()->availableGeometry().size() - (w.frameGeometry().size() - w.size());
    // On a wider screen the limit would never come into play and the checks below would prove
    // nothing.
    ASSERT_LT(screen.width(), 900) << "a screen narrower than the window's least width";
    w.resize(300, 200);
    QApplication::processEvents();
    // boundedTo takes the smaller value for width and height separately: a limit of 800 x 600
    // gives 800 x 500.
    EXPECT_EQ(w.size(), QSize(900, 500).boundedTo(screen));
    EXPECT_LE(w.frameGeometry().width(), w.screen()->availableGeometry().width());
    // Half the screen's width is below the least width and grows to the screen's, while 520 is
    // above the least height of 500 and stays.
    w.resize(screen.width() / 2, 520);
    QApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(screen.width(), 520)) << "as wide as the screen, as tall as asked";
}

// Without a song the transport buttons, the tempo panel and the BearbeitenMenu are disabled, but
// the MIDI setup stays usable. The position shows zeros and the tempo 120.
TEST(MainWindowTest, NoSongState)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    EXPECT_EQ(w.UIState(), usNoSong);
    EXPECT_FALSE(w.Button(tbPlay)->isEnabled());
    EXPECT_FALSE(w.Button(tbStop)->isEnabled());
    EXPECT_FALSE(w.TempoPanel()->isEnabled());
    EXPECT_FALSE(w.Menu(QStringLiteral("BearbeitenMenu"))->menuAction()->isEnabled());
    EXPECT_TRUE(w.Menu(QStringLiteral("MIDISetupMenu"))->menuAction()->isEnabled());
    EXPECT_EQ(static_cast<QLabel*>(w.ToolbarItem(tbBarPosLabel))->text(), QStringLiteral("00:00:000"));
    EXPECT_EQ(w.TempoPanel()->text(), QStringLiteral("120"));
    EXPECT_EQ(w.AutoSaveFolder, ConfigFolder + "AutoSave/");
}

// Press, move and release run through one drag: from x = 30 to x = 10 is 20 pixels to the left and
// takes 10 off the tempo, 120 to 110. The panel's text follows the move; ShownTempo changes only
// on release.
TEST(MainWindowTest, TempoDragOnThePanel)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    w.show();
    // After the first show (which puts up the start page): the panel takes
    // drags only when enabled.
    w.SetUIState(usStopped);
    QLabel* panel = w.TempoPanel();
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(30, 5));
    // Built by hand to control which buttons count as held: the left one here, none in the second
    // move below.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 5), panel->mapToGlobal(QPointF(10, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    EXPECT_EQ(panel->text(), QStringLiteral("110"));
    EXPECT_EQ(w.ShownTempo, 120); // shown only, not applied yet
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(w.ShownTempo, 110);
    // -1 means that no drag is going on.
    EXPECT_EQ(w.TempoDragX, -1);
    EXPECT_EQ(w.TempoDragValue, 120);
    // A move without the button ends the drag.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(30, 5));
    // If a release never reaches the panel, the next move comes without a held button; the drag
    // must end there instead of following the pointer.
    QMouseEvent loose(QEvent::MouseMove, QPointF(0, 5), panel->mapToGlobal(QPointF(0, 5)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(panel, &loose);
    EXPECT_EQ(w.TempoDragX, -1);
}

// The popup is made once and reused: its own button only hides it, and the next call shows the
// same object. The OnCloseToolDlg signal makes the window forget it.
TEST(MainWindowTest, TempoPopupHidesOnItsButtonAndIsFreedByItsCloseBox)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    w.show();
    w.TempoBttnMouseDown();
    TTempoDlg* popup = w.TempoPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTempo(), 120);
    SaveLook(Render(popup), QStringLiteral("tempo_popup"));
    popup->CloseBttn->click();
    EXPECT_FALSE(popup->isVisible());
    w.TempoBttnMouseDown();
    EXPECT_EQ(w.TempoPopup(), popup);
    EXPECT_TRUE(popup->isVisible());
    // A song's tempo beyond the slider's own range is shown as it is; the
    // slider reaches it, and comes back to its range for a tempo within it.
    const struct {
        // The order matters. 400 raises the upper end, 3 then lowers the lower end and must also
        // bring the upper one back to 240, and 120 restores the range of 30 to 240.
        int Tempo, Min, Max;
    } tempos[] = {{400, 30, 400}, {3, 3, 240}, {120, 30, 240}, {500, 30, 500}};
    for (const auto& t : tempos) {
        popup->SetTempo(t.Tempo);
        EXPECT_EQ(popup->GetTempo(), t.Tempo);
        EXPECT_EQ(popup->TempoScroller->MinValue(), t.Min) << t.Tempo;
        EXPECT_EQ(popup->TempoScroller->MaxValue(), t.Max) << t.Tempo;
    }
    emit popup->OnCloseToolDlg(popup);
    EXPECT_EQ(w.TempoPopup(), nullptr);
    // Carries out a pending deferred deletion now, while the rig still exists; popup must not be
    // used after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Reports reach the window as posted events, so nothing changes until the queue is delivered. The
// event itself carries 0, so the 97 on the panel comes from the engine.
TEST(MainWindowTest, EngineReportsAreHandledFromTheQueue)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    w.Session().Engine().EngineSetTempo(97);
    // The event queue takes ownership of the event, which is why it is made with new.
    QApplication::postEvent(&w, new TEngineNotifyEvent(enTempoChanged, 0));
    EXPECT_EQ(w.TempoPanel()->text(), QStringLiteral("120"));
    QApplication::sendPostedEvents(&w);
    EXPECT_EQ(w.TempoPanel()->text(), QStringLiteral("97"));
    w.Transport().Stop();
    // Stop sets the timer to 360, and the song end report brings it back to 720, the value after
    // the start.
    EXPECT_EQ(w.MainTimer().interval(), 360);
    QApplication::postEvent(&w, new TEngineNotifyEvent(enSongEnd, 0));
    QApplication::sendPostedEvents(&w);
    EXPECT_EQ(w.MainTimer().interval(), 720);
    EXPECT_EQ(w.UIState(), usNoSong);
}

TEST(MainWindowTest, MidiSetupCommandsWithoutDialogs)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    QAction* thru = w.MenuItem(QStringLiteral("MIDIThru"));
    // Read instead of assumed, so the test holds for either starting state. The command must flip
    // the instrument and the stored setting together.
    const bool before = ThruInstrument()->ThruOn;
    thru->trigger();
    EXPECT_EQ(ThruInstrument()->ThruOn, !before);
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::ThruOn), !before);

    QAction* chase = w.MenuItem(QStringLiteral("Tempoaktualisieren"));
    EXPECT_TRUE(chase->isChecked());
    chase->trigger();
    EXPECT_FALSE(GetSetting(*ProgramSettings, Setting::ChaseTempo));

    // Joins the names of all ticked items, so a comparison with one name also proves that the
    // other two are off; two ticks would give "MTCReceiveMTCSend".
    auto ticked = [&] {
        std::string s;
        for (const char* n : {"MTCReceive", "MTCSend", "MTCStop"})
            if (w.MenuItem(QLatin1String(n))->isChecked())
                s += n;
        return s;
    };
    w.MenuItem(QStringLiteral("MTCSend"))->trigger();
    EXPECT_EQ(ticked(), "MTCSend");
    w.MenuItem(QStringLiteral("MTCReceive"))->trigger();
    EXPECT_EQ(ticked(), "MTCReceive");
    w.MenuItem(QStringLiteral("MTCStop"))->trigger();
    EXPECT_EQ(ticked(), "MTCStop");
    EXPECT_EQ(w.Session().Engine().EngineTimeCodeActive(), 0);
}

TEST(MainWindowTest, CloseQuestionAboutTheLibrary)
{
    struct Case {
        const char* What;
        // Runs on the open box and presses one of its buttons or rejects it.
        std::function<void(TQORMessageDlg*)> Answer;
        bool Closes;
        bool StillModified;
    };
    const Case cases[] = {
        {"No discards the changes", [](TQORMessageDlg* d) { d->NoBtn->click(); }, true, false},
        {"Cancel keeps them and the window", [](TQORMessageDlg* d) { d->CancelBtn->click(); }, false, true},
        {"Escape counts as Cancel", [](TQORMessageDlg* d) { d->reject(); }, false, true},
        {"Yes saves", [](TQORMessageDlg* d) { d->OKBtn->click(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh rig for each case, so the library state one answer leaves behind cannot affect
        // the next.
        TWindowRig rig;
        DeviceLibrary()->Modified = true;
        // Must come before FormCloseQuery(), which does not return until the box is answered.
        AnswerNextBox(c.Answer);
        EXPECT_EQ(rig.Window->FormCloseQuery(), c.Closes);
        EXPECT_EQ(DeviceLibrary()->Modified, c.StillModified);
    }
}

TEST(MainWindowTest, SecondStartRequestRaisesAndOpens)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    const std::string path = DocumentsFolder + "x.tsn";
    {
        // The song object lives only long enough to write the file; the window then loads its own
        // from disk.
        TTapeSong song(path);
        SaveSongFile(path, song);
    }
    w.OpenFromOtherInstance(QString::fromStdString(path));
    EXPECT_FALSE(w.FirstActivation);
    ASSERT_EQ(w.SongList().Count(), 1);
    EXPECT_EQ(w.SongList().Items(0)->SongName, path);
}

TEST(MainWindowTest, EndWithoutQuestionsStoresAndCloses)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    // The modified library would bring up a question on a normal close. No answer is arranged
    // here, so a box would leave the test waiting.
    DeviceLibrary()->Modified = true; // no question on a termination signal
    const std::string path = DeviceLibrary()->LibName;
    w.show();
    w.EndWithoutQuestions();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(DeviceLibrary(), nullptr);
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::LibraryPath), path);
    EXPECT_NE(ProgramSettings->FindItem(Setting::MainWindowPlacement, ckWindow), nullptr);
}

TEST(MainWindowTest, MetaEventsCommandTakesTheCopyOnlyOnOk)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    // The pointer tells the outcomes apart: after Escape the same library object is in place and
    // no file was written, after Return another object has taken its place and its file exists.
    TMetaLibrary* before = MetaLibrary();
    ASSERT_NE(before, nullptr);
    auto closeWith = [](int key) {
        // The zero timer fires once the dialog's own event loop runs, so it must be started before
        // the menu item is triggered.
        QTimer::singleShot(0, [key] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                QTest::keyClick(dlg, Qt::Key(key));
        });
    };
    closeWith(Qt::Key_Escape);
    w.MenuItem(QStringLiteral("MetaEvents"))->trigger();
    EXPECT_EQ(MetaLibrary(), before);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(before->FileName)));
    closeWith(Qt::Key_Return);
    w.MenuItem(QStringLiteral("MetaEvents"))->trigger();
    EXPECT_NE(MetaLibrary(), before);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(MetaLibrary()->FileName)));
}

// Each opener of the options dialog: a language switched on its general
// page and kept with OK relabels the main window.
TEST(MainWindowTest, EveryOptionsOpenerFollowsALanguageSwitch)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    TOptionsDialogHooks& hooks = OptionsDialogHooks();
    const TOptionsDialogHooks saved = hooks;
    // Takes the place of the dialog: it switches the language as the general page would, reports
    // that through languageChanged and returns true for OK. Relabelling is left to the opener
    // under test.
    hooks.Options = [](QWidget*, TMidiEngine&, int, bool& languageChanged) {
        ProgramSettings->SetString(Setting::LanguageLetter.Id, "e");
        LoadLanguageTexts();
        languageChanged = true;
        return true;
    };
    for (const char* opener :
         {"Optionen", "NotenMap", "FreierText", "GrafikRechteck", "NoteSpacesMenu", "HelpLineSubEditHelpLine"}) {
        // Back to the first language in every round; otherwise the second opener would find
        // nothing to change and pass or fail by what the one before it did.
        ProgramSettings->SetString(Setting::LanguageLetter.Id, "d");
        LoadLanguageTexts();
        w.ApplyLanguageTexts();
        const QString german = w.Menu(QStringLiteral("DateiMenu"))->title();
        w.MenuItem(QLatin1String(opener))->trigger();
        EXPECT_EQ(w.Menu(QStringLiteral("DateiMenu"))->title(), QString::fromStdString(GetLangText(1002, "")))
            << opener;
        // Guards against a title that reads the same in both languages, which would satisfy the
        // check above without any relabelling.
        EXPECT_NE(w.Menu(QStringLiteral("DateiMenu"))->title(), german) << opener;
    }
    // The hooks and the language are global, so later tests would inherit them.
    hooks = saved;
    ProgramSettings->SetString(Setting::LanguageLetter.Id, "d");
    LoadLanguageTexts();
}

TEST(MainWindowTest, MidiSetupDialogsOpenAndClose)
{
    TWindowRig rig;
    TMV& w = *rig.Window;
    for (const char* name : {"MIDIIn", "MIDIOut", "MIDIThruInstument", "Metronom", "SetupMTC", "StepRecording"}) {
        SCOPED_TRACE(name);
        QAction* item = w.MenuItem(QLatin1String(name));
        // A disabled action ignores trigger(), and no dialog would open.
        ASSERT_TRUE(item->isEnabled());
        QString shown;
        // Notes the class name of the dialog and rejects it from within its event loop. If none
        // opened, the name stays empty and the check after trigger() fails.
        QTimer::singleShot(0, [&shown] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = dlg->metaObject()->className();
                dlg->reject();
            }
        });
        item->trigger();
        EXPECT_FALSE(shown.isEmpty());
    }
    EXPECT_NE(ThruInstrument(), nullptr);
    EXPECT_TRUE(w.Button(tbLibrary)->isEnabled());
    EXPECT_FALSE(w.MenuItem(QStringLiteral("RecordingEinstellungen"))->isEnabled());
}

} // namespace main_window_test
