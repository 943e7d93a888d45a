/*
 * Runs the style maker window: a note grid and an event list on the left, and a panel with
 * instruments, patterns, note flags, preview and file buttons on the right. FModel holds the style
 * being edited, and the widgets are refilled from it after each choice. Choosing an instrument or
 * pattern stops the preview, changes the model, then refills the dependent lists and binds grid
 * and event list to the new part. FFilling is set while code fills lists, so that their change
 * signals are not taken for user edits. Edits reported by the grid come back through a host object
 * to the dialog's hooks. Closing goes through done(), which asks about unsaved changes first.
 */
#include "styles/ui/TStyleMakerDlg.h"

#include "base/LanguageTexts.h"
#include "base/HotKeys.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "base/TextHelpers.h"
#include "base/ui/HelpPages.h"
#include "base/ui/KeyMapping.h"
#include "controls/qor_scl.h"
#include "sequencer/TEditorForm.h"
#include "sequencer/TEditorHost.h"
#include "sequencer/TEventForm.h"
#include "shell/TTapeForm.h"
#include "song/TNoteMsg.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "styles/PreviewMapNote.h"
#include "styles/TEnginePreviewSink.h"
#include "styles/ui/StyleInstrumentRow.h"
#include "styles/ui/TPreviewPoster.h"
#include "styles/ui/TStyleMakerEventListHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString StyleMakerDlgLang(int id, const char *def = ".E.") { return QString::fromStdString(GetLangText(id, def)); }

// Row i of the chord rhythm list takes text 9342 + i, so row 3 shows text 9345. The texts must
// stay consecutive.
constexpr int ChordRhythmFirstText = 9342;
constexpr int RangeLabelText = 9330, ApplicationLabelText = 9331, ChordRhythmLabelText = 9332, NoteGroupText = 9334,
              PriorityLabelText = 9341, StyleInfoGroupText = 9355;
// The main window's Undo and Redo texts.
constexpr int UndoText = 1059, RedoText = 1060;
// Where no monitor holds the stored place the maker opens maximised.
constexpr int StyleMakerFallbackWidth = 1084, StyleMakerFallbackHeight = 917;
constexpr int StylePanelWidth = 330;
// The event list stands left of the style panel, over its whole height:
// its filters, detail pane and tools leave no room beside the patterns.
constexpr int EventListWidth = 270;
constexpr int TransportButtonWidth = 36;
// Red, green and blue as 0xRRGGBB: D8 DE E0 is 216, 222, 224. There is no alpha byte; QColor built
// from a QRgb ignores alpha and is opaque.
constexpr uint32_t FormColour = 0xD8DEE0;
// The position in this table is the row of both chord boxes, and that row number is what the
// settings store. Reordering the entries would make stored choices point at other chords.
const char *const ChordTypeItems[PreviewChordTypes] = {"major", "minor", "j7", "7",    "m7",  "sus4", "9",
                                                       "m9",    "j79",   "79", "m7b5", "7b9", "7#9"};
// Position is the row of NextChordDelta and is stored as a number too, so the order matters here
// as well.
const char *const DegreeItems[PreviewDegrees] = {"I", "bII", "II", "bIII", "III", "IV", "bV", "V", "bVI", "VI", "bVII"};
// The position is the Range row of a pattern, both when it is shown and when it is read back in
// UpdatePatternKind.
const char *const RangeItems[3] = {"Intro", "First/Last", "Repeat"};
// The change kind of the grid's edits.
constexpr int EditChange = 3;
// The pane number this dialog gives as the source of its own note changes and as the pane to
// repaint after an edit.
constexpr int StyleMakerPane = 3;
constexpr int HelpCaptionText = 7106;
const QString StyleMakerHelpTopic = QStringLiteral("?75,a7,a75");

// Sends nothing: the preview of a dialog without an engine.
class TSilentSink : public TPreviewSink {
public:
    void SendPacked(int, uint32_t) override {}
};

// The frame's reports in the style maker go to the dialog's hooks.
class TStyleMakerEditorHost : public TEditorHost {
public:
    // Keeps a reference to the dialog, not a copy, so the host must not be used once the dialog is
    // gone.
    explicit TStyleMakerEditorHost(TStyleMakerDlg &dlg) : FDlg(dlg) {}
    bool IsStyleMaker() const override { return true; }
    void ApplyEventAction(int kind, int sourcePane, TNoteMsgList notes, TPart *part, int32_t track) override
    {
        // The note list is moved on, not copied: after this call the list belongs to the dialog's
        // hook.
        FDlg.ApplyEventAction(kind, sourcePane, std::move(notes), part, track);
    }
    bool ApplyEventReplace(int sourcePane, int32_t track, TNoteMsgList added, TNoteMsgList removed,
                           TPart *part) override
    {
        return FDlg.ApplyEventReplace(sourcePane, track, std::move(added), std::move(removed), part);
    }
    // The unnamed number is dropped; the dialog's hook is told the operation, pane, records, match
    // flag, part and track.
    void ApplyValueEdit(int operation, int sourcePane, int32_t, const std::vector<TCtrlMsg> &records, bool match,
                        TPart *part, int32_t track) override
    {
        FDlg.ApplyValueEdit(operation, sourcePane, records, match, part, track);
    }
    void TakeGridSelection(TMarkedList &marks) override { FDlg.NoteSelectionChanged(marks); }
    void ClearGridSelection() override { FDlg.ClearNoteSelection(); }
    // The two numbers that come with the request are not passed on; the dialog's menu function
    // takes no arguments.
    void ShowGridMenu(int32_t, int32_t) override { FDlg.ShowGridMenu(); }

private:
    TStyleMakerDlg &FDlg;
};

} // namespace

