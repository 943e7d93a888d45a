/*
 * Builds the start page and turns clicks, keys and wheel turns on it into commands for the main
 * window. The constructor makes the widgets, then sets the texts, fills the lists and switches the
 * last-file button off. Commands leave as events posted to FTarget; the page opens no song itself.
 * The row painter reads the search text and the column offsets back from the page, so a change to
 * either needs a repaint or a new layout. Rows of the recent list share their index with
 * RecentFiles, which is why the list is refilled after each change to the history made here.
 */
#include "shell/TAuswahlForm.h"

#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/RecentFiles.h"
#include "base/SettingIds.h"
#include "base/ui/CaptionTexts.h"
#include "controls/C2_BitmapBttn.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "shell/ShellPictures.h"
#include "shell/StartPageRules.h"
#include "shell/NewsModule.h"
#include "shell/TNewsRequest.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextBrowser>

#include <algorithm>

namespace {

const QColor PageColour(0xE0, 0xDE, 0xD8);
const QColor FrameColour(0xA0, 0x9D, 0x94);
const QColor LogoColour(0x00, 0x9D, 0xC9);
const QColor MissingColour(191, 0, 0);
const QColor UncheckedColour(0x80, 0x80, 0x80);
const QColor SearchMarkColour(0xC0, 0xC0, 0xC0);
constexpr int BigButtonSize = 72;
constexpr int BigButtonTop = 12;
// The date columns are at least this wide; wider where their headings or
// dates in the interface language need it.
constexpr int MinFileDateColumn = 70;
constexpr int MinFileNameColumn = 200;
constexpr int ColumnGap = 8;
// Counted in pixels from the row's left edge: the mark is a band 20 wide that stays put when the
// date columns grow.
constexpr int SearchMarkLeft = 300;
constexpr int SearchMarkRight = 320;
constexpr int RecentRowHeight = 18;
constexpr int NewsWheelStep = 20;
constexpr int LogoText = 14100;
constexpr int LogoSubText = 14101;

QString AuswahlFormLang(int id, const char* def = ".E.") { return QString::fromStdString(GetLangText(id, def)); }

// A recent-file row: the opened date, the file date and the path, coloured
// by the file's state, with the search mark.
class TRecentFileDelegate : public QStyledItemDelegate {
public:
    // The view does not own its delegate, so the page becomes its parent and frees it. That also
    // keeps FPage valid for the delegate's life.
    explicit TRecentFileDelegate(const TAuswahlForm* page)
        : QStyledItemDelegate(const_cast<TAuswahlForm*>(page)), FPage(page)
    {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, RecentRowHeight}; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // FillLists joins the row as opened date, file date and path with '%' between. A path may
        // hold '%' itself, so everything from the third part on is joined again:
        // "a%b%/x/50%mix.mid" splits in four and still gives "/x/50%mix.mid". The two dates must
        // not contain the sign.
        const QStringList parts = index.data().toString().split(QLatin1Char('%'));
        const QString opened = parts.value(0);
        const QString fileDate = parts.value(1);
        const QString path = parts.mid(2).join(QLatin1Char('%'));
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(r, selected ? FrameColour : option.palette.base().color());
        // The search looks at the full name, not at the shortened text. The band is filled before
        // the text is drawn, so a path running across it stays readable.
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (SearchMarks(name, FPage->SearchText()))
            p->fillRect(QRect(r.left() + SearchMarkLeft, r.top(), SearchMarkRight - SearchMarkLeft, r.height()),
                        SearchMarkColour);
        // The state of the entry; the marks in the date text of older
        // histories say the same.
        const int status = index.data(Qt::UserRole).toInt();
        // Missing is tested before unchecked, so an entry that bears both marks is drawn as
        // missing.
        QColor ink = Qt::black;
        if (status == fsMissing || fileDate.contains(QStringLiteral("!!")))
            ink = MissingColour;
        else if (status == fsNotChecked || fileDate.contains(QStringLiteral("..")))
            ink = UncheckedColour;
        p->setPen(ink);
        p->setFont(option.font);
        // drawText takes the baseline, not the top. In a row 18 high whose font has a descent of
        // 4, it lies 11 below the row's top.
        const int baseline = r.bottom() - 2 - QFontMetrics(option.font).descent();
        p->drawText(r.left(), baseline, opened);
        p->drawText(r.left() + FPage->FileDateColumn(), baseline, fileDate);
        // Shortened for display alone; the tooltip and the file to load come from RecentFiles with
        // the whole path.
        QString shown = path;
        if (GetSetting(*ProgramSettings, Setting::ShortenRecentPaths))
            shown = ShortenedPath(path, GetSetting(*ProgramSettings, Setting::RecentPathLimit));
        p->drawText(r.left() + FPage->FileNameColumn(), baseline, shown);
    }

private:
    const TAuswahlForm* FPage;
};

