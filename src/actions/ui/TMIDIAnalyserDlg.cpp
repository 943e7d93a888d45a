/*
 * Builds the analyser window in code, fills it from a song's report and keeps its placement
 * between uses. The constructor creates the widgets and then restores bounds and splitter share
 * from the store; the destructor writes both back. SetSong counts the song's texts and makes
 * FLines, ShowPage puts those lines into the data list, and a click there fetches the explanation
 * by row number, so list rows and FLines must stay in the same order. Both visible lists paint
 * through callbacks into this dialog. LayoutForm places the outer widgets, while an event filter
 * lays out the two panels that the splitter resizes.
 */
#include "actions/ui/TMIDIAnalyserDlg.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "controls/C2_CaptionFit.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/TOwnerDrawList.h"
#include "song/TTapeSong.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <algorithm>
#include <array>

namespace {

constexpr int MIDIAnalyserDlgTextTitle = 13500;
constexpr int TextDataGroup = 13501;
constexpr int TextInfoGroup = 13502;
constexpr int TextTakeIt = 13503;
constexpr int TextFirstPageTitle = 13506;

// The page list's entries and, for pages 1 to 10, the page titles.
constexpr std::array<int, TMIDIAnalyserDlg::PageCount> PageNames = {13505, 13520, 13540, 13550, 13580, 13590,
                                                                    13620, 13630, 13670, 13680, 13690};
// Indexed by page like PageNames, and in every entry the title number is the name number plus one,
// as in 13520 and 13521. A new page needs an entry in both arrays and a larger PageCount; too few
// entries would still compile and leave text number 0.
constexpr std::array<int, TMIDIAnalyserDlg::PageCount> PageTitles = {
    TextFirstPageTitle, 13521, 13541, 13551, 13581, 13591, 13621, 13631, 13671, 13681, 13691};

const QColor SelectedRowBack{0x9A, 0x54, 0x5F};
const QColor ListBack{255, 255, 255};
const QColor RemarkColor{255, 0, 0};

// Twice this value is also the window's minimum width, 340, which leaves 158 pixels for the right
// side after the three gaps.
constexpr int PageListWidth = 170;
constexpr int Gap = 4;
constexpr int AnalyserButtonWidth = 75, AnalyserButtonHeight = 25, AnalyserButtonMargin = 10, AnalyserButtonTop = 8;
constexpr int DataRowHeight = 18;
constexpr int MinPageRowHeight = 13;
// Offsets from the left edge of a row. A label is not cut at the next column, so one wider than 92
// pixels runs into the value at 100.
constexpr int LabelX = 8;
constexpr int ValueX = 100;
constexpr int RemarkX = 180;
constexpr int PlainRowX = 12;
constexpr int SecondLineOffset = 20;
// Neither side of the splitter disappears, whatever share was stored.
constexpr int MinPanelHeight = 40;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Applied both on reading and on writing, so a stored share outside 0 to 100 never reaches the
// layout or goes back to the store.
int ClampShare(int share) { return std::clamp(share, 0, 100); }

// A text drawn with its vertical centre at the row's.
void DrawCentred(QPainter& p, const QRect& r, int x, const QString& text)
{
    // The text may use the rest of the row from x on; a row narrower than x gives width 0 instead
    // of a negative one.
    p.drawText(QRect(r.left() + x, r.top(), std::max(0, r.right() - r.left() - x), r.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

TOwnerDrawList* MakeList(QWidget* parent, int rowHeight)
{
    auto* list = new TOwnerDrawList(parent, rowHeight);
    // palette() hands out a constant reference, so the colour is changed in a copy and has to be
    // set again to take effect.
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, ListBack);
    list->setPalette(pal);
    return list;
}

} // namespace

// Without a store the program settings are used, and these may be absent too; FStore is then null
// and the defaults apply. The dialog does not own the store, which must outlive it because the
// destructor still writes to it.
TMIDIAnalyserDlg::TMIDIAnalyserDlg(QWidget* owner, TConfigFile* store)
    : QDialog(owner), FStore(store ? store : ProgramSettings.get())
{
    // The order matters: FormCreate positions and fills the widgets made here.
    CreateComponents();
    FormCreate();
}

// The child widgets are deleted later, by the base class, so FormDestroy can still read their
// heights.
TMIDIAnalyserDlg::~TMIDIAnalyserDlg() { FormDestroy(); }

void TMIDIAnalyserDlg::CreateComponents()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowSystemMenuHint);
    setModal(true);
    setMinimumHeight(MinHeight);
    setMinimumWidth(2 * PageListWidth);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DevDlg::WindowBack);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    BottomPanel = new TC2_QORPanel(this);
    BottomPanel->SetBorderColor(DevDlg::GroupBorder);
    TakeItBttn = new TC2_TextBttn(BottomPanel);
    AbortBttn = new TC2_TextBttn(BottomPanel);
    connect(AbortBttn, &TC2_TextBttn::OnClick, this, &TMIDIAnalyserDlg::AbortBttnClick);

    MainMsgListBox = MakeList(this, MinPageRowHeight);
    // No scroll bar is needed, as LayoutForm picks a row height at which all the pages fit.
    MainMsgListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MainMsgListBox->SetDrawRow(
        [this](QPainter& p, const QRect& r, bool selected, int row) { DrawPageRow(p, r, selected, row); });
    connect(MainMsgListBox, &TOwnerDrawList::OnClick, this, &TMIDIAnalyserDlg::MainMsgListBoxClick);

    MainPanel = new QWidget(this);
    TitelPanel = new TC2_QORPanel(MainPanel);
    TitelPanel->SetBorderColor(DevDlg::GroupBorder);
    OptionTitel = new QLabel(TitelPanel);
    QFont big = OptionTitel->font();
    big.setBold(true);
    // pixelSize() is -1 for a font given in points, so the larger size is then a fixed 15; a 13
    // pixel font becomes 17.
    big.setPixelSize(big.pixelSize() > 0 ? big.pixelSize() + 4 : 15);
    OptionTitel->setFont(big);
    PageTitel = new QLabel(TitelPanel);

    Splitter = new QSplitter(Qt::Vertical, MainPanel);
    Splitter->setChildrenCollapsible(false);
    // Both panels are made without a parent; addWidget below hands them to the splitter, which
    // then owns them.
    DataPanel = new QWidget;
    DataGroupBox = new TC2_QORGroupBox(DataPanel);
    DataGroupBox->SetBorderColor(DevDlg::GroupBorder);
    EventListBox = MakeList(DataGroupBox, DataRowHeight);
    EventListBox->SetDrawRow(
        [this](QPainter& p, const QRect& r, bool selected, int row) { DrawDataRow(p, r, selected, row); });
    connect(EventListBox, &TOwnerDrawList::OnClick, this, &TMIDIAnalyserDlg::EventListBoxClick);
    ChannelListBox = MakeList(DataGroupBox, DataRowHeight);
    ChannelListBox->hide();
    MsgPanel = new QWidget;
    InfoGroupBox = new TC2_QORGroupBox(MsgPanel);
    InfoGroupBox->SetBorderColor(DevDlg::GroupBorder);
    MemoBox = new QPlainTextEdit(InfoGroupBox);
    MemoBox->setReadOnly(true);
    DataPanel->setMinimumHeight(MinPanelHeight);
    MsgPanel->setMinimumHeight(MinPanelHeight);
    Splitter->addWidget(DataPanel);
    Splitter->addWidget(MsgPanel);
    // The data panel keeps its height when the window grows.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    // The panels are plain widgets and the splitter changes their height without resizing the
    // dialog, so their own resize events must be watched to lay out their contents.
    DataPanel->installEventFilter(this);
    MsgPanel->installEventFilter(this);
}