// Without a store the program's own settings are used. These may be missing too, so FStore can
// still be null and is tested before each use in this code.
TStyleMakerDlg::TStyleMakerDlg(QWidget *parent, TTapeForm *tape, TMidiEngine *engine, TConfigFile *store)
    : QDialog(parent), FTape(tape), FEngine(engine), FStore(store ? store : ProgramSettings.get())
{
    setObjectName(QStringLiteral("StyleMakerDlg"));
    setMinimumSize(Setting::StyleMakerMinWidth, Setting::StyleMakerMinHeight);
    setPalette(QPalette(QColor(QRgb(FormColour))));
    // The sink and the poster are made before the preview, because the preview is constructed from
    // both of them and from the poster's clock.
    if (engine)
        FSink = std::make_unique<TEnginePreviewSink>(*engine);
    else
        FSink = std::make_unique<TSilentSink>();
    FPoster = std::make_unique<TPreviewPoster>(this);
    FPreview = std::make_unique<TStylePreview>(*FSink, FPoster->Clock(), *FPoster);
    // The widgets have to exist before the captions and the stored settings below are put into
    // them.
    BuildControls();
    SetCaptions();
    FTimer = new QTimer(this);
    FTimer->setInterval(200);
    // Five times a second each activity LED is lowered by 2, so a lit LED fades by itself and
    // nobody has to switch it off.
    connect(FTimer, &QTimer::timeout, this, [this] {
        for (TLEDComponent *led : LEDInstr)
            led->LowerLevel(2);
    });
    FTimer->start();
    if (FStore) {
        // setChecked does not emit clicked, so restoring the two switches does not write them back
        // to the store.
        ChordHarmoniseBttn->setChecked(GetSetting(*FStore, Setting::StyleMakerHarmonise));
        NoteToNextChordBttn->setChecked(GetSetting(*FStore, Setting::StyleMakerToNextChord));
        // A stored row outside the list is pulled to its nearest end: -1 becomes 0, and a number
        // that is too large becomes the last chord type. The same holds for the two boxes below.
        ActChordBox->setCurrentIndex(
            std::clamp(GetSetting(*FStore, Setting::StyleMakerActChord), 0, PreviewChordTypes - 1));
        NextChordBox->setCurrentIndex(
            std::clamp(GetSetting(*FStore, Setting::StyleMakerNextChord), 0, PreviewChordTypes - 1));
        NextChordDelta->setCurrentIndex(
            std::clamp(GetSetting(*FStore, Setting::StyleMakerNextDegree), 0, PreviewDegrees - 1));
        const TConfigWindow *w = FStore->GetWindow(Setting::StyleMakerPlacement, 0, 0, Setting::StyleMakerMinWidth,
                                                   Setting::StyleMakerMinHeight, false);
        const TStoredPlacement stored{w->Left, w->Top, w->Width, w->Height, w->NotNormal};
        // The full monitor areas are collected in desktop coordinates, so a second monitor to the
        // right starts at the first one's width, not at 0.
        QList<QRect> monitors;
        for (const QScreen *screen : QGuiApplication::screens())
            monitors.append(screen->geometry());
        const TPlacement placement = PlacementOnMonitors(stored, monitors);
        // The bounds are set before the maximised state, so the window has a normal size to return
        // to when the user restores it.
        setGeometry(placement.Bounds);
        if (placement.Maximised)
            setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        resize(Setting::StyleMakerMinWidth, Setting::StyleMakerMinHeight);
    }
    // The tape's undo works on the song it is given here. The destructor takes the song away
    // again, because it is part of FModel and ends with this dialog.
    if (FTape)
        FTape->SetUndoSong(&FModel.Song());
}

TStyleMakerDlg::~TStyleMakerDlg()
{
    // The preview goes first, while the sink and the poster it was built from still exist,
    // whatever the order of the members.
    FPreview.reset();
    if (FTape)
        FTape->SetUndoSong(nullptr);
}

// Gives the stored bounds back when a monitor holds them, otherwise the fallback size, maximised.
// Example with two 1920 x 1080 monitors side by side and a stored window at 2000, 50 of 1200 x
// 900: the first fails since 2000 is not below 1920; the second starts at 1920, is large enough,
// and 2000 is below 3840, so the window opens there. Sizes below the minimum are raised to it.
TPlacement TStyleMakerDlg::PlacementOnMonitors(const TStoredPlacement &stored, const QList<QRect> &monitors)
{
    // A window stored as maximised skips the search: its bounds are those of a maximised window
    // and would be no use as a normal size.
    if (!stored.Maximised)
        for (const QRect &m : monitors)
            // The left edge is measured against the monitor's own right edge,
            // so that a monitor right of the first one counts too.
            if (stored.Left >= m.left() && stored.Top >= m.top() && m.width() >= stored.Width &&
                m.height() >= stored.Height && stored.Left < m.left() + m.width())
                return {QRect(stored.Left, stored.Top, std::max(stored.Width, int(Setting::StyleMakerMinWidth)),
                              std::max(stored.Height, int(Setting::StyleMakerMinHeight))),
                        false};
    return {QRect(0, 0, StyleMakerFallbackWidth, StyleMakerFallbackHeight), true};
}

// ---- building

