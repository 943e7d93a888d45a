/*
 * Lets the user search a folder for files of one kind and pick from the hits. RunDiskSearch shows
 * the dialog, and on OK stores its settings and returns the selected paths. The folder tree sets
 * FFolder, which ScanBttnClick hands to FScan with the mask and extension; a timer then polls
 * FScan until ScanFinished fills the list. FormCreate builds the controls once, showEvent restores
 * the stored state, and LayoutControls places everything by hand.
 */
#include "shell/TScanForFilesDlg.h"

#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/CaptionTexts.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"
#include "shell/TFolderTreeModel.h"
#include "shell/TLoadDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace {

constexpr int TitleText = 9300;
constexpr int KindTexts[TScanForFilesDlg::KindCount] = {9301, 9302, 9303, 9304};
constexpr int MaskText = 9305;
constexpr int OptionText = 9306;
constexpr int SearchingText = 9307;
constexpr int FoundText = 9308;
constexpr int NothingText = 9309;
constexpr int ScanText = 9310;
constexpr int ScanForFilesDlgOkText = 9311;
constexpr int ScanForFilesDlgCancelText = 7101;
// The index is the kind, which is also what the ScanKind setting stores. KindTexts, this table and
// the object names in FormCreate have to keep the same order.
constexpr const char* Extensions[TScanForFilesDlg::KindCount] = {".TSN", ".BSN", ".STY", ".MID"};
constexpr int PollMs = 50;

const QColor DialogColour(224, 222, 216);
const QColor FrameColour(160, 157, 148);

constexpr int ButtonHeight = 24;
constexpr int ButtonWidth = 90;
constexpr int BottomPanel = 40;
constexpr int SplitterWidth = 4;
constexpr int TreeMin = 120;
constexpr int Gap = 8;
constexpr int RowHeight = 22;

QString ScanForFilesDlgLang(int id) { return QString::fromStdString(GetLangText(id, MissingTextMarker)); }

QString WithSlash(QString folder)
{
    // An empty folder stays empty: a slash added to it would mean the root, and ScanBttnClick
    // could no longer tell that no folder is chosen.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

// Takes the stored folder, then the favourite, then the documents folder. The first two count only
// if they still exist as folders; the last is taken unchecked, as nothing is left to fall back on.
QString ScanStartFolder(const QString& stored, const QString& favourite, const QString& documents)
{
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return WithSlash(stored);
    if (!favourite.isEmpty() && QFileInfo(favourite).isDir())
        return WithSlash(favourite);
    return WithSlash(documents);
}

QStringList RunDiskSearch(QWidget* owner)
{
    TScanForFilesDlg dlg(owner);
    // Cancelling gives an empty list and leaves the settings as they were. The dialog is a local
    // object, so its selection and geometry are read here before it goes out of scope.
    if (dlg.exec() != QDialog::Accepted)
        return {};
    dlg.StoreSettings();
    QStringList files;
    for (const std::string& f : dlg.SelectedFiles())
        files << QString::fromStdString(f);
    return files;
}

TScanForFilesDlg::TScanForFilesDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScanForFilesDlg"));
    FormCreate();
}

TScanForFilesDlg::~TScanForFilesDlg() = default;

