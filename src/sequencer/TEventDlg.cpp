/*
 * Builds and runs the modal dialog that edits one song event at a time: a note, program change,
 * pitch bend, text, tempo, meta event, controller, key signature, system exclusive message or
 * pressure. A Setup method calls Begin, which picks the page and stores the meters, tick range and
 * position, and then fills that page's fields; the matching Get method reads the fields back, with
 * the position limited to that range. On the text page a line and a hex memo show the same bytes,
 * and OkChecksPass carries the hex side back into the line before the text is read. The meta and
 * sysex pages share one hex form, created on first need. Tracks, meters and library entries are
 * held as plain pointers, so they must outlive the dialog's use of them.
 */
#include "sequencer/TEventDlg.h"

#include "base/HexPairCheck.h"
#include "base/LanguageTexts.h"
#include "base/MusicTables.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TextHelpers.h"
#include "base/ui/CaptionTexts.h"
#include "base/ui/HelpPages.h"
#include "controls/TQORMessageDlg.h"
#include "controls/TTuneGroup.h"
#include "devices/TInstrLib.h"
#include "devices/TMetaLibrary.h"
#include "devices/ui/TDeviceWahl.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "engine/TMidiEngine.h"
#include "drawing/QorDC.h"
#include "scorelayout/ChordNames.h"
#include "scorelayout/TGitiLibrary.h"
#include "scorelayout/ui/GuitarDiagram.h"
#include "scorelayout/ui/TGitiDlg.h"
#include "song/QOR_Midi.h"
#include "song/TMetaStrCounter.h"
#include "song/TMidiMsg.h"
#include "song/TSysexCounter.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>
#include <vector>

namespace {

constexpr int ErrorCaption = 12150;
constexpr int MalformedPairText = 7975;
constexpr int BarText = 8001;
constexpr int NotFoundText = 14432;
constexpr int DialogWidth = 300;
constexpr int PageTop = 58;
constexpr int PageHeight = 200;
// Upper limit of a typed bar, beat or tick number.
constexpr int PositionMax = 65535;
// Half of the 14-bit bend range: the page works with values relative to the centre, from -8192 to
// 8191.
constexpr int BendCentre = 8192;
constexpr int MaxLibrarySysex = 255;
// Type number of a marker among the meta events of a standard MIDI file.
constexpr uint8_t MarkerMetaType = 6;
constexpr const char* Placeholder = ".E.";
// Where the fingering diagram stands in its picture, and its size.
constexpr int DiagramX = 18;
constexpr int DiagramY = 62;
constexpr double DiagramScale = 0.5;
// The key picture: a staff with the key's name, wide enough for seven
// accidentals.
constexpr int KeyPictureWidth = 130;
constexpr int KeyPictureHeight = 76;
constexpr int KeyPictureStaffLines = 5;

QString LangText(int id) { return QString::fromStdString(GetLangText(id, Placeholder)); }

// Reads a position field without ever failing: an empty text gives 0, 70000 gives 65535, and a
// number too long for an int fails the conversion and so gives 0, not the maximum.
int ReadField(const QLineEdit* edit)
{
    bool ok = false;
    const int v = QString::fromStdString(FilterDecimalText(edit->text().toStdString())).toInt(&ok);
    return ok ? std::clamp(v, 0, PositionMax) : 0;
}

// A page's labels stand at the left, its fields in a column right of them.
constexpr int LabelLeft = 8;
constexpr int FieldLeft = 110;
// A slider and its number beside it fill the field's width (up to "-8192").
constexpr int EventSliderWidth = 128;
constexpr int EventReadoutGap = 4;
constexpr int EventReadoutWidth = 50;
constexpr int LabelGap = 6;
// Dynamic property in which a page keeps the x of its fields' column once AlignFieldColumn has
// run.
constexpr const char* FieldColumnProperty = "mvFieldColumn";

// True when the vertical extents meet. The bottom of a Qt rectangle is its last pixel row, so a
// widget at y 38 with height 19 ends at 56: one starting at 56 shares its row, one starting at 57
// does not.
bool SameRow(const QWidget* a, const QWidget* b)
{
    return a->y() <= b->geometry().bottom() && b->y() <= a->geometry().bottom();
}

// Moves the fields' column right of the widest label that shares a row with
// a field, or back to its place when the labels leave room; each field keeps
// its right edge.  Labels whose text is set later ask for this again.
void AlignFieldColumn(QWidget* page)
{
    // The fields are recognised by standing exactly at the current column, so the column of the
    // last run has to be remembered; with FieldLeft alone, a second run would not find fields that
    // the first had moved.
    const QVariant stored = page->property(FieldColumnProperty);
    const int current = stored.isValid() ? stored.toInt() : FieldLeft;
    std::vector<QWidget*> fields;
    int widest = 0;
    const QList<QLabel*> labels = page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Skips labels, among them the sliders' number readouts, and widgets that stand outside
        // the column, such as lists that start at the left edge.
        if (qobject_cast<QLabel*>(w) || w->x() != current)
            continue;
        bool labelled = false;
        for (const QLabel* l : labels)
            if (l->x() == LabelLeft && !l->text().isEmpty() && SameRow(l, w)) {
                // The size hint follows the label's text at once, while its geometry may still be
                // that of an earlier text.
                widest = std::max(widest, l->sizeHint().width());
                labelled = true;
            }
        if (labelled)
            fields.push_back(w);
    }
    // A widest label of 120 pixels puts the column at 8 + 120 + 6 = 134; one of 60 would need only
    // 74, so the column stays at 110.
    const int column = std::max(FieldLeft, LabelLeft + widest + LabelGap);
    // The right edge of a Qt rectangle is x + width - 1, hence the + 1. A slider at 110 with width
    // 128 has its right edge at 237; moved to 134 it gets 237 + 1 - 134 = 104 pixels and its
    // readout stays clear of it.
    for (QWidget* w : fields)
        w->setGeometry(column, w->y(), w->geometry().right() + 1 - column, w->height());
    page->setProperty(FieldColumnProperty, column);
}

// Every slider carries its number beside it: a key or a velocity is read
// as a number, not guessed from a knob's place.
QSlider* NewSlider(QWidget* parent, const char* name, int y, int min, int max)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setGeometry(FieldLeft, y, EventSliderWidth, 19);
    auto* readout = new QLabel(parent);
    readout->setObjectName(QLatin1String(name) + QStringLiteral("Value"));
    readout->setGeometry(FieldLeft + EventSliderWidth + EventReadoutGap, y, EventReadoutWidth, 19);
    readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Connected before the range is set, so a range that moves the value, such as 30 to 240 on a
    // new slider at 0, already updates the number. The readout is the connection's context, so the
    // connection ends with it.
    QObject::connect(s, &QSlider::valueChanged, readout, [readout](int v) { readout->setText(QString::number(v)); });
    s->setRange(min, max);
    // A range that contains the initial 0 changes no value and sends no signal, so the first
    // number has to be written here.
    readout->setText(QString::number(s->value()));
    return s;
}

