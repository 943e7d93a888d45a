/*
 * Runs the main window that joins a session's MIDI engine and libraries, the list of open songs
 * and the transport to menus, toolbar and displays. FormCreate brings these up in a fixed order
 * and FormClose takes them down; FClosed marks the change, and late events, queued file requests
 * and delayed calls test it before acting. Engine messages, start page commands and MIDI input
 * arrive as custom Qt events in event(), which passes them on to the transport, the UI state and
 * the song window or an open dialog. SetUIState remembers the current state, which later decides
 * whether undo, redo and print may be enabled. Modified songs are copied to the auto-save folder,
 * with an emergency folder as fallback when the program must end without asking.
 */
#include "shell/TMV.h"

#include "base/FileFailure.h"
#include "base/FileIO.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/TextHelpers.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"
#include "engine/EngineBinding.h"
#include "engine/TMidiEngine.h"
#include "shell/CrashRecovery.h"
#include "shell/NextSongIndex.h"
#include "devices/TMetaLibrary.h"
#include "devices/ui/D_MTCSetup.h"
#include "devices/ui/D_MidiIn.h"
#include "devices/ui/D_StepDlg.h"
#include "devices/ui/LibrarySave.h"
#include "devices/ui/MidiLibrarySwitch.h"
#include "devices/ui/MidiSetupCommands.h"
#include "shell/ShellKeys.h"
#include "shell/TMetaEventDlg.h"
#include "shell/StartTrace.h"
#include "shell/TAuswahlForm.h"
#include "shell/TMidiSession.h"
#include "shell/TOpenRequestQueue.h"
#include "shell/TTempoDlg.h"
#include "shell/TSongForm.h"
#include "shell/UIState.h"
#include "shell/WindowPlacement.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongTrackSettings.h"
#include "songfiles/SongViewState.h"
#include "songfiles/TTapeSongList.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDesktopServices>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>

// Called at the first paint of a window if set; null means nobody waits for it.
void (*MainWindowFirstPaint)() = nullptr;

namespace {

constexpr int MessageCaptionInfo = 12150;
constexpr int MessageCaptionQuestion = 12152;
constexpr int NoHelpPageText = 12174;
constexpr int ErrorCaption = 1200;
constexpr int UncaughtErrorText = 14301;
constexpr int LibraryModifiedText = 12175;
constexpr int MinWindowWidth = 900;
constexpr int MinWindowHeight = 500;
constexpr int TempoPopupOffset = 40;
// The tempo shown and offered while no song is shown.
constexpr int NoSongTempo = 120;
// Mode sysex bit sent when the engine reports the end of playback.
constexpr int StopModeSysex = 3;
const QColor GreyText(0x80, 0x80, 0x80);

// A null def does not give an empty text: the lookup then falls back to MissingTextMarker, so an
// id without a text shows up on screen.
QString MVLang(int id, const char* def)
{
    return QString::fromStdString(GetLangText(id, def ? std::string_view(def) : MissingTextMarker));
}

// The transport reads the clock as it is made, to count the first auto-save
// period from the start: an unstarted clock would put that start billions of
// milliseconds back and auto-save at the first tick that finds a song.
QElapsedTimer StartedClock()
{
    QElapsedTimer clock;
    clock.start();
    return clock;
}

} // namespace

// FTransport's time source reads FClock, and members are initialised in the order of their
// declaration, so the class must declare FClock before FTransport.
TMV::TMV(std::unique_ptr<TMidiSession> session, QWidget* parent)
    : QMainWindow(parent), FSession(std::move(session)),
      FSongList(std::make_unique<TTapeSongList>(ProgramSettings.get())), FPoster(this), FClock(StartedClock()),
      FTransport(*this, [this] { return FClock.elapsed(); })
{
    // The queue is made before FormCreate, because FormCreate shows message boxes whose event loop
    // can already bring in a file from OpenFromOtherInstance. Its second function tells it whether
    // a dialog is open.
    FHandovers = std::make_unique<TOpenRequestQueue>([this](const QString& path) { OpenHandedOverFile(path); },
                                                     [] { return ApplicationInDialog(); });
    setObjectName(QStringLiteral("TMV"));
    FormCreate();
}

TMV::~TMV()
{
    // A window destroyed without a close event still has to stop the transport and end the
    // session; after a normal close this was done already.
    if (!FClosed)
        FormClose();
    // The hooks hold lambdas that capture this window, so they are emptied before it goes and a
    // later library switch cannot call into a destroyed object.
    LibrarySwitchHooks() = TLibrarySwitchHooks{};
}

// A library switch stops this window's transport and shows the thru state
// it leaves; the song hooks come with the song windows.
void TMV::InstallLibrarySwitchHooks()
{
    LibrarySwitchHooks().StopTransport = [this] { FTransport.Stop(); };
    LibrarySwitchHooks().ShowThruOn = [this](bool on) { MenuItem(QStringLiteral("MIDIThru"))->setChecked(on); };
    LibrarySwitchHooks().AddRecentFile = [this](const QString& path) { AddRecentFile(path.toStdString()); };
    // Each open song is rebound to the library now in use, and the song window is told only about
    // the song it shows. Without a library the songs stay as they are.
    LibrarySwitchHooks().RebindSongs = [this] {
        TInstrLib* library = DeviceLibrary();
        if (!library)
            return;
        for (int i = FSongList->Count() - 1; i >= 0; --i) {
            TTapeSong* song = FSongList->Items(i);
            RebindTracksToMainDevice(*song, *library, -1);
            if (FSongWindow && FSongWindow->Song() == song)
                FSongWindow->TrackChanged(-1);
        }
    };
}