void TScanForFilesDlg::FormCreate()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DialogColour);
    setPalette(pal);
    setAutoFillBackground(true);
    setMinimumSize(Setting::ScanDefaultWidth, Setting::ScanDefaultHeight);

    TreeModel = new TFolderTreeModel(this);
    FileTreeView = new QTreeView(this);
    FileTreeView->setObjectName(QStringLiteral("FileTreeView"));
    FileTreeView->setModel(TreeModel);
    FileTreeView->setHeaderHidden(true);
    // DirEdit is created further down, so the current index must not change before FormCreate has
    // made it.
    connect(FileTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        const QString path = TreeModel->filePath(i);
        // An index without a path, such as an invalid one, keeps the folder chosen before.
        if (!path.isEmpty()) {
            FFolder = WithSlash(path);
            DirEdit->setText(FFolder);
        }
    });

    Splitter = new QWidget(this);
    Splitter->setCursor(Qt::SplitHCursor);
    // The splitter is a plain widget without code of its own; eventFilter does the dragging.
    Splitter->installEventFilter(this);

    DirEdit = new QLineEdit(this);
    DirEdit->setObjectName(QStringLiteral("DirEdit"));
    // Read-only, so the text shown changes only together with FFolder.
    DirEdit->setReadOnly(true);
    MaskLabel = new QLabel(this);
    MaskEdit = new QLineEdit(this);
    MaskEdit->setObjectName(QStringLiteral("MaskEdit"));
    OptionLabel = new QLabel(this);
    for (int k = 0; k < KindCount; ++k) {
        auto* b = new TC2_RadioBttn(this);
        static constexpr const char* Names[] = {"TSN_RadioBttn", "BSN_RadioBttn", "STY_RadioBttn", "MID_RadioBttn"};
        b->setObjectName(QLatin1String(Names[k]));
        b->SetGroupIndex(1);
        b->SetTransparent(true);
        KindButtons[std::size_t(k)] = b;
    }
    ScanBttn = new TC2_TextBttn(this);
    ScanBttn->setObjectName(QStringLiteral("ScanBttn"));
    connect(ScanBttn, &QAbstractButton::clicked, this, &TScanForFilesDlg::ScanBttnClick);
    nFileFoundLabel = new QLabel(this);
    nFileFoundLabel->setObjectName(QStringLiteral("nFileFoundLabel"));
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // OK follows the selection, so the dialog cannot normally be accepted with nothing picked. The
    // lambda reads OkBttn when it runs, which is why connecting before the button exists works.
    connect(ListBox, &QListWidget::itemSelectionChanged, this,
            [this] { OkBttn->setEnabled(!ListBox->selectedItems().isEmpty()); });

    OkBttn = new TC2_TextBttn(this);
    OkBttn->setObjectName(QStringLiteral("OkBttn"));
    OkBttn->SetModalResult(QDialog::Accepted);
    OkBttn->setEnabled(false);
    AbortBttn = new TC2_TextBttn(this);
    AbortBttn->setObjectName(QStringLiteral("AbortBttn"));
    AbortBttn->SetModalResult(2);
    connect(AbortBttn, &QAbstractButton::clicked, this, &QDialog::reject);
    DeleteBttn = new TC2_TextBttn(this);
    DeleteBttn->setObjectName(QStringLiteral("DeleteBttn"));
    DeleteBttn->hide();

    FPoll.setInterval(PollMs);
    connect(&FPoll, &QTimer::timeout, this, &TScanForFilesDlg::PollScan);
    ApplyCaptions();
}

void TScanForFilesDlg::ApplyCaptions()
{
    setWindowTitle(ScanForFilesDlgLang(TitleText));
    for (int k = 0; k < KindCount; ++k)
        KindButtons[std::size_t(k)]->SetCaption(ScanForFilesDlgLang(KindTexts[k]));
    MaskLabel->setText(ScanForFilesDlgLang(MaskText));
    OptionLabel->setText(ScanForFilesDlgLang(OptionText));
    ScanBttn->setText(ScanForFilesDlgLang(ScanText));
    OkBttn->setText(ScanForFilesDlgLang(ScanForFilesDlgOkText));
    AbortBttn->setText(ScanForFilesDlgLang(ScanForFilesDlgCancelText));
    // These three texts are kept because the scan writes them to the label again and again, the
    // first one at each poll.
    FSearchingText = WithDots(ScanForFilesDlgLang(SearchingText));
    FFoundSuffix = QLatin1Char(' ') + ScanForFilesDlgLang(FoundText);
    FNothingText = ScanForFilesDlgLang(NothingText);
}

void TScanForFilesDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The program settings must be loaded before the dialog is shown, as the pointer is used
    // without a test.
    TConfigFile& s = *ProgramSettings;
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1280, 1024);
    // The centred position is the default handed to GetWindow. On a screen smaller than the dialog
    // the difference is negative and becomes 0, which keeps the top left corner visible.
    const int left = std::max(0, int(std::nearbyint(screen.width() / 2.0 - Setting::ScanDefaultWidth / 2.0)));
    const int top = std::max(0, int(std::nearbyint(screen.height() / 2.0 - Setting::ScanDefaultHeight / 2.0)));
    const TConfigWindow* w =
        s.GetWindow(Setting::ScanPlacement, left, top, Setting::ScanDefaultWidth, Setting::ScanDefaultHeight, false);
    if (w->NotNormal) {
        move(0, 0);
        setWindowState(Qt::WindowMaximized);
    } else {
        setGeometry(w->Left, w->Top, w->Width, w->Height);
    }
    FTreeWidth = std::max(TreeMin, GetSetting(s, Setting::ScanTreeWidth));
    MaskEdit->setText(QString::fromStdString(GetSetting(s, Setting::ScanMask)));
    // Favourites count from 1 and the array from 0. A stored 0 is raised to 1 and picks
    // favourites[0]; a number that is too large becomes the last favourite.
    const int favourite = std::clamp(GetSetting(s, Setting::BrowserFavouriteUsed), 1, TLoadDlg::FavouriteCount);
    const TTextSetting favourites[] = {Setting::BrowserFavourite1, Setting::BrowserFavourite2,
                                       Setting::BrowserFavourite3, Setting::BrowserFavourite4,
                                       Setting::BrowserFavourite5, Setting::BrowserFavourite6};
    const QString favouriteFolder =
        FavouriteFolderOf(favourite, QString::fromStdString(GetSetting(s, favourites[favourite - 1])));
    // Must follow the building of favouriteFolder, the second choice when the folder of the last
    // search is gone.
    SetFolder(ScanStartFolder(QString::fromStdString(GetSetting(s, Setting::ScanFolder)), favouriteFolder,
                              QString::fromStdString(DocumentsFolder)));
    const int kind = GetSetting(s, Setting::ScanKind);
    // A stored kind outside the table selects the first one, so that a search can start.
    SetKind(kind >= 0 && kind < KindCount ? kind : 0);
    // setGeometry may already have caused a layout with the former FTreeWidth, so the restored
    // width needs another one.
    LayoutControls();
}