// Places a label without giving it a size. No layout manages these labels, so code that changes a
// text later calls adjustSize itself, or the longer text would be cut off.
QLabel* NewLabel(QWidget* parent, const QString& text, int x, int y, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->move(x, y);
    return l;
}

// Finds the output device behind a track's instrument; track -1 stands for the library's default
// device. Returns null without tracks, library, valid track or instrument, and on those early
// returns, as for track -1, result is left untouched, so a caller must preset it.
const TOutDevice* TrackDevice(TTapeSong* tracks, int track, int* result = nullptr)
{
    const TInstrLib* library = DeviceLibrary();
    if (!tracks || !library)
        return nullptr;
    if (track == -1)
        return library->GetDefaultOutDevice();
    const TTrackHeader* header = TTapeSong::ValidTrack(track) ? tracks->Track(track) : nullptr;
    if (!header || !header->Instrument)
        return nullptr;
    ResolvedInstrument resolved;
    const int r = library->ResolveInstrDef(*header->Instrument, resolved);
    if (result)
        *result = r;
    // The result codes are ordered: those up to rrWave count as resolved to a device, while a
    // higher one gives null although result still reports it.
    return r <= rrWave ? resolved.Device : nullptr;
}

} // namespace

// Holds one pointer for the whole program and hands it out by reference, so callers both read and
// set it. It starts null, and the constructor here does not enter the dialog, so test it before
// use.
TEventDlg*& CurrentEventDlg()
{
    static TEventDlg* current = nullptr;
    return current;
}

TEventDlg::TEventDlg(QWidget* parent) : TC2_CheckedDialog(parent)
{
    // A replaceable function, so the topic can be sent elsewhere; EventHelpClick also copes with
    // an empty one.
    OpenHelp = [](const QString& topic) { ShowHelpTopic(topic); };
    setObjectName(QStringLiteral("EventDlg"));
    setWindowTitle(LangText(7950));
    setStyleSheet(QStringLiteral("TEventDlg{background-color:#E0DED8;}"));
    // The frame has to come first, because it creates the page stack that BuildPages adds its
    // pages to.
    BuildFrame();
    BuildPages();
    setFixedSize(DialogWidth, PageTop + PageHeight + 40);
}

TEventDlg::~TEventDlg() = default;

int TEventDlg::Page() const { return FPages->currentIndex(); }

