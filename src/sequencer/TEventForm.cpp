/*
 * Shows a song's events as a list filtered by eight check boxes, with a panel of value fields,
 * sliders and buttons below it. BuildRows is the centre: it refreshes FRowCache from the song and
 * the boxes, gives the model the new row count and finds the earlier selection again by event, not
 * by row number. The delegate fetches row texts through a callback into the same cache, so row
 * numbers, cache and model count have to change together. UpdateCountAndToolButtons follows most
 * rebuilds and switches the edit buttons off; paths that keep a selection switch them on
 * afterwards. Typed values are applied when their field loses the focus, which eventFilter watches
 * for.
 */
#include "sequencer/TEventForm.h"

#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/CaptionTexts.h"
#include "controls/C2_CaptionFit.h"
#include "scorelayout/TMarkedList.h"
#include "sequencer/TEventRowModel.h"
#include "sequencer/TEventRowView.h"
#include "sequencer/TEventToolDlg.h"
#include "sequencer/TTapeEventListHost.h"
#include "shell/TTapeForm.h"
#include "song/QOR_Midi.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <QCheckBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>
#include <array>

namespace {

constexpr int TitleHeight = 15;
// The list and its info line stand below the filter boxes, which take as
// many rows as their captions need.
constexpr int ListBelowInfo = 20;
constexpr int FilterLeft = 5;
constexpr int FilterTop = 18;
constexpr int FilterRowHeight = 16;
constexpr int FilterBoxHeight = 16;
constexpr int ToolPanelHeight = 152;
constexpr int MinInfoTop = 50;
constexpr int InfoHeight = 18;
constexpr int TrackLabelX = 8;
constexpr int CountLabelX = 128;
constexpr int InfoLabelGap = 8;
constexpr int FieldHeight = 19;
constexpr int SliderWidth = 113;
constexpr int ListFontPixels = 11;
constexpr const char* EventFormPlaceholder = ".E.";

QString EventFormLangText(int id, const char* def = EventFormPlaceholder)
{
    return QString::fromStdString(GetLangText(id, def));
}

// The lowest byte of the word is red, the next green, the third blue, the reverse of the order in
// a style sheet. 0xD8DEE0 therefore becomes #e0ded8. The padding to two hex digits keeps a small
// channel value from shortening the colour.
QString ColourSheet(const char* what, uint32_t word)
{
    return QStringLiteral("%1{background-color:#%2%3%4;}")
        .arg(QLatin1String(what))
        .arg(word & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((word >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((word >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

constexpr uint32_t ListWindowColour = 0xD8DEE0;
constexpr uint32_t BorderColour = 0x949DA0;
constexpr uint32_t TitleColour = 0x5F549A;
constexpr uint32_t InactiveTitleColour = 0x949DA0;

// Without a settings store the setting's own default is used, so the form also works before or
// without one.
bool BoolSetting(const TBoolSetting& s) { return ProgramSettings ? GetSetting(*ProgramSettings, s) : s.Default; }

// Without a settings store the value is dropped silently.
void WriteBool(const TBoolSetting& s, bool on)
{
    if (ProgramSettings)
        ProgramSettings->SetBoolean(s.Id, on);
}

} // namespace

int32_t ReadCopyIncrement()
{
    // The default step is Whole divided by 32, for example 60 ticks when Whole is 1920. A Whole
    // below 32 would divide to 0, which the lower bound turns into 1.
    const int32_t thirtySecond = std::max<int32_t>(1, TickerResolution().Whole / 32);
    return ProgramSettings ? ProgramSettings->GetInteger(Setting::EventListCopyIncrement, thirtySecond) : thirtySecond;
}

void WriteCopyIncrement(int32_t ticks)
{
    if (ProgramSettings)
        ProgramSettings->SetInteger(Setting::EventListCopyIncrement, ticks);
}

// The order of the calls matters: the texts are loaded before BuildWidgets because it measures the
// list columns with them, and SetCaptions needs the finished widgets. The host may be null here;
// OwnHost can supply one later, so code that uses FHost tests it first.
TEventForm::TEventForm(QWidget* parent, TEventListHost* host)
    : QWidget(parent), FHost(host), FMarks(std::make_unique<TMarkedList>())
{
    setObjectName(QStringLiteral("EventEditor"));
    setAutoFillBackground(true);
    setStyleSheet(ColourSheet("TEventForm", ListWindowColour));
    FCopyIncrement = ReadCopyIncrement();
    FTexts.Load();
    BuildWidgets();
    SetCaptions();
    ClearDetails();
    DeactivateTitle();
}

// The palette is deleted here, while the members that its signal handlers reach through the form
// still exist.
TEventForm::~TEventForm() { ClosePalette(); }

// Replaces the host given to the constructor. FHost is the pointer the rest of the code uses,
// whether the form owns the host or borrows it.
void TEventForm::OwnHost(std::unique_ptr<TEventListHost> host)
{
    FOwnedHost = std::move(host);
    FHost = FOwnedHost.get();
}

void InstallEventList()
{
    // The form is built without a host and handed one straight after. The host works on the tape
    // window by reference, and that window is also the list's parent, so the list does not outlive
    // it.
    TapeWindowFactories().EventList = [](TTapeForm& tape) -> TEventListWindow* {
        auto* list = new TEventForm(&tape, nullptr);
        list->OwnHost(std::make_unique<TTapeEventListHost>(tape));
        return list;
    };
}

void TEventForm::BuildWidgets()
{
    FTitle = new QLabel(this);
    FTitle->setObjectName(QStringLiteral("QORFarbverlauf"));
    FTitle->setAutoFillBackground(true);
    // Presses on the title go to the label and not to the form's mousePressEvent, so eventFilter
    // catches them to activate the window.
    FTitle->installEventFilter(this);
    struct TBox {
        QCheckBox** Box;
        const char* Name;
        int X;
        int Y;
    };
    const TBox boxes[] = {{&NotenOnBox, "NotenOnBox", 5, 18},     {&CtrlOnBox, "CtrlOnBox", 70, 18},
                          {&ChordsOnBox, "ChordsOnBox", 130, 18}, {&GlobalOnBox, "GlobalOnBox", 190, 18},
                          {&PrgChgOnBox, "PrgChgOnBox", 5, 33},   {&PitchOnBox, "PitchOnBox", 70, 33},
                          {&SysexOnBox, "SysexOnBox", 130, 33},   {&TextOnBox, "TextOnBox", 190, 33}};
    // These positions are provisional: PlaceFilterBoxes moves the boxes as soon as their captions
    // are known.
    for (const TBox& b : boxes) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QLatin1String(b.Name));
        box->setGeometry(b.X, b.Y, 60, 16);
        // Checked before the signal is connected. Otherwise toggled would run FilterChanged, which
        // uses the list and the model that are created further down.
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, [this] { FilterChanged(); });
        *b.Box = box;
    }
    FInfoPanel = new QFrame(this);
    FInfoPanel->setObjectName(QStringLiteral("InfoPanel"));
    FInfoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FTrackLabel = new QLabel(FInfoPanel);
    FTrackLabel->setObjectName(QStringLiteral("TrackNRLabel"));
    FTrackLabel->move(TrackLabelX, 1);
    FCountLabel = new QLabel(FInfoPanel);
    FCountLabel->setObjectName(QStringLiteral("nEventsLabel"));
    FCountLabel->move(CountLabelX, 1);

    FListBox = new TEventRowView(this, EventRowHeight);
    FListBox->setObjectName(QStringLiteral("EventListBox"));
    FListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(ListFontPixels);
    FListBox->setFont(font);
    FModel = new TEventRowModel(this);
    FListBox->setModel(FModel);
    // The delegate calls this for a row's contents, so the model needs no texts of its own. False
    // means there is nothing to draw: no song, or a row number outside the cache. Without a meter
    // list the texts are still delivered, but bar, beat and tick keep the values the caller passed
    // in.
    auto source = [this](int row, TRowTexts& texts, int32_t& bar, int32_t& beat, int32_t& tick) {
        if (!FSong || !RowOk(row))
            return false;
        texts = RowTexts(row);
        if (FSong->TaktArtList)
            FSong->TaktArtList->TickToBarBeatTick(FRowCache.Rows()[std::size_t(row)].Tick, bar, beat, tick);
        return true;
    };
    // The columns are measured with the same font the list has just been given; with another font
    // the texts would not fit their columns.
    FRowPainter = new TEventRowDelegate(this, source, TEventColumns::Measure(QFontMetrics(font), FTexts));
    FListBox->setItemDelegate(FRowPainter);
    FListBox->installEventFilter(this);
    connect(FListBox, &QAbstractItemView::clicked, this, [this] { EventListBoxClick(); });
    connect(FListBox, &QAbstractItemView::doubleClicked, this, [this] { EventListBoxDblClick(); });
    BuildToolPanel();
}

void TEventForm::BuildToolPanel()
{
    FToolPanel = new QFrame(this);
    FToolPanel->setObjectName(QStringLiteral("ToolPanel"));
    FToolPanel->setFrameStyle(QFrame::Box);
    FToolPanel->setStyleSheet(QStringLiteral("QFrame#ToolPanel{border:1px solid #A09D94;}"));
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, FToolPanel);
        b->setObjectName(QLatin1String(name));
        // A click on a button does not take the focus from the list or a field, so the click
        // itself causes no FocusOut, on which eventFilter would apply typed input.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(FToolPanel);
        e->setObjectName(QLatin1String(name));
        // eventFilter handles the keys of these fields and applies their input when they lose the
        // focus.
        e->installEventFilter(this);
        return e;
    };
    auto* position = new QLabel(QStringLiteral("Position:"), FToolPanel);
    position->setObjectName(QStringLiteral("LabelPosition"));
    position->move(8, 7);
    PosEdit1 = edit("PosEdit1");
    PosEdit2 = edit("PosEdit2");
    PosEdit3 = edit("PosEdit3");
    PositionBttn = button("PositionBttn", QStringLiteral("..."));
    LabelEditFunction = new QLabel(FToolPanel);
    LabelEditFunction->setObjectName(QStringLiteral("LabelEditFunction"));
    LabelEditFunction->move(8, 28);
    EditFunction = edit("EditFunction");
    FunctionBttn = button("FunctionBttn", QStringLiteral("..."));
    for (int i = 0; i < 3; ++i) {
        LabelFunction[i] = new QLabel(FToolPanel);
        LabelFunction[i]->setObjectName(QStringLiteral("LabelFunction%1").arg(i + 1));
        LabelFunction[i]->move(8, 48 + 19 * i);
        ScrollFunction[i] = new QSlider(Qt::Horizontal, FToolPanel);
        ScrollFunction[i]->setObjectName(QStringLiteral("ScrollFunction%1").arg(i + 1));
        ScrollFunction[i]->setGeometry(120, 45 + 19 * i, SliderWidth, FieldHeight);
        // The value is applied on release, so one drag leads to one change and not to one for each
        // step on the way. ApplySliderRelease counts the sliders from 1.
        connect(ScrollFunction[i], &QSlider::sliderReleased, this, [this, i] { ApplySliderRelease(i + 1); });
    }
    // While the first slider is dragged on a note row, the note is sounded with the second
    // slider's current value. A slider position outside 1 to 127 is replaced by 100, so position 0
    // sounds key 100. Rows of other kinds stay silent.
    connect(ScrollFunction[0], &QSlider::sliderMoved, this, [this](int key) {
        if (HasCurrentRow() && FRowCache.Rows()[std::size_t(ItemIndex())].Kind == rkNote && FHost)
            FHost->AuditionNote(FRowCache.Rows()[std::size_t(ItemIndex())].Track, key >= 1 && key <= 127 ? key : 100,
                                ScrollFunction[1]->value());
    });
    PitchZeroBttn = button("PitchZeroBttn", QStringLiteral("set 0"));
    InsMSBBttn = button("InsMSBBttn", QStringLiteral("ins MSB"));
    InsLSBBttn = button("InsLSBBttn", QStringLiteral("ins LSB"));
    InsertEventSpeed = button("InsertEventSpeed", {});
    EditSpeed = button("EditSpeed", {});
    CopySpeed = button("CopySpeed", {});
    CopyIncBttn = button("CopyIncBttn", QStringLiteral("+"));
    DeleteSpeed = button("DeleteSpeed", {});
    connect(InsertEventSpeed, &QPushButton::clicked, this, [this] { InsertEventSpeedClick(); });
    connect(EditSpeed, &QPushButton::clicked, this, [this] { EditEventBtnClick(); });
    connect(CopySpeed, &QPushButton::clicked, this, [this] { CopySpeedClick(); });
    connect(CopyIncBttn, &QPushButton::clicked, this, [this] { CopyIncBttnClick(); });
    connect(DeleteSpeed, &QPushButton::clicked, this, [this] { DelEventBtnClick(); });
    connect(PitchZeroBttn, &QPushButton::clicked, this, [this] { PitchZeroBttnClick(); });
    // Shared by both "..." buttons. The dialog is for one event, so nothing happens when no row or
    // several rows are selected.
    auto opensDialog = [this] {
        if (SelectedRows().size() == 1)
            EditEventBtnClick();
    };
    connect(PositionBttn, &QPushButton::clicked, this, opensDialog);
    connect(FunctionBttn, &QPushButton::clicked, this, opensDialog);
}

// Can be called again when the language changes. The track and count labels are not rewritten
// here: they pick up the new words at the next BuildRows and UpdateCountAndToolButtons.
void TEventForm::SetCaptions()
{
    FTexts.Load();
    // The columns fit the row texts of the language now in force.
    FRowPainter->SetColumns(TEventColumns::Measure(FListBox->fontMetrics(), FTexts));
    FListBox->viewport()->update();
    FTitle->setText(EventFormLangText(6020));
    const std::pair<QCheckBox*, int> boxes[] = {{NotenOnBox, 6021},  {TextOnBox, 6022}, {PrgChgOnBox, 6081},
                                                {ChordsOnBox, 6084}, {CtrlOnBox, 6045}, {PitchOnBox, 6082},
                                                {GlobalOnBox, 6083}, {SysexOnBox, 6055}};
    for (auto [box, id] : boxes)
        box->setText(EventFormLangText(id));
    // Has to come after the box captions, because the boxes are placed by caption width and the
    // list starts below the last row of them.
    LayoutForm();
    EditSpeed->setText(WithDots(EventFormLangText(6023)));
    CopySpeed->setText(EventFormLangText(6024));
    DeleteSpeed->setText(EventFormLangText(6030));
    CopyIncBttn->setToolTip(EventFormLangText(6086));
    InsertEventSpeed->setText(WithDots(EventFormLangText(6088, ".Event einfügen.")));
    // Stored apart from the label because the number after it changes with every count update.
    FCountPrefix = EventFormLangText(6038) + QStringLiteral(": ");
    if (FPalette)
        FPalette->SetCaptions();
}

// Fills rows from left to right and starts a new one when the next box would pass the right edge.
// With a form width of 250 and captions that fit into 60 pixels, boxes stand at x 5, 67 and 129; a
// fourth would end at 251, beyond 249, and wraps. The eight boxes then take three rows at y 18, 34
// and 50, and FFilterBottom becomes 66.
void TEventForm::PlaceFilterBoxes()
{
    constexpr int MinBoxWidth = 60;
    constexpr int BoxGap = 2;
    const std::array<QCheckBox*, 8> order = {NotenOnBox,  CtrlOnBox,  ChordsOnBox, GlobalOnBox,
                                             PrgChgOnBox, PitchOnBox, SysexOnBox,  TextOnBox};
    // The limit is at least one box wide, so a very narrow form still gets a usable column.
    const int right = std::max(width() - 1, FilterLeft + MinBoxWidth);
    int x = FilterLeft;
    int y = FilterTop;
    for (QCheckBox* box : order) {
        const int w = std::max(MinBoxWidth, CaptionWidth(box));
        // The first box of a row is placed even if it is too wide; without the test on x an
        // overlong caption would leave an empty row above it.
        if (x > FilterLeft && x + w > right) {
            x = FilterLeft;
            y += FilterRowHeight;
        }
        box->setGeometry(x, y, w, FilterBoxHeight);
        x += w + BoxGap;
    }
    FFilterBottom = y + FilterBoxHeight;
}

void TEventForm::ActivateTitle()
{
    FTitleActive = true;
    FTitle->setStyleSheet(ColourSheet("QLabel", TitleColour) + QStringLiteral("QLabel{color:white;}"));
}

void TEventForm::DeactivateTitle()
{
    FTitleActive = false;
    FTitle->setStyleSheet(ColourSheet("QLabel", InactiveTitleColour) + QStringLiteral("QLabel{color:white;}"));
}

void TEventForm::Activate()
{
    // The title is coloured in any case, but the host is told only when it is the song window's.
    ActivateTitle();
    if (FHost && FHost->IsSongWindow())
        FHost->ReportActive();
}

void TEventForm::mousePressEvent(QMouseEvent* e)
{
    Activate();
    QWidget::mousePressEvent(e);
}

void TEventForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutForm();
}

