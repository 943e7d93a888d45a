// The main window's menus, toolbar and captions.
#include "shell/TMV.h"

#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_CaptionFit.h"
#include "controls/C2_PushButtons.h"
#include "devices/ui/MidiLibrarySwitch.h"
#include "devices/ui/MidiSetupCommands.h"
#include "shell/CommandReadiness.h"
#include "shell/MainMenuTable.h"
#include "shell/TMidiSession.h"
#include "shell/ProgramStart.h"
#include "shell/ShellPictures.h"
#include "shell/TAuswahlForm.h"
#include "shell/TSongForm.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {

// Start size for the button captions. LayoutToolbar goes back to it on each large layout before it
// shrinks captions that don't fit.
constexpr int ToolbarCaptionPixels = 10;

// One row per toolbar button. Item is the button's slot in FToolbar and decides where the layout
// puts it, so the order of the rows doesn't move a button. Ready is handed to SetCommandReady.
struct TButtonDef {
    TToolbarItem Item;
    const char* Name;
    const char* Picture;
    bool Ready; // its command works today
};

constexpr TButtonDef Buttons[] = {
    {tbNew, "NewBttn", "NEW", true},
    {tbLoad, "LoadBttn", "LOAD", true},
    {tbSave, "SaveBttn", "SAVE", true},
    {tbShowTape, "ShowTapeBttn", "TAPEVIEW", true},
    {tbShowScore, "ShowScoreButton", "SCOREVIEW", true},
    {tbShowPrint, "ShowPrintBttn", "PRINT", true},
    {tbUndo, "UndoBttn", "UNDO", true},
    {tbRedo, "RedoBttn", "REDO", true},
    {tbRecord, "RecordBttn", "RECORD", true},
    {tbStop, "StopBttn", "STOP", true},
    {tbPlay, "PlayBttn", "PLAY", true},
    {tbContinue, "ContinueBttn", "CONTINUE", true},
    {tbTempo, "TempoBttn", "TEMPO", true},
    {tbZoomOut, "ZoomOutBttn", "ZOOMOUT", true},
    {tbZoomIn, "ZoomInBttn", "ZOOMIN", true},
    {tbLibrary, "LibraryBttn", "LIBRARY", true},
    {tbStart, "StartBttn", "START", true},
    {tbClose, "CloseBttn", "CLOSE", true},
};

constexpr int TaktLabelText = 1090;
constexpr int TimeLabelText = 1091;
constexpr int WindowCaptionText = 1000;
constexpr int StartWindowText = 1087;

// Looks a text up by id with def as the fallback. A null def is replaced by MissingTextMarker
// first, because a string_view must not be built from a null pointer.
QString Lang(int id, const char* def)
{
    return QString::fromStdString(GetLangText(id, def ? std::string_view(def) : MissingTextMarker));
}

} // namespace