void TStyleMakerDlg::BuildControls()
{
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    // The editor takes ownership of its host; the host sends the grid's reports back to this
    // dialog.
    FEditor = new TEditorForm(this, std::make_unique<TStyleMakerEditorHost>(*this), FStore);
    root->addWidget(FEditor, 1);
    // The event list is made without a host and given its own right after, which it then owns.
    FEventList = new TEventForm(this, nullptr);
    FEventList->OwnHost(std::make_unique<TStyleMakerEventListHost>(*this));
    FEventList->setFixedWidth(EventListWidth);
    root->addWidget(FEventList);
    auto *side = new QWidget(this);
    side->setFixedWidth(StylePanelWidth);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    StyleInstrumentListe = new QListWidget(side);
    StyleInstrumentListe->setObjectName(QStringLiteral("StyleInstrumentListe"));
    // High enough for all tracks at once, plus 4 pixels for the frame, so the rows stay level with
    // the LEDs beside them and need no scrolling.
    StyleInstrumentListe->setFixedHeight(StyleMakerTracks * StyleInstrumentRowHeight + 4);
    // The delegate asks for the instrument each time by its row instead of keeping a pointer, so
    // it stays right after another style is loaded. A row past the last instrument gives null.
    StyleInstrumentListe->setItemDelegate(
        new TStyleInstrumentRowDelegate(StyleInstrumentListe, silStyleMaker, [this](int row) -> const TStyleInstr * {
            const TStyleObject &style = FModel.Style();
            return row < style.Instruments.Count() ? style.Instruments.Items(row) : nullptr;
        }));
    // The signal also comes when code sets the row. Without the FFilling test, ChooseInstrument
    // would call itself through its own setCurrentRow.
    connect(StyleInstrumentListe, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FFilling)
            ChooseInstrument(row);
    });
    EditStyleInstrumentBttn = new QPushButton(side);
    EditStyleInstrumentBttn->setObjectName(QStringLiteral("EditStyleInstrumentBttn"));
    connect(EditStyleInstrumentBttn, &QPushButton::clicked, this, [this] { EditStyleInstruments(); });
    ToClipboardBttn = new QPushButton(QStringLiteral("CB"), side);
    ToClipboardBttn->setObjectName(QStringLiteral("ToClipboardBttn"));
    connect(ToClipboardBttn, &QPushButton::clicked, this, [this] { CopyErrorLog(); });
    // Beside the instrument rows: Edit, one activity LED a row, CB.
    auto *beside = new QVBoxLayout;
    beside->setSpacing(2);
    beside->addWidget(EditStyleInstrumentBttn);
    for (std::size_t i = 0; i < LEDInstr.size(); ++i) {
        LEDInstr[i] = new TLEDComponent(side);
        LEDInstr[i]->setObjectName(QStringLiteral("LEDInstr_%1").arg(i + 1));
        LEDInstr[i]->setFixedSize(50, 8);
        beside->addWidget(LEDInstr[i]);
    }
    beside->addWidget(ToClipboardBttn);
    beside->addStretch(1);
    auto *instrumentRow = new QHBoxLayout;
    instrumentRow->addWidget(StyleInstrumentListe, 1);
    instrumentRow->addLayout(beside);
    column->addLayout(instrumentRow);
    column->addWidget(BuildPatternGroup(), 1);
    column->addWidget(BuildNoteGroup());
    column->addWidget(BuildPreviewGroup());
    column->addWidget(BuildFileGroup());
    root->addWidget(side);
}

QWidget *TStyleMakerDlg::BuildPatternGroup()
{
    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    PatternList = new QListWidget(group);
    PatternList->setObjectName(QStringLiteral("PatternList"));
    // Row -1 comes when the list is cleared or has no selection; it is no pattern and is left out.
    connect(PatternList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FFilling && row >= 0)
            ChoosePattern(row);
    });
    GenerierBereichList = new QListWidget(group);
    GenerierBereichList->setObjectName(QStringLiteral("GenerierBereichList"));
    for (const char *item : RangeItems)
        GenerierBereichList->addItem(QString::fromLatin1(item));
    AnwendungsList = new QListWidget(group);
    AnwendungsList->setObjectName(QStringLiteral("AnwendungsList"));
    ChordRhythmList = new QListWidget(group);
    ChordRhythmList->setObjectName(QStringLiteral("ChordRhythmList"));
    ChordRhythmLabel = new QLabel(group);
    PriorityScroll = new QSpinBox(group);
    PriorityScroll->setObjectName(QStringLiteral("PriorityScroll"));
    PriorityScroll->setRange(0, 10);
    InsNewPatternBttn = new QPushButton(QStringLiteral("+"), group);
    InsCopyPatternBttn = new QPushButton(QStringLiteral("++"), group);
    DeletePatternBttn = new QPushButton(QStringLiteral("-"), group);
    // The uses on offer depend on the range, so that list is refilled first. The refill runs under
    // FFilling, so one change of range leads to one UpdatePatternKind here rather than one for
    // each row change inside the refill.
    connect(GenerierBereichList, &QListWidget::currentRowChanged, this, [this] {
        if (FFilling)
            return;
        FillApplicationList();
        UpdatePatternKind();
    });
    for (QListWidget *list : {AnwendungsList, ChordRhythmList})
        connect(list, &QListWidget::currentRowChanged, this, [this] {
            if (!FFilling)
                UpdatePatternKind();
        });
    connect(PriorityScroll, &QSpinBox::valueChanged, this, [this] {
        if (!FFilling)
            UpdatePatternKind();
    });
    // The model's command runs first, as the argument, and the row it returns is the one chosen
    // afterwards.
    connect(InsNewPatternBttn, &QPushButton::clicked, this, [this] { PatternListCommand(FModel.InsertNewPattern()); });
    connect(InsCopyPatternBttn, &QPushButton::clicked, this,
            [this] { PatternListCommand(FModel.InsertCopyPattern()); });
    connect(DeletePatternBttn, &QPushButton::clicked, this, [this] { PatternListCommand(FModel.DeletePattern()); });
    FRangeLabel = new QLabel(group);
    FApplicationLabel = new QLabel(group);
    FPriorityLabel = new QLabel(group);
    FPatternGroup = group;
    // The patterns with their range and priority; below, where in a part
    // a pattern is used and for which chord rhythm.
    grid->setVerticalSpacing(2);
    // The pattern list covers rows 0 to 3, beside range and priority. Row 3 is otherwise empty and
    // gets the stretch, so extra height goes to the patterns and not between the small fields.
    grid->addWidget(PatternList, 0, 0, 4, 1);
    grid->addWidget(FRangeLabel, 0, 1);
    grid->addWidget(GenerierBereichList, 1, 1);
    auto *priority = new QHBoxLayout;
    priority->addWidget(FPriorityLabel);
    priority->addWidget(PriorityScroll);
    grid->addLayout(priority, 2, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {InsNewPatternBttn, InsCopyPatternBttn, DeletePatternBttn})
        buttons->addWidget(b);
    grid->addLayout(buttons, 4, 0);
    grid->addWidget(FApplicationLabel, 5, 0);
    grid->addWidget(AnwendungsList, 6, 0);
    grid->addWidget(ChordRhythmLabel, 5, 1);
    grid->addWidget(ChordRhythmList, 6, 1);
    grid->setRowStretch(3, 1);
    grid->setRowStretch(6, 1);
    // Exactly three text lines plus 8 pixels for the frame, since the list has three fixed
    // entries. The lists below get the same height only as a minimum.
    GenerierBereichList->setFixedHeight(3 * GenerierBereichList->fontMetrics().height() + 8);
    for (QListWidget *list : {PatternList, AnwendungsList, ChordRhythmList})
        list->setMinimumHeight(3 * list->fontMetrics().height() + 8);
    return group;
}