// The interval and folder of the auto-save, from the settings: at start and
// after the options.
void TMV::ApplyAutoSaveSettings()
{
    TConfigFile& settings = *ProgramSettings;
    FTransport.SetAutoSaveIndex(GetSetting(settings, Setting::AutoSaveMinutesIndex));
    AutoSaveFolder = GetSetting(settings, Setting::AutoSaveFolder);
    // The default fills an empty setting first, so back() below has a character to read. The slash
    // is then ensured once: "/data/copies" becomes "/data/copies/", and a folder that already ends
    // in one is kept.
    if (AutoSaveFolder.empty())
        AutoSaveFolder = ConfigFolder + "AutoSave/";
    if (AutoSaveFolder.back() != '/')
        AutoSaveFolder += '/';
    FSongList->SetAutoSaveFolder(AutoSaveFolder);
    // The transport counts in milliseconds and the song list in whole minutes: a period of 300000
    // ms gives 5.
    FSongList->AutoSaveMinutes = int32_t(FTransport.AutoSavePeriodMs() / 60000);
}

// Gives null when the toolbar entry is another kind of widget, such as the QLabel of the position
// displays.
TC2_SpeedBttn* TMV::Button(TToolbarItem item) const { return qobject_cast<TC2_SpeedBttn*>(FToolbar[item]); }

// Brings the window up in dependent steps: menus and toolbar before the code that sets their texts
// and check marks, the device library before the engine, the engine before the remaining
// libraries, and the start notices last, when there is a complete window behind them.
void TMV::FormCreate()
{
    TConfigFile& settings = *ProgramSettings;
    FMainPanel = new QWidget(this);
    FMainPanel->setObjectName(QStringLiteral("MainPanel"));
    FMainPanel->setAutoFillBackground(true);
    QPalette pal = FMainPanel->palette();
    pal.setColor(QPalette::Window, QColor(WindowColour.Red, WindowColour.Green, WindowColour.Blue));
    FMainPanel->setPalette(pal);
    FClientArea = new QWidget(this);
    FClientArea->setObjectName(QStringLiteral("ClientArea"));
    FClientArea->setAutoFillBackground(true);
    FClientArea->setPalette(pal);
    auto* central = new QWidget(this);
    FMainPanel->setParent(central);
    FClientArea->setParent(central);
    setCentralWidget(central);
    // Lets eventFilter see the central widget's resizes, which lay the toolbar out again.
    central->installEventFilter(this);

    TraceStep("placement");
    ApplyPlacement();
    BuildMenus();
    BuildScoreMenu();
    BuildRecentFileItems();
    BuildToolbar();
    ApplyLanguageTexts();
    SetHelpFileForLanguage();
    // The notice is queued, not shown here, and comes with the session's own notices at the end of
    // this method.
    if (HelpFile.empty())
        FSession->Notices.push_back({MessageCaptionInfo, NoHelpPageText, {}});
    FillRecentFilesMenu();
    InstallDialogDefaults();
    InstallStartPageDefaults();

    // A new user chooses language, port and views before the first library
    // is made for the ports.
    int firstPort = -1;
    // Runs just when a first-start dialog is installed and no settings file exists yet. Otherwise
    // firstPort stays -1 and the library is loaded without a port chosen here.
    if (OptionsDialogHooks().FirstStart && !FileExists(settings.FileName)) {
        TraceStep("first start");
        firstPort = OptionsDialogHooks().FirstStart(this, FSession->Engine());
        // The texts were set before the dialog, so a language chosen in it needs them set again.
        ApplyLanguageTexts();
        // The choices are made: they are on disk from now on, for a start
        // after a program that never reached its end and for the data
        // files dialog.  A failure is told when the settings are saved at
        // the end.
        try {
            settings.Save();
        } catch (const EQorError&) {
        }
    }
    TraceStep("device library");
    FSession->LoadDeviceLibrary(settings, DocumentsFolder, firstPort);
    FSession->StartEngine(settings, TickerResolution().Resolution, &FPoster, &FPoster);
    // No real tempo equals -1, so the next call finds a difference and writes the panel text.
    // Without this a remembered value of 120 would make SetTempoDisplay skip it.
    ShownTempo = -1;
    SetTempoDisplay(NoSongTempo, false);
    FSession->LoadLibraries(settings, DocumentsFolder);
    WriteSessionLog();
    BuildFavouritesMenu();
    BuildHelpLineMenu();
    InstallLibrarySwitchHooks();

    TraceStep("toolbar");
    LayoutToolbar(GetSetting(settings, Setting::LargeToolbar));
    TraceStep("auto-save");
    // Must come before the removal of stale files, which reads the AutoSaveFolder set here.
    ApplyAutoSaveSettings();
    // What auto-saves that were killed mid-write left in the program's own
    // folder; the copies themselves stay for the recovery.
    RemoveStaleSaveFiles(AutoSaveFolder);
    FTransport.Closing = false;
    TraceStep("timer");
    // The transport owns no timers: it asks for a new tick interval or for the play wait through
    // these two functions, and the timers call back into Tick and PlayWaitElapsed. The functions
    // are set before the first tick can come.
    FTransport.OnInterval = [this](int ms) { FTimer.setInterval(ms); };
    FTransport.OnPlayWait = [this](bool on) { on ? FPlayWaitTimer.start() : FPlayWaitTimer.stop(); };
    FTimer.setInterval(FTransport.Interval());
    connect(&FTimer, &QTimer::timeout, this, [this] { FTransport.Tick(); });
    FPlayWaitTimer.setInterval(PlayWaitMs);
    // One wait gives one PlayWaitElapsed; the transport has to ask again for another.
    FPlayWaitTimer.setSingleShot(true);
    connect(&FPlayWaitTimer, &QTimer::timeout, this, [this] { FTransport.PlayWaitElapsed(); });
    FTimer.start();

    // The check marks take their values from the settings before ConnectCommands runs, so handlers
    // connected there do not react to this first filling.
    MenuItem(QStringLiteral("ViewMainMenuShowMargin"))->setChecked(GetSetting(settings, Setting::ShowPageMargin));
    MenuItem(QStringLiteral("ViewMenuMainBttn"))->setChecked(true);
    MenuItem(QStringLiteral("ViewMenuToolTop"))->setChecked(GetSetting(settings, Setting::ScoreToolPanel));
    MenuItem(QStringLiteral("ViewMenuToolLeft"))->setChecked(GetSetting(settings, Setting::ScoreLeftPanel));
    if (TThruInstr* thru = ThruInstrument())
        MenuItem(QStringLiteral("MIDIThru"))->setChecked(thru->ThruOn);
    MenuItem(QStringLiteral("Volumenaktualisieren"))->setChecked(GetSetting(settings, Setting::ChaseVolume));
    MenuItem(QStringLiteral("Tempoaktualisieren"))->setChecked(GetSetting(settings, Setting::ChaseTempo));
    MenuItem(QStringLiteral("Ctrlaktualisieren"))->setChecked(GetSetting(settings, Setting::ChaseControllers));
    MenuItem(QStringLiteral("MTCStop"))->setChecked(true);
    MenuItem(QStringLiteral("WebSiteMenu"))->setEnabled(!GetSetting(settings, Setting::WebSiteAddress).empty());
    ConnectCommands();
    ConnectScoreCommands();
    RebuildLayoutMenu();
    FTransport.RecordQuestionOpen = false;
    // Needs the toolbar, the menus and FTempoPanel, all of which it enables or disables, and so
    // comes after they are built.
    SetUIState(usNoSong);
    ShowNoSongDisplays();
    for (const TStartNotice& notice : FSession->Notices) {
        // A notice with a text id is looked up, and its own Text, if there is one, follows after
        // "#". With id 0 the Text is shown as it stands, under the general caption.
        if (notice.TextId) {
            QString text = MVLang(notice.TextId, nullptr);
            if (!notice.Text.empty())
                text += QStringLiteral("#") + QString::fromStdString(notice.Text);
            ShowMessageBox(nullptr, MVLang(notice.CaptionId, nullptr), text, 0);
        } else {
            ShowMessageBox(nullptr, MVLang(MessageCaptionInfo, "Info"), QString::fromStdString(notice.Text), 0);
        }
    }
    FSession->Notices.clear();
    // Installed on the application after the notices, so keys pressed in those boxes do not pass
    // through it. The window owns the filter, and Qt drops a destroyed filter by itself.
    qApp->installEventFilter(new TShellKeyFilter(this));
}