void TMIDIAnalyserDlg::FormCreate()
{
    // Stands in when there is no primary screen, so that centring still has something to work
    // with.
    QRect screen(0, 0, 1024, 768);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        screen = s->availableGeometry();
    const int width = Setting::MidiAnalyserDefaultWidth;
    const int height = Setting::MidiAnalyserDefaultHeight;
    QRect bounds(screen.left() + (screen.width() - width) / 2, screen.top() + (screen.height() - height) / 2, width,
                 height);
    bool maximised = false;
    if (FStore) {
        // The centred bounds go in as defaults for a window that has not been stored yet.
        const TConfigWindow* w =
            FStore->GetWindow(Setting::MidiAnalyserPlacement, bounds.left(), bounds.top(), width, height, false);
        maximised = w->NotNormal;
        // A stored size of zero or less keeps the centred bounds; a height below MinHeight is
        // raised to it.
        if (w->Width > 0 && w->Height > 0)
            bounds = QRect(w->Left, w->Top, w->Width, std::max(w->Height, MinHeight));
        FShare = ClampShare(GetSetting(*FStore, Setting::MidiAnalyserDataShare));
    }
    setGeometry(bounds);
    // Set after the geometry, so that the bounds above remain the size to return to from the
    // maximised state.
    if (maximised)
        setWindowState(windowState() | Qt::WindowMaximized);

    setWindowTitle(DevDlg::Text(MIDIAnalyserDlgTextTitle));
    DataGroupBox->setTitle(DevDlg::Text(TextDataGroup));
    InfoGroupBox->setTitle(DevDlg::Text(TextInfoGroup));
    TakeItBttn->setText(DevDlg::Text(TextTakeIt));
    AbortBttn->setText(DevDlg::Text(DevDlg::TextCancel));
    QStringList pages;
    for (int id : PageNames)
        pages << DevDlg::Text(id);
    MainMsgListBox->SetRows(pages);
    LayoutForm();
    ShowPage(0);
}