// The news page alone: nothing it names is loaded, from the network or from
// the disk.
class TNewsView : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // An empty answer leaves pictures and style sheets out. The page itself still shows, because
    // ShowNews hands its text over with setHtml, which needs no look-up.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// The border colour is set here because callers get a plain QGroupBox, which has no such call.
QGroupBox* MakeGroup(QWidget* parent, const char* name)
{
    auto* box = new TC2_QORGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    box->SetBorderColor(FrameColour);
    return box;
}

// New, Load, Last and Layout.
constexpr const char* BigButtonPictures[] = {"STARTNEW", "STARTLOAD", "STARTLAST", "STARTLAYOUT"};

// The size is fixed here; LayoutPage only moves the buttons and reckons with the same
// BigButtonSize.
TC2_BitmapBttn* MakeBigButton(QWidget* parent, const char* name, const char* picture)
{
    auto* b = new TC2_BitmapBttn(parent);
    b->setObjectName(QLatin1String(name));
    b->SetBitmap(ShellPicture(QLatin1String(picture)));
    b->resize(BigButtonSize, BigButtonSize);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// Shared by all pages of the program: the first page shown clears it, so pages made later ask for
// no news unless someone sets it again through the reference.
bool& TAuswahlForm::NewsPending()
{
    static bool pending = true;
    return pending;
}

// Empty until someone installs a dialog. It returns the files to add to the history; an empty list
// changes nothing.
std::function<QStringList(QWidget*)>& TAuswahlForm::ScanForFiles()
{
    static std::function<QStringList(QWidget*)> dialog;
    return dialog;
}

// One name serves three places: the end of the web address, the cached file in ConfigFolder and,
// with "local" before it, the fallback file.
QString TAuswahlForm::NewsPageName() { return QString::fromStdString(NewsPageSuffix()); }

QStringList TAuswahlForm::BigButtonPictureNames()
{
    QStringList names;
    for (const char* picture : BigButtonPictures) names += QLatin1String(picture);
    return names;
}

TAuswahlForm::TAuswahlForm(QObject* target, const QStringList& openSongs, QWidget* parent)
    : QWidget(parent), FTarget(target)
{
    setObjectName(QStringLiteral("AuswahlForm"));
    FormCreate(openSongs);
}

TAuswahlForm::~TAuswahlForm() = default;

// The order matters at the end: ApplyLanguageTexts and FillLists both finish in LayoutPage, which
// touches every widget, so all of them must exist by then. FOpenSongs has to be set before
// FillLists copies it into the list.
void TAuswahlForm::FormCreate(const QStringList& openSongs)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PageColour);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    PanelLeft = new QWidget(this);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    PanelMid = new QWidget(this);
    PanelMid->setObjectName(QStringLiteral("PanelMid"));
    PanelRight = new QWidget(this);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));

    NeuBttn = MakeBigButton(PanelMid, "NeuBttn", BigButtonPictures[0]);
    LoadBttn = MakeBigButton(PanelMid, "LoadBttn", BigButtonPictures[1]);
    LastBttn = MakeBigButton(PanelMid, "LastBttn", BigButtonPictures[2]);
    LayoutBttn = MakeBigButton(PanelMid, "LayoutBttn", BigButtonPictures[3]);
    connect(NeuBttn, &TC2_BitmapBttn::OnClick, this, [this] { Post(spNewSong); });
    connect(LoadBttn, &TC2_BitmapBttn::OnClick, this, [this] { Post(spLoad); });
    connect(LastBttn, &TC2_BitmapBttn::OnClick, this, [this] { Post(spLastFile); });
    connect(LayoutBttn, &TC2_BitmapBttn::OnClick, this, [this] { Post(spTemplate); });
    NeuLabel = MakeLabel(PanelMid, "NeuLabel");
    LoadLabel = MakeLabel(PanelMid, "LoadLabel");
    LastLabel = MakeLabel(PanelMid, "LastLabel");
    LayoutLabel = MakeLabel(PanelMid, "LayoutLabel");
    // Bold goes on before the texts are set, since ApplyLanguageTexts sizes the labels by their
    // font.
    for (QLabel* l : {NeuLabel, LoadLabel, LastLabel, LayoutLabel}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }

    LogoLabel1 = MakeLabel(PanelMid, "LogoLabel1");
    LogoLabel2 = MakeLabel(PanelMid, "LogoLabel2");
    for (QLabel* l : {LogoLabel1, LogoLabel2}) {
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, LogoColour);
        l->setPalette(lp);
    }
    // QFontInfo gives a real point size even where the font was set in pixels and pointSizeF would
    // be -1. A 10 point font becomes 26.
    QFont logo = LogoLabel1->font();
    logo.setPointSizeF(QFontInfo(logo).pointSizeF() * 2.6);
    logo.setBold(true);
    LogoLabel1->setFont(logo);

    SearchLabel = MakeLabel(PanelMid, "SearchLabel");
    SearchEdit = new QLineEdit(PanelMid);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->addAction(QIcon(ShellPicture(QStringLiteral("SEARCH"))), QLineEdit::LeadingPosition);
    // SearchMarks expects upper case. The rows themselves do not change when the search does, so
    // the list must be told to repaint or the old marks would stay.
    connect(SearchEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        FSearchText = text.toUpper();
        LastFileListBox->viewport()->update();
    });

    LastFileGroupBox = MakeGroup(PanelMid, "LastFileGroupBox");
    LastDateLabel = MakeLabel(LastFileGroupBox, "LastDateLabel");
    FileDateLabel = MakeLabel(LastFileGroupBox, "FileDateLabel");
    FileNameLabel = MakeLabel(LastFileGroupBox, "FileNameLabel");
    LastFileListBox = new QListWidget(LastFileGroupBox);
    LastFileListBox->setObjectName(QStringLiteral("LastFileListBox"));
    LastFileListBox->setItemDelegate(new TRecentFileDelegate(this));
    // Holds because the delegate gives the same size for each row; the view then measures one row
    // instead of the whole history.
    LastFileListBox->setUniformItemSizes(true);
    // Lets eventFilter take letters and Enter before the list handles them.
    LastFileListBox->installEventFilter(this);
    connect(LastFileListBox, &QListWidget::itemSelectionChanged, this, &TAuswahlForm::LastFileListBoxClick);
    // The event carries no name. The first click of the pair has already selected the row and so
    // put its path into FLastFile.
    connect(LastFileListBox, &QListWidget::itemDoubleClicked, this, [this] { Post(spLastFile); });

    OpenSongGroupBox = MakeGroup(PanelMid, "OpenSongGroupBox");
    OpenSongListBox = new QListWidget(OpenSongGroupBox);
    OpenSongListBox->setObjectName(QStringLiteral("OpenSongListBox"));
    // The row number goes along as the index into the open songs, so the list must stay in the
    // order of FOpenSongs, unsorted.
    connect(OpenSongListBox, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Post(spOpenSong, OpenSongListBox->row(item)); });
    connect(OpenSongListBox, &QListWidget::itemSelectionChanged, this, &TAuswahlForm::LastFileListBoxClick);

    InfoGroupBox = MakeGroup(PanelMid, "InfoGroupBox");
    InfoListBox = new TNewsView(InfoGroupBox);
    InfoListBox->setObjectName(QStringLiteral("InfoListBox"));
    // Only the page itself: no links followed, no remote pictures fetched.
    InfoListBox->setOpenLinks(false);
    InfoListBox->setOpenExternalLinks(false);
    InfoListBox->setSearchPaths({});

    CheckAllFiles = new TC2_TextBttn(PanelMid);
    CheckAllFiles->setObjectName(QStringLiteral("CheckAllFiles"));
    connect(CheckAllFiles, &QPushButton::clicked, this, &TAuswahlForm::CheckAllFilesClick);
    DeleteFilesBttn = new TC2_TextBttn(PanelMid);
    DeleteFilesBttn->setObjectName(QStringLiteral("DeleteFilesBttn"));
    connect(DeleteFilesBttn, &QPushButton::clicked, this, &TAuswahlForm::DeleteFilesBttnClick);
    ScanForTSNBttn = new TC2_TextBttn(PanelMid);
    ScanForTSNBttn->setObjectName(QStringLiteral("ScanForTSNBttn"));
    // Stays hidden until showEvent, which also decides whether it can be pressed.
    ScanForTSNBttn->hide();
    connect(ScanForTSNBttn, &QPushButton::clicked, this, &TAuswahlForm::ScanForTSNBttnClick);

    ApplyLanguageTexts();
    FOpenSongs = openSongs;
    FillLists();
    FSearchText.clear();
    SetLastFile(false, {});
}