// Hands the stored rectangle and the usable area of each connected screen to ChoosePlacement,
// which decides where the window goes, since the screens may differ from those of the last run.
void TMV::ApplyPlacement()
{
    TConfigWindow* stored = ProgramSettings->GetWindow(
        Setting::MainWindowPlacement, 0, 0, Setting::MainWindowDefaultWidth, Setting::MainWindowDefaultHeight, true);
    QList<QRect> screens;
    for (QScreen* s : QGuiApplication::screens())
        screens.append(s->availableGeometry());
    const TPlacement placement =
        ChoosePlacement({stored->Left, stored->Top, stored->Width, stored->Height, stored->NotNormal}, screens);
    // The normal bounds are set before the maximised state, so that the window has a size to
    // return to when it is restored.
    setGeometry(placement.Bounds);
    if (placement.Maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TMV::StorePlacement()
{
    // A maximised or minimised window stores the rectangle it would be restored to, not its
    // present one. The last argument below records that it was not in the normal state, which
    // ApplyPlacement reads back as NotNormal.
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    ProgramSettings->SetWindow(Setting::MainWindowPlacement, r.left(), r.top(), r.width(), r.height(),
                               windowState() != Qt::WindowNoState);
}

// The minimum is 900 x 500, cut down where the screen has less room once the window frame is taken
// off. With 800 x 480 available and a frame of 10 x 30, the result is 790 x 450; with 1366 x 768
// it stays 900 x 500.
QSize TMV::LeastSize() const
{
    const QSize least(MinWindowWidth, MinWindowHeight);
    const QScreen* shownOn = screen();
    if (!shownOn)
        return least;
    const QSize frame = frameGeometry().size() - size();
    return least.boundedTo(shownOn->availableGeometry().size() - frame);
}

void TMV::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    const QSize least = LeastSize();
    // Enlarges just the side that is too small: 700 x 600 becomes 900 x 600. The resize causes
    // another resize event, which ends here once neither side is below the least size.
    if (width() < least.width() || height() < least.height())
        resize(size().expandedTo(least));
    if (FirstActivation && !StartWithFile && isVisible())
        ShowStartPage();
    // The song window and the start page are placed by hand, without a layout, so each resize must
    // pass on the new client area.
    if (FSongWindow)
        FSongWindow->setGeometry(FClientArea->rect());
    if (FStartPage)
        FStartPage->setGeometry(FClientArea->rect());
}

// The first showing's size may come before the window is visible, so the
// start page of a start without a file comes with the showing too.
void TMV::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (FirstActivation && !StartWithFile && !FSongWindow && !FStartPage)
        ShowStartPage();
}