// Stacks the form from both ends: title, filter boxes and info line from the top, the tool panel
// from the bottom, and the list takes what remains. With a height of 600 and two rows of boxes the
// filter bottom is 50, the info line stands at 51 and the list at 71. The list is then 375 high
// and ends at 446, where the panel begins.
void TEventForm::LayoutForm()
{
    const int w = width();
    const int h = height();
    // Goes first, since it sets FFilterBottom, on which the tops of the info line and the list
    // depend.
    PlaceFilterBoxes();
    const int infoTop = std::max(MinInfoTop, FFilterBottom + 1);
    const int listTop = infoTop + ListBelowInfo;
    FTitle->setGeometry(4, 0, w - 5, TitleHeight);
    FInfoPanel->setGeometry(4, infoTop, w - 5, InfoHeight);
    FToolPanel->setGeometry(4, h - 2 - ToolPanelHeight, w - 5, ToolPanelHeight);
    // A form too low for everything gives the list height 0 instead of a negative one.
    FListBox->setGeometry(4, listTop, w - 5, std::max(0, h - listTop - ToolPanelHeight - 2));
    // The panel is split into two columns of this width. For a form 250 wide the panel has 245 and
    // half is 117.
    const int half = (FInfoPanel->width() - 10) / 2;
    const int incWidth = 20;
    CopySpeed->setGeometry(4, 126, half - incWidth, 20);
    CopyIncBttn->setGeometry(half - incWidth + 4, 126, incWidth, 20);
    InsertEventSpeed->setGeometry(4, 104, half, 20);
    DeleteSpeed->setGeometry(half + 6, 126, half, 20);
    EditSpeed->setGeometry(half + 6, 104, half, 20);
    const int bttnWidth = 20;
    // The three position fields share the right column with the "..." button. With half at 117
    // each gets 30, and the button follows at x 218; the lower bound of 10 keeps the fields
    // visible in a narrow form.
    const int third = std::max(10, (half - bttnWidth - 7) / 3);
    const int x = half + 6;
    PosEdit1->setGeometry(x, 4, third, FieldHeight);
    PosEdit2->setGeometry(x + third + 2, 4, third, FieldHeight);
    PosEdit3->setGeometry(x + 2 * (third + 2), 4, third, FieldHeight);
    const int bttnX = x + 3 * third + 4 + 1;
    PositionBttn->setGeometry(bttnX, 4, bttnWidth, FieldHeight);
    EditFunction->setGeometry(x, 24, bttnX - 1 - x, FieldHeight);
    FunctionBttn->setGeometry(bttnX, 24, bttnWidth, FieldHeight);
    QPushButton* extra[] = {PitchZeroBttn, InsMSBBttn, InsLSBBttn};
    for (int i = 0; i < 3; ++i) {
        ScrollFunction[i]->setGeometry(x, 45 + 19 * i, EditFunction->width(), FieldHeight);
        // These buttons stand just left of the sliders, one on each slider's row, and so over the
        // right part of the left column.
        extra[i]->setGeometry(x - 5 - 50, 45 + 19 * i, 50, FieldHeight);
    }
}