// Sets every text afresh and can run again at any time once the widgets exist. New texts have new
// widths, so it ends by placing the labels and measuring the date columns again.
void TAuswahlForm::ApplyLanguageTexts()
{
    setWindowTitle(AuswahlFormLang(8480));
    NeuLabel->setText(WithDots(AuswahlFormLang(8475)).toUpper());
    LoadLabel->setText(WithDots(AuswahlFormLang(8476)).toUpper());
    LastLabel->setText(AuswahlFormLang(8477).toUpper());
    LayoutLabel->setText(WithDots(AuswahlFormLang(8478)).toUpper());
    SearchLabel->setText(AuswahlFormLang(8498).toUpper());
    LastFileGroupBox->setTitle(AuswahlFormLang(8491));
    OpenSongGroupBox->setTitle(AuswahlFormLang(8479));
    LastDateLabel->setText(AuswahlFormLang(8492));
    FileDateLabel->setText(AuswahlFormLang(8493));
    FileNameLabel->setText(AuswahlFormLang(8494));
    InfoGroupBox->setTitle(AuswahlFormLang(8495));
    CheckAllFiles->setText(AuswahlFormLang(8497));
    DeleteFilesBttn->setText(AuswahlFormLang(8496));
    ScanForTSNBttn->setText(WithDots(AuswahlFormLang(8499)));
    LogoLabel1->setText(AuswahlFormLang(LogoText, "Melvado"));
    LogoLabel2->setText(AuswahlFormLang(LogoSubText, "Sequenzer und Notensatz"));
    // No Qt layout manages these labels, so each must be fitted to its text by hand. This comes
    // before the placing, which counts from their widths: the search field, for one, starts 8 to
    // the right of its label.
    for (QLabel* l : {NeuLabel, LoadLabel, LastLabel, LayoutLabel, SearchLabel, LastDateLabel, FileDateLabel,
                      FileNameLabel, LogoLabel1, LogoLabel2})
        l->adjustSize();
    PlaceButtonLabels();
    FitDateColumns();
}