QWidget *TStyleMakerDlg::BuildNoteGroup()
{
    auto *group = new QGroupBox(this);
    FNoteGroup = group;
    auto *grid = new QGridLayout(group);
    // Button is a reference to the dialog's own member pointer. Storing into it in the loop fills
    // the member, so a table row both creates and wires its button.
    struct TFlagButton {
        QRadioButton *&Button;
        const char *Name;
        int Bit;
        bool Value;
    };
    // Two neighbouring rows are the two values of one note flag, and the loops below rely on that:
    // index 2 and 3 are the pair for NoteFlagFixedKey. A new flag needs both its rows together.
    const TFlagButton buttons[] = {
        {ActChordCheck, "ActChordCheck", NoteFlagNextChord, false},
        {NextChordCheck, "NextChordCheck", NoteFlagNextChord, true},
        {diatonicCheck, "diatonicCheck", NoteFlagFixedKey, false},
        {chromaticCheck, "chromaticCheck", NoteFlagFixedKey, true},
        {chordCheck, "chordCheck", NoteFlagVoicing, true},
        {singleNoteCheck, "singleNoteCheck", NoteFlagVoicing, false},
    };
    int n = 0;
    for (const TFlagButton &b : buttons) {
        if (n % 2 == 0)
            new QButtonGroup(group);
        b.Button = new QRadioButton(group);
        b.Button->setObjectName(QString::fromLatin1(b.Name));
        // Two to a line: chromaticCheck has n = 3 and lands in row 1, column 1.
        grid->addWidget(b.Button, n / 2, n % 2);
        const int bit = b.Bit;
        const bool value = b.Value;
        // clicked comes from the user and not from setChecked, so ShowNoteFlags can set the
        // buttons without changing any note.
        connect(b.Button, &QRadioButton::clicked, this, [this, bit, value] { SetNoteFlagBit(bit, value); });
        ++n;
    }
    // Each pair is a choice of its own.
    for (int pair = 0; pair < 3; ++pair) {
        // Radio buttons with the same parent exclude one another by default. Without these groups,
        // choosing chromaticCheck would also clear the button chosen in the other two pairs.
        auto *g = new QButtonGroup(group);
        g->addButton(buttons[pair * 2].Button);
        g->addButton(buttons[pair * 2 + 1].Button);
    }
    return group;
}

QWidget *TStyleMakerDlg::BuildPreviewGroup()
{
    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    ActChordBox = new QComboBox(group);
    NextChordBox = new QComboBox(group);
    NextChordDelta = new QComboBox(group);
    ActChordBox->setObjectName(QStringLiteral("ActChordBox"));
    NextChordBox->setObjectName(QStringLiteral("NextChordBox"));
    NextChordDelta->setObjectName(QStringLiteral("NextChordDelta"));
    for (const char *item : ChordTypeItems) {
        ActChordBox->addItem(QString::fromLatin1(item));
        NextChordBox->addItem(QString::fromLatin1(item));
    }
    for (const char *item : DegreeItems)
        NextChordDelta->addItem(QString::fromLatin1(item));
    ChordHarmoniseBttn = new QPushButton(QStringLiteral("on"), group);
    ChordHarmoniseBttn->setObjectName(QStringLiteral("ChordHarmoniseBttn"));
    NoteToNextChordBttn = new QPushButton(QStringLiteral("on"), group);
    NoteToNextChordBttn->setObjectName(QStringLiteral("NoteToNextChordBttn"));
    for (QPushButton *b : {ChordHarmoniseBttn, NoteToNextChordBttn})
        b->setCheckable(true);
    // The two switches are stored at once on each click; the three chord boxes are stored when the
    // dialog closes.
    connect(ChordHarmoniseBttn, &QPushButton::clicked, this, [this](bool on) {
        if (FStore)
            FStore->SetBoolean(Setting::StyleMakerHarmonise.Id, on);
    });
    connect(NoteToNextChordBttn, &QPushButton::clicked, this, [this](bool on) {
        if (FStore)
            FStore->SetBoolean(Setting::StyleMakerToNextChord.Id, on);
    });
    UndoBttn = new QPushButton(group);
    RedoBttn = new QPushButton(group);
    StopBttn = new QPushButton(QStringLiteral("\u25A0"), group);
    PlayBttn = new QPushButton(QStringLiteral("\u25B6"), group);
    ContinueBttn = new QPushButton(QStringLiteral("\u25B6|"), group);
    UndoBttn->setObjectName(QStringLiteral("UndoBttn"));
    RedoBttn->setObjectName(QStringLiteral("RedoBttn"));
    StopBttn->setObjectName(QStringLiteral("StopBttn"));
    PlayBttn->setObjectName(QStringLiteral("PlayBttn"));
    ContinueBttn->setObjectName(QStringLiteral("ContinueBttn"));
    // At the start there is nothing to undo, stop or continue; Play alone stays enabled.
    for (QPushButton *b : {UndoBttn, RedoBttn, StopBttn, ContinueBttn})
        b->setEnabled(false);
    connect(UndoBttn, &QPushButton::clicked, this, [this] { UndoRedo(true); });
    connect(RedoBttn, &QPushButton::clicked, this, [this] { UndoRedo(false); });
    connect(StopBttn, &QPushButton::clicked, this, [this] { Stop(); });
    connect(PlayBttn, &QPushButton::clicked, this, [this] { Play(); });
    connect(ContinueBttn, &QPushButton::clicked, this, [this] { Continue(); });
    TempoPanel = new QLabel(QString::number(FPreviewTempo), group);
    TempoPanel->setObjectName(QStringLiteral("TempoPanel"));
    TempoPanel->setAlignment(Qt::AlignCenter);
    TempoPanel->setFrameShape(QFrame::Panel);
    TempoPanel->setCursor(Qt::SizeHorCursor);
    // A label has no signal for dragging, so the dialog watches its mouse events in eventFilter.
    TempoPanel->installEventFilter(this);
    TempoBttn = new QPushButton(QStringLiteral("\u2669"), group);
    TempoBttn->setObjectName(QStringLiteral("TempoBttn"));
    connect(TempoBttn, &QPushButton::clicked, this, [this] { ChooseTempo(); });
    BarPosLabel = new QLabel(QStringLiteral("1:1:0"), group);
    BarPosLabel->setObjectName(QStringLiteral("BarPosLabel"));
    TimePosLabel = new QLabel(QString::fromStdString(MillisecondsToClockText(0)), group);
    TimePosLabel->setObjectName(QStringLiteral("TimePosLabel"));
    grid->addWidget(ActChordBox, 0, 0);
    grid->addWidget(NextChordBox, 0, 1);
    grid->addWidget(NextChordDelta, 0, 2);
    grid->addWidget(ChordHarmoniseBttn, 1, 0);
    grid->addWidget(NoteToNextChordBttn, 1, 1);
    auto *tempoRow = new QHBoxLayout;
    tempoRow->addWidget(TempoPanel, 1);
    tempoRow->addWidget(TempoBttn);
    grid->addLayout(tempoRow, 1, 2);
    // Undo and Redo take the room their captions need; the transport keeps
    // its signs.
    auto *transport = new QHBoxLayout;
    for (QPushButton *b : {UndoBttn, RedoBttn})
        transport->addWidget(b, 2);
    for (QPushButton *b : {StopBttn, PlayBttn, ContinueBttn}) {
        b->setFixedWidth(TransportButtonWidth);
        transport->addWidget(b);
    }
    grid->addLayout(transport, 2, 0, 1, 3);
    grid->addWidget(BarPosLabel, 3, 0, 1, 2);
    grid->addWidget(TimePosLabel, 3, 2);
    return group;
}