// Runs at each show event, so a dialog shown again starts on the first page with an empty
// explanation, whatever page was left open.
void TMIDIAnalyserDlg::FormShow()
{
    LayoutForm();
    ShowPage(0);
}

void TMIDIAnalyserDlg::FormDestroy()
{
    if (!FStore)
        return;
    // A maximised or minimised window stores its normal bounds plus the flag; storing geometry()
    // would make the full screen size the one to restore.
    const bool notNormal = isMaximized() || isMinimized();
    const QRect r = notNormal ? normalGeometry() : geometry();
    FStore->SetWindow(Setting::MidiAnalyserPlacement, r.left(), r.top(), r.width(), r.height(), notNormal);
    // The share is worked out from the current panel heights, with FShare passed along, so a
    // splitter moved by the user is remembered.
    FStore->SetInteger(
        Setting::MidiAnalyserDataShare.Id,
        ClampShare(DataPanelShare(DataPanel->height(), MainPanel->height(), TitelPanel->height(), FShare)));
}

// Places everything from the current window size. FormCreate calls it directly because a hidden
// widget gets its resize event only when it is shown.
void TMIDIAnalyserDlg::LayoutForm()
{
    const int w = width();
    const int h = height();
    BottomPanel->setGeometry(0, h - BottomHeight, w, BottomHeight);
    // Each button as wide as its caption needs, at least the design's 75.
    const int abortWidth = std::max(AnalyserButtonWidth, CaptionWidth(AbortBttn));
    const int takeWidth = std::max(AnalyserButtonWidth, CaptionWidth(TakeItBttn));
    const int abortX = w - AnalyserButtonMargin - abortWidth;
    AbortBttn->setGeometry(abortX, AnalyserButtonTop, abortWidth, AnalyserButtonHeight);
    TakeItBttn->setGeometry(abortX - AnalyserButtonMargin - takeWidth, AnalyserButtonTop, takeWidth,
                            AnalyserButtonHeight);
    // At the minimum height of 280 this is 280 - 41 - 8 = 231.
    const int bodyHeight = std::max(0, h - BottomHeight - 2 * Gap);
    MainMsgListBox->setGeometry(Gap, Gap, PageListWidth, bodyHeight);
    // The pages share the height evenly, rounded down: 231 gives 229 / 11 = 20 pixels a row, 220
    // in all. The lower limit of 13 matters only for a body below 145 pixels.
    MainMsgListBox->SetItemHeight(std::max(MinPageRowHeight, (bodyHeight - 2) / PageCount));
    MainPanel->setGeometry(2 * Gap + PageListWidth, Gap, std::max(0, w - PageListWidth - 3 * Gap), bodyHeight);
    TitelPanel->setGeometry(0, 0, MainPanel->width(), TitleHeight);
    OptionTitel->setGeometry(10, 6, TitelPanel->width() - 20, 20);
    PageTitel->setGeometry(10, 28, TitelPanel->width() - 20, 16);
    const int splitTop = TitleHeight + 3;
    Splitter->setGeometry(0, splitTop, MainPanel->width(), std::max(0, MainPanel->height() - splitTop));
    // The stored share is applied once, at the first layout with a usable height. Applying it
    // again on later resizes would throw away the position the user dragged the splitter to.
    if (!FShareApplied && Splitter->height() > 0) {
        const int data = DataPanelHeight(FShare, MainPanel->height(), TitleHeight);
        Splitter->setSizes({data, std::max(0, Splitter->height() - data - Splitter->handleWidth())});
        FShareApplied = true;
    }
}

// Leaves 17 pixels above the lists for the group's caption, 3 below and 5 at either side: a panel
// of 300 by 200 gives lists of 290 by 180.
void TMIDIAnalyserDlg::DataPanelResize()
{
    DataGroupBox->setGeometry(0, 0, DataPanel->width(), DataPanel->height());
    const QRect inner(5, 17, std::max(0, DataGroupBox->width() - 10), std::max(0, DataGroupBox->height() - 20));
    EventListBox->setGeometry(inner);
    ChannelListBox->setGeometry(inner);
}

void TMIDIAnalyserDlg::MsgPanelResize()
{
    InfoGroupBox->setGeometry(0, 0, MsgPanel->width(), MsgPanel->height());
    MemoBox->setGeometry(5, 17, std::max(0, InfoGroupBox->width() - 10), std::max(0, InfoGroupBox->height() - 20));
}