void TEventDlg::BuildFrame()
{
    NewLabel(this, LangText(7951) + QLatin1Char(':'), 8, 8);
    auto edit = [this](const char* name, int x) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, 6, 40, 20);
        // The filter lets eventFilter see the focus leave the edit, which is when the typed
        // position is limited and shown again.
        e->installEventFilter(this);
        return e;
    };
    BarEditTop = edit("BarEditTop", 80);
    BeatEditTop = edit("BeatEditTop", 124);
    TickerEditTop = edit("TickerEditTop", 168);
    PositionPanel = NewLabel(this, {}, 8, 32, "PositionPanel");
    TickPanel = NewLabel(this, {}, 160, 32, "TickPanel");
    FPages = new QStackedWidget(this);
    FPages->setGeometry(0, PageTop, DialogWidth, PageHeight);
    EventOk = new QPushButton(LangText(7100), this);
    EventOk->setObjectName(QStringLiteral("EventOk"));
    EventOk->setGeometry(40, PageTop + PageHeight + 6, 70, 24);
    EventCancel = new QPushButton(LangText(7101), this);
    EventCancel->setObjectName(QStringLiteral("EventCancel"));
    EventCancel->setGeometry(120, PageTop + PageHeight + 6, 70, 24);
    EventHelp = new QPushButton(LangText(7106), this);
    EventHelp->setObjectName(QStringLiteral("EventHelp"));
    EventHelp->setGeometry(200, PageTop + PageHeight + 6, 70, 24);
    // With auto-default on, Enter would press whichever button has the focus, Cancel and Help
    // included; off, it is left to keyPressEvent, which accepts.
    for (QPushButton* b : {EventOk, EventCancel, EventHelp})
        b->setAutoDefault(false);
    connect(EventOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(EventCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(EventHelp, &QPushButton::clicked, this, &TEventDlg::EventHelpClick);
}

void TEventDlg::BuildPages()
{
    // A page's index in the stack is its place in the order of these calls. Begin and the tests
    // against pgText use TPage values as such indexes, so the pages must be created in the order
    // of that enumeration.
    auto page = [this](const char* name) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(name));
        FPages->addWidget(w);
        return w;
    };
    // note
    QWidget* note = page("NotenSheet");
    NewLabel(note, LangText(7979) + QLatin1Char(':'), 8, 8);
    EditNotenLength = new QLineEdit(note);
    EditNotenLength->setObjectName(QStringLiteral("EditNotenLength"));
    EditNotenLength->setGeometry(FieldLeft, 6, 80, 20);
    const int noteLabels[] = {7961, 7962, 7984};
    // The three sliders are key, velocity and release velocity, in the order SetupNote and GetNote
    // use them.
    for (int i = 0; i < 3; ++i) {
        NewLabel(note, LangText(noteLabels[i]) + QLatin1Char(':'), 8, 40 + 26 * i);
        // The temporary byte array behind the name lives until the end of this statement, which is
        // long enough since NewSlider turns the name into a string of its own.
        ScrollComponent[i] =
            NewSlider(note, QStringLiteral("ScrollComponent%1").arg(i + 1).toLatin1().constData(), 38 + 26 * i, 0, 127);
    }
    // program change
    QWidget* program = page("PrgChnSheet");
    NewLabel(program, LangText(7980) + QLatin1Char(':'), 8, 8);
    PrgDeviceName = new QLineEdit(program);
    PrgDeviceName->setObjectName(QStringLiteral("PrgDeviceName"));
    // Read-only, as the name is only shown: GetProgramChange returns the stored device-independent
    // numbers, never anything parsed from these edits.
    PrgDeviceName->setReadOnly(true);
    PrgDeviceName->setGeometry(FieldLeft, 6, 170, 20);
    NewLabel(program, LangText(7981) + QLatin1Char(':'), 8, 36);
    PrgInstName = new QLineEdit(program);
    PrgInstName->setObjectName(QStringLiteral("PrgInstName"));
    PrgInstName->setReadOnly(true);
    PrgInstName->setGeometry(FieldLeft, 34, 170, 20);
    PrgChnBttn = new QPushButton(WithDots(LangText(7982)), program);
    PrgChnBttn->setObjectName(QStringLiteral("PrgChnBttn"));
    PrgChnBttn->setGeometry(FieldLeft, 62, 170, 24);
    connect(PrgChnBttn, &QPushButton::clicked, this, [this] { PrgChnBttnClick(); });
    // pitch bend
    QWidget* pitch = page("PitchBendSheet");
    NewLabel(pitch, LangText(7952) + QLatin1Char(':'), 8, 8);
    PitchBendScroll = NewSlider(pitch, "PitchBendScroll", 6, -BendCentre, BendCentre - 1);
    // text
    QWidget* text = page("TextChordSheet");
    NewLabel(text, LangText(7953) + QLatin1Char(':'), 8, 8);
    EditTextChord = new QLineEdit(text);
    EditTextChord->setObjectName(QStringLiteral("EditTextChord"));
    EditTextChord->setGeometry(8, 26, 180, 20);
    // Each change of the line rewrites the hex memo. The way back is not automatic: HexMemoExit
    // and EventOkEnter do it with the line's signals blocked. The memo is created below, which is
    // early enough because the function reads the member only when a text changes.
    connect(EditTextChord, &QLineEdit::textChanged, this, [this](const QString& t) {
        HexMemo->setPlainText(QString::fromStdString(TextToHexPairs(t.toStdString())));
    });
    HexMemo = new QPlainTextEdit(text);
    HexMemo->setObjectName(QStringLiteral("HexMemo"));
    HexMemo->setGeometry(8, 52, 150, 60);
    HexMemo->installEventFilter(this);
    InsertMemoBtn = new QPushButton(QStringLiteral("^"), text);
    InsertMemoBtn->setObjectName(QStringLiteral("InsertMemoBtn"));
    InsertMemoBtn->setGeometry(162, 52, 26, 24);
    connect(InsertMemoBtn, &QPushButton::clicked, this, [this] { HexMemoExit(); });
    GitiImage = new QLabel(text);
    GitiImage->setObjectName(QStringLiteral("GitiImage"));
    GitiImage->setGeometry(196, 8, 96, 110);
    GitiImage->setAlignment(Qt::AlignCenter);
    GitiImage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ChordChangeButton = new QPushButton(QStringLiteral("..."), text);
    ChordChangeButton->setObjectName(QStringLiteral("ChordChangeButton"));
    ChordChangeButton->setGeometry(196, 122, 64, 24);
    connect(ChordChangeButton, &QPushButton::clicked, this, [this] { ChordChangeButtonClick(); });
    ChordDeleteButton = new QPushButton(QStringLiteral("X"), text);
    ChordDeleteButton->setObjectName(QStringLiteral("ChordDeleteButton"));
    ChordDeleteButton->setGeometry(262, 122, 30, 24);
    connect(ChordDeleteButton, &QPushButton::clicked, this, [this] { ChordDeleteButtonClick(); });
    // tempo
    QWidget* tempo = page("TempoSheet");
    NewLabel(tempo, LangText(7954) + QLatin1Char(':'), 8, 8);
    // The slider cuts what it is given to 30 to 240, so a tempo of 300 shows, and is returned by
    // GetTempo, as 240.
    TempoScroll = NewSlider(tempo, "TempoScroll", 6, 30, 240);
    // meta
    QWidget* meta = page("MetaEventSheet");
    NewLabel(meta, LangText(7983), 8, 130);
    MetaListBox = new QListWidget(meta);
    MetaListBox->setObjectName(QStringLiteral("MetaListBox"));
    MetaListBox->setGeometry(8, 146, 284, 50);
    connect(MetaListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list reports row -1, which must neither be stored as the last choice nor
        // index the library.
        if (row < 0)
            return;
        if (ProgramSettings)
            ProgramSettings->SetInteger(Setting::EventDlgMetaType.Id, row);
        // The rows match the library's items by index, so the type is taken only while the library
        // is there and holds that row.
        if (FTracks && MetaLibrary() && row < MetaLibrary()->Count())
            FSelectedMetaType = MetaLibrary()->Items(row)->MetaType;
    });
    connect(MetaListBox, &QListWidget::itemDoubleClicked, this, [this] { MetaListBoxDblClick(); });
    // controller
    QWidget* ctrl = page("CtrlSheet");
    CtrlListBox = new QListWidget(ctrl);
    CtrlListBox->setObjectName(QStringLiteral("CtrlListBox"));
    CtrlListBox->setGeometry(8, 6, 284, 90);
    ControllerNameLabel = NewLabel(ctrl, {}, 8, 102, "ControllerNameLabel");
    MSBLabel = NewLabel(ctrl, QStringLiteral("MSB:"), 8, 126, "MSBLabel");
    CtrlScrollerMSB = NewSlider(ctrl, "CtrlScrollerMSB", 124, 0, 127);
    LSBLabel = NewLabel(ctrl, QStringLiteral("LSB:"), 8, 152, "LSBLabel");
    CtrlScrollerLSB = NewSlider(ctrl, "CtrlScrollerLSB", 150, 0, 127);
    // Answers clicks only, so the row that SetupController selects by code does not reset the
    // value it is about to show.
    connect(CtrlListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The item carries a plain pointer to the library's definition and does not own it; the
        // library must keep that entry while the list shows it.
        const auto* definition = static_cast<const TController*>(item->data(Qt::UserRole).value<const void*>());
        FSelectedController = definition;
        if (definition) {
            ControllerNameLabel->setText(QString::fromStdString(definition->Name) + QStringLiteral(" Nr:") +
                                         QString::number(definition->CtrlNr));
            ControllerNameLabel->adjustSize();
        }
        // The value starts at 0 again, because the new controller may have another number of
        // sliders and another range.
        SetupControllerScrollers(definition, 0);
    });
    // key signature
    QWidget* key = page("TuneSheet");
    TuneGroup = new TTuneGroup(key);
    TuneGroup->setObjectName(QStringLiteral("TuneGroup"));
    TuneGroup->setGeometry(8, 4, KeyPictureWidth, KeyPictureHeight);
    TonartScrollBar = new QScrollBar(Qt::Horizontal, key);
    TonartScrollBar->setObjectName(QStringLiteral("TonartScrollBar"));
    TonartScrollBar->setGeometry(8, 8 + KeyPictureHeight, 284, 18);
    // The scroll position is the key number itself, as SetupKey sets it and GetKey returns it: 15
    // keys, 0 to 14.
    TonartScrollBar->setRange(0, 14);
    connect(TonartScrollBar, &QScrollBar::valueChanged, this, [this](int k) { ShowKey(k); });
    // system exclusive
    QWidget* sysex = page("SysexSheet");
    NewLabel(sysex, LangText(7957) + QLatin1Char(':'), 8, 0);
    SysexListBox = new QListWidget(sysex);
    SysexListBox->setObjectName(QStringLiteral("SysexListBox"));
    SysexListBox->setGeometry(8, 130, 200, 66);
    connect(SysexListBox, &QListWidget::itemDoubleClicked, this, [this] { SysexListBoxDblClick(); });
    SysexSaveBtn = new QPushButton(LangText(7959), sysex);
    SysexSaveBtn->setObjectName(QStringLiteral("SysexSaveBtn"));
    SysexSaveBtn->setToolTip(LangText(7978));
    SysexSaveBtn->setGeometry(214, 130, 78, 24);
    // SetupSysex enables it once the track has a device that messages can be stored with.
    SysexSaveBtn->setEnabled(false);
    connect(SysexSaveBtn, &QPushButton::clicked, this, [this] { SysexSaveBtnClick(); });
    // pressure
    QWidget* press = page("PressSheet");
    PressureTypeLabel = NewLabel(press, LangText(7960), 8, 8, "PressureTypeLabel");
    PressData1Label = NewLabel(press, {}, 8, 40, "PressData1Label");
    PressData1Scroll = NewSlider(press, "PressData1Scroll", 38, 0, 127);
    PressData2Label = NewLabel(press, {}, 8, 66, "PressData2Label");
    PressData2Scroll = NewSlider(press, "PressData2Scroll", 64, 0, 127);
    // Aligns each page when its labels exist. The two data labels of the pressure page are still
    // empty here and so do not count; SetupPressure aligns that page again.
    for (int i = 0; i < FPages->count(); ++i)
        AlignFieldColumn(FPages->widget(i));
}