// ---- filters

TEventFilters TEventForm::Filters() const
{
    TEventFilters f;
    f.Notes = NotenOnBox->isChecked();
    f.PrgChg = PrgChgOnBox->isChecked();
    f.Lyrics = TextOnBox->isChecked();
    f.Chords = ChordsOnBox->isChecked();
    f.Ctrl = CtrlOnBox->isChecked();
    f.Pitch = PitchOnBox->isChecked();
    f.Sysex = SysexOnBox->isChecked();
    f.Global = GlobalOnBox->isChecked();
    return f;
}

void TEventForm::LoadFilterSettings()
{
    const std::pair<QCheckBox*, const TBoolSetting*> boxes[] = {
        {NotenOnBox, &Setting::EventListNotes}, {PrgChgOnBox, &Setting::EventListPrgChg},
        {TextOnBox, &Setting::EventListLyrics}, {ChordsOnBox, &Setting::EventListChords},
        {CtrlOnBox, &Setting::EventListCtrl},   {PitchOnBox, &Setting::EventListPitch},
        {SysexOnBox, &Setting::EventListSysex}, {GlobalOnBox, &Setting::EventListGlobal}};
    for (auto [box, setting] : boxes) {
        // The signal is held back, as each box that changes would otherwise rebuild the list and
        // activate the window. The new state takes effect at the next BuildRows, which the caller
        // has to see to.
        const QSignalBlocker quiet(box);
        box->setChecked(BoolSetting(*setting));
    }
}