// Rebuilds both lists from RecentFiles and FOpenSongs. Rows are added in the history's order
// because LastFileListBoxClick uses the row number as the index. The missing entries are counted
// on the way; the delete button shows only when there are some.
void TAuswahlForm::FillLists()
{
    FMissingCount = 0;
    LastFileListBox->clear();
    if (RecentFiles) {
        for (int i = 0; i < RecentFiles->Count(); ++i) {
            const TFileItem* item = RecentFiles->Items(i);
            auto* row = new QListWidgetItem(
                QString::fromStdString(item->LastOpenDate + "%" + item->StatusText + "%" + item->FileName));
            // The delegate reads the state from here to choose the ink.
            row->setData(Qt::UserRole, int(item->Status));
            LastFileListBox->addItem(row);
            if (item->Status == fsMissing)
                ++FMissingCount;
        }
    }
    OpenSongListBox->clear();
    OpenSongListBox->addItems(FOpenSongs);
    DeleteFilesBttn->setVisible(FMissingCount > 0);
    FitDateColumns();
}

// Finds where the second and third column start, from the widest heading or date above and in the
// rows. Widths of 120 and 80 put them at 128 and 216; widths of 56 and 80 fall back to the least
// values, 70 and 200. LayoutPage follows, so that the headings move with the columns.
void TAuswahlForm::FitDateColumns()
{
    const QFontMetrics fm(LastFileListBox->font());
    // The sample date keeps room for a date while the history is empty or its heading is short.
    int opened =
        std::max(fm.horizontalAdvance(LastDateLabel->text()), fm.horizontalAdvance(QStringLiteral("88.88.88")));
    int modified = fm.horizontalAdvance(FileDateLabel->text());
    if (RecentFiles)
        for (int i = 0; i < RecentFiles->Count(); ++i) {
            opened =
                std::max(opened, fm.horizontalAdvance(QString::fromStdString(RecentFiles->Items(i)->LastOpenDate)));
            modified =
                std::max(modified, fm.horizontalAdvance(QString::fromStdString(RecentFiles->Items(i)->StatusText)));
        }
    FFileDateColumn = std::max(MinFileDateColumn, opened + ColumnGap);
    FFileNameColumn = std::max(MinFileNameColumn, FFileDateColumn + modified + ColumnGap);
    LayoutPage();
}