void TScanForFilesDlg::SetFolder(const QString& folder)
{
    FFolder = WithSlash(folder);
    DirEdit->setText(FFolder);
    // cleanPath drops the trailing slash before the model is asked. FFolder is already set by
    // then, so a folder the tree does not know can still be searched. For a known one
    // setCurrentIndex triggers the currentChanged handler, which sets the same folder from the
    // model's path.
    const QModelIndex i = TreeModel->index(QDir::cleanPath(folder));
    if (i.isValid()) {
        FileTreeView->setCurrentIndex(i);
        FileTreeView->scrollTo(i);
    }
}

int TScanForFilesDlg::Kind() const
{
    for (int k = 0; k < KindCount; ++k)
        if (KindButtons[std::size_t(k)]->Checked())
            return k;
    return -1;
}

void TScanForFilesDlg::SetKind(int kind)
{
    // Sets each button explicitly, so a kind outside the range leaves none checked and Kind()
    // returns -1.
    for (int k = 0; k < KindCount; ++k)
        KindButtons[std::size_t(k)]->SetChecked(k == kind);
}

void TScanForFilesDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    LayoutControls();
}

void TScanForFilesDlg::LayoutControls()
{
    const int W = width();
    const int H = height();
    // Leaves 300 pixels for the right side: in a window 700 wide a tree of 500 is cut to 400. At
    // 400 wide the limit would be 100, below TreeMin; the inner max raises it to 120, since
    // std::clamp needs an upper bound not below the lower one.
    const int tree = std::clamp(FTreeWidth, TreeMin, std::max(TreeMin, W - 300));
    FileTreeView->setGeometry(Gap, Gap, tree, H - BottomPanel - 2 * Gap);
    Splitter->setGeometry(Gap + tree, Gap, SplitterWidth, H - BottomPanel - 2 * Gap);
    // The right side starts after margin, tree, splitter and another margin: a tree of 200 gives 8
    // + 200 + 4 + 8 = 220.
    const int left = Gap + tree + SplitterWidth + Gap;
    const int width = W - left - Gap;
    int y = Gap;
    DirEdit->setGeometry(left, y, width, RowHeight);
    y += RowHeight + Gap;
    MaskLabel->setGeometry(left, y, 90, RowHeight);
    MaskEdit->setGeometry(left + 95, y, std::max(60, width - 95), RowHeight);
    y += RowHeight + Gap;
    OptionLabel->setGeometry(left, y, width, RowHeight);
    y += RowHeight;
    const int half = width / 2;
    // Two columns filled row by row: kind 3 has k % 2 = 1 and k / 2 = 1, so it stands on the right
    // in the second row.
    for (int k = 0; k < KindCount; ++k)
        KindButtons[std::size_t(k)]->setGeometry(left + (k % 2) * half, y + (k / 2) * RowHeight, half - 4,
                                                 RowHeight - 2);
    y += 2 * RowHeight + Gap;
    ScanBttn->setGeometry(left, y, ButtonWidth, ButtonHeight);
    nFileFoundLabel->setGeometry(left + ButtonWidth + Gap, y, width - ButtonWidth - Gap, ButtonHeight);
    y += ButtonHeight + Gap;
    // The list takes the height left above the button panel, but at least 40 pixels.
    ListBox->setGeometry(left, y, width, std::max(40, H - BottomPanel - Gap - y));
    // Centres the buttons in the bottom panel: (40 - 24) / 2 = 8, so at a height of 400 they begin
    // at 368.
    const int buttonTop = H - BottomPanel + (BottomPanel - ButtonHeight) / 2;
    AbortBttn->setGeometry(W - 5 - ButtonWidth, buttonTop, ButtonWidth, ButtonHeight);
    OkBttn->setGeometry(AbortBttn->x() - 7 - ButtonWidth, buttonTop, ButtonWidth, ButtonHeight);
    DeleteBttn->setGeometry(Gap, buttonTop, ButtonWidth, ButtonHeight);
}