void TEventForm::SaveFilterSettings()
{
    const TEventFilters f = Filters();
    WriteBool(Setting::EventListNotes, f.Notes);
    WriteBool(Setting::EventListPrgChg, f.PrgChg);
    WriteBool(Setting::EventListLyrics, f.Lyrics);
    WriteBool(Setting::EventListChords, f.Chords);
    WriteBool(Setting::EventListCtrl, f.Ctrl);
    WriteBool(Setting::EventListPitch, f.Pitch);
    WriteBool(Setting::EventListSysex, f.Sysex);
    WriteBool(Setting::EventListGlobal, f.Global);
}

void TEventForm::FilterChanged()
{
    BuildRows();
    UpdateCountAndToolButtons();
    Activate();
}

// ---- rows

TEventForm::TRowChoice TEventForm::TakeChoice() const
{
    // The rows are copied, because the next cache update replaces the ones they come from. The
    // choice therefore has to be taken before that update.
    TRowChoice choice;
    const TEventRows& rows = FRowCache.Rows();
    if (RowOk(ItemIndex()))
        choice.Current = rows[std::size_t(ItemIndex())];
    for (int row : SelectedRows())
        if (RowOk(row))
            choice.Selected.push_back(rows[std::size_t(row)]);
    return choice;
}

// Finds each remembered event among the new rows; events without a row are left out. It expects a
// cleared selection model, since it adds to the selection and leaves the current row alone when
// its event is gone.
void TEventForm::RestoreChoice(const TRowChoice& choice)
{
    const TEventRows& rows = FRowCache.Rows();
    std::vector<int> found;
    for (const TEditObj& row : choice.Selected)
        if (const int i = FindSameRow(rows, row); i >= 0)
            found.push_back(i);
    std::sort(found.begin(), found.end());
    QItemSelection selection;
    for (std::size_t i = 0; i < found.size();) {
        std::size_t j = i;
        // Neighbouring rows are joined into one range, so a large selection does not become one
        // range per row: rows 2, 3, 4 and 7 give 2 to 4 and 7 to 7. The comparison with <= also
        // takes in a row found twice.
        while (j + 1 < found.size() && found[j + 1] <= found[j] + 1)
            ++j;
        selection.select(FModel->index(found[i]), FModel->index(found[j]));
        i = j + 1;
    }
    if (!selection.isEmpty())
        FListBox->selectionModel()->select(selection, QItemSelectionModel::Select);
    if (choice.Current)
        if (const int i = FindSameRow(rows, *choice.Current); i >= 0)
            SetItemIndex(i);
}