void TMV::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // The offer comes once, at the first activation of a start without a
    // file; a start with a file leaves the copies for the next one.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !FRecoveryOffered && !StartWithFile) {
        // Set before the delayed call, so that a second activation in the meantime does not queue
        // a second offer.
        FRecoveryOffered = true;
        // The zero timer lets the activation event finish before the offer opens. The window can
        // be closed in between, hence the test of FClosed inside.
        QTimer::singleShot(0, this, [this] {
            if (!FClosed)
                OfferCrashRecovery();
        });
    }
}

void TMV::wheelEvent(QWheelEvent* e)
{
    if (FSongWindow)
        FSongWindow->MouseWheel(e->angleDelta().y(), e->globalPosition().toPoint());
    if (FStartPage)
        FStartPage->MouseWheel(e->angleDelta().y(), e->globalPosition().toPoint());
    e->accept();
}

void TMV::paintEvent(QPaintEvent* e)
{
    QMainWindow::paintEvent(e);
    if (!FFirstPaintReported) {
        // Marked before the call, so a repaint caused by the function does not report again.
        FFirstPaintReported = true;
        if (MainWindowFirstPaint)
            MainWindowFirstPaint();
    }
}

// Takes the three custom event types. Events still queued when the window closes are swallowed,
// with true as the answer, so they neither reach a session that has ended nor go on to
// QMainWindow.
bool TMV::event(QEvent* e)
{
    if (e->type() == EngineNotifyEventType) {
        auto* n = static_cast<TEngineNotifyEvent*>(e);
        if (!FClosed)
            EngineNotify(n->Code, n->Value);
        return true;
    }
    if (e->type() == StartPageEventType) {
        auto* c = static_cast<TStartPageEvent*>(e);
        if (!FClosed)
            StartPageCommand(c->Command, c->Index);
        return true;
    }
    if (e->type() == MidiInputEventType) {
        if (!FClosed)
            StepInputNote(static_cast<TMidiInputEvent*>(e)->Packed);
        return true;
    }
    return QMainWindow::event(e);
}

// Turns engine messages into window changes. Song end, playback end and an engine error share one
// path, so after an error the window is in the same state as after a normal end.
void TMV::EngineNotify(int code, int32_t value)
{
    switch (code) {
    case enSongEnd:
    case enPlayEnd:
    case enEngineError:
        if (TInstrLib* library = DeviceLibrary())
            SendModeSysex(FSession->Engine(), *library, StopModeSysex);
        FTransport.Stop();
        // With a song transport present the window can play again and goes to the stopped state;
        // without one it falls back to the state without a song.
        SetUIState(FSongTransport ? usStopped : usNoSong);
        FTransport.ReturnToIdle();
        break;
    case enRecordingEnd:
        // The song window takes the recording before the buffers go.
        if (FSongWindow)
            FSongWindow->TakeRecording();
        FSession->Engine().EngineFreeRecordBuffers();
        FTransport.ReturnToIdle();
        break;
    // Rounded to the nearest whole number, so 119.6 shows as 120. The false keeps this a display
    // change: the tempo came from the engine and must not be written back into the song.
    case enTempoChanged: SetTempoDisplay(int(std::lround(FSession->Engine().EngineGetTempo())), false); break;
    case enPressStop: FTransport.Stop(); break;
    case enInputLevel:
        // The MIDI input light needs a value above 0, while the time code dialog's light flashes
        // at each of these messages.
        if (value > 0 && OpenMidiInDlg())
            OpenMidiInDlg()->FlashLed();
        if (OpenTimeCodeDlg())
            OpenTimeCodeDlg()->FlashLed();
        if (FSongWindow)
            FSongWindow->ShowInputActivity(value);
        break;
    case enMixerController:
        if (FSongWindow)
            FSongWindow->EngineControllerChange(value);
        break;
    case enTrackVolumes:
        if (FSongWindow)
            FSongWindow->UpdateTrackVolumesAt(FSession->Engine().EngineGetPosition());
        break;
    default: break;
    }
}

void TMV::StepInputNote(uint32_t packed)
{
    // The remote-control keys dialog takes it while open; else the song
    // window's step input.
    if (OpenStepDlg())
        OpenStepDlg()->TakeMidiKey(packed);
    else if (FSongWindow)
        FSongWindow->StepInputMessage(packed);
}

// Fades the lights that EngineNotify flashes on input, so it has to be called repeatedly while one
// of these dialogs is open.
void TMV::RefreshOpenDialogs()
{
    if (OpenMidiInDlg())
        OpenMidiInDlg()->DecayLed();
    if (OpenTimeCodeDlg())
        OpenTimeCodeDlg()->DecayLed();
}