// Keeps the button and FLastFile in step: with the button off the name is always empty, whatever
// the caller passed.
void TAuswahlForm::SetLastFile(bool enabled, const QString& name)
{
    FLastFile = enabled ? name : QString();
    LastBttn->setEnabled(enabled);
    LastBttn->setToolTip(FLastFile);
    LastBttn->update();
}

// Follows the selection of the recent list. A row can stay current without being selected, so both
// are tested; otherwise the button would offer a file that no row shows as chosen. An entry
// without a name switches the button off too.
void TAuswahlForm::LastFileListBoxClick()
{
    const int row = LastFileListBox->currentRow();
    const bool selected = row >= 0 && LastFileListBox->currentItem() && LastFileListBox->currentItem()->isSelected();
    if (!selected || !RecentFiles) {
        SetLastFile(false, {});
        LastFileListBox->setToolTip({});
        return;
    }
    const QString name = QString::fromStdString(RecentFiles->GetFileName(row));
    SetLastFile(!name.isEmpty(), name);
    LastFileListBox->setToolTip(name);
    // From the first selection on the button offers the chosen file, so its label changes from
    // text 8477 to 8481. The new width calls for a new size and, as the label is aligned on the
    // right, a new place.
    LastLabel->setText(AuswahlFormLang(8481).toUpper());
    LastLabel->adjustSize();
    PlaceButtonLabels();
}

// Posted rather than sent: the event loop delivers it after the click or key handler has returned.
// The event queue takes over the event and frees it. Without a target the command is dropped.
void TAuswahlForm::Post(int command, int index)
{
    if (FTarget)
        QCoreApplication::postEvent(FTarget, new TStartPageEvent(command, index));
}

// Aligns each label with the right edge of its button. The three texts that go through WithDots
// reach 4 further right. A button at 100, 72 wide, with a label 60 wide puts it at 112, or at 116
// with the extra. Call it after any change to a label's text or a button's place.
void TAuswahlForm::PlaceButtonLabels()
{
    const struct {
        TC2_BitmapBttn* Button;
        QLabel* Label;
        int Extra;
    } pairs[] = {
        {NeuBttn, NeuLabel, 4}, {LoadBttn, LoadLabel, 4}, {LastBttn, LastLabel, 0}, {LayoutBttn, LayoutLabel, 4}};
    for (const auto& p : pairs)
        p.Label->move(p.Button->x() + p.Button->width() - p.Label->width() + p.Extra,
                      p.Button->y() + p.Button->height() + 6);
}