void TEventForm::BuildRows()
{
    // The events chosen before stay chosen where they still have rows; a
    // row number kept across the build could name another event.
    const TRowChoice choice = TakeChoice();
    FRowCache.Update(FSong, Filters());
    FPartCount = FRowCache.PartCount();
    FFirstTrack = FRowCache.FirstTrack();
    // Read before the model changes, because the scroll range changes with it.
    const int top = FListBox->verticalScrollBar()->value();
    // The old indexes go before the row count changes; TakeChoice already holds the events they
    // stood for.
    FListBox->selectionModel()->clear();
    FModel->SetCount(int(FRowCache.Rows().size()));
    // Forces the layout now. Qt would otherwise delay it, and the scroll bar would still have the
    // old range when its value is put back below.
    FListBox->doItemsLayout();
    RestoreChoice(choice);
    // Comes after RestoreChoice, because making a row current can scroll the view.
    FListBox->verticalScrollBar()->setValue(top);
    if (FSong) {
        QString label = EventFormLangText(6039) + QStringLiteral(": ");
        // Events from no part show the text for global events, events from one part its track
        // number, and events from several parts "xx".
        if (FPartCount == 0)
            label += EventFormLangText(6083);
        else if (FPartCount == 1)
            label += QString::number(FFirstTrack);
        else
            label += QStringLiteral("xx");
        FTrackLabel->setText(label);
        FTrackLabel->adjustSize();
        PlaceCountLabel();
    }
    if (ItemIndex() < 1)
        ShowMarkedDetails();
}