// Builds the menus from the two tables with empty titles; ApplyLanguageTexts fills in the texts,
// so a change of language needs no rebuild. FMenus and FItems are filled here by name.
// ApplyLanguageTexts uses what it finds there without a null test, so it may only run after this
// method.
void TMV::BuildMenus()
{
    for (const TMenuDef& def : MainMenus()) {
        QMenu* menu = menuBar()->addMenu(QString());
        menu->setObjectName(QLatin1String(def.Name));
        menu->menuAction()->setObjectName(QLatin1String(def.Name));
        FMenus.insert(QLatin1String(def.Name), menu);
    }
    // Every action has a name the GUI tests find it by; a separator is
    // named after its menu and its place there.
    QHash<QMenu*, int> separators;
    for (const TMenuItemDef& def : MainMenuItems()) {
        // A row with a Parent goes into the sub-menu of that name, any other row into its main
        // menu. The sub-menu is entered in FMenus only when its own row is reached, so an owner
        // must stand before its sub-items in the table; otherwise the lookup gives null.
        QMenu* menu = FMenus.value(QLatin1String(def.Parent ? def.Parent : def.Menu));
        if (!def.Name) {
            // The counter starts at zero for a menu seen for the first time and is raised before
            // use, so a menu's first separator gets number 1 and its second number 2. Separators
            // are not entered in FItems.
            menu->addSeparator()->setObjectName(
                QStringLiteral("%1Separator%2").arg(menu->objectName()).arg(++separators[menu]));
            continue;
        }
        // An item that owns sub-items is a sub-menu.
        const bool owner = std::any_of(MainMenuItems().begin(), MainMenuItems().end(), [&](const TMenuItemDef& d) {
            // Compares the characters, since equal names in two rows need not share one pointer.
            return d.Parent && qstrcmp(d.Parent, def.Name) == 0;
        });
        QAction* action = nullptr;
        if (owner) {
            QMenu* sub = menu->addMenu(QString());
            sub->setObjectName(QLatin1String(def.Name));
            // Entered under its own name, so that later rows can find it as their Parent and
            // ApplyLanguageTexts can set its title.
            FMenus.insert(QLatin1String(def.Name), sub);
            // The sub-menu's own action stands for the item, so naming, readiness and the FItems
            // entry below work alike for commands and sub-menus.
            action = sub->menuAction();
        } else {
            action = menu->addAction(QString());
        }
        action->setObjectName(QLatin1String(def.Name));
        action->setCheckable(def.Checkable);
        SetCommandReady(action, def.Ready);
        FItems.insert(QLatin1String(def.Name), action);
    }
    // The window menu is built by hand, not from the tables. Its start entry therefore goes into
    // FItems here, and ApplyLanguageTexts sets its text on a line of its own.
    FWindowMenu = new QMenu(this);
    FWindowMenu->setObjectName(QStringLiteral("FensterMenu"));
    FWindowMenu->menuAction()->setObjectName(FWindowMenu->objectName());
    QAction* start = FWindowMenu->addAction(QString());
    start->setObjectName(QStringLiteral("StartFensterMenu"));
    start->setCheckable(true);
    start->setChecked(true);
    SetCommandReady(start, true);
    FItems.insert(start->objectName(), start);
}

// Lists the start page's big button pictures first, then the toolbar's in table order. A picture
// used by both is listed twice.
QStringList TMV::FirstPictureNames()
{
    QStringList names = TAuswahlForm::BigButtonPictureNames();
    for (const TButtonDef& def : Buttons) names += QLatin1String(def.Picture);
    return names;
}

// Creates the toolbar's widgets as children of FMainPanel, which owns them, and files each in
// FToolbar under its slot. They get neither caption nor place here: ApplyLanguageTexts sets the
// texts and LayoutToolbar the geometry. ConnectCommands needs the buttons, so it has to come
// later.
void TMV::BuildToolbar()
{
    for (const TButtonDef& def : Buttons) {
        auto* button = new TC2_SpeedBttn(FMainPanel);
        button->setObjectName(QLatin1String(def.Name));
        button->setFocusPolicy(Qt::NoFocus); // Space belongs to Play
        button->SetFlat(true);
        button->SetLayout(blGlyphTop);
        button->SetGlyph(ShellPicture(QLatin1String(def.Picture)));
        SetCommandReady(button, def.Ready);
        QFont small = button->font();
        small.setPixelSize(ToolbarCaptionPixels); // the captions share 58 pixels with their neighbours
        button->setFont(small);
        FToolbar[def.Item] = button;
    }
    // Counts through the enum, so the seven separator values must stay consecutive. Their names
    // run from HeaderPanel1 to HeaderPanel7.
    for (int i = tbSeparator1; i <= tbSeparator7; ++i) {
        auto* separator = new QFrame(FMainPanel);
        separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        separator->setObjectName(QStringLiteral("HeaderPanel%1").arg(i - tbSeparator1 + 1));
        FToolbar[i] = separator;
    }
    // The same label is held twice: in FTempoPanel for direct use and in its FToolbar slot for the
    // layout. The event filter brings its mouse events to this window, as a plain QLabel has no
    // signals for a drag.
    FTempoPanel = new QLabel(FMainPanel);
    FTempoPanel->setObjectName(QStringLiteral("TempoPanel"));
    FTempoPanel->setAlignment(Qt::AlignCenter);
    FTempoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FTempoPanel->setCursor(Qt::SizeHorCursor);
    QFont big = FTempoPanel->font();
    big.setPixelSize(16);
    big.setBold(true);
    FTempoPanel->setFont(big);
    FTempoPanel->setMouseTracking(true); // a move without the button ends a drag
    FTempoPanel->installEventFilter(this);
    FToolbar[tbTempoPanel] = FTempoPanel;
    const std::pair<TToolbarItem, const char*> labels[] = {{tbTaktLabel, "TaktLabel"},
                                                           {tbTimeLabel, "TimeLabel"},
                                                           {tbBarPosLabel, "BarPosLabel"},
                                                           {tbTimePosLabel, "TimePosLabel"}};
    for (auto [item, name] : labels) {
        auto* label = new QLabel(FMainPanel);
        label->setObjectName(QLatin1String(name));
        FToolbar[item] = label;
    }
    // With digits of equal width the positions don't jump sideways as they count, and
    // LayoutToolbar can size both labels from one sample text. The style hint lets Qt choose
    // another fixed-width font where the named family is absent.
    QFont mono = FToolbar[tbBarPosLabel]->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    FToolbar[tbBarPosLabel]->setFont(mono);
    FToolbar[tbTimePosLabel]->setFont(mono);
}