QWidget *TStyleMakerDlg::BuildFileGroup()
{
    auto *box = new QWidget(this);
    auto *rows = new QGridLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    NewStyleBtn = new QPushButton(box);
    LoadStyleBtn = new QPushButton(box);
    SaveStyleBtn = new QPushButton(box);
    SaveStyleAsBtn = new QPushButton(box);
    OkBtn = new QPushButton(box);
    HelpBtn = new QPushButton(box);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    NewStyleBtn->setObjectName(QStringLiteral("NewStyleBtn"));
    LoadStyleBtn->setObjectName(QStringLiteral("LoadStyleBtn"));
    SaveStyleBtn->setObjectName(QStringLiteral("SaveStyleBtn"));
    SaveStyleAsBtn->setObjectName(QStringLiteral("SaveStyleAsBtn"));
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    // Two rows of three: each caption whole in the style panel's width.
    int n = 0;
    for (QPushButton *b : {NewStyleBtn, LoadStyleBtn, SaveStyleBtn, SaveStyleAsBtn, OkBtn, HelpBtn}) {
        // Three to a line: OkBtn has n = 4 and lands in row 1, column 1.
        rows->addWidget(b, n / 3, n % 3);
        ++n;
    }
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(StyleMakerHelpTopic); });
    connect(NewStyleBtn, &QPushButton::clicked, this, [this] { ShowNewMenu(); });
    connect(LoadStyleBtn, &QPushButton::clicked, this, [this] { ShowLoadMenu(); });
    connect(SaveStyleBtn, &QPushButton::clicked, this, [this] { Save(); });
    connect(SaveStyleAsBtn, &QPushButton::clicked, this, [this] { SaveStyleAs(); });
    // OK ends in done() like the other ways of closing, so it too asks about unsaved changes and
    // can be called off there.
    connect(OkBtn, &QPushButton::clicked, this, [this] { accept(); });
    return box;
}

void TStyleMakerDlg::SetCaptions()
{
    // The title holds the style's name, so the captions are set again after each load and not only
    // once.
    setWindowTitle(QStringLiteral("Style: ") + QString::fromStdString(FModel.Style().Name));
    FRangeLabel->setText(StyleMakerDlgLang(RangeLabelText) + QLatin1Char(':'));
    FApplicationLabel->setText(StyleMakerDlgLang(ApplicationLabelText) + QLatin1Char(':'));
    ChordRhythmLabel->setText(StyleMakerDlgLang(ChordRhythmLabelText) + QLatin1Char(':'));
    FPriorityLabel->setText(StyleMakerDlgLang(PriorityLabelText));
    FPatternGroup->setTitle(StyleMakerDlgLang(StyleInfoGroupText));
    FNoteGroup->setTitle(StyleMakerDlgLang(NoteGroupText));
    UndoBttn->setText(StyleMakerDlgLang(UndoText));
    RedoBttn->setText(StyleMakerDlgLang(RedoText));
    ActChordCheck->setText(StyleMakerDlgLang(9335));
    NextChordCheck->setText(StyleMakerDlgLang(9336));
    diatonicCheck->setText(StyleMakerDlgLang(9337));
    chromaticCheck->setText(StyleMakerDlgLang(9338));
    chordCheck->setText(StyleMakerDlgLang(9339));
    singleNoteCheck->setText(StyleMakerDlgLang(9340));
    InsNewPatternBttn->setToolTip(StyleMakerDlgLang(9350));
    DeletePatternBttn->setToolTip(StyleMakerDlgLang(9351));
    InsCopyPatternBttn->setToolTip(StyleMakerDlgLang(9352));
    SaveStyleBtn->setText(StyleMakerDlgLang(9357));
    SaveStyleAsBtn->setText(StyleMakerDlgLang(9359, ".E...."));
    NewStyleBtn->setText(StyleMakerDlgLang(9360));
    LoadStyleBtn->setText(StyleMakerDlgLang(9361));
    OkBtn->setText(StyleMakerDlgLang(9356));
    HelpBtn->setText(StyleMakerDlgLang(HelpCaptionText));
    EditStyleInstrumentBttn->setText(QStringLiteral("Edit"));
    ChordRhythmList->clear();
    for (int i = 0; i < ChordRhythmRows; ++i)
        ChordRhythmList->addItem(StyleMakerDlgLang(ChordRhythmFirstText + i));
}