TRowTexts TEventForm::RowTexts(int row) const
{
    if (!FSong || !RowOk(row))
        return {};
    return MakeRowTexts(FRowCache.Rows()[std::size_t(row)], *FSong, FTexts);
}

void TEventForm::PlaceCountLabel()
{
    // The count stays at x 128 while the track text is short and moves right when it is long. A
    // track label 130 wide at x 8 puts the count at 146.
    const int afterTrack = FTrackLabel->x() + FTrackLabel->width() + InfoLabelGap;
    FCountLabel->move(std::max(CountLabelX, afterTrack), FCountLabel->y());
}

QString TEventForm::TrackLabel() const { return FTrackLabel->text(); }
QString TEventForm::CountLabel() const { return FCountLabel->text(); }

void TEventForm::SetSong(TTapeSong* song)
{
    // Nothing chosen in another song is looked for in this one.
    FListBox->selectionModel()->clear();
    FSong = song;
    // A new song may take the old one's addresses: nothing is kept across.
    FRowCache.Reset();
    FMarks->UnmarkAll();
    BuildRows();
    if (FSong)
        UpdateCountAndToolButtons();
    update();
}

void TEventForm::RebuildList()
{
    BuildRows();
    UpdateCountAndToolButtons();
}

// Differs from RebuildList in that it scrolls to the first row and drops the marks. Events that
// were selected and still have rows stay selected.
void TEventForm::RebuildFromTop()
{
    BuildRows();
    UpdateCountAndToolButtons();
    if (!FRowCache.Rows().empty())
        FListBox->scrollToTop();
    FMarks->UnmarkAll();
    FMarkRows.clear();
    ShowMarkedDetails();
}

// For changes to the song while the user works in the list. FShowDetails works once: when it is
// false this refresh leaves the detail fields as they are, and it is set back to true for the next
// one.
void TEventForm::RefreshKeepingSelection()
{
    const int top = FListBox->verticalScrollBar()->value();
    BuildRows();
    UpdateCountAndToolButtons();
    if (FRowCache.Rows().empty())
        return;
    FListBox->verticalScrollBar()->setValue(std::min(top, FListBox->verticalScrollBar()->maximum()));
    // When the event the list was on is gone, no row stands in for it: a
    // following Delete must not hit an event the user never chose.
    const int current = ItemIndex();
    if (current < 0) {
        FShowDetails = true;
        return;
    }
    if (FShowDetails)
        ShowRowDetails(current);
    else
        FShowDetails = true;
    // UpdateCountAndToolButtons has switched these off, so they are enabled again once a current
    // row is known to exist.
    SetEditButtons(true);
}

// The marks are a TMarkedList passed as an untyped pointer. Null means there are none, and the
// present selection is kept instead.
void TEventForm::RefreshWithMarks(const void* marks)
{
    if (!marks) {
        RefreshKeepingSelection();
        return;
    }
    const int top = FListBox->verticalScrollBar()->value();
    BuildRows();
    FListBox->verticalScrollBar()->setValue(std::min(top, FListBox->verticalScrollBar()->maximum()));
    SelectMarkedEvents(marks);
    // Has to follow SelectMarkedEvents, which ends by switching the edit buttons off.
    if (!FRowCache.Rows().empty())
        SetEditButtons(true);
}

// Switches the edit buttons off every time; a caller whose selection is still good must call
// SetEditButtons(true) afterwards.
void TEventForm::UpdateCountAndToolButtons()
{
    if (FSong)
        FCountLabel->setText(FCountPrefix + QString::number(FRowCache.Rows().size()));
    FCountLabel->adjustSize();
    PlaceCountLabel();
    SetEditButtons(false);
    if (!FPalette)
        return;
    FPalette->EnableStyleButtons(!FStyleMode);
    // The palette's part buttons need exactly one selected part, and the second group of them is
    // also off in style mode.
    const bool one = FSong && FSong->CountSelectedParts() == 1;
    FPalette->EnablePartButtons(one, one && !FStyleMode);
}