void TScanForFilesDlg::ScanBttnClick()
{
    // During a scan the same button cancels. Caption and FScanning are left alone here; the timer
    // keeps running, and ScanFinished resets them once the scan reports its end.
    if (FScanning) {
        FScan.Cancel();
        return;
    }
    DeleteBttn->hide();
    ListBox->clear();
    FFoundFiles.clear();
    OkBttn->setEnabled(false);
    const int kind = Kind();
    if (FFolder.isEmpty() || kind < 0) {
        nFileFoundLabel->setText(FNothingText);
        return;
    }
    const std::string mask = ScanMaskPart(MaskEdit->text().toStdString());
    // Shows the user the mask that is really searched for, which is also the one StoreSettings
    // saves.
    MaskEdit->setText(QString::fromStdString(mask));
    nFileFoundLabel->setText(FSearchingText);
    // Set before the scan starts, so the next click is taken as a cancel.
    FScanning = true;
    ScanBttn->setText(ScanForFilesDlgLang(ScanForFilesDlgCancelText));
    FScan.Start(FFolder.toStdString(), mask, Extensions[kind]);
    FPoll.start();
}

void TScanForFilesDlg::PollScan()
{
    if (!FScan.Finished()) {
        nFileFoundLabel->setText(FSearchingText + QLatin1Char(' ') + QString::number(FScan.Count()));
        return;
    }
    ScanFinished();
}

void TScanForFilesDlg::ScanFinished()
{
    // The timer stops first, so the results are taken once per scan. A cancelled scan comes
    // through here too and lists what TakeResults hands over.
    FPoll.stop();
    FScanning = false;
    ScanBttn->setText(ScanForFilesDlgLang(ScanText));
    FFoundFiles = FScan.TakeResults();
    nFileFoundLabel->setText(QString::number(FFoundFiles.size()) + FFoundSuffix);
    QStringList rows;
    rows.reserve(qsizetype(FFoundFiles.size()));
    for (const std::string& f : FFoundFiles)
        rows << QString::fromStdString(f);
    // Added in one call, which spares the view an update for each of possibly very many rows.
    ListBox->addItems(rows);
}

std::vector<std::string> TScanForFilesDlg::SelectedFiles() const
{
    std::vector<std::string> files;
    // Walks the rows instead of asking for selectedItems(), which promises no order, so the files
    // come back in the order of the list.
    for (int i = 0; i < ListBox->count(); ++i)
        if (ListBox->item(i)->isSelected())
            files.push_back(ListBox->item(i)->text().toStdString());
    return files;
}

void TScanForFilesDlg::StoreSettings()
{
    TConfigFile& s = *ProgramSettings;
    // A maximized window stores its normal geometry beside the flag, so the size it returns to is
    // not lost.
    const QRect g = isMaximized() ? normalGeometry() : geometry();
    s.SetWindow(Setting::ScanPlacement, g.x(), g.y(), g.width(), g.height(), isMaximized());
    s.SetInteger(Setting::ScanTreeWidth.Id, FTreeWidth);
    s.SetString(Setting::ScanMask.Id, MaskEdit->text().toStdString());
    s.SetString(Setting::ScanFolder.Id, FFolder.toStdString());
    // Kind() gives -1 when no button is checked; that is stored as 0.
    s.SetInteger(Setting::ScanKind.Id, std::max(0, Kind()));
}

void TScanForFilesDlg::done(int result)
{
    // A search still running ends with the window.
    FScan.Cancel();
    // OK, Cancel and closing the window all end in done. The timer has to stop here because
    // ScanFinished will not run for this scan any more; the list keeps its rows, which
    // RunDiskSearch reads after exec returns.
    FPoll.stop();
    FScanning = false;
    QDialog::done(result);
}

bool TScanForFilesDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Splitter && e->type() == QEvent::MouseMove) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->buttons() == Qt::LeftButton) {
            // The mouse position is relative to the splitter: at x = 208 with the mouse at 10 the
            // width becomes 208 + 10 - 8 = 210. The value is kept unlimited, and LayoutControls
            // clamps it only for placing the controls, while showEvent raises a stored width that
            // is too small.
            FTreeWidth = Splitter->x() + int(m->position().x()) - Gap;
            LayoutControls();
            // Only a drag with the left button alone is consumed; other events go on to the base
            // class.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