// Collects what is open into a context, lets ComputeUIState decide, and applies the answer to
// toolbar, tempo panel, menus and menu items. Call it after FSongWindow or the song list has
// changed, as the context is read at the moment of the call.
void TMV::SetUIState(int state)
{
    // Stored first, because ShowUndoState and SetViewButtons compare against it, also when called
    // later by themselves.
    FUIState = state;
    TUIContext context;
    context.SongWindow = FSongWindow != nullptr;
    context.SongsOpen = FSongList->Count() > 0;
    context.ScoreViewShown = FSongWindow && FSongWindow->HasScoreView();
    context.BandSong = FSongWindow && FSongWindow->IsBandSongView();
    context.StoredScoreView = FSongWindow && FSongWindow->Song() && FSongWindow->Song()->ViewState.OpenView == vkScore;
    const TUIEnables e = ComputeUIState(state, context);
    auto enable = [this](TToolbarItem item, bool on) {
        // An empty toolbar place is skipped, so the list below need not know which buttons exist.
        if (QWidget* w = FToolbar[item])
            w->setEnabled(on);
    };
    enable(tbNew, e.New);
    enable(tbLoad, e.Load);
    enable(tbSave, e.Save);
    enable(tbStart, e.Start);
    enable(tbLibrary, e.Library);
    enable(tbPlay, e.Play);
    enable(tbContinue, e.Continue);
    enable(tbRecord, e.Record);
    enable(tbStop, e.Stop);
    enable(tbZoomOut, e.ZoomOut);
    enable(tbZoomIn, e.ZoomIn);
    enable(tbTempo, e.Tempo);
    enable(tbShowPrint, e.Print);
    enable(tbShowTape, e.TapeView);
    enable(tbShowScore, e.ScoreView);
    // Undo and Redo are optional answers. Without a value the buttons keep their state here, and
    // the song window brings them up to date at the end of this method.
    if (e.Undo)
        enable(tbUndo, *e.Undo);
    if (e.Redo)
        enable(tbRedo, *e.Redo);

    FTempoPanel->setEnabled(e.Tempo);
    QPalette pal = FTempoPanel->palette();
    pal.setColor(QPalette::WindowText, e.TempoPanelGrey ? GreyText : palette().color(QPalette::ButtonText));
    FTempoPanel->setPalette(pal);
    auto menu = [this](const char* name, bool on) {
        // A name that is not in the map gives null and is passed over without a message, so a
        // misspelt name here shows itself only as a menu that never changes.
        if (QMenu* m = FMenus.value(QLatin1String(name)))
            m->menuAction()->setEnabled(on);
    };
    menu("DateiMenu", e.FileMenu);
    menu("FavoritenMenu", e.FavouritesMenu);
    menu("ExtrasMenu", e.ExtrasMenu);
    menu("HilfeMenu", e.HelpMenu);
    menu("MIDISetupMenu", e.MidiSetupMenu);
    menu("BearbeitenMenu", e.EditMenu);
    menu("ToolsMenu", e.ToolsMenu);
    menu("NotationsMenu", e.NotationMenu);
    menu("AnsichtMenu", e.ViewMenu);
    auto item = [this](const char* name, bool on) {
        if (QAction* a = FItems.value(QLatin1String(name)))
            a->setEnabled(on);
    };
    item("Songschliessen", e.CloseItem);
    item("SaveMenu", e.SaveItem);
    item("SaveAsMenu", e.SaveAsItem);
    item("MenuDrucken", e.PrintItem);
    for (const char* name : {"ExportMIDIMenu", "ExportOtherMenu", "ExportFurtherMenu"})
        item(name, e.ExportItems);
    item("ExportAsYamahaSTY", e.StyleExport);
    item("ExportPDF", e.PdfExport);
    if (e.Undo)
        item("UndoMenu", *e.Undo);
    if (e.Redo)
        item("RedoMenu", *e.Redo);
    // Comes last, when the new state is stored and the other items are set, since the song window
    // knows whether there is something to undo.
    if (!e.Undo && FSongWindow)
        FSongWindow->UpdateUndoMenus();
}

// Captions are set in each state, but undo and redo are enabled just while the window is in the
// stopped state. During playback or recording an undoOn of true still leaves them off.
void TMV::ShowUndoState(bool undoOn, const QString& undoCaption, bool redoOn, const QString& redoCaption)
{
    const bool stopped = FUIState == usStopped;
    QAction* undo = MenuItem(QStringLiteral("UndoMenu"));
    QAction* redo = MenuItem(QStringLiteral("RedoMenu"));
    undo->setText(undoCaption);
    redo->setText(redoCaption);
    undo->setEnabled(undoOn && stopped);
    redo->setEnabled(redoOn && stopped);
    FToolbar[tbUndo]->setEnabled(undoOn && stopped);
    FToolbar[tbRedo]->setEnabled(redoOn && stopped);
    FToolbar[tbUndo]->setToolTip(undoCaption);
    FToolbar[tbRedo]->setToolTip(redoCaption);
}

// Moves the pressed look between the tape and score buttons. A button is pressed only while
// visible, but it is released regardless, so a hidden one does not keep an old pressed state.
void TMV::SetViewButtons(int view, bool printable)
{
    TC2_SpeedBttn* tape = Button(tbShowTape);
    TC2_SpeedBttn* score = Button(tbShowScore);
    if (view == vkTape && tape->isVisible())
        tape->SetDown(true);
    if (view == vkScore) {
        if (score->isVisible())
            score->SetDown(true);
    }
    if (view != vkTape)
        tape->SetDown(false);
    if (view != vkScore)
        score->SetDown(false);
    // Both conditions are needed: a printable view stays without print until the window is
    // stopped.
    Button(tbShowPrint)->setEnabled(printable && FUIState == usStopped);
}