void TEventForm::SetEditButtons(bool on)
{
    EditSpeed->setEnabled(on);
    CopySpeed->setEnabled(on);
    DeleteSpeed->setEnabled(on);
}

void TEventForm::SetStyleMode()
{
    FStyleMode = true;
    FListBox->clearSelection();
    BuildRows();
    UpdateCountAndToolButtons();
    // The boxes are disabled but not unchecked, so Filters still reads the state they had.
    for (QCheckBox* box : {ChordsOnBox, GlobalOnBox, PrgChgOnBox, SysexOnBox, TextOnBox})
        box->setEnabled(false);
}

// ---- selection

int TEventForm::ItemIndex() const
{
    // This is the current row, the one with the keyboard position, which Qt keeps apart from the
    // selected rows. It is -1 when there is none.
    const QModelIndex current = FListBox->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TEventForm::SetItemIndex(int row)
{
    if (!RowOk(row))
        return;
    // NoUpdate leaves the selection alone, so callers that want the row selected as well use
    // SelectRow too.
    FListBox->selectionModel()->setCurrentIndex(FModel->index(row), QItemSelectionModel::NoUpdate);
}

void TEventForm::SelectRow(int row, bool on)
{
    if (!RowOk(row))
        return;
    FListBox->selectionModel()->select(FModel->index(row),
                                       on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

std::vector<int> TEventForm::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& i : FListBox->selectionModel()->selectedIndexes())
        rows.push_back(i.row());
    // Qt returns the indexes in no fixed order; callers get them rising.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Row 0 counts only when it is selected, because a Qt item view can make its first row current
// merely by receiving the focus. Without this, values could go to an event the user never picked.
bool TEventForm::HasCurrentRow() const
{
    if (FRowCache.Rows().empty())
        return false;
    return ItemIndex() >= 1 || FListBox->selectionModel()->isSelected(FModel->index(0));
}

void TEventForm::ClearSelection()
{
    // The current row goes too: typed values must not change an event the
    // list no longer shows as chosen.
    FListBox->selectionModel()->clear();
    FMarks->UnmarkAll();
    FMarkRows.clear();
    ClearDetails();
    UpdateCountAndToolButtons();
}

// Moves the selection along with the playing position. It searches from the row found last time,
// so a small advance costs few steps, and it relies on rows in rising tick order.
void TEventForm::FollowSongPosition(int32_t tick)
{
    if (FRowCache.Rows().empty())
        return;
    const int last = RowCount() - 1;
    // The remembered row may lie beyond the end after the list has become shorter.
    int index = std::clamp(FFollowIndex, 0, last);
    const int old = FFollowIndex;
    if (FRowCache.Rows()[std::size_t(index)].Tick < tick) {
        // Forward, the search stops at the last row not later than the position. With ticks 0,
        // 480, 480 and 960, starting from row 0 at position 500, it ends on row 2.
        while (index < last && FRowCache.Rows()[std::size_t(index + 1)].Tick <= tick)
            ++index;
    } else {
        // Backward, it looks for the last row before the position: in the same list, from row 2 at
        // position 300, it reaches row 0. If no row lies earlier, the index stays.
        int back = index - 1;
        while (back >= 0 && FRowCache.Rows()[std::size_t(back)].Tick >= tick)
            --back;
        if (back >= 0)
            index = back;
    }
    FFollowIndex = index;
    // The view is touched only on a change, so a selection made by the user survives until
    // playback reaches another row.
    if (index != old) {
        FListBox->clearSelection();
        SelectRow(index);
        SetItemIndex(index);
        FListBox->scrollTo(FModel->index(index));
    }
}

// Selects the note rows that belong to the marks and copies those marks into FMarks.
// ClearSelection empties FMarks before the marks are read, so the list passed in must not be
// FMarks itself. With no marks the list ends up without a selection.
void TEventForm::SelectMarkedEvents(const void* marks)
{
    const auto* list = static_cast<const TMarkedList*>(marks);
    ClearSelection();
    if (!list || !list->HasMarks())
        return;
    for (int m = 0; m < list->Count(); ++m) {
        // Marks that are not MIDI marks, or that no longer have an event, are skipped.
        const auto* mark = dynamic_cast<const TMarkedMidiObj*>(list->Items(m));
        const TMidiMsg* event = mark ? mark->Event.Get() : nullptr;
        if (!event)
            continue;
        for (int i = 0; i < RowCount(); ++i) {
            const TEditObj& row = FRowCache.Rows()[std::size_t(i)];
            // A row matches by the identity of its message and by its position; the position tells
            // rows apart should one message be listed at several places.
            if (row.Kind == rkNote && row.Msg.Get() == event && row.ListTick() == mark->Position) {
                SelectRow(i);
                // Values typed into the detail fields go to the current
                // row: the first marked note's.
                if (FMarkRows.empty())
                    SetItemIndex(i);
                int index = -1;
                FMarks->MarkMidiEvent(mark->Position, const_cast<TMidiMsg*>(event), nullptr, false, index);
                FMarkRows.push_back(i);
                break;
            }
        }
    }
    UpdateCountAndToolButtons();
    ShowMarkedDetails();
}

// ---- keys and wheel

int TEventForm::HandleKeyChar(int key)
{
    // Returns 0 for a key that is swallowed, otherwise the key. Blanks are kept out of the value
    // field.
    if (key == ' ' && EditFunction->hasFocus())
        return 0;
    if (key == '.' && DeleteSpeed->isEnabled() && FListBox->hasFocus()) {
        DelEventBtnClick();
        return key;
    }
    // Clears the selected text first, so that a typed point replaces it.
    if (key == '.' && EditFunction->hasFocus() && EditFunction->hasSelectedText())
        EditFunction->del();
    return key;
}

void TEventForm::HandleKeyPress(int key) { HandleKeyChar(key); }

// Takes global coordinates and scrolls one step per call, whatever the size of delta: 120 goes one
// step up, -120 one step down. Outside the list nothing happens.
void TEventForm::MouseWheelScroll(int delta, QPoint global)
{
    const QPoint at = mapFromGlobal(global);
    const QRect r = FListBox->geometry();
    if (at.x() < r.left() || at.x() > r.right() + 1 || at.y() < r.top() || at.y() >= r.bottom() + 1)
        return;
    QScrollBar* bar = FListBox->verticalScrollBar();
    const int top = bar->value() + (delta >= 1 ? -1 : 1);
    bar->setValue(std::clamp(top, 0, std::max(0, RowCount() - 1)));
}

bool TEventForm::IsEditingValue() const
{
    return PosEdit1->hasFocus() || PosEdit2->hasFocus() || PosEdit3->hasFocus() || EditFunction->hasFocus();
}

bool TEventForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == FTitle && e->type() == QEvent::MouseButtonPress)
        Activate();
    if (watched == FListBox && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // The key is consumed here, so the list view does not handle it as well.
        if (key->key() == Qt::Key_Delete && DeleteSpeed->isEnabled()) {
            DelEventBtnClick();
            return true;
        }
        if (key->text() == QStringLiteral(".") && HandleKeyChar('.') == '.' && DeleteSpeed->isEnabled())
            return true;
    }
    if (watched == FListBox && e->type() == QEvent::FocusOut && ItemIndex() < 0)
        ShowMarkedDetails();
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Leaving a field is what applies its input, whether by mouse, Tab or the keys below. The
    // event is not consumed, as the line edit needs it too.
    if (edit && e->type() == QEvent::FocusOut) {
        if (edit == EditFunction)
            ApplyFunctionInput();
        else
            ApplyPositionInput();
    }
    if (edit && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // None of these keys applies the value directly: moving the focus triggers the FocusOut
        // above, and Escape is treated like Return. The position fields lead from one to the next,
        // and a disabled next field sends the focus to the list.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            QWidget* next = FListBox;
            if (edit == PosEdit1 && PosEdit2->isEnabled())
                next = PosEdit2;
            else if (edit == PosEdit2 && PosEdit3->isEnabled())
                next = PosEdit3;
            next->setFocus();
            return true;
        }
        if (key == Qt::Key_Space && edit == EditFunction)
            return true;
    }
    // Runs on release, when the typed character is already in the text. Digits stay, and a minus
    // only in front of them: "1a2" with the caret after the a becomes "12" with the caret after
    // the 1.
    if (edit && edit != EditFunction && e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) {
            QString cleaned;
            for (QChar c : edit->text())
                if (c.isDigit() || (c == QLatin1Char('-') && cleaned.isEmpty()))
                    cleaned += c;
            // Unchanged text is not set again, since setText would move the caret to the end.
            if (cleaned != edit->text()) {
                const int caret = std::max(0, edit->cursorPosition() - 1);
                edit->setText(cleaned);
                edit->setCursorPosition(std::min(caret, int(cleaned.size())));
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---- the palette

void TEventForm::ClosePalette()
{
    // May be called with no palette open, as the destructor does.
    if (FPalette) {
        delete FPalette.data();
        FPalette = nullptr;
    }
}

void TEventForm::InsertEventSpeedClick()
{
    Activate();
    // One palette is kept and shown again by later clicks until its close box deletes it.
    if (!FPalette) {
        FPalette = new TEventToolDlg(this);
        connect(FPalette.data(), &TToolFormBaseDlg::OnBttnMessage, this,
                [this](TToolFormBaseDlg*, int, int button) { InsertRequest(button); });
        // Freed once the click on the close box has been handled.
        connect(
            FPalette.data(), &TToolFormBaseDlg::OnCloseToolDlg, this, [this] { ClosePalette(); }, Qt::QueuedConnection);
        FPalette->FitToButtons();
        FPalette->SetCaptions();
    }
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const QPoint bttn = InsertEventSpeed->mapToGlobal(QPoint(0, 0));
    FPalette->move(origin.x() - 120, bttn.y() - 250);
    FPalette->show();
    // Called after the palette exists, so that its style and part buttons get their enabled state.
    UpdateCountAndToolButtons();
}