// ---- style, instrument, pattern

void TStyleMakerDlg::LoadStyle(const TStyleObject &style)
{
    // The preview is stopped before the model gets the new style. FillInstrumentList comes last:
    // it chooses an instrument, which fills the patterns and binds the editors to the new song.
    Stop();
    FModel.LoadStyle(style);
    // The preview plays at the style's tempo, as the band does.
    SetTempo(TStyleMakerModel::PreviewTempoOf(style), true);
    SetUndoButtons(false, false);
    SetCaptions();
    FillInstrumentList();
}

void TStyleMakerDlg::FillInstrumentList()
{
    FFilling = true;
    StyleInstrumentListe->clear();
    const TStyleObject &style = FModel.Style();
    // Instruments beyond StyleMakerTracks get no row, as the list and the LEDs beside it are laid
    // out for that number.
    for (int i = 0; i < style.Instruments.Count() && i < StyleMakerTracks; ++i)
        StyleInstrumentListe->addItem(QString::fromStdString(style.Instruments.Items(i)->Name));
    FFilling = false;
    // Tracks count from 1, rows from 0. If track 5 was edited and the new style has three
    // instruments, the smaller of 4 and 2 gives row 2, the last one. An empty list gives -1.
    ChooseInstrument(std::min(FModel.EditedTrack() - 1, StyleInstrumentListe->count() - 1));
}

void TStyleMakerDlg::ChooseInstrument(int row)
{
    Stop();
    FModel.ChooseInstrument(row);
    FFilling = true;
    // The row is read back from the model instead of using the argument, so the list shows what
    // the model really chose.
    StyleInstrumentListe->setCurrentRow(FModel.EditedTrack() - 1);
    FFilling = false;
    EnableChordControls();
    // Drum patterns are not tied to a chord rhythm in this dialog, so both the list and its label
    // disappear for them.
    ChordRhythmList->setVisible(!FModel.IsDrum());
    ChordRhythmLabel->setVisible(!FModel.IsDrum());
    // The order counts: the pattern list first, then the codes of the chosen pattern, then the
    // editors, each reading what the model now has chosen.
    FillPatternList();
    ShowPatternCodes();
    // The undo buttons go off because the grid is about to show another part; the next edit sets
    // them again from the undo lists.
    SetUndoButtons(false, false);
    BindEditor();
}

void TStyleMakerDlg::FillPatternList()
{
    FFilling = true;
    PatternList->clear();
    // Without an edited instrument the list simply stays empty.
    if (const TStyleInstr *instrument = FModel.EditedInstrument())
        for (int i = 0; i < instrument->Patterns.Count(); ++i)
            PatternList->addItem(QString::fromStdString(instrument->Patterns.Items(i)->Name));
    PatternList->setCurrentRow(FModel.PatternRow());
    FFilling = false;
}

void TStyleMakerDlg::ChoosePattern(int row)
{
    Stop();
    FModel.ChoosePattern(row);
    SetUndoButtons(false, false);
    FFilling = true;
    PatternList->setCurrentRow(FModel.PatternRow());
    FFilling = false;
    ShowPatternCodes();
    BindEditor();
}

void TStyleMakerDlg::PatternListCommand(int row)
{
    // The list must show the new set of patterns before a row of it can be chosen; the old list
    // may lack the row of a pattern just inserted.
    FillPatternList();
    // Copied back before the list changed: nothing to store now.
    ChoosePattern(row);
    FillPatternList();
    SaveStyleBtn->setEnabled(true);
}

void TStyleMakerDlg::ShowPatternCodes()
{
    // All rows are read in one go before any widget changes, so nothing done to the widgets below
    // can alter the values still to be shown.
    const TPatternRows rows = FModel.RowsOfPattern();
    FFilling = true;
    PriorityScroll->setValue(rows.Priority);
    GenerierBereichList->setCurrentRow(rows.Range);
    // Must stand between its neighbours: it reads the range row set just above and selects its own
    // row 0, which the line below replaces with the pattern's real use.
    FillApplicationList();
    AnwendungsList->setCurrentRow(rows.Application);
    ChordRhythmList->setCurrentRow(rows.ChordRhythm);
    FFilling = false;
}

void TStyleMakerDlg::FillApplicationList()
{
    // The old value is put back at the end instead of a plain false. ShowPatternCodes calls this
    // while filling; if the guard were dropped here, its next setCurrentRow would write the
    // previous pattern's chord rhythm into the new pattern.
    const bool filling = FFilling;
    FFilling = true;
    AnwendungsList->clear();
    for (const std::string &row : TStyleMakerModel::ApplicationRows(FModel.IsDrum(), GenerierBereichList->currentRow()))
        AnwendungsList->addItem(QString::fromStdString(row));
    AnwendungsList->setCurrentRow(0);
    FFilling = filling;
}