void TMV::ZoomInClick()
{
    if (FSongWindow)
        FSongWindow->ZoomIn();
}

void TMV::ZoomOutClick()
{
    if (FSongWindow)
        FSongWindow->ZoomOut();
}

// With apply false the tempo is merely shown; with apply true it is also written into the song at
// the engine's position. Engine reports use the first form, the popup and the mouse drag the
// second.
void TMV::SetTempoDisplay(int tempo, bool apply)
{
    // Skipped when applying, as the value may come from the popup itself and would be set back
    // into it while the user is changing it.
    if (!apply && FTempoPopup && FTempoPopup->isVisible())
        FTempoPopup->SetTempo(tempo);
    if (apply && FSongWindow)
        FSongWindow->SetTempoAt(EnginePosition(), tempo);
    // Playback can report the same tempo often, so the panel is rewritten just on a change.
    if (tempo != ShownTempo) {
        FTempoPanel->setText(QString::number(tempo));
        ShownTempo = LastTempo = tempo;
    }
}

void TMV::ShowNoSongDisplays()
{
    SetTempoDisplay(NoSongTempo, false);
    ShowPosition(0);
}

void TMV::ShowPosition(int32_t tick)
{
    TTapeSong* song = FSongWindow ? FSongWindow->Song() : nullptr;
    int64_t ms = 0;
    QString bar = QStringLiteral("00:00:000");
    if (song) {
        // The time is worked out from the song's starting tempo and its tempo changes up to the
        // tick, not from one fixed tempo. Without a song the start values above remain, 0 ms and
        // "00:00:000".
        ms = song->GlobalCtrlColl->TickToMs(song->TempoAtTick(0), tick);
        bar = QString::fromStdString(song->TaktArtList->TickToBarBeatText(tick));
    }
    if (auto* label = qobject_cast<QLabel*>(FToolbar[tbBarPosLabel]))
        label->setText(bar);
    if (auto* time = qobject_cast<QLabel*>(FToolbar[tbTimePosLabel]))
        time->setText(QString::fromStdString(MillisecondsToClockText(ms)));
}

// Does two jobs: it lays out the toolbar when the central widget changes size, and it makes the
// enabled tempo panel a drag control. A press stores the start, moves preview the tempo in the
// panel text, and the release applies it. TempoDragX of -1 means no drag is running.
bool TMV::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == centralWidget() && e->type() == QEvent::Resize)
        LayoutToolbar(FLargeToolbar);
    if (watched != FTempoPanel || !FTempoPanel->isEnabled())
        return QMainWindow::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        TempoDragX = int(m->position().x());
        TempoDragY = int(m->position().y());
        // The drag counts from the tempo shown at the press, so each move is worked out from this
        // start and rounding does not add up from move to move.
        TempoDragValue = FTempoPanel->text().toInt();
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        // A move without the left button means the release was missed, so the drag is given up and
        // a later release applies nothing.
        if (TempoDragX == -1 || !(m->buttons() & Qt::LeftButton)) {
            TempoDragX = -1;
            return true;
        }
        FTempoPanel->setText(QString::number(TempoDragTempo(TempoDragValue, TempoDragX, int(m->position().x()))));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (TempoDragX != -1) {
            auto* m = static_cast<QMouseEvent*>(e);
            // The one place in the drag that changes the song; the moves before it touched just
            // the panel text.
            SetTempoDisplay(TempoDragTempo(TempoDragValue, TempoDragX, int(m->position().x())), true);
            TempoDragValue = 120;
            TempoDragX = TempoDragY = -1;
        }
        return true;
    }
    default: return QMainWindow::eventFilter(watched, e);
    }
}

// The popup is made at the first click and reused until it is closed. Tempo and metronome are
// filled in at each click, because SetTempoDisplay leaves a hidden popup alone.
void TMV::TempoBttnMouseDown()
{
    if (!FTempoPopup) {
        FTempoPopup = new TTempoDlg(this);
        FTempoPopup->setWindowFlag(Qt::WindowStaysOnTopHint);
        connect(FTempoPopup, &TToolFormBaseDlg::OnCloseToolDlg, this, [this] { FreeTempoPopup(); });
        connect(FTempoPopup, &TTempoDlg::TempoChosen, this, [this](int tempo) { SetTempoDisplay(tempo, true); });
        connect(FTempoPopup, &TTempoDlg::MetronomeChanged, this, &TMV::SwitchMetronome);
    }
    QWidget* button = FToolbar[tbTempo];
    const QPoint at = button->mapToGlobal(QPoint(0, 0));
    // Placed 40 pixels left of and 40 below the button's corner: a button at 300, 60 on the screen
    // puts the popup at 260, 100.
    FTempoPopup->move(at.x() - TempoPopupOffset, at.y() + TempoPopupOffset);
    // Without a song window the tempo at the play position is the one shown without a song.
    TTapeSong* song = FSongWindow ? FSongWindow->Song() : nullptr;
    FTempoPopup->SetTempo(song ? song->TempoAtTick(FSession->Engine().EngineGetPosition()) : NoSongTempo);
    FTempoPopup->SetMetronome(GetSetting(*ProgramSettings, Setting::MetronomeOn));
    FTempoPopup->show();
    FTempoPopup->raise();
}

void TMV::SwitchMetronome(bool on)
{
    // The song window switches a running playback's clicks too.
    if (FSongWindow)
        FSongWindow->SetMetronome(on);
    else
        ProgramSettings->SetBoolean(Setting::MetronomeOn.Id, on);
}