// Takes a snapshot: later changes to the song do not show until it is set again. Null clears
// counts and lines. The counts come first because the report lines are built from them, and the
// current page is kept and refilled.
void TMIDIAnalyserDlg::SetSong(TTapeSong* song)
{
    FSong = song;
    FCounts = song ? CountSongTexts(*song) : TSongTextCounts{};
    FLines = song ? MidiReportLines(*song, FCounts) : std::vector<std::string>{};
    ShowPage(FPage);
}

// The clamp turns the index -1 of a list without a selection into page 0.
void TMIDIAnalyserDlg::ShowPage(int page)
{
    FPage = std::clamp(page, 0, PageCount - 1);
    // After a click the list already stands on this page and is left alone; other callers need the
    // selection moved.
    if (MainMsgListBox->ItemIndex() != FPage)
        MainMsgListBox->SetItemIndex(FPage);
    OptionTitel->setText(DevDlg::Text(PageNames[std::size_t(FPage)]));
    PageTitel->setText(DevDlg::Text(PageTitles[std::size_t(FPage)]));
    QStringList rows;
    if (FPage == 0)
        for (const std::string& line : FLines)
            rows << Q(line);
    // Only page 0 shows FLines; another page passes an empty list, which removes the rows of the
    // page before. The explanation belonged to a row that is no longer selected, so it goes too.
    EventListBox->SetRows(rows);
    MemoBox->clear();
}

void TMIDIAnalyserDlg::MainMsgListBoxClick() { ShowPage(MainMsgListBox->ItemIndex()); }

// The row number alone identifies the line to explain, together with the counts the report was
// made from.
void TMIDIAnalyserDlg::EventListBoxClick()
{
    if (FPage == 0)
        MemoBox->setPlainText(Q(MidiReportExplanation(EventListBox->ItemIndex(), FCounts)));
}

void TMIDIAnalyserDlg::AbortBttnClick() { done(DevDlg::mrAbort); }

// QDialog sends Escape and the close box here. Calling done() directly gives them the same result
// code as the Abort button instead of QDialog::Rejected.
void TMIDIAnalyserDlg::reject() { done(DevDlg::mrAbort); }

void TMIDIAnalyserDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    LayoutForm();
}

void TMIDIAnalyserDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

// The event is observed, not consumed: the base class's answer is returned, so the panel still
// handles its own resize.
bool TMIDIAnalyserDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == DataPanel)
            DataPanelResize();
        else if (watched == MsgPanel)
            MsgPanelResize();
    }
    return QDialog::eventFilter(watched, event);
}

// Paints from FLines, not from the text held by the list, so that the line can be split into
// columns; a row outside FLines is left unpainted.
void TMIDIAnalyserDlg::DrawDataRow(QPainter& p, const QRect& r, bool selected, int row) const
{
    if (row < 0 || std::size_t(row) >= FLines.size())
        return;
    p.fillRect(r, selected ? SelectedRowBack : ListBack);
    p.setPen(selected ? Qt::white : Qt::black);
    const TReportLineParts parts = SplitReportLine(FLines[std::size_t(row)]);
    if (!parts.HasValue) {
        DrawCentred(p, r, PlainRowX, Q(parts.Label));
        return;
    }
    DrawCentred(p, r, LabelX, Q(parts.Label));
    DrawCentred(p, r, ValueX, Q(parts.Value));
    if (!parts.Remark.empty()) {
        // The remark stays red on a selected row as well.
        p.setPen(RemarkColor);
        DrawCentred(p, r, RemarkX, Q(parts.Remark));
    }
}

// A page name may hold a slash, which is not drawn but divides the name into two lines; a name
// without one is centred on a single line.
void TMIDIAnalyserDlg::DrawPageRow(QPainter& p, const QRect& r, bool selected, int row) const
{
    if (row < 0 || row >= PageCount)
        return;
    p.fillRect(r, selected ? SelectedRowBack : ListBack);
    p.setPen(selected ? Qt::white : Qt::black);
    const QString text = DevDlg::Text(PageNames[std::size_t(row)]);
    const int slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        DrawCentred(p, r, PlainRowX, text);
        return;
    }
    // This drawText overload takes the baseline, not the top, hence half the height plus 4: a 20
    // pixel row starting at 0 gives 14.
    const int baseline = r.top() + r.height() / 2 + 4;
    p.drawText(r.left() + PlainRowX, baseline, text.left(slash));
    p.drawText(r.left() + PlainRowX, baseline + SecondLineOffset, text.mid(slash + 1));
}