// ---- position

void TEventDlg::Begin(TPage page, int caption, TTaktArtListe* meters, int32_t minTick, int32_t maxTick,
                      int32_t position)
{
    setWindowTitle(LangText(caption));
    FPages->setCurrentIndex(page);
    FMeters = meters;
    FMinTick = minTick;
    FMaxTick = maxTick;
    // SetupKey disables some of these, so each start has to enable them again in case the dialog
    // is used for another event.
    for (QLineEdit* e : {BarEditTop, BeatEditTop, TickerEditTop})
        e->setEnabled(true);
    PositionPanel->setEnabled(true);
    // Comes after the meters are stored, since they turn the tick into bar, beat and tick.
    SetPosition(position);
}

void TEventDlg::SetPosition(int32_t tick)
{
    FPosition = tick;
    // Shown when there are no meters: 1:1:0, whatever the tick, while TickPanel still gives the
    // true tick.
    int32_t bar = 1, beat = 1, rest = 0;
    if (FMeters)
        FMeters->TickToBarBeatTick(tick, bar, beat, rest);
    BarEditTop->setText(QString::number(bar));
    BeatEditTop->setText(QString::number(beat));
    TickerEditTop->setText(QString::number(rest));
    PositionPanel->setText(LangText(BarText) + QStringLiteral(": %1:%2:%3").arg(bar).arg(beat).arg(rest));
    PositionPanel->adjustSize();
    TickPanel->setText(QStringLiteral("Tick: %1").arg(tick));
    TickPanel->adjustSize();
}

int32_t TEventDlg::GetPosition() const
{
    // Without meters the typed numbers cannot be turned into a tick, so the position last set is
    // returned as it is, without the limits below.
    if (!FMeters)
        return FPosition;
    // Limited to the range as leaving an edit limits it, so Enter (which
    // closes without leaving the edit) gives the same result.
    const int32_t tick =
        FMeters->BarBeatToTick(ReadField(BarEditTop), ReadField(BeatEditTop), ReadField(TickerEditTop));
    // The minimum is applied last and so wins if the range is reversed. With a range of 0 to 1920,
    // an entry that works out at 2400 returns 1920.
    return std::max(std::min(tick, FMaxTick), FMinTick);
}

// Reads the fields and writes them back, so an entry outside the range is replaced on screen by
// the limit.
void TEventDlg::EditTickerExit() { SetPosition(GetPosition()); }