// Places everything for the present page size and column offsets. Groups and buttons are set in
// the middle panel's coordinates, the lists and their headings in those of their group box.
// Calling it again with nothing changed does no harm.
void TAuswahlForm::LayoutPage()
{
    const TStartPageGeometry g = StartPageGeometry(width(), height());
    PanelLeft->setGeometry(0, 0, g.SidePanel, height());
    PanelMid->setGeometry(g.SidePanel, 0, g.ContentWidth, height());
    PanelRight->setGeometry(g.SidePanel + g.ContentWidth, 0, g.SidePanel, height());
    LastFileGroupBox->setGeometry(g.LastFileGroup);
    LastFileListBox->setGeometry(g.LastFileList);
    // The headings use the same offsets the delegate paints with, so they stay above their
    // columns; 4 is added to all three alike.
    LastDateLabel->move(g.LastFileList.left() + 4, 12);
    FileDateLabel->move(g.LastFileList.left() + 4 + FFileDateColumn, 12);
    FileNameLabel->move(g.LastFileList.left() + 4 + FFileNameColumn, 12);
    OpenSongGroupBox->setGeometry(g.OpenSongGroup);
    OpenSongListBox->setGeometry(g.OpenSongList);
    InfoGroupBox->setGeometry(g.InfoGroup);
    InfoListBox->setGeometry(g.InfoList);
    CheckAllFiles->setGeometry(g.CheckAllFiles);
    DeleteFilesBttn->setGeometry(g.DeleteFiles);
    ScanForTSNBttn->setGeometry(g.ScanForFiles);
    // The big buttons each end their quarter of the content width.
    const int quarter = (g.ContentWidth - 16) / 4;
    // With a content width of 1248 a quarter is 308: the first button goes to 8 + 308 - 72 - 12 =
    // 232, the last to 1156.
    TC2_BitmapBttn* buttons[] = {NeuBttn, LoadBttn, LastBttn, LayoutBttn};
    for (int i = 0; i < 4; ++i)
        buttons[i]->move(8 + quarter * (i + 1) - BigButtonSize - 12, BigButtonTop);
    PlaceButtonLabels();
    // The search field is 26 high, so it ends 10 above the group boxes.
    const int searchTop = g.LastFileGroup.top() - 36;
    SearchLabel->move(g.LastFileGroup.left() + 2, searchTop + 5);
    SearchEdit->setGeometry(SearchLabel->x() + SearchLabel->width() + 8, searchTop, 240, 26);
    LogoLabel1->move(g.OpenSongGroup.left() + 2, searchTop - 14);
    // Lines up the small logo text with the foot of the large one, 6 above its lower edge.
    LogoLabel2->move(LogoLabel1->x() + LogoLabel1->width() + 10,
                     LogoLabel1->y() + LogoLabel1->height() - LogoLabel2->height() - 6);
}

void TAuswahlForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutPage();
}

// Runs at each showing. The flag is cleared before the request, so the news are asked for once.
// ShowNews then shows what is on the disk without waiting; a good answer calls it again later.
void TAuswahlForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    LayoutPage();
    if (NewsPending()) {
        NewsPending() = false;
        RequestNews();
    }
    ShowNews();
    ScanForTSNBttn->setVisible(true);
    // Looked at anew each time, since the dialog may be installed after the page was built.
    ScanForTSNBttn->setEnabled(bool(ScanForFiles()));
}

// The clear button's picture comes from the desktop's icon theme, whose first
// look-up costs the start about as much as the rest of this page.  The button
// only shows once the field has text, so it comes after the page's first
// painting, unseen.
void TAuswahlForm::paintEvent(QPaintEvent* e)
{
    // The flag is set as soon as the call is queued, so later paintings do not queue it again.
    // SearchEdit is the call's context: if it is gone before the event loop gets there, Qt drops
    // the call.
    QWidget::paintEvent(e);
    if (FClearButtonDue)
        return;
    FClearButtonDue = true;
    QMetaObject::invokeMethod(SearchEdit, [edit = SearchEdit] { edit->setClearButtonEnabled(true); },
                              Qt::QueuedConnection);
}

void TAuswahlForm::RequestNews()
{
    // An empty address means there is nothing to ask, and the page keeps the news it has.
    const QUrl url = TNewsRequest::NewsUrl(
        QString::fromStdString(GetSetting(*ProgramSettings, Setting::WebSiteAddress)), NewsPageName());
    if (url.isEmpty())
        return;
    // Owned by the main window: the request outlives a page freed meanwhile.
    // Without the news module the cached news stay: news are optional.
    QPointer<TAuswahlForm> page(this);
    // The path given is the first one ShowNews tries. ConfigFolder is joined without a slash and
    // so must end in one. The answer may come after the page is deleted, hence the guarded
    // pointer; a failed request leaves the shown news alone.
    StartNewsRequest(url, QString::fromStdString(ConfigFolder) + NewsPageName(), FTarget ? FTarget : this,
                     [page](bool ok) {
                         if (ok && page)
                             page->ShowNews();
                     });
}