void TStyleMakerDlg::UpdatePatternKind()
{
    if (!FModel.EditedPattern())
        return;
    TPatternRows rows;
    // A list without a selection reports -1, which is taken as the first row, so the model gets no
    // negative rows.
    rows.Range = std::max(0, GenerierBereichList->currentRow());
    rows.Application = std::max(0, AnwendungsList->currentRow());
    rows.ChordRhythm = std::max(0, ChordRhythmList->currentRow());
    rows.Priority = PriorityScroll->value();
    FModel.UpdatePatternKind(rows);
    // The name is read back after the update, so the list follows if the model has renamed the
    // pattern. The item is null when the row is not in the list.
    if (QListWidgetItem *item = PatternList->item(FModel.PatternRow()))
        item->setText(QString::fromStdString(FModel.EditedPattern()->Name));
}

void TStyleMakerDlg::BindEditor()
{
    TPart *part = FModel.EditedPart();
    // Without a pattern or part there is nothing to bind, and both editors keep what they showed.
    if (!FModel.EditedPattern() || !part)
        return;
    TPatternSlots patternSlots;
    const TStyleObject &style = FModel.Style();
    // Slot i stands for instrument i. The loop ends at the shorter of the two counts, and the
    // slots left over keep their default values.
    for (int i = 0; i < StyleInstrumentSlots && i < style.Instruments.Count(); ++i) {
        const TStyleInstr &instrument = *style.Instruments.Items(i);
        TPatternSlot &slot = patternSlots[std::size_t(i)];
        slot.Used = true;
        slot.Name = instrument.Name;
        for (int p = 0; p < instrument.Patterns.Count(); ++p)
            slot.Patterns.push_back(instrument.Patterns.Items(p)->Name);
    }
    FEditor->SetStyleSong(&FModel.Song(), patternSlots, FModel.EditedTrack(), part, 0);
    // The list shows the part the grid shows: its selection was set above.
    FEventList->SetSong(&FModel.Song());
    FEventList->SetStyleMode();
}

void TStyleMakerDlg::EnableChordControls()
{
    const TStyleInstr *instrument = FModel.EditedInstrument();
    // No instrument counts as type 0.
    const int type = instrument ? instrument->GeneratorType : 0;
    // The test relies on the order of the generator type constants: everything from gtBass up to
    // gtChord, both included, has the controls for chords and key.
    const bool follows = type >= gtBass && type <= gtChord;
    for (QWidget *w : std::initializer_list<QWidget *>{ActChordCheck, NextChordCheck, ActChordBox, ChordHarmoniseBttn,
                                                       NextChordDelta, NextChordBox, NoteToNextChordBttn, diatonicCheck,
                                                       chromaticCheck})
        w->setEnabled(follows);
    // Chord or single note is a choice of its own: a bass instrument has the chord controls above
    // enabled but not these two.
    const bool voiced = type == gtSingleNote || type == gtChord;
    chordCheck->setEnabled(voiced);
    singleNoteCheck->setEnabled(voiced);
}

// ---- notes

void TStyleMakerDlg::ShowNoteFlags()
{
    TNoteMsgList marked;
    // One note has one clear set of flags; with none or several marked, or on a drum track, the
    // buttons stay as they were.
    if (!FEditor->CollectMarkedNotes(marked) || marked.size() != 1 || FModel.IsDrum())
        return;
    const uint32_t flags = marked.front()->Flags;
    // Reads one flag as yes or no. A note with only NoteFlagFixedKey set checks ActChordCheck,
    // chromaticCheck and singleNoteCheck.
    auto bit = [flags](int b) { return bool((flags >> b) & 1); };
    (bit(NoteFlagNextChord) ? NextChordCheck : ActChordCheck)->setChecked(true);
    (bit(NoteFlagFixedKey) ? chromaticCheck : diatonicCheck)->setChecked(true);
    (bit(NoteFlagVoicing) ? chordCheck : singleNoteCheck)->setChecked(true);
}

// Sets or clears one flag on all marked notes. The change is made on copies, which then go through
// ApplyEventAction as the grid's own edits do, so undo and the repaint are handled in one place.
void TStyleMakerDlg::SetNoteFlagBit(int bit, bool value)
{
    TNoteMsgList marked;
    if (!FEditor->CollectMarkedNotes(marked) || marked.empty())
        return;
    TNoteMsgList changed;
    for (const auto &note : marked) {
        auto copy = TNoteMsg::CreateCopy(*note);
        // Only the one bit changes. With bit 2, flags 001 become 101 when it is set, and 101
        // become 001 when it is cleared.
        copy->Flags = value ? copy->Flags | (1u << bit) : copy->Flags & ~(1u << bit);
        changed.push_back(std::move(copy));
    }
    // All notes as one change: one undo step.
    ApplyEventAction(EditChange, StyleMakerPane, std::move(changed), FModel.EditedPart(), FModel.EditedTrack());
}

// The common end of an edit: marks the style as changed, allows saving, and brings undo buttons,
// grid and event list up to date.
void TStyleMakerDlg::AfterEdit()
{
    FModel.Style().Modified = 1;
    SaveStyleBtn->setEnabled(true);
    TTapeSong &song = FModel.Song();
    // The song may have no undo object yet, which counts as nothing to undo and nothing to redo.
    SetUndoButtons(song.Undo && !song.Undo->UndoList.Empty(), song.Undo && !song.Undo->RedoList.Empty());
    FEditor->RepaintPanesAfterEdit(StyleMakerPane, true);
    FEventList->RefreshKeepingSelection();
}

void TStyleMakerDlg::RefreshEditor()
{
    // An undo step can change notes anywhere in the part, so the panes are reloaded instead of
    // only repainted as after an edit.
    FEditor->ReloadPanes(false);
    FEventList->RefreshKeepingSelection();
    TTapeSong &song = FModel.Song();
    // Asked after the step has been made: taking back the only edit leaves Undo disabled and Redo
    // enabled.
    SetUndoButtons(song.Undo && !song.Undo->UndoList.Empty(), song.Undo && !song.Undo->RedoList.Empty());
}