bool TEventDlg::eventFilter(QObject* watched, QEvent* e)
{
    // The event is not consumed: the edit still needs its own handling of the lost focus.
    if ((watched == BarEditTop || watched == BeatEditTop || watched == TickerEditTop) && e->type() == QEvent::FocusOut)
        EditTickerExit();
    // Swallows printable characters other than digits. Keys without printable text, such as
    // arrows, pass on. The beat and tick edits have no such block; for them ReadField filters the
    // text when it is read.
    if (watched == BarEditTop && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QString t = key->text();
        if (t.size() == 1 && !t[0].isDigit() && key->key() != Qt::Key_Backspace && t[0].isPrint())
            return true;
    }
    // Handles each printable key itself: a hex digit or space is inserted in upper case, so a
    // becomes A, and others, such as G, are dropped. Pasted text does not arrive as such keys,
    // which is one reason ValidateHexText checks the whole memo.
    if (watched == HexMemo && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QString t = key->text().toUpper();
        if (t.size() == 1 && t[0].isPrint()) {
            const QChar c = t[0];
            const bool accepted =
                c == QLatin1Char(' ') || c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
            if (accepted)
                HexMemo->insertPlainText(t);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Gets only the keys that the focused child left unhandled. Enter accepts without the focus
// leaving an edit, so no focus-out has limited the position by then.
void TEventDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- note, program, pitch bend, tempo

void TEventDlg::SetupNote(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, int32_t length,
                          int key, int velocity, int offVelocity)
{
    Begin(pgNote, 7963, meters, minTick, maxTick, position);
    EditNotenLength->setText(QString::number(length));
    ScrollComponent[0]->setRange(0, 127);
    // The velocity starts at 1, because in MIDI a note-on with velocity 0 means note-off. The
    // range is set before the value, which the slider then cuts to it.
    ScrollComponent[1]->setRange(1, 127);
    ScrollComponent[2]->setRange(0, 127);
    ScrollComponent[0]->setValue(key);
    ScrollComponent[1]->setValue(velocity);
    ScrollComponent[2]->setValue(offVelocity);
}

void TEventDlg::GetNote(int32_t& position, int32_t& length, int& key, int& velocity, int& offVelocity) const
{
    position = GetPosition();
    // Unlike the position fields the length is not limited here; an empty field gives 0.
    length = QString::fromStdString(FilterDecimalText(EditNotenLength->text().toStdString())).toInt();
    key = ScrollComponent[0]->value();
    velocity = ScrollComponent[1]->value();
    offVelocity = ScrollComponent[2]->value();
}

void TEventDlg::SetupProgramChange(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position,
                                   TTapeSong* tracks, int track, const std::string& deviceName, int program,
                                   const TMidiMsg* msb, const TMidiMsg* lsb)
{
    Begin(pgProgram, 7968, meters, minTick, maxTick, position);
    FTracks = tracks;
    FTrack = track;
    // These defaults are what GetProgramChange returns if no instrument is found: the program as
    // given, with bank 0.
    FProgram = program;
    FBank = 0;
    FRangeCode = 3;
    FInstrumentFound = 0;
    PrgInstName->clear();
    // Preset because TrackDevice writes the result only when it gets as far as resolving an
    // instrument.
    int result = rrNoDevice;
    const TOutDevice* device = TrackDevice(tracks, track, &result);
    if (device) {
        const TTrackHeader* header = tracks->Track(track);
        const bool drums = header && header->TrackType == 1;
        // Looks the program up among the drum sets or the instruments, according to the track's
        // type. A bank select message that is not there counts as 0.
        auto def = device->FindInstrDefByProgram(drums ? fkDrumSet : fkInstruments, uint8_t(program),
                                                 msb ? msb->Data2 : 0, lsb ? lsb->Data2 : 0);
        if (def) {
            ResolvedInstrument resolved;
            const int kind = DeviceLibrary()->ResolveInstrDef(*def, resolved);
            // Only an instrument or a drum set with a member fills the fields; a wave set or an
            // unresolved entry just gets a text, and program and bank keep their defaults.
            if (kind <= rrDrumSet && resolved.Member) {
                if (auto* instrument = dynamic_cast<const TInstrument*>(resolved.Member)) {
                    FProgram = instrument->PatchNr;
                    FBank = instrument->BankNr;
                }
                FRangeCode = device->GetBankSelectRange();
                FInstrumentFound = kind == rrInstrument ? 1 : 2;
                // A drum set is a family in the library, so its family name is shown rather than
                // that of a member.
                PrgInstName->setText(QString::fromStdString(kind == rrInstrument ? def->InstrName : def->FamilyName));
            } else {
                PrgInstName->setText(kind == rrWave ? QStringLiteral("Waveset") : LangText(NotFoundText));
            }
        }
    }
    PrgDeviceName->setText(QString::fromStdString(deviceName));
    PrgChnBttn->setEnabled(tracks && TTapeSong::ValidTrack(track));
}

void TEventDlg::PrgChnBttnClick()
{
    if (!FTracks || !TTapeSong::ValidTrack(FTrack))
        return;
    const TTrackHeader* header = FTracks->Track(FTrack);
    if (!header)
        return;
    const TChooserTrack track{header->TrackName, header->Instrument.get(), header->MidiChannel};
    // The library keeps the bank as MSB * 128 + LSB, the chooser as MSB * 256 + LSB.
    const auto bankWord = uint16_t(((FBank >> 7) & 0x7F) << 8 | (FBank & 0x7F));
    TPrgChgWahlDlg chooser(DeviceLibrary(), ProgramEngine(), this);
    chooser.SetupForProgramChange(&track, FTrack, PrgInstName->text(), bankWord, uint8_t(FProgram));
    if (chooser.exec() != QDialog::Accepted)
        return;
    const TInstrumentChoice choice = chooser.GetSelection();
    const auto* member = dynamic_cast<const TInstrument*>(choice.Member);
    // An incomplete choice, or a member that is not an instrument, leaves the page as it was.
    if (!choice.Device || !choice.Family || !member)
        return;
    PrgDeviceName->setText(QString::fromStdString(choice.Device->DevName));
    FBank = member->BankNr;
    PrgInstName->setText(
        QString::fromStdString(choice.Family->FamType == fkDrumSet ? choice.Family->FamName : member->Name));
    FProgram = member->PatchNr;
}

void TEventDlg::GetProgramChange(int32_t& position, int& program, int32_t& bank, int& rangeCode) const
{
    // The numbers come from the members that SetupProgramChange and the chooser set; the edits on
    // the page hold only names.
    position = GetPosition();
    program = FProgram;
    bank = FBank;
    rangeCode = FRangeCode;
}

void TEventDlg::SetupPitchBend(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, int value)
{
    Begin(pgPitch, 7967, meters, minTick, maxTick, position);
    // The value is relative to the centre, so 0 is no bend; a raw 14-bit value of 0 to 16383 would
    // have to be reduced by 8192 first.
    PitchBendScroll->setRange(-BendCentre, BendCentre - 1);
    PitchBendScroll->setValue(value);
}

void TEventDlg::GetPitchBend(int32_t& position, int& value) const
{
    position = GetPosition();
    value = PitchBendScroll->value();
}

void TEventDlg::SetupTempo(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, int tempo)
{
    Begin(pgTempo, 7969, meters, minTick, maxTick, position);
    TempoScroll->setValue(tempo);
}

void TEventDlg::GetTempo(int32_t& position, int& tempo) const
{
    position = GetPosition();
    tempo = TempoScroll->value();
}

// ---- controller

void TEventDlg::SetupControllerScrollers(const TController* definition, int value)
{
    // Starts from one plain 7-bit slider, since the controller shown before may have hidden it,
    // widened its range or brought up the second one.
    CtrlScrollerMSB->setRange(0, 127);
    CtrlScrollerMSB->show();
    MSBLabel->show();
    CtrlScrollerLSB->hide();
    LSBLabel->hide();
    auto both = [&](const char* first, const char* second) {
        MSBLabel->setText(QLatin1String(first));
        LSBLabel->setText(QLatin1String(second));
        CtrlScrollerLSB->show();
        LSBLabel->show();
    };
    // A controller the device does not define is treated as a type without special rules and gets
    // a single slider from 0 to 127.
    const uint8_t kind = definition ? definition->CtrlType : uint8_t(ctNotSet);
    switch (kind) {
    case ctSingle: MSBLabel->setText(QStringLiteral("MSB:")); break;
    case ctPair:
        if (definition->GetRange() == crMsbLsb) {
            both("MSB:", "LSB:");
        } else {
            // One slider over the 14-bit range, split into two 7-bit bytes.
            MSBLabel->setText(QStringLiteral("MSB/LSB:"));
            CtrlScrollerMSB->setRange(0, 16383);
        }
        break;
    case ctRpn: both("RPN MSB:", "RPN LSB:"); break;
    case ctNrpn: both("NRPN MSB:", "NRPN LSB:"); break;
    case ctNoValue:
        CtrlScrollerMSB->hide();
        MSBLabel->hide();
        break;
    default: MSBLabel->setText(QStringLiteral("MSB:")); break;
    }
    MSBLabel->adjustSize();
    LSBLabel->adjustSize();
    // Set after the range, as a slider cuts a value to its range: 300 stays 300 under 0 to 16383
    // but would become 127 under 0 to 127.
    CtrlScrollerMSB->setValue(value);
    CtrlScrollerLSB->setValue(value);
}

void TEventDlg::SetupController(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position,
                                TTapeSong* tracks, int track, bool listLocked, int number, int value)
{
    Begin(pgController, 7971, meters, minTick, maxTick, position);
    FTracks = tracks;
    FTrack = track;
    // Kept for GetController, which returns this number when the device has no definition for it
    // and none is picked from the list.
    FControllerNumber = number;
    CtrlListBox->clear();
    FSelectedController = nullptr;
    if (const TOutDevice* device = TrackDevice(tracks, track)) {
        for (int f = 0; f < device->Families.Count(); ++f) {
            const TInstrFamily* family = device->Families.Items(f);
            if (family->FamType != fkControllers)
                continue;
            for (int m = 0; m < family->Members.Count(); ++m) {
                const auto* c = dynamic_cast<const TController*>(family->Members.Items(m));
                if (!c)
                    continue;
                auto* item = new QListWidgetItem(QString::fromStdString(c->Name), CtrlListBox);
                item->setData(Qt::UserRole, QVariant::fromValue(static_cast<const void*>(c)));
                // Several definitions may share a controller number; the first one in library
                // order is selected.
                if (c->CtrlNr == number && !FSelectedController) {
                    FSelectedController = c;
                    CtrlListBox->setCurrentItem(item);
                }
            }
        }
    }
    if (FSelectedController)
        ControllerNameLabel->setText(QString::fromStdString(FSelectedController->Name) + QStringLiteral(" Nr:") +
                                     QString::number(number));
    else
        ControllerNameLabel->setText(QStringLiteral("Controller Nr:") + QString::number(number));
    ControllerNameLabel->adjustSize();
    SetupControllerScrollers(FSelectedController, value);
    // Lets the caller fix the controller: the list still shows it, but no other can be clicked.
    CtrlListBox->setEnabled(!listLocked);
}

void TEventDlg::GetController(int32_t& position, int& number, int& value1, int& value2, int& value3) const
{
    position = GetPosition();
    value1 = CtrlScrollerMSB->value();
    value3 = 0;
    number = FSelectedController ? FSelectedController->CtrlNr : FControllerNumber;
    // -1 tells the caller that there is no second number; only the pair, RPN and NRPN types
    // replace it.
    value2 = -1;
    if (FSelectedController) {
        const uint16_t parameter = FSelectedController->CtrlRPN;
        switch (FSelectedController->CtrlType) {
        // CtrlRPN packs two numbers into one word, the first in the high byte: 0x0626 gives number
        // 6 and value2 38.
        case ctPair:
            number = parameter >> 8;
            value2 = parameter & 0xFF;
            // The single wide slider is split into two 7-bit parts: 300 gives value3 = 2 (the high
            // bits) and value1 = 44, as 2 * 128 + 44 = 300.
            if (FSelectedController->GetRange() != crMsbLsb) {
                value3 = (value1 >> 7) & 0x7F;
                value1 &= 0x7F;
            }
            break;
        case ctRpn:
        case ctNrpn:
            number = parameter >> 8;
            value2 = parameter & 0xFF;
            break;
        default: break;
        }
    }
    // Asks whether the slider itself was hidden by SetupControllerScrollers. Plain isVisible would
    // be false once the dialog has closed, which is when the values are normally read.
    if (CtrlScrollerLSB->isVisibleTo(CtrlScrollerLSB->parentWidget()) && !CtrlScrollerLSB->isHidden())
        value3 = CtrlScrollerLSB->value();
}

// ---- pressure, key

void TEventDlg::SetupPressure(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, int status,
                              int data1, int data2)
{
    // Status 0xA0 is key pressure, which carries a key and an amount; any other status is treated
    // as channel pressure, whose only data byte is the amount. That is why the first label changes
    // between the two texts.
    const bool keyPressure = StatusType(uint8_t(status)) == 0xA0;
    Begin(pgPressure, keyPressure ? 7972 : 7973, meters, minTick, maxTick, position);
    PressureTypeLabel->setText(LangText(keyPressure ? 7972 : 7973));
    PressureTypeLabel->adjustSize();
    PressData1Label->setText(LangText(keyPressure ? 7961 : 7962) + QLatin1Char(':'));
    PressData1Label->adjustSize();
    PressData1Scroll->setValue(data1);
    PressData2Label->setVisible(keyPressure);
    PressData2Scroll->setVisible(keyPressure);
    if (keyPressure) {
        PressData2Label->setText(LangText(7962) + QLatin1Char(':'));
        PressData2Label->adjustSize();
        PressData2Scroll->setValue(data2);
    }
    // Both labels have got their texts only now, and a long one may need the sliders moved to the
    // right.
    AlignFieldColumn(PressData1Scroll->parentWidget());
}

void TEventDlg::GetPressure(int32_t& position, int& data1, int& data2) const
{
    position = GetPosition();
    data1 = PressData1Scroll->value();
    // Channel pressure has no second byte and returns 0. The test is isHidden, since isVisible
    // would also be false for a closed dialog.
    data2 = PressData2Scroll->isHidden() ? 0 : PressData2Scroll->value();
}

void TEventDlg::ShowKey(int key)
{
    // The key's name, its signature on a treble staff of five lines.
    TuneGroup->SetAllValues(key, false, true, 0, KeyPictureStaffLines, 0);
    TuneGroup->update();
}

void TEventDlg::SetupKey(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, int key)
{
    // A negative position is raised to 0 before it is shown.
    Begin(pgKey, 7974, meters, minTick, maxTick, std::max(position, 0));
    PositionPanel->setEnabled(false);
    // Only the bar can be typed for a key signature; beat and tick stay as Begin showed them.
    BeatEditTop->setEnabled(false);
    TickerEditTop->setEnabled(false);
    TonartScrollBar->setValue(key);
    // The scroll bar sends no signal when it already stands at this key, so the picture is drawn
    // directly as well.
    ShowKey(key);
}

int TEventDlg::GetKey() const { return TonartScrollBar->value(); }

// ---- text page

void TEventDlg::ShowTextPage(bool chord, bool memo)
{
    GitiImage->setVisible(chord);
    ChordChangeButton->setVisible(chord);
    ChordDeleteButton->setVisible(chord);
    // The memo's hidden state also serves as a flag: ValidateHexText and EventOkEnter take a
    // hidden memo on this page to mean that there are no hex pairs to check or carry over.
    HexMemo->setVisible(memo);
    InsertMemoBtn->setVisible(memo);
    // A chord's field ends at 8 + 180 = 188 to leave room for the picture at 196; without the
    // picture it runs on to 292.
    EditTextChord->setFixedWidth(chord ? 180 : 284);
}

void TEventDlg::SetupChord(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position,
                           const std::string& text)
{
    Begin(pgText, 7964, meters, minTick, maxTick, position);
    ShowTextPage(true, true);
    // The stored text holds name and fingering together. Only the name goes into the line, which
    // also fills the hex memo through its change signal; the fingering is kept apart until
    // GetChord joins them.
    EditTextChord->setText(QString::fromStdString(StripChordVariantSuffix(text)));
    // Cleared first so that the fingering of an earlier chord cannot stay behind.
    FFingering.clear();
    GetChordVariantSuffix(text, FFingering);
    ShowFingering();
}

void TEventDlg::SetupLyric(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position,
                           const std::string& text)
{
    Begin(pgText, 7965, meters, minTick, maxTick, position);
    ShowTextPage(false, true);
    EditTextChord->setText(QString::fromStdString(text));
}

void TEventDlg::SetupMarker(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position,
                            const std::string& text)
{
    Begin(pgText, 7970, meters, minTick, maxTick, position);
    ShowTextPage(false, false);
    EditTextChord->setText(QString::fromStdString(text));
}

void TEventDlg::GetText(int32_t& position, std::string& text) const
{
    position = GetPosition();
    // Reads the line only. Changes made in the hex memo are included once OkChecksPass or the
    // memo's button has carried them over.
    text = EditTextChord->text().toStdString();
}

void TEventDlg::GetChord(int32_t& position, std::string& text) const
{
    GetText(position, text);
    // The reverse of SetupChord: name, an @ and the fingering code. Without a fingering the @ is
    // left out as well.
    if (!FFingering.empty())
        text += "@" + FFingering;
}

std::unique_ptr<TMetaStrCounter> TEventDlg::GetMarker() const
{
    // Created without data and filled by SetText; the caller owns the result.
    auto marker = TMetaStrCounter::Create(GetPosition(), nullptr, 0, MarkerMetaType);
    marker->SetText(EditTextChord->text().toStdString());
    return marker;
}

void TEventDlg::ChordDeleteButtonClick()
{
    FFingering.clear();
    ShowFingering();
}

void TEventDlg::ChordChangeButtonClick()
{
    const std::string setting = ProgramSettings ? ProgramSettings->GetString(Setting::GuitarChordLibrary.Id,
                                                                             Setting::GuitarChordLibrary.Default)
                                                : std::string(Setting::GuitarChordLibrary.Default);
    TGitiDlg chooser(this);
    chooser.OpenLibrary(GuitarChordLibraryPath(setting));
    // Cancelling the chooser keeps the fingering shown so far.
    if (chooser.exec() != QDialog::Accepted)
        return;
    FFingering = chooser.GetSelectedChordCode();
    ShowFingering();
}

void TEventDlg::ShowFingering()
{
    // The style's colours arrive with polishing, which a dialog not yet shown lacks.
    ensurePolished();
    QPixmap picture(GitiImage->size());
    // Without a fingering the picture has the button colour and looks empty; a diagram gets white
    // ground.
    picture.fill(FFingering.empty() ? palette().color(QPalette::Button) : QColor(Qt::white));
    // The painter lives in this block so that it has finished with the pixmap before the label
    // takes it.
    if (!FFingering.empty()) {
        QPainter painter(&picture);
        TQorDC canvas(&painter);
        DrawGuitarChordCode(canvas, DiagramX, DiagramY, DiagramScale, FFingering);
    }
    GitiImage->setPixmap(picture);
}

bool TEventDlg::ValidateHexText()
{
    // A marker has no hex memo to check, so it passes at once.
    if (!HexMemo->isVisible() && FPages->currentIndex() == pgText && HexMemo->isHidden())
        return true;
    const THexPairCheck check = CheckHexPairs(HexMemo->toPlainText().toStdString());
    // Written back only if the check changed the text, because setting it would also reset the
    // cursor and the undo history.
    if (QString::fromStdString(check.Text) != HexMemo->toPlainText())
        HexMemo->setPlainText(QString::fromStdString(check.Text));
    if (check.Valid)
        return true;
    ShowMessageBoxIds(this, ErrorCaption, MalformedPairText, 0);
    // Selects the malformed stretch, with the anchor at its start, so that the next key replaces
    // it. This follows the write-back above, so the offsets apply to the text now shown.
    QTextCursor cursor = HexMemo->textCursor();
    cursor.setPosition(int(check.BadStart));
    cursor.setPosition(int(check.BadStart + check.BadLength), QTextCursor::KeepAnchor);
    HexMemo->setTextCursor(cursor);
    HexMemo->setFocus();
    return false;
}

void TEventDlg::HexMemoExit()
{
    if (!ValidateHexText())
        return;
    // Without the block the line's change signal would rewrite the memo from the text that was
    // just made from it.
    const QSignalBlocker quiet(EditTextChord);
    EditTextChord->setText(QString::fromStdString(HexPairsToText(HexMemo->toPlainText().toStdString())));
    EditTextChord->setFocus();
}

// Does the same transfer as HexMemoExit but leaves the focus alone. A malformed memo leaves the
// line unchanged.
void TEventDlg::EventOkEnter()
{
    if (FPages->currentIndex() != pgText || HexMemo->isHidden())
        return;
    if (!ValidateHexText())
        return;
    const QSignalBlocker quiet(EditTextChord);
    EditTextChord->setText(QString::fromStdString(HexPairsToText(HexMemo->toPlainText().toStdString())));
}

// False means that a malformed pair was reported and selected, so the dialog should not be
// accepted yet. On success the line holds the bytes of the memo, ready for GetText, GetChord or
// GetMarker.
bool TEventDlg::OkChecksPass()
{
    if (FPages->currentIndex() != pgText)
        return true;
    if (!ValidateHexText())
        return false;
    EventOkEnter();
    return true;
}

// An unknown page gives an empty topic, on which EventHelpClick does nothing.
QString TEventDlg::HelpTopicOfPage(int page)
{
    switch (page) {
    case pgNote: return QStringLiteral("?4113note,a4,a411");
    case pgProgram: return QStringLiteral("?4113prch,a4,a411");
    case pgPitch: return QStringLiteral("?4113pitch,a4,a411");
    case pgText: return QStringLiteral("?4113lyri,a4,a411");
    case pgTempo: return QStringLiteral("?4113tempo,a4,a411");
    case pgMeta: return QStringLiteral("?4113meta,a4,a411");
    case pgController: return QStringLiteral("?4113ctrl,a4,a411");
    case pgKey: return QStringLiteral("?4122,a4,a412");
    case pgSysex: return QStringLiteral("?4113sysex,a4,a411");
    case pgPressure: return QStringLiteral("?4113keypr,a4,a411");
    default: return {};
    }
}

void TEventDlg::EventHelpClick()
{
    const QString topic = HelpTopicOfPage(FPages->currentIndex());
    if (OpenHelp && !topic.isEmpty())
        OpenHelp(topic);
}

// ---- meta and sysex pages

void TEventDlg::EnsureHexForm()
{
    // Created once and then reused by the meta and sysex pages, which is why its parent is the
    // dialog and not a page; Qt deletes it with the dialog. The explicit show is needed because a
    // child added to a visible parent stays hidden.
    if (FHexForm)
        return;
    FHexForm = new THexForm(this);
    FHexForm->move(12, PageTop + 16);
    FHexForm->show();
}

void TEventDlg::SetupMeta(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, TTapeSong* tracks,
                          const TMetaStrCounter& event)
{
    // The event's tick counts from minTick, while the dialog shows song ticks: with minTick 1920
    // an event at 480 is shown at 2400, and GetMeta subtracts 1920 again.
    Begin(pgMeta, 7970, meters, minTick, maxTick, event.Tick + minTick);
    FTracks = tracks;
    // This is the type GetMeta writes back; picking a row in the list sets FSelectedMetaType and
    // leaves this one alone.
    FMetaType = event.MetaType;
    EnsureHexForm();
    if (event.Data.empty())
        FHexForm->Model().Clear();
    else
        FHexForm->Model().LoadBytes(event.Data.data(), event.Data.size());
    FHexForm->Refresh();
    MetaListBox->clear();
    const TMetaLibrary* library = MetaLibrary();
    if (tracks && library) {
        for (int i = 0; i < library->Count(); ++i) {
            const TMetaEvent* m = library->Items(i);
            MetaListBox->addItem(QString::fromStdString(m->Name + "(" + m->HexText + ")"));
        }
        const int stored = ProgramSettings ? GetSetting(*ProgramSettings, Setting::EventDlgMetaType) : 0;
        // The row remembered from an earlier use may lie beyond the present library; the first row
        // is taken then.
        const int row = stored < MetaListBox->count() ? stored : 0;
        if (MetaListBox->count() > 0) {
            // Selecting by code would otherwise store the row in the settings as if the user had
            // picked it, so the selected type is set by hand below.
            const QSignalBlocker quiet(MetaListBox);
            MetaListBox->setCurrentRow(row);
            FSelectedMetaType = library->Items(row)->MetaType;
        }
    }
}

// Moves the list to the first library entry of the event's type and leaves the selection alone if
// there is none. Call it after SetupMeta, which sets the tracks and fills the list. The setting is
// not changed.
void TEventDlg::SelectMetaType(const TMetaStrCounter& event)
{
    const TMetaLibrary* library = MetaLibrary();
    if (!FTracks || !library)
        return;
    for (int i = 0; i < library->Count() && i < MetaListBox->count(); ++i)
        if (library->Items(i)->MetaType == event.MetaType) {
            const QSignalBlocker quiet(MetaListBox);
            MetaListBox->setCurrentRow(i);
            FSelectedMetaType = event.MetaType;
            return;
        }
}

void TEventDlg::MetaListBoxDblClick()
{
    const TMetaLibrary* library = MetaLibrary();
    const int row = MetaListBox->currentRow();
    if (!FTracks || !library || row < 0 || row >= library->Count() || !FHexForm)
        return;
    const std::string bytes = HexPairsToText(library->Items(row)->HexText + " ");
    // Drops the first three bytes, which in a meta event with a one-byte length are FF, the type
    // and the length: FF 51 03 07 A1 20 leaves 07 A1 20. Three bytes or fewer load as empty. The
    // view points into bytes, which therefore has to be a named variable.
    FHexForm->Model().LoadText(bytes.size() > 3 ? std::string_view(bytes).substr(3) : std::string_view());
    FHexForm->Refresh();
}

std::unique_ptr<TMetaStrCounter> TEventDlg::GetMeta() const
{
    const std::vector<uint8_t> data = FHexForm ? FHexForm->Model().Data() : std::vector<uint8_t>{};
    return TMetaStrCounter::Create(GetPosition() - FMinTick, data.data(), int32_t(data.size()), FMetaType);
}

void TEventDlg::SetupSysex(TTaktArtListe* meters, int32_t minTick, int32_t maxTick, int32_t position, TTapeSong* tracks,
                           int track, const TSysexMsg* message)
{
    Begin(pgSysex, 7966, meters, minTick, maxTick, position);
    FTracks = tracks;
    FTrack = track;
    EnsureHexForm();
    // No message means a new one, which starts from the form's empty sysex state.
    if (message)
        FHexForm->Model().LoadBytes(message->Bytes.data(), message->Bytes.size());
    else
        FHexForm->Model().ClearSysex();
    FHexForm->Refresh();
    SysexListBox->clear();
    const TOutDevice* device = TrackDevice(tracks, track);
    // The device is remembered by name; SysexSaveBtnClick looks it up again and compares the name
    // to decide whether the list grows.
    FSysexDevice = device ? device->DevName : std::string();
    SysexSaveBtn->setEnabled(device != nullptr);
    if (!device)
        return;
    for (int f = 0; f < device->Families.Count(); ++f) {
        const TInstrFamily* family = device->Families.Items(f);
        if (family->FamType != fkSysex)
            continue;
        for (int m = 0; m < family->Members.Count(); ++m)
            if (const auto* s = dynamic_cast<const TSysex*>(family->Members.Items(m)))
                AddSysexItem(*s);
    }
}

void TEventDlg::AddSysexItem(const TSysex& sysex)
{
    auto* item =
        new QListWidgetItem(QString::fromStdString(sysex.SysexName + "\"" + sysex.SysexData + "\""), SysexListBox);
    // The data is kept apart from the visible text, so a double click need not cut it out of the
    // name and quotes.
    item->setData(Qt::UserRole, QString::fromStdString(sysex.SysexData));
}

void TEventDlg::SysexListBoxDblClick()
{
    QListWidgetItem* item = SysexListBox->currentItem();
    if (!item || !FHexForm)
        return;
    TSysexMsg msg;
    ParseDataText(msg, item->data(Qt::UserRole).toString().toStdString());
    // A stored message too long for the pane still loads whole, read-only.
    FHexForm->Model().LoadBytes(msg.Bytes.data(), msg.Bytes.size());
    FHexForm->Refresh();
}

void TEventDlg::SysexSaveBtnClick()
{
    TInstrLib* library = DeviceLibrary();
    if (!FTracks || !library || !FHexForm || FSysexDevice.empty())
        return;
    TDeviceWahl chooser(library, ProgramEngine(), this);
    // The chooser opens on the device of the track, but the user may store the message with
    // another one.
    chooser.ChosenDevice = library->FindOutDevice(FSysexDevice);
    if (chooser.exec() != QDialog::Accepted || !chooser.ChosenDevice)
        return;
    // F7 ends a system exclusive message, so it is ensured before the text is stored, and the form
    // is refreshed to show what is saved.
    FHexForm->Model().EnsureF7();
    FHexForm->Refresh();
    TOutDevice* target = chooser.ChosenDevice;
    const TSysex* added = target->AddSysex(chooser.Sysexname->text().toStdString(), FHexForm->Model().GetHexText());
    if (!added)
        return;
    // Leaving the program offers to save a changed library.
    library->Modified = true;
    // The list shows the messages of the track's device only, so one saved with another device is
    // not added.
    if (target->DevName == FSysexDevice)
        AddSysexItem(*added);
}

std::unique_ptr<TSysexCounter> TEventDlg::GetSysex()
{
    // Not a const method: it may create the form and it completes the message in it with the
    // closing F7. The caller owns the result.
    EnsureHexForm();
    FHexForm->Model().EnsureF7();
    const std::vector<uint8_t> data = FHexForm->Model().Data();
    return TSysexCounter::Create(GetPosition(), TSysexMsg(data.data(), data.size()));
}