// The first file that opens wins: the cached page, then the "local" one. With neither the box is
// emptied. Reading stops at SizeLimit bytes, so a huge file cannot fill the memory.
void TAuswahlForm::ShowNews()
{
    const QString folder = QString::fromStdString(ConfigFolder);
    for (const QString& name : {NewsPageName(), QStringLiteral("local") + NewsPageName()}) {
        QFile file(folder + name);
        if (file.open(QIODevice::ReadOnly)) {
            InfoListBox->setHtml(QString::fromUtf8(file.read(TNewsRequest::SizeLimit)));
            return;
        }
    }
    InfoListBox->clear();
}

// The refreshed states reach the rows and the missing count through FillLists, which may bring up
// the delete button.
void TAuswahlForm::CheckAllFilesClick()
{
    if (RecentFiles)
        RecentFiles->RefreshStates();
    FillLists();
}

// Removes missing entries from the history after asking; any answer but 1 leaves it as it is. The
// question starts with the count and has one text for a single file and another for more.
void TAuswahlForm::DeleteFilesBttnClick()
{
    if (FMissingCount <= 0 || !RecentFiles)
        return;
    const QString text =
        QString::number(FMissingCount) + QLatin1Char(' ') + AuswahlFormLang(FMissingCount == 1 ? 12231 : 12232);
    if (ShowMessageBox(this, AuswahlFormLang(12152), text, 4) != 1)
        return;
    // Runs from the end because each removal moves the later entries down. Going upwards with 2
    // and 3 missing, 3 would slide to 2 and be passed over.
    for (int i = RecentFiles->Count() - 1; i >= 0; --i)
        if (RecentFiles->Items(i)->Status == fsMissing)
            RecentFiles->DeleteAndFree(i);
    RecentFiles->TrySaveHistory();
    FillLists();
    // The file FLastFile named may be among the removed ones.
    SetLastFile(false, {});
}

void TAuswahlForm::ScanForTSNBttnClick()
{
    if (!ScanForFiles() || !RecentFiles)
        return;
    const QStringList files = ScanForFiles()(this);
    if (files.isEmpty())
        return;
    // The history is saved once after all files are added, not once for each.
    for (const QString& f : files)
        RecentFiles->AddRecentFile(f.toStdString());
    RecentFiles->TrySaveHistory();
    FillLists();
}

// Typing anywhere on the page starts a search. Keys without a printable character, such as
// Backspace, and those with Ctrl or Alt are left alone. Once the search field has the focus it
// takes keys itself, so adding the letter here too would double it.
void TAuswahlForm::KeyDown(QKeyEvent* e)
{
    const QString text = e->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    if (!SearchEdit->hasFocus()) {
        SearchEdit->setFocus();
        SearchEdit->setText(SearchEdit->text() + text);
        // Puts the cursor behind the added letter, so the next one typed follows it.
        SearchEdit->end(false);
    }
}

void TAuswahlForm::keyPressEvent(QKeyEvent* e)
{
    KeyDown(e);
    QWidget::keyPressEvent(e);
}

// Returning true keeps the key from the list, which would otherwise jump to a row by the typed
// letter. Enter is taken even with no row selected, but then posts nothing. Arrow keys and the
// like pass through and move the selection.
bool TAuswahlForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == LastFileListBox && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && key->modifiers() == Qt::NoModifier) {
            if (!LastFileListBox->selectedItems().isEmpty())
                Post(spLastFile);
            return true;
        }
        if (!key->text().isEmpty() && key->text().at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            KeyDown(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// The pointer's place decides which list scrolls, not the focus; elsewhere the turn is ignored. A
// positive delta scrolls up.
void TAuswahlForm::MouseWheel(int delta, QPoint globalPos)
{
    if (LastFileListBox->rect().contains(LastFileListBox->mapFromGlobal(globalPos))) {
        QScrollBar* bar = LastFileListBox->verticalScrollBar();
        // One row for each call, whatever the size of delta: from 5 a positive turn leads to 4.
        // The inner max keeps the upper bound at 0 for an empty list, as clamp needs its bounds in
        // order.
        bar->setValue(std::clamp(bar->value() + (delta > 0 ? -1 : 1), 0, std::max(0, LastFileListBox->count() - 1)));
    } else if (InfoListBox->rect().contains(InfoListBox->mapFromGlobal(globalPos))) {
        QScrollBar* bar = InfoListBox->verticalScrollBar();
        bar->setValue(bar->value() + (delta > 0 ? -NewsWheelStep : NewsWheelStep));
    }
}