void TMV::FreeTempoPopup()
{
    if (FTempoPopup) {
        FTempoPopup->hide();
        // This runs from the popup's own close signal, so deleting it at once would destroy the
        // sender in the middle of its signal. Clearing the pointer makes the next click build a
        // new one.
        FTempoPopup->deleteLater();
        FTempoPopup = nullptr;
    }
}

void TMV::OpenFromOtherInstance(const QString& path)
{
    if (!FClosed)
        FHandovers->Add(path);
}

int TMV::PendingHandovers() const { return FHandovers->Pending(); }

void TMV::OpenHandedOverFile(const QString& path)
{
    // Tested again although OpenFromOtherInstance did so, because the request may have waited in
    // the queue while the window closed.
    if (FClosed)
        return;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // Cleared before the file is opened, so that a resize or showing during the opening does not
    // bring up the start page.
    FirstActivation = false;
    OpenFile(path, 0, 0);
}

void TMV::ResetDevices()
{
    if (TInstrLib* library = DeviceLibrary())
        FSession->Engine().EngineResetDevices(LibraryOutPorts(*library));
}

int32_t TMV::EnginePosition() { return FSession->Engine().EngineGetPosition(); }

void TMV::AutoSaveSongs()
{
    std::string file;
    std::string cause;
    if (WriteAutoSaveCopies(file, cause))
        FLastAutoSaveFailure.clear();
    else
        ReportAutoSaveFailure(file, cause);
}

// Writes the copies and reports failure through its result without showing a box, so it also
// serves an ending where no question is possible. On false, file and cause say what failed.
bool TMV::WriteAutoSaveCopies(std::string& file, std::string& cause)
{
    const std::string& folder = FSongList->AutoSaveFolder;
    // Starts as the folder, so a failure before a file name is known still names a place. The
    // calls below get the same string to fill in the file they are at.
    file = folder;
    try {
        if (FSongList->AnyModified()) {
            QDir().mkpath(QString::fromStdString(folder));
            FSongList->AutosaveModified(&file);
        }
        SaveBandSheetCopies(file);
        return true;
    } catch (const EQorError& err) {
        cause = FileFailureCause(err);
        return false;
    }
}

void TMV::ReportAutoSaveFailure(const std::string& file, const std::string& cause)
{
    // The songs keep their modified flags.  The failure is told as a
    // save's is, and a disk that stays full is told once, not at every
    // auto-save.
    const std::string message = FileFailureMessage(ffSaveFile, file, cause);
    if (FLastAutoSaveFailure != message) {
        // Stored before the box opens, so that an auto-save running while the box waits finds the
        // same message and does not open a second one.
        FLastAutoSaveFailure = message;
        ShowFileFailure(ffSaveFile, file, cause);
    }
}

bool TMV::WriteEmergencyCopies()
{
    const std::string folder = EmergencyAutoSaveFolder(true);
    // An empty name means there is no emergency folder to use, and nothing is moved.
    if (folder.empty())
        return false;
    const std::vector<TMovedCopy> moved = FSongList->MoveUnwrittenCopiesTo(folder);
    std::string file;
    std::string cause;
    const bool written = WriteAutoSaveCopies(file, cause);
    // An older copy the auto-save folder still holds would be offered
    // beside the newer one.
    for (const TMovedCopy& m : moved)
        if (!m.Song->Modified && FileExists(m.Song->TempFileName))
            FSongList->DeleteTempFile(m.FormerName);
    return written;
}

void TMV::MIDIThruClick() { SwitchMidiThru(FSession->Engine(), MenuItem(QStringLiteral("MIDIThru"))->isChecked()); }

void TMV::MIDIThruInstrumentClick()
{
    RunMidiThruCommand(this, FSession->Engine(), [this](bool on) {
        // Setting the check mark from code does not trigger the menu command, so the switch is
        // made explicitly after it.
        MenuItem(QStringLiteral("MIDIThru"))->setChecked(on);
        SwitchMidiThru(FSession->Engine(), on);
    });
}

void TMV::StepRecordingClick()
{
    RunRemoteKeyCommand(this, FSession->Engine(), [this] { FSession->LoadRemoteKeys(*ProgramSettings); });
}

void TMV::ChaseItemClick(int settingId, const QString& item)
{
    ProgramSettings->SetBoolean(settingId, MenuItem(item)->isChecked());
    if (FSongWindow)
        FSongWindow->ReadSongPlaybackOptions();
}

// A click first stops running time code and then starts receiving or sending, or nothing for
// MTCStop. The loop over the three names makes their check marks exclude each other.
void TMV::MTCClick(const QString& name)
{
    TMidiEngine& engine = FSession->Engine();
    QAction* clicked = MenuItem(name);
    const bool stop = name == QLatin1String("MTCStop");
    if (engine.EngineTimeCodeActive()) {
        engine.EngineTimeCodeStop();
        if (!stop && engine.EngineTimeCodeActive()) {
            // Time code is still active after the stop, so the new mode is not started. The click
            // has already toggled the item, and toggling it back makes the mark match what is
            // running.
            clicked->setChecked(!clicked->isChecked());
            return;
        }
    }
    for (const char* other : {"MTCReceive", "MTCSend", "MTCStop"})
        MenuItem(QLatin1String(other))->setChecked(QLatin1String(other) == name);
    if (name == QLatin1String("MTCReceive"))
        engine.EngineTimeCodeReceive();
    else if (name == QLatin1String("MTCSend"))
        engine.EngineTimeCodeSend();
    (void)clicked;
}