// Ties the buttons and menu items to their commands, so both must have been built. The lambdas
// read FSongWindow when the command is given, not when it is connected; one set of connections
// therefore serves whichever song window is current, and the commands that test it do nothing
// without one.
void TMV::ConnectCommands()
{
    // The window is passed as the context object, so Qt drops the connection when the window is
    // destroyed.
    auto onClick = [this](TToolbarItem item, auto&& slot) {
        connect(Button(item), &QAbstractButton::clicked, this, slot);
    };
    onClick(tbPlay, [this] { FTransport.Play(); });
    onClick(tbContinue, [this] { FTransport.Continue(); });
    onClick(tbRecord, [this] { FTransport.Record(); });
    onClick(tbStop, [this] { FTransport.Stop(); });
    // Uses pressed instead of clicked: the handler runs as the button goes down, while the mouse
    // button is still held.
    connect(Button(tbTempo), &QAbstractButton::pressed, this, &TMV::TempoBttnMouseDown);
    onClick(tbClose, [this] { CloseBttnClick(); });
    onClick(tbStart, [this] { StartBttnClick(); });
    onClick(tbNew, [this] { NewSongClick(); });
    onClick(tbLoad, [this] { SongLadenClick(); });
    onClick(tbSave, [this] { SaveMenuClick(); });
    // UndoRedo takes true for undo and false for redo, here and for the menu items below.
    onClick(tbUndo, [this] {
        if (FSongWindow)
            FSongWindow->UndoRedo(true);
    });
    onClick(tbRedo, [this] {
        if (FSongWindow)
            FSongWindow->UndoRedo(false);
    });
    onClick(tbZoomIn, [this] { ZoomInClick(); });
    onClick(tbZoomOut, [this] { ZoomOutClick(); });
    onClick(tbShowTape, [this] {
        if (FSongWindow)
            FSongWindow->SetView(vkTape, false);
    });
    onClick(tbShowScore, [this] {
        if (FSongWindow)
            FSongWindow->SetView(vkScore, false);
    });
    auto onItem = [this](const char* name, auto&& slot) {
        connect(MenuItem(QLatin1String(name)), &QAction::triggered, this, slot);
    };
    onItem("Programmverlassen", [this] { close(); });
    onItem("neuerSong", [this] { NewSongClick(); });
    onItem("HelpLineSubNone", [this] { HelpLineSubNoneClick(); });
    onItem("Songschliessen", [this] { CloseBttnClick(); });
    onItem("LadenMenu", [this] { LadenMenuClick(); });
    onItem("SaveMenu", [this] { SaveMenuClick(); });
    onItem("SaveAsMenu", [this] { SaveAsMenuClick(); });
    onItem("ExportMIDIMenu", [this] { ExportMIDIClick(); });
    onItem("UndoMenu", [this] {
        if (FSongWindow)
            FSongWindow->UndoRedo(true);
    });
    onItem("RedoMenu", [this] {
        if (FSongWindow)
            FSongWindow->UndoRedo(false);
    });
    onItem("SequenzerMenu", [this] {
        if (FSongWindow)
            FSongWindow->SetView(vkTape, false);
    });
    onItem("NotationsblattMenu", [this] {
        if (FSongWindow)
            FSongWindow->SetView(vkScore, false);
    });
    onItem("Zoom1", [this] { ZoomInClick(); });
    onItem("Zoom2", [this] { ZoomOutClick(); });
    MenuItem(QStringLiteral("UndoMenu"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    MenuItem(QStringLiteral("RedoMenu"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    onItem("ShowStartDlg", [this] { ShowStartPage(); });
    onItem("ProgrammInfo", [this] { ShowStartPage(); });
    onItem("StartFensterMenu", [this] { ChangeToSong(-1); });
    onItem("HilfeInhaltMenu", [this] { HelpContents(); });
    onItem("WebSiteMenu", [this] { OpenWebSite(); });
    // The item passes its new check state. The setting is written before the refresh and also
    // without a song window.
    onItem("ViewMainMenuShowMargin", [this](bool on) {
        ProgramSettings->SetBoolean(Setting::ShowPageMargin.Id, on);
        if (FSongWindow)
            FSongWindow->RefreshScoreDisplay();
    });
    onItem("MIDIThru", [this] { MIDIThruClick(); });
    onItem("MetaEvents", [this] { MetaEventsClick(); });
    onItem("StyleVerwaltung", [this] { StyleVerwaltungClick(); });
    onItem("Favoritenverwalten", [this] { FavoritenverwaltenClick(); });
    onItem("zudenFavoritenhinzufgen", [this] { zudenFavoritenhinzufgenClick(); });
    onItem("MIDIIn", [this] { RunMidiInCommand(this, FSession->Engine()); });
    onItem("MIDIOut", [this] { RemapOutputDevices(this, &FSession->Engine()); });
    // The library button runs the same command as the MIDIOut item.
    onClick(tbLibrary, [this] { RemapOutputDevices(this, &FSession->Engine()); });
    onItem("MIDIThruInstument", [this] { MIDIThruInstrumentClick(); });
    onItem("StepRecording", [this] { StepRecordingClick(); });
    onItem("Metronom", [this] { RunMetronomeCommand(this, &FSession->Engine()); });
    onItem("SetupMTC", [this] { RunTimeCodeCommand(this, FSession->Engine()); });
    // The chase items pass the id of their setting and their own item name, so one handler serves
    // all three.
    onItem("Volumenaktualisieren",
           [this] { ChaseItemClick(Setting::ChaseVolume.Id, QStringLiteral("Volumenaktualisieren")); });
    onItem("Tempoaktualisieren",
           [this] { ChaseItemClick(Setting::ChaseTempo.Id, QStringLiteral("Tempoaktualisieren")); });
    onItem("Ctrlaktualisieren",
           [this] { ChaseItemClick(Setting::ChaseControllers.Id, QStringLiteral("Ctrlaktualisieren")); });
    // Each lambda keeps a copy of the pointer, not a reference to the loop variable. It points at
    // a string literal, which lives as long as the program.
    for (const char* name : {"MTCReceive", "MTCSend", "MTCStop"})
        onItem(name, [this, name] { MTCClick(QLatin1String(name)); });
    ConnectSongCommands();
    ConnectOptionCommands();
}

void TMV::ConnectSongCommands()
{
    // The edit and tool commands of the song window; each does nothing
    // without one.
    const std::pair<const char*, void (TSongForm::*)()> commands[] = {
        {"CopyMenu", &TSongForm::CopyBars},
        {"DeleteCopyMenu", &TSongForm::CutBars},
        {"InsertMenu", &TSongForm::PasteBars},
        {"DeleteBarsMenu", &TSongForm::DeleteBars},
        {"InsertEmptyBarsMenu", &TSongForm::InsertEmptyBars},
        {"ChangeBarStyleMenu", &TSongForm::ChangeBarStyle},
        {"InsertBeatsMenu", &TSongForm::InsertBeats},
        {"DeleteBeatsMenu", &TSongForm::DeleteBeats},
        {"Tonart", &TSongForm::SetSongKey},
        {"TonartInsert", &TSongForm::InsertKeyChange},
        {"TonartDelete", &TSongForm::DeleteKeyChange},
        {"GlobalesTranspose", &TSongForm::TransposeSong},
        {"Songanalyser", &TSongForm::AnalyseSong},
        {"Guitarchords", &TSongForm::ScanGuitarChords},
        {"ChordSheetScan", &TSongForm::WriteNoteMapTexts},
        {"MIDIAnalyserMenu", &TSongForm::OpenMIDIAnalyser},
        {"CASMPlayer", &TSongForm::OpenStylePlayer},
        {"CASMEditor", &TSongForm::OpenCASMEditor},
        {"Change_ppQ_Menu", &TSongForm::ChangeResolution},
    };
    // The command is copied into the lambda, because the table is a local array that is gone when
    // the item is clicked. The explicit "command = command" is needed since C++17 doesn't allow a
    // structured binding to be captured by its name alone.
    for (const auto& [name, command] : commands)
        connect(MenuItem(QLatin1String(name)), &QAction::triggered, this, [this, command = command] {
            // std::invoke rather than ->*: GCC's sanitizer build takes the
            // member pointer's call apart and warns of an uninitialised part.
            if (FSongWindow)
                std::invoke(command, *FSongWindow);
        });
}

// Sets the texts of the menus, items, hints and labels in the current language and can be run
// again after a change. ApplyChangedLanguage calls ReadUndoCaptions first, since the undo and redo
// captions are taken from there. The toolbar is laid out last because its widths depend on the new
// texts.
void TMV::ApplyLanguageTexts()
{
    // The title keeps the name of the song shown.
    if (FSongWindow && FSongWindow->Song() && !FStartPageShown)
        SetSongCaption(FSongWindow->Song()->SongName);
    else
        setWindowTitle(Lang(WindowCaptionText, "Melvado"));
    for (const TMenuDef& def : MainMenus())
        FMenus.value(QLatin1String(def.Name))->setTitle(Lang(def.TextId, def.Default));
    for (const TMenuItemDef& def : MainMenuItems()) {
        if (!def.Name)
            continue;
        // A row with text id 0 has no text of its own and starts out empty.
        QString text = def.TextId ? Lang(def.TextId, def.Default) : QString();
        if (def.Dots)
            text = WithDots(text);
        QAction* action = FItems.value(QLatin1String(def.Name));
        // FMenus knows only items that own a sub-menu; for a plain command the lookup gives null
        // and the action's text is enough.
        if (QMenu* sub = FMenus.value(QLatin1String(def.Name)))
            sub->setTitle(text);
        action->setText(text);
    }
    // These two show the current undo and redo captions instead of a table text. They are set
    // after the loop, which would otherwise overwrite them.
    FItems.value(QStringLiteral("UndoMenu"))->setText(QString::fromStdString(UndoCaptionText));
    FItems.value(QStringLiteral("RedoMenu"))->setText(QString::fromStdString(RedoCaptionText));
    FItems.value(QStringLiteral("StartFensterMenu"))->setText(Lang(StartWindowText, nullptr));
    ApplyScoreMenuTexts();
    // Rows with hint id 0 get no tool tip.
    for (const TToolHintDef& def : ToolbarTexts()) {
        if (!def.HintId)
            continue;
        QString hint = Lang(def.HintId, nullptr);
        FToolbar[def.Item]->setToolTip(def.HintDots ? WithDots(hint) : hint);
    }
    // FToolbar holds plain widgets; the casts rely on BuildToolbar having put QLabels into these
    // two slots. The colon is added here and isn't part of the translated text.
    static_cast<QLabel*>(FToolbar[tbTaktLabel])->setText(Lang(TaktLabelText, nullptr) + QLatin1Char(':'));
    static_cast<QLabel*>(FToolbar[tbTimeLabel])->setText(Lang(TimeLabelText, nullptr) + QLatin1Char(':'));
    LayoutToolbar(FLargeToolbar);
}

// Places everything below the menu bar for the large or the small toolbar. The order matters:
// captions first, then the measuring, then the geometry, then the shrinking of captions. Last come
// the client area, which takes the height the panel leaves, and the start page, which takes its
// size from the client area.
void TMV::LayoutToolbar(bool large)
{
    FLargeToolbar = large;
    // The small toolbar shows pictures only, so its captions are emptied. The texts are fetched
    // again each time, which also brings in a changed language.
    for (const TToolHintDef& def : ToolbarTexts())
        Button(TToolbarItem(def.Item))->setText(large ? Lang(def.CaptionId, def.CaptionDefault) : QString());
    // Works on a copy, so the sizes measured below don't alter the shared metrics.
    TToolbarMetrics metrics = large ? ::LargeToolbar : SmallToolbar;
    QWidget* central = centralWidget();
    metrics.PanelWidth = central ? central->width() : width();
    metrics.TempoPanel = QSize(48, 24);
    // Both labels get the width of the longer text, so what follows them lines up. With texts 30
    // and 42 pixels wide, each label becomes 44 wide.
    const QFontMetrics fm(FToolbar[tbTimeLabel]->font());
    const int labelWidth = std::max(fm.horizontalAdvance(static_cast<QLabel*>(FToolbar[tbTaktLabel])->text()),
                                    fm.horizontalAdvance(static_cast<QLabel*>(FToolbar[tbTimeLabel])->text()));
    metrics.Label = QSize(labelWidth + 2, fm.height() + 2);
    // Measured on a sample and not on the current text, so the layout doesn't depend on the
    // position shown at the moment.
    const QFontMetrics pm(FToolbar[tbBarPosLabel]->font());
    metrics.PosLabel = QSize(pm.horizontalAdvance(QStringLiteral("00:00:000 ")) + 4, pm.height() + 2);
    const TToolbarLayout layout = ComputeToolbarLayout(metrics);
    for (int i = 0; i < tbItemCount; ++i)
        if (FToolbar[i])
            FToolbar[i]->setGeometry(layout.Items[i]);
    // The buttons keep the toolbar's widths; captions wider than the
    // design's ("Rückgängig", "Wiederholen") are set a little smaller, all
    // of them alike.
    if (large) {
        // The font is set back to full size first. Without that, captions shrunk for one language
        // would stay small after a change to a language with shorter words. ShrinkCaptionsToFit
        // gets nothing but the widgets, so their texts, fonts and geometry must be set before the
        // call.
        std::vector<QWidget*> buttons;
        for (const TToolHintDef& def : ToolbarTexts()) {
            QWidget* button = Button(TToolbarItem(def.Item));
            QFont font = button->font();
            font.setPixelSize(ToolbarCaptionPixels);
            button->setFont(font);
            buttons.push_back(button);
        }
        ShrinkCaptionsToFit(buttons);
    }
    FMainPanel->setGeometry(0, 0, metrics.PanelWidth, layout.PanelHeight);
    // The client area begins where the panel ends. With a central widget 600 high and a panel of
    // 40, it starts at 40 and is 560 high.
    if (central)
        FClientArea->setGeometry(0, layout.PanelHeight, central->width(), central->height() - layout.PanelHeight);
    if (FStartPage)
        FStartPage->setGeometry(FClientArea->rect());
}