void TStyleMakerDlg::UndoRedo(bool undo)
{
    // Undo is done by the tape, on the song it got in the constructor. Without a tape the keys and
    // buttons do nothing.
    if (!FTape)
        return;
    FTape->UndoRedo(undo);
    RefreshEditor();
}

void TStyleMakerDlg::SetUndoButtons(bool undo, bool redo)
{
    UndoBttn->setEnabled(undo);
    RedoBttn->setEnabled(redo);
}

void TStyleMakerDlg::MarkModified()
{
    FModel.Style().Modified = 1;
    SaveStyleBtn->setEnabled(true);
}

// ---- window

void TStyleMakerDlg::keyPressEvent(QKeyEvent *e)
{
    // Qt offers a key to the focused widget first, so what arrives here was not used there: Space
    // on a focused button presses that button and does not start the preview. Keys not handled
    // below go on to QDialog.
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (e->key() == Qt::Key_Space) {
        FPlaying ? Stop() : Play();
    } else if (ctrl && e->key() == Qt::Key_Z) {
        UndoRedo(true);
    } else if (ctrl && e->key() == Qt::Key_Y) {
        UndoRedo(false);
    } else if (e->key() == Qt::Key_Backspace && (e->modifiers() & Qt::AltModifier)) {
        UndoRedo(true);
    } else if (e->key() == Qt::Key_Escape) {
        // Escape takes the same way out as closing the window and so passes the question about
        // unsaved changes.
        reject();
    } else if (e->key() == Qt::Key_Delete && KeysGoToGrid()) {
        // The event list's own list box deletes its rows itself.
        FEditor->GridKeyDown(QtKeyToVirtualKey(e->key()));
    } else {
        QDialog::keyPressEvent(e);
        return;
    }
    e->accept();
}

void TStyleMakerDlg::keyReleaseEvent(QKeyEvent *e)
{
    // A key of the hot-key table runs its command in the grid, as in the
    // song window's key editor.
    const int command = HotKeys ? HotKeys->FindKey(QtKeyToVirtualKey(e->key())) : HotKeyNotFound;
    // A held key sends repeated release events; these are skipped, so the command runs once, when
    // the key is really let go. Without a hot-key table no key is found and the event goes on to
    // QDialog.
    if (e->isAutoRepeat() || command == HotKeyNotFound || !KeysGoToGrid()) {
        QDialog::keyReleaseEvent(e);
        return;
    }
    FEditor->ExecuteGridCommand(command);
    e->accept();
}

bool TStyleMakerDlg::KeysGoToGrid() const
{
    // Lists, fields and boxes of the dialog keep their keys (the pattern
    // list's arrows choose a pattern, not move notes).
    const QWidget *focus = QApplication::focusWidget();
    // Buttons count as the grid's side because they keep the focus after a click. Otherwise a
    // click on Play would cut the grid off from its keys until the user clicked into it again.
    return !focus || focus == this || FEditor->isAncestorOf(focus) || qobject_cast<const QAbstractButton *>(focus);
}

bool TStyleMakerDlg::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != TempoPanel)
        return QDialog::eventFilter(watched, e);
    auto *m = dynamic_cast<QMouseEvent *>(e);
    // Other events of the label, such as painting, pass through untouched.
    if (!m)
        return false;
    const int x = int(m->position().x());
    if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
        // The start position and the start tempo are kept for the whole drag. FDragX also tells
        // whether a drag is on: it is 0 or more during one and -1 after it.
        FDragX = x;
        FDragTempo = FPreviewTempo;
    } else if (e->type() == QEvent::MouseMove && FDragX >= 0) {
        // Each move is counted from the start, not from the last move: pressed at 40 and now at
        // 55, the tempo is the start tempo dragged by 15. Rounding therefore does not add up, and
        // moving back to 40 gives a distance of 0 again.
        if (m->buttons() & Qt::LeftButton)
            SetTempo(TStyleMakerModel::DraggedTempo(FDragTempo, x - FDragX), false);
        else
            FDragX = -1;
    } else if (e->type() == QEvent::MouseButtonRelease && FDragX >= 0) {
        // The second argument is true here and false during the drag, which tells the final tempo
        // from the passing ones. Loading a style passes true as well.
        SetTempo(TStyleMakerModel::DraggedTempo(FDragTempo, x - FDragX), true);
        FDragX = -1;
    }
    // The events are only watched, never swallowed, so the label still gets them.
    return false;
}

void TStyleMakerDlg::StoreSettings()
{
    if (!FStore)
        return;
    // The rows are stored as they are; the constructor limits them to the lists when it reads
    // them.
    FStore->SetInteger(Setting::StyleMakerActChord.Id, ActChordBox->currentIndex());
    FStore->SetInteger(Setting::StyleMakerNextChord.Id, NextChordBox->currentIndex());
    FStore->SetInteger(Setting::StyleMakerNextDegree.Id, NextChordDelta->currentIndex());
    // geometry() leaves out the window frame, and so does the setGeometry() that restores it, so
    // the window does not creep by the frame's size from one session to the next.
    const QRect r = geometry();
    // The last value is true for any state but normal. The constructor reads it as maximised and
    // then ignores the stored bounds.
    FStore->SetWindow(Setting::StyleMakerPlacement, r.left(), r.top(), r.width(), r.height(),
                      windowState() != Qt::WindowNoState);
}

// QDialog's handler calls reject(), which ends in done(), so the window's close button also asks
// about unsaved changes.
void TStyleMakerDlg::closeEvent(QCloseEvent *e) { QDialog::closeEvent(e); }

void TStyleMakerDlg::done(int result)
{
    // The question, the storing and the stop happen once. If the user calls off the question,
    // FClosed stays false and the dialog stays open, ready to ask again next time.
    if (!FClosed) {
        if (!AskSaveChanges())
            return;
        FClosed = true;
        // Done while the window is still open, so its geometry and state are those the user left.
        StoreSettings();
        Stop();
    }
    QDialog::done(result);
}