void TMV::MetaEventsClick()
{
    if (!MetaLibrary())
        return;
    // The dialog works on a copy, so a cancel leaves the library in use untouched. The copy is
    // declared before the dialog and outlives it on that path.
    std::unique_ptr<TMetaLibrary> copy = MetaLibrary()->CreateCopy();
    TMetaEventDlg dlg(this);
    dlg.SetList(copy.get());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The new list is in use from here on, even if saving it below fails; the failure is then
    // reported and the edits remain in memory.
    SetMetaLibrary(std::move(copy));
    try {
        MetaLibrary()->Save();
    } catch (const EQorError& err) {
        ReportNotSaved(MetaLibrary()->FileName, err);
    }
}

void TMV::HelpContents()
{
    if (!ShowHelpTopic(QStringLiteral("?a")))
        ShowMessageBoxIds(this, MessageCaptionInfo, NoHelpPageText, 0);
}

void TMV::OpenWebSite()
{
    const std::string address = GetSetting(*ProgramSettings, Setting::WebSiteAddress);
    const QUrl url(QString::fromStdString(address));
    // Opens web addresses with http or https; an empty address or another scheme, such as file,
    // does nothing.
    if (!address.empty() && url.isValid() &&
        (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
        QDesktopServices::openUrl(url);
}

void TMV::closeEvent(QCloseEvent* e)
{
    // Reached when FormClose ran before the close, as in EndWithoutQuestions; the questions are
    // then skipped.
    if (FClosed) {
        e->accept();
        return;
    }
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}

// Asks whatever must be asked before closing and returns false at the first refusal. A close
// during playback just stops the transport, so the user has to close again.
bool TMV::FormCloseQuery()
{
    if (FSongTransport && FSongTransport->IsPlaying()) {
        FTransport.Stop();
        return false;
    }
    bool discardLibraryChanges = false;
    TInstrLib* library = DeviceLibrary();
    if (library && library->Modified) {
        const int answer = ShowMessageBoxIds(this, MessageCaptionQuestion, LibraryModifiedText, 3);
        if (answer == mrMsgOk) {
            try {
                SaveInstrumentLibrary(library->LibName, int16_t(LibrarySaveVersion(*library)), *library);
            } catch (const EQorError& err) {
                ReportNotSaved(library->LibName, err);
            }
            // Still modified after OK means the save did not succeed, so the window stays open and
            // the changes are not lost.
            if (library->Modified)
                return false;
        } else if (answer == mrMsgNo) {
            discardLibraryChanges = true;
        } else {
            return false; // Cancel, Escape or the close box
        }
    }
    if (FSongWindow && FSongWindow->Song()) {
        FSongWindow->StoreViewState();
        SaveSongViewState(FSongWindow->Song()->ViewState, *ProgramSettings);
    }
    // The last song is asked first, and one refusal ends the round with the temporary files of all
    // songs still in place.
    for (int i = FSongList->Count() - 1; i >= 0; --i)
        if (!AskSaveSong(FSongList->Items(i)))
            return false;
    // The answers, like the library's No, take effect only once every
    // question has been agreed: a refused close keeps the auto-save copies.
    for (int i = FSongList->Count() - 1; i >= 0; --i)
        FSongList->DeleteTempFile(*FSongList->Items(i));
    if (discardLibraryChanges)
        library->Modified = false;
    return true;
}

void TMV::FormClose()
{
    if (FClosed)
        return;
    // Set before anything is taken down, so that events delivered during the steps below are
    // ignored and a second call returns at once.
    FClosed = true;
    TraceStep("stop transport");
    FTransport.Closing = true;
    const bool playing = FTransport.StopTransport();
    // Both timers stop before the song window is freed, so no tick arrives for a window that is
    // gone. StopTransport came earlier and its answer is kept for the session's end.
    FTimer.stop();
    FPlayWaitTimer.stop();
    FreeSongWindow();
    FSession->End(*ProgramSettings, playing);
    WriteSessionLog();
    FreeTempoPopup();
    TraceStep("store placement");
    StorePlacement();
}

void TMV::WriteSessionLog()
{
    for (const std::string& line : FSession->Log)
        qWarning("%s", line.c_str());
    FSession->Log.clear();
}

void TMV::ReportUncaughtError(const std::string& message)
{
    // The copies are written before the box waits for an answer, so they exist even if the program
    // does not survive the error.
    AutoSaveSongs();
    ShowMessageBox(this, MVLang(ErrorCaption, "Error"),
                   MVLang(UncaughtErrorText, nullptr) + QStringLiteral("#") + QString::fromStdString(message), 0);
}

void TMV::EndWithoutQuestions()
{
    // Modified songs go to their auto-save files and stay there for the
    // recovery offer at the next start.  Nobody acts on a failure now: what
    // the auto-save folder does not take (a home that cannot be written)
    // goes to the emergency folder, which the next start reads too.
    std::string file;
    std::string cause;
    // The emergency folder is tried only after the normal copies fail. It keeps its own file and
    // cause, so if both fail the message names the first failure.
    if (!WriteAutoSaveCopies(file, cause) && !WriteEmergencyCopies())
        ReportAutoSaveFailure(file, cause);
    // Sets FClosed, so the close event sent by close() is accepted without questions.
    FormClose();
    close();
}
