/*
 * Lets the user pick a file to load from a folder tree, favourite buttons and a sortable list with
 * a details box. The folder shown is FCurrentFolder: a tree row or a favourite sets it, and
 * ListFolder fills FEntries from it. The rows model and the painter read FEntries by reference, so
 * FRows->Refill must follow a change of it. Column borders, sort order, splitter place and
 * favourites are kept in ProgramSettings. OkChecksPass leaves the accepted file in FChosenName,
 * FChosenFolder and FChosenKind.
 */
#include "shell/TLoadDlg.h"

#include "base/FileKinds.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/CaptionTexts.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionFit.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "shell/FileBrowserHooks.h"
#include "shell/ShellPictures.h"
#include "shell/TFolderTreeModel.h"
#include "shell/TRenameDlg.h"
#include "songfiles/SongFile.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMimeDatabase>
#include <QMimeType>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>

// The dialog constructed last; null again once that one is destroyed.
TLoadDlg* LoadDlg = nullptr;
// May stay empty: the comment line of a band song is then blank.
std::function<std::string(const std::string& path)> BandSongVersionOfPath;

namespace {

// Texts.
constexpr int TitleText = 9500;
constexpr int InfoBoxText = 9506;
constexpr int FavouritesBoxText = 9518;
constexpr int NewFolderText = 9519;
constexpr int FavouriteItemText = 9520;
constexpr int RenameText = 9521;
constexpr int DeleteText = 9525;
constexpr int OkText = 7100;
constexpr int CancelText = 7101;
constexpr int HelpText = 7106;
// In the order of the columns, not of the ids: the second column has text 9503 and the third 9502.
// RenameClick uses the first one as its prompt.
constexpr int ColumnTexts[5] = {9501, 9503, 9502, 9504, 9505};
constexpr int FileLabelText = 9517;
constexpr int CaptionInfo = 12150;
constexpr int CaptionQuestion = 12152;
constexpr int CaptionRename = 12169;
constexpr int FailedText = 12233;
constexpr int DeleteQuestionText = 14150;
// This and the next two are the kinds AskName hands to TRenameDlg::Setup.
constexpr int NewFolderKind = 5;
constexpr int RenameFolderKind = 6;
constexpr int RenameFileKind = 7;
constexpr int AskYesNo = 4;
constexpr const char* HelpTopic = "?152,a1,a15";

// Colours of the shell's dialogs.
const QColor DialogColour(224, 222, 216);
const QColor LoadDlgFrameColour(160, 157, 148);
// Inside TLoadDlg's methods this name means the member function SelectedRow(), so the plain name
// gives the colour only outside them, as in the row painter.
const QColor SelectedRow(224, 222, 216);

// Layout.
constexpr int ButtonHeight = 24;
constexpr int ButtonWidth = 90;
constexpr int ButtonGap = 3;
constexpr int HeaderHeight = 20;
constexpr int RowHeight = 18;
constexpr int FavouritesTop = 4;
constexpr int FavouritesHeight = 66;
constexpr int FavouriteButtonHeight = 20;
constexpr int SplitterWidth = 4;
// The limits of FSplitterLeft in pixels, applied to the stored setting as well as to dragging.
constexpr int SplitterMin = 100;
constexpr int SplitterMax = 300;
constexpr int MinWidth = 600;
constexpr int MinHeight = 350;
constexpr int CornerSize = 48;
constexpr int IconSize = 16;
// The folder picture and the margins of a tree row beside its name.
constexpr int IconAndMargins = IconSize + 12;

// The favourites' settings in button order.
const TTextSetting FavouriteSettings[TLoadDlg::FavouriteCount] = {
    Setting::BrowserFavourite1, Setting::BrowserFavourite2, Setting::BrowserFavourite3,
    Setting::BrowserFavourite4, Setting::BrowserFavourite5, Setting::BrowserFavourite6};

QString LoadDlgLang(int id, const char* def = nullptr)
{
    return QString::fromStdString(GetLangText(id, def ? std::string_view(def) : MissingTextMarker));
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Indexed by an entry's Group, so the order here must follow the group numbers.
const char* const GroupPictures[] = {"BROWSER_FOLDER", "BROWSER_BANDSONG", "BROWSER_MIDI", "BROWSER_SONG"};

QString ModifiedText(int64_t time)
{
    // Entry times count nanoseconds from the Unix epoch, Qt wants milliseconds: 1500000000 /
    // 1000000 gives 1500, a second and a half after it.
    constexpr int64_t NsPerMs = 1000000;
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(time / NsPerMs), QLocale::ShortFormat);
}

} // namespace

// The list's rows: one per entry; the painter reads the entries itself.
class TLoadDlgRows : public QAbstractListModel {
public:
    explicit TLoadDlgRows(const std::vector<TMyShellItem>& entries, QObject* parent)
        : QAbstractListModel(parent), FEntries(entries)
    {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(FEntries.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.row() >= 0 && index.row() < int(FEntries.size()))
            return Q(FEntries[std::size_t(index.row())].Name);
        return {};
    }
    // To be called after FEntries was filled or sorted. The reset also makes the view forget its
    // current row and selection, which is why RefillList has to choose the row again.
    void Refill()
    {
        beginResetModel();
        endResetModel();
    }

private:
    // The dialog's own vector, not a copy: row numbers are positions in it at the moment the view
    // asks.
    const std::vector<TMyShellItem>& FEntries;
};

namespace {

// Draws a row in the five columns of the header above the list.
class TLoadDlgRowPainter : public QStyledItemDelegate {
public:
    TLoadDlgRowPainter(const std::vector<TMyShellItem>& entries, const TC2_ListBoxHeader* header, QObject* parent)
        : QStyledItemDelegate(parent), FEntries(entries), FHeader(header)
    {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, RowHeight}; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.row() < 0 || index.row() >= int(FEntries.size()))
            return;
        const TMyShellItem& e = FEntries[std::size_t(index.row())];
        const QRect r = option.rect;
        p->fillRect(r, (option.state & QStyle::State_Selected) ? SelectedRow : Qt::white);
        p->setPen(Qt::black);
        const QPixmap icon = ShellPicture(QLatin1String(GroupPictures[std::clamp(e.Group, 0, 3)]));
        if (!icon.isNull())
            p->drawPixmap(r.left() + 2, r.top() + (r.height() - IconSize) / 2, IconSize, IconSize, icon);
        // Borders are offsets from the row's left edge, and the fifth column begins at b[3]. With
        // b[0] = 200 and b[1] = 280 the name may take 160 pixels, the size ends at 275 and the
        // type starts at 284.
        const int* b = FHeader->ColumnBorders;
        const QFontMetrics fm(option.font);
        const int base = r.bottom() - 3;
        // Shortens a text with dots only when it is too wide. A column dragged very narrow can
        // give a negative width, which counts as 0.
        auto cut = [&](const QString& t, int w) {
            return fm.horizontalAdvance(t) <= w ? t : fm.elidedText(t, Qt::ElideRight, std::max(0, w));
        };
        p->drawText(r.left() + 22, base, cut(Q(e.Name), b[0] - 40));
        const QString size = e.Group == sgFolder ? QStringLiteral("<DIR>") : Q(SizeColumnText(e.Size));
        p->drawText(r.left() + b[1] - 5 - fm.horizontalAdvance(size), base, size);
        p->drawText(r.left() + b[1] + 4, base, cut(TypeName(e), b[2] - b[1] - 10));
        p->drawText(r.left() + b[2] + 4, base, cut(ModifiedText(e.Time), b[3] - b[2] - 8));
        p->drawText(r.left() + b[3] + 4, base, Q(PermissionText(e.Attributes)));
    }

private:
    // The desktop's name of the file type, by the extension.
    QString TypeName(const TMyShellItem& e) const
    {
        const QString key = e.Group == sgFolder ? QString() : Q(e.Extension);
        auto it = FTypeNames.constFind(key);
        if (it != FTypeNames.cend())
            return *it;
        const QMimeType type = e.Group == sgFolder ? FMime.mimeTypeForName(QStringLiteral("inode/directory"))
                                                   : FMime.mimeTypeForFile(Q(e.Name), QMimeDatabase::MatchExtension);
        // The program's own files where the desktop knows no type for them.
        QString name = type.comment();
        // isDefault is true for the general binary type, which Qt returns when no pattern matches
        // the name.
        if (type.isDefault() && (e.Group == sgSong || e.Group == sgBandSong))
            name = e.Group == sgSong ? QStringLiteral("Melvado Song") : QStringLiteral("Melvado Band Song");
        FTypeNames.insert(key, name);
        return name;
    }

    const std::vector<TMyShellItem>& FEntries;
    const TC2_ListBoxHeader* FHeader;
    QMimeDatabase FMime;
    // Keeps the names by extension, so that painting does not search the type database for a row
    // each time. It is mutable because paint is const and fills it on first use.
    mutable QHash<QString, QString> FTypeNames;
};

} // namespace

QString FavouriteFolderOf(int n, const QString& stored)
{
    // The setting counts as unset when it holds the marker or is empty. Then favourite 2 gives
    // Songs_Midi/, 3 gives Songs_Band/ and the other numbers give Songs/.
    if (stored != QLatin1String(Setting::UnsetFolder.data()) && !stored.isEmpty())
        return WithSlash(stored);
    const char* sub = n == 2 ? "Songs_Midi" : n == 3 ? "Songs_Band" : "Songs";
    // The name is joined on directly, so DocumentsFolder must already end in a slash.
    return Q(DocumentsFolder) + QLatin1String(sub) + QLatin1Char('/');
}

QString ExistingFolderOr(const QString& folder, const QString& fallback)
{
    // Only the folder is looked up on the disk; the fallback is returned unchecked. Either result
    // ends in a slash unless it is empty.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? WithSlash(folder) : WithSlash(fallback);
}

TLoadDlg::TLoadDlg(QWidget* parent) : TC2_CheckedDialog(parent)
{
    LoadDlg = this;
    setObjectName(QStringLiteral("LoadDlg"));
    FormCreate();
}

TLoadDlg::~TLoadDlg()
{
    if (LoadDlg == this)
        LoadDlg = nullptr;
}

QString TLoadDlg::FavouriteFolder(int n) const
{
    // Counts from 1 and is clamped: 0 gives the first favourite and 9 the sixth. The result is the
    // text as stored, which can still be the unset marker; FavouriteFolderOf puts a default in its
    // place.
    return Q(GetSetting(*ProgramSettings, FavouriteSettings[std::clamp(n, 1, FavouriteCount) - 1]));
}

void TLoadDlg::FormCreate()
{
    TConfigFile& settings = *ProgramSettings;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DialogColour);
    setPalette(pal);
    setAutoFillBackground(true);

    TreeModel = new TFolderTreeModel(this);
    FileTree = new QTreeView(this);
    FileTree->setObjectName(QStringLiteral("FileTreeView"));
    FileTree->setModel(TreeModel);
    FileTree->setHeaderHidden(true);
    FileTree->setUniformRowHeights(true);
    // A long folder name is read by scrolling sideways, not cut: the column
    // grows with the widest folder read so far, measured once as it comes.
    FileTree->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    FileTree->header()->setStretchLastSection(false);
    // Inserted rows would shift what the user is looking at, so the top row is noted before and
    // put back after. These connections are made after setModel, where the view makes its own; Qt
    // calls slots in the order of connection, so the view already knows the new rows when it is
    // asked for their places.
    connect(TreeModel, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { RememberTreeTopRow(); });
    connect(TreeModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        WidenTree(parent, first, last);
        KeepTreeTopRow();
    });
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(FileTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { TreeSelectionChanged(current); });
    FileTree->viewport()->installEventFilter(this);

    Splitter = new QWidget(this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setCursor(Qt::SplitHCursor);
    Splitter->setAutoFillBackground(true);
    QPalette sp = Splitter->palette();
    sp.setColor(QPalette::Window, LoadDlgFrameColour);
    Splitter->setPalette(sp);
    Splitter->installEventFilter(this);

    FavouritesBox = new TC2_QORGroupBox(this);
    FavouritesBox->SetBorderColor(LoadDlgFrameColour);
    for (int n = 1; n <= FavouriteCount; ++n) {
        auto* b = new TC2_SpeedBttn(FavouritesBox);
        b->setObjectName(QStringLiteral("Favorit_%1_Button").arg(n));
        b->SetGroupIndex(1);
        connect(b, &TC2_SpeedBttn::OnClick, this, [this, n] { OpenFavourite(n); });
        FavouriteButtons[std::size_t(n - 1)] = b;
    }

    Header = new TC2_ListBoxHeader(this);
    Header->setObjectName(QStringLiteral("ListBoxHeader"));
    Header->LineColor = LoadDlgFrameColour;
    Header->BandColor = DialogColour;
    connect(Header, &TC2_ListBoxHeader::OnMouseUp, this, [this] { HeaderMouseUp(); });

    // The rows and the painter get FEntries itself, and the painter also the header, whose column
    // borders it reads at each paint.
    FRows = new TLoadDlgRows(FEntries, this);
    FileList = new QListView(this);
    FileList->setObjectName(QStringLiteral("FileListBox"));
    FileList->setModel(FRows);
    FileList->setItemDelegate(new TLoadDlgRowPainter(FEntries, Header, FileList));
    FileList->setUniformItemSizes(true);
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);
    FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileList->setContextMenuPolicy(Qt::CustomContextMenu);
    FileList->installEventFilter(this);
    // clicked is needed beside currentRowChanged below: a click on the row that already is current
    // does not change it, while the arrow keys change it without a click.
    connect(FileList, &QListView::clicked, this, [this](const QModelIndex& i) { SelectEntry(i.row()); });
    connect(FileList, &QListView::doubleClicked, this, [this](const QModelIndex& i) { ListDoubleClick(i); });
    connect(FileList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { SelectEntry(i.row()); });
    connect(FileList, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { ShowListMenu(p); });

    InfoBox = new TC2_QORGroupBox(this);
    InfoBox->SetBorderColor(LoadDlgFrameColour);
    FileNameLabel = new QLabel(InfoBox);
    FileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
    TypeLabel = new QLabel(InfoBox);
    TypeLabel->setObjectName(QStringLiteral("TypeLabel"));
    CommentLabel = new QLabel(InfoBox);
    CommentLabel->setObjectName(QStringLiteral("CommentLabel"));

    CornerImage = new QLabel(this);
    CornerImage->setObjectName(QStringLiteral("CornerImage"));
    CornerImage->setPixmap(ShellPicture(QStringLiteral("BROWSER_CORNER")));

    OkBtn = new TC2_TextBttn(this);
    OkBtn->setObjectName(QStringLiteral("OKBtn"));
    OkBtn->SetModalResult(QDialog::Accepted);
    CancelBtn = new TC2_TextBttn(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->SetModalResult(2);
    HelpBtn = new TC2_TextBttn(this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    connect(CancelBtn, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QAbstractButton::clicked, this, [] { ShowHelpTopic(QLatin1String(HelpTopic)); });

    ListMenu = new QMenu(this);
    NewFolderItem = ListMenu->addAction(QString());
    NewFolderItem->setObjectName(QStringLiteral("neuerOrdner"));
    connect(NewFolderItem, &QAction::triggered, this, &TLoadDlg::NewFolderClick);
    QMenu* favourites = ListMenu->addMenu(QString());
    favourites->setObjectName(QStringLiteral("FavoritMenu"));
    for (int n = 1; n <= FavouriteCount; ++n) {
        QAction* a = favourites->addAction(QString());
        a->setObjectName(QStringLiteral("FavoritNr%1").arg(n));
        connect(a, &QAction::triggered, this, [this, n] { SetFavouriteClick(n); });
        FavouriteItems[std::size_t(n - 1)] = a;
    }
    RenameItem = ListMenu->addAction(QString());
    RenameItem->setObjectName(QStringLiteral("umbenennenMenu"));
    connect(RenameItem, &QAction::triggered, this, &TLoadDlg::RenameClick);
    DeleteItem = ListMenu->addAction(QString());
    DeleteItem->setObjectName(QStringLiteral("DeleteMenu"));
    connect(DeleteItem, &QAction::triggered, this, &TLoadDlg::DeleteClick);
    // Off until SelectEntry meets a folder or a file of a known kind.
    RenameItem->setEnabled(false);
    DeleteItem->setEnabled(false);

    // The first three favourites name the documents folder's song folders
    // until the user chooses others.
    for (int n = 1; n <= 3; ++n) {
        const auto& s = FavouriteSettings[n - 1];
        // Only the unset marker is replaced. A setting stored empty stays so, and OpenFavourite
        // finds its default when the button is used.
        if (Q(GetSetting(settings, s)) == QLatin1String(Setting::UnsetFolder.data()))
            settings.SetString(s.Id, FavouriteFolderOf(n, {}).toStdString());
    }

    const TConfigWindow* w =
        settings.GetWindow(Setting::BrowserPlacement, Setting::BrowserDefaultLeft, Setting::BrowserDefaultTop,
                           Setting::BrowserDefaultWidth, Setting::BrowserDefaultHeight, false);
    resize(w->Width, w->Height);
    move(w->Left, w->Top);
    if (w->NotNormal)
        setWindowState(Qt::WindowMaximized);

    FSortColumn = GetSetting(settings, Setting::BrowserSortColumn);
    // Columns count from 1 to 5; another stored value falls back to the first.
    if (FSortColumn > 5 || FSortColumn < 1)
        FSortColumn = 1;
    FSortDescending = GetSetting(settings, Setting::BrowserSortDescending);
    // The settings hold widths, FBorders their running sums: widths 200, 80, 120 and 130 give the
    // borders 200, 280, 400 and 530. The fifth column takes what is left and has no setting here.
    FBorders[0] = GetSetting(settings, Setting::BrowserColumn1Width);
    FBorders[1] = FBorders[0] + GetSetting(settings, Setting::BrowserColumn2Width);
    FBorders[2] = FBorders[1] + GetSetting(settings, Setting::BrowserColumn3Width);
    FBorders[3] = FBorders[2] + GetSetting(settings, Setting::BrowserColumn4Width);
    FSplitterLeft = std::clamp(GetSetting(settings, Setting::BrowserSplitter), SplitterMin, SplitterMax);
    setMinimumSize(MinWidth, MinHeight);
    ApplyCaptions();
    // LayoutControls does nothing before this is set. An earlier resize would otherwise reach
    // controls that are not made yet and store a placement over the saved one.
    FCreated = true;
    LayoutControls();
}

void TLoadDlg::ApplyCaptions()
{
    setWindowTitle(LoadDlgLang(TitleText));
    InfoBox->setTitle(LoadDlgLang(InfoBoxText));
    FavouritesBox->setTitle(LoadDlgLang(FavouritesBoxText, "_Favoriten"));
    NewFolderItem->setText(WithDots(LoadDlgLang(NewFolderText, "_newDir")));
    // The submenu has no member of its own: it is found as the parent of its first action, since
    // addAction with a text makes the menu the action's parent.
    qobject_cast<QMenu*>(FavouriteItems[0]->parent())->setTitle(WithDots(LoadDlgLang(FavouriteItemText, "_Favorit")));
    RenameItem->setText(WithDots(LoadDlgLang(RenameText, "_Rename")));
    DeleteItem->setText(WithDots(LoadDlgLang(DeleteText, "_Delete")));
    OkBtn->setText(LoadDlgLang(OkText));
    CancelBtn->setText(LoadDlgLang(CancelText));
    HelpBtn->setText(LoadDlgLang(HelpText));
    for (int c = 0; c < 5; ++c)
        Header->Captions[c] = LoadDlgLang(ColumnTexts[c]);
    ShowFavouriteCaptions();
}

// A folder's name on a button or in a menu: an "&" in it is shown, not taken
// for the mark of a shortcut letter.
static QString ShownAsWritten(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// A favourite's folder shortened to its button: the folder loses letters
// from its end until "folder...\name" fits or grows shorter than the first
// six letters of the folder with the name.  Widths are measured as the
// button draws its caption.
static QString ShortenedFavourite(const QString& text, int width, const QFontMetrics& fm)
{
    // What the caption may take: the button's width less the padding it is drawn with.
    const int room = width - FlatCaptionPadding;
    // Shown as written, the caption is as wide as its letters drawn plain.
    const auto widthOf = [&fm](const QString& s) { return fm.size(0, s).width(); };
    if (widthOf(text) <= room || text.size() <= 5)
        return text;
    // Without its closing slash the path ends in the folder's own name: "/home/me/Songs/" gives
    // the folder "/home/me/" and the name "Songs".
    QString path = text.endsWith(QLatin1Char('/')) ? text.chopped(1) : text;
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    const QString name = path.mid(slash + 1);
    QString folder = path.left(slash + 1);
    const QString fallback = folder.left(6) + QStringLiteral("/") + name;
    // Longer than the text that has just failed to fit, so this form is not measured; the loop
    // first takes a letter away.
    QString c = folder + QStringLiteral(".../") + name;
    // "/home/me/" with the name "Songs" is tried as "/home/me.../Songs", then "/home/m.../Songs",
    // and so on. The loop ends at the first form that fits or that has fewer letters than the
    // fallback.
    while (!folder.isEmpty()) {
        folder.chop(1);
        c = folder + QStringLiteral(".../") + name;
        if (c.size() < fallback.size() || widthOf(c) <= room)
            break;
    }
    // The wider of the two is kept, so the caption shows no less than the fallback does. That can
    // be too wide again, hence the second measurement.
    const QString shortened = widthOf(c) >= widthOf(fallback) ? c : fallback;
    if (widthOf(shortened) <= room)
        return shortened;
    // A name too long for the button on its own: its middle gives way, so
    // that the caption still ends inside the button.
    return ElidedToRoom(fm, shortened, Qt::ElideMiddle, room);
}

void TLoadDlg::ShowFavouriteCaptions()
{
    // The captions depend on the stored folders and on the button widths, so this runs after a new
    // favourite, after a layout and when the texts are set.
    for (int n = 1; n <= FavouriteCount; ++n) {
        const QString folder = FavouriteFolder(n);
        TC2_SpeedBttn* b = FavouriteButtons[std::size_t(n - 1)];
        b->setToolTip(QStringLiteral("%1. ").arg(n) + folder);
        // Shortened first and escaped after that: a doubled "&" would count twice in the width and
        // could be cut in half.
        b->setText(ShownAsWritten(ShortenedFavourite(folder, b->width(), b->fontMetrics())));
        FavouriteItems[std::size_t(n - 1)]->setText(QStringLiteral("%1. / ").arg(n) + ShownAsWritten(folder));
    }
}

void TLoadDlg::LayoutControls()
{
    if (!FCreated)
        return;
    const int W = width();
    const int H = height();
    // The height of the strip below the list for the buttons and the details box: 3 * 24 + 26 = 98
    // pixels. In a window 350 high the list therefore ends at 252 and the OK button starts at 260.
    const int f = 3 * ButtonHeight + 26;
    Splitter->setGeometry(FSplitterLeft, 0, SplitterWidth, H - 2);
    FileTree->setGeometry(4, 4, FSplitterLeft - 8, H - 4 - 14);
    // Has to follow the tree's new geometry, as it reads the width of the tree's viewport.
    FitTreeColumn();
    const int listLeft = FSplitterLeft + SplitterWidth + 6;
    const int listWidth = std::max(40, W - 16 - listLeft);
    FavouritesBox->setGeometry(listLeft, FavouritesTop, listWidth, FavouritesHeight);
    // Three button columns share the width. The 69 pixels are 8 on the left, two gaps of 27 and 7
    // on the right: a list 369 wide gives buttons of 100 at 8, 135 and 262.
    const int w = (listWidth - 69) / 3;
    for (int i = 0; i < FavouriteCount; ++i) {
        // i / 2 is the column and i % 2 the row, so favourites 1 and 2 stand below each other,
        // then 3 and 4, then 5 and 6.
        const int left = 8 + (i / 2) * (w + 27);
        const int top = 18 + (i % 2) * (FavouriteButtonHeight + 4);
        FavouriteButtons[std::size_t(i)]->setGeometry(left, top, std::max(20, w), FavouriteButtonHeight);
    }
    const int headerTop = FavouritesTop + FavouritesHeight + 6;
    Header->setGeometry(listLeft, headerTop, listWidth, HeaderHeight);
    // The header works on its own copies of the borders and the sort order. HeaderMouseUp compares
    // them with the dialog's to find out what the user changed.
    std::copy(FBorders.begin(), FBorders.end(), Header->ColumnBorders);
    Header->SortColumn = FSortColumn;
    Header->SortDown = FSortDescending;
    Header->LayoutCaptions();
    const int listTop = headerTop + HeaderHeight;
    FileList->setGeometry(listLeft, listTop, listWidth, std::max(40, H - f - listTop));
    const int buttonLeft = W - 20 - ButtonWidth;
    const int okTop = H - f + 8;
    OkBtn->setGeometry(buttonLeft, okTop, ButtonWidth, ButtonHeight);
    CancelBtn->setGeometry(buttonLeft, okTop + ButtonHeight + ButtonGap, ButtonWidth, ButtonHeight);
    HelpBtn->setGeometry(buttonLeft, okTop + 2 * (ButtonHeight + ButtonGap), ButtonWidth, ButtonHeight);
    const int boxHeight = 3 * ButtonHeight + 2 * ButtonGap + 4;
    CornerImage->setGeometry(buttonLeft - 10 - CornerSize, okTop + (boxHeight - CornerSize) / 2, CornerSize,
                             CornerSize);
    const int infoLeft = FSplitterLeft + SplitterWidth + 10;
    const int infoWidth = std::max(40, CornerImage->x() - 10 - infoLeft);
    InfoBox->setGeometry(infoLeft, okTop - 4, infoWidth, boxHeight);
    const int labelWidth = infoWidth - 16;
    FileNameLabel->setGeometry(8, 18, labelWidth, 18);
    TypeLabel->setGeometry(8, 38, labelWidth, 18);
    CommentLabel->setGeometry(8, 58, labelWidth, 18);
    // Must come after the buttons have their widths, against which the captions are measured.
    ShowFavouriteCaptions();
    StorePlacement();
}

void TLoadDlg::WidenTree(const QModelIndex& parent, int first, int last)
{
    // Where the view draws a row's name: one indentation per level (the
    // top level's too), then the folder picture and the item's margins.
    int depth = 1;
    // Rows directly below "/" have a parent that is valid itself, so their depth is 2; the root's
    // own row has depth 1.
    for (QModelIndex p = parent; p.isValid(); p = p.parent())
        ++depth;
    const QFontMetrics fm(FileTree->font());
    int widest = 0;
    // Only the new rows are measured, which keeps opening a folder cheap in a large tree.
    for (int row = first; row <= last; ++row)
        widest = std::max(widest, fm.horizontalAdvance(TreeModel->index(row, 0, parent).data().toString()));
    // At depth 3 with an indentation of 20 and a widest name of 150 this gives 3 * 20 + 28 + 150 =
    // 238. The width only grows: closing or removing folders does not narrow the column again.
    FTreeWidth = std::max(FTreeWidth, depth * FileTree->indentation() + IconAndMargins + widest);
    FitTreeColumn();
}

void TLoadDlg::FitTreeColumn()
{
    // At least as wide as the viewport, so that short names leave no empty strip beside the
    // column.
    const int width = std::max(FTreeWidth, FileTree->viewport()->width());
    if (FileTree->header()->sectionSize(0) != width)
        FileTree->header()->resizeSection(0, width);
}

void TLoadDlg::RememberTreeTopRow()
{
    // The row at the upper edge of the visible part. In an empty tree it is invalid, and
    // KeepTreeTopRow then leaves the view alone.
    FTreeTopRow = FileTree->indexAt(QPoint(0, 0));
    FTreeTopY = FTreeTopRow.isValid() ? FileTree->visualRect(FTreeTopRow).top() : 0;
}

void TLoadDlg::KeepTreeTopRow()
{
    if (!FTreeTopRow.isValid())
        return;
    // How far the insertion pushed the row: a top of 0 before and 54 after gives 54. The scroll
    // bar takes that number as it is when it counts pixels; in the per-item mode it counts rows,
    // so the row is scrolled to instead.
    const int moved = FileTree->visualRect(FTreeTopRow).top() - FTreeTopY;
    if (moved == 0)
        return;
    if (FileTree->verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        FileTree->scrollTo(FTreeTopRow, QAbstractItemView::PositionAtTop);
    else
        FileTree->verticalScrollBar()->setValue(FileTree->verticalScrollBar()->value() + moved);
}

void TLoadDlg::StorePlacement()
{
    // A maximized window stores its normal geometry beside the flag. FormCreate sets that size
    // before maximizing, so the window has it to go back to.
    const QRect g = isMaximized() ? normalGeometry() : geometry();
    ProgramSettings->SetWindow(Setting::BrowserPlacement, g.x(), g.y(), g.width(), g.height(), isMaximized());
}

void TLoadDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    LayoutControls();
}

void TLoadDlg::SetInitialFolder(const QString& folder)
{
    // The name chosen last time is forgotten here. The folder itself is opened by showEvent, so
    // this must be called before the dialog is shown.
    FChosenName.clear();
    FileNameLabel->clear();
    FInitialFolder = folder;
}

void TLoadDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    CommentLabel->clear();
    // With no folder given, or one that no longer exists, the favourite used last is opened.
    if (!FInitialFolder.isEmpty() && QFileInfo(FInitialFolder).isDir()) {
        OpenFolder(FInitialFolder);
        FileTree->setFocus();
    } else {
        // Clamped because OpenFavourite uses the number as an index without a check of its own.
        OpenFavourite(std::clamp(GetSetting(*ProgramSettings, Setting::BrowserFavouriteUsed), 1, FavouriteCount));
    }
}

void TLoadDlg::OpenFavourite(int n)
{
    ProgramSettings->SetInteger(Setting::BrowserFavouriteUsed.Id, n);
    FavouriteButtons[std::size_t(n - 1)]->setChecked(true);
    // Two fallbacks follow each other: an unset favourite becomes its default folder, and a folder
    // missing on the disk becomes the documents folder.
    OpenFolder(ExistingFolderOr(FavouriteFolderOf(n, FavouriteFolder(n)), Q(DocumentsFolder)));
}

void TLoadDlg::OpenFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(folder);
    // Reads the folders along the path into the tree as far as they are needed, so rows may be
    // inserted during this call.
    const QModelIndex index = TreeModel->index(path);
    if (index.isValid()) {
        // A changed row calls TreeSelectionChanged at once, which sets FCurrentFolder and lists
        // the folder. The test below then finds the same path and does not list it a second time.
        FileTree->setCurrentIndex(index);
        RevealInTree(path);
    }
    // The list follows the tree's selection; when the selection did not
    // change (the same folder again), the list is read once more here.
    if (WithSlash(path) != FCurrentFolder || !index.isValid()) {
        // Reached when the tree has no row for the folder, as for a hidden one, or when the
        // selection did not lead to it. The list can therefore show a folder that the tree does
        // not.
        FCurrentFolder = WithSlash(path);
        ListFolder();
    }
}

void TLoadDlg::RevealInTree(const QString& path)
{
    const QModelIndex index = TreeModel->index(path);
    if (!index.isValid())
        return;
    // Opens the folders above, while the folder itself stays open or closed as it was.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        FileTree->expand(parent);
    FileTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    ShowTreeNameWhole(index);
    // Once the tree has settled (a scroll bar that appears narrows it).
    QTimer::singleShot(0, this, [this, folder = QPersistentModelIndex(index)] {
        // By now the folder may be gone, which makes the persistent index invalid, or the user may
        // have moved on to another one, whose place must not be disturbed.
        if (folder.isValid() && FileTree->currentIndex() == folder)
            ShowTreeNameWhole(folder);
    });
}

// Sideways only as far as the folder's name needs to be seen whole (from
// its start when it is wider than the tree): the folders above it keep as
// much of their names as there is room for.
void TLoadDlg::ShowTreeNameWhole(const QModelIndex& index)
{
    QScrollBar* across = FileTree->horizontalScrollBar();
    // visualRect depends on the scroll position, so the bar goes to 0 before the name is measured.
    across->setValue(0);
    const QRect name = FileTree->visualRect(index);
    const int nameWidth = QFontMetrics(FileTree->font()).horizontalAdvance(index.data().toString()) + IconAndMargins;
    const int nameLeft = name.left() - FileTree->indentation();
    const int overflow = name.left() + nameWidth - FileTree->viewport()->width();
    // A name starting at 100 and 150 wide in a viewport of 200 overflows by 50, so the tree
    // scrolls by 50. With a width of 250 the overflow is 150, but at an indentation of 20 it stops
    // at 80, where the name's start is still seen. The inner max keeps the upper limit from
    // falling below the lower one, which std::clamp requires.
    across->setValue(std::clamp(overflow, 0, std::max(nameLeft, 0)));
}

void TLoadDlg::TreeSelectionChanged(const QModelIndex& current)
{
    const QString path = TreeModel->filePath(current);
    // The path is empty when no row is current any more. Then, and for a folder that has vanished
    // from the disk, the list keeps what it shows.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    FCurrentFolder = WithSlash(path);
    ListFolder();
}

void TLoadDlg::ListFolder()
{
    FEntries = ListShellFolder(FCurrentFolder.toStdString());
    // Sorted before the refill, because a row number is a position in FEntries.
    SortShellItems(FEntries, FSortColumn, FSortDescending);
    FRows->Refill();
    // The reset has taken the current row away, so its details and menu items must go as well.
    ClearPreview();
}

void TLoadDlg::RefillList()
{
    // Taken before ListFolder replaces the entries. If an entry of that name is still there,
    // making it current calls SelectEntry, which fills the details again; otherwise no row is
    // chosen.
    const QString chosen = SelectedRow() >= 0 ? Q(FEntries[std::size_t(SelectedRow())].Name) : QString();
    ListFolder();
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        if (Q(FEntries[i].Name) == chosen)
            FileList->setCurrentIndex(FRows->index(int(i)));
}

void TLoadDlg::ClearPreview()
{
    FileNameLabel->clear();
    TypeLabel->clear();
    CommentLabel->clear();
    RenameItem->setEnabled(false);
    DeleteItem->setEnabled(false);
}

int TLoadDlg::SelectedRow() const
{
    const QModelIndex i = FileList->currentIndex();
    // Callers use the result as a subscript of FEntries, so a row beyond its end counts as none.
    return i.isValid() && i.row() < int(FEntries.size()) ? i.row() : -1;
}

static QString MidiComment(const TMidiProbe& probe)
{
    return QStringLiteral("Format:%1 nTrack:%2 ppQ:%3").arg(probe.Format).arg(probe.TrackCount).arg(probe.Division);
}

void TLoadDlg::SelectEntry(int row)
{
    if (row < 0 || row >= int(FEntries.size())) {
        ClearPreview();
        return;
    }
    // Making the row current calls this method again through currentRowChanged. The rows are equal
    // then, so the inner call does not go deeper.
    if (FileList->currentIndex().row() != row)
        FileList->setCurrentIndex(FRows->index(row));
    const TMyShellItem& e = FEntries[std::size_t(row)];
    ClearPreview();
    RenameItem->setEnabled(true);
    DeleteItem->setEnabled(true);
    // A folder can be renamed and deleted but shows no details, and FChosenName keeps the file
    // chosen before.
    if (e.Group == sgFolder)
        return;
    FChosenName = Q(e.Name);
    const std::string path = e.Path;
    const QString fileLabel = LoadDlgLang(FileLabelText) + QStringLiteral(": ") + Q(path);
    const int kind = FileKindOfName(e.Name);
    // Declared ahead of the switch, since C++ does not let a case label jump over the
    // initialisation of a variable.
    TMidiProbe probe;
    switch (kind) {
    case fkBandSong:
        FileNameLabel->setText(fileLabel);
        CommentLabel->setText(BandSongVersionOfPath ? Q(BandSongVersionOfPath(path)) : QString());
        break;
    case fkSong:
        FileNameLabel->setText(fileLabel);
        TypeLabel->setText(QStringLiteral("Melvado Song"));
        CommentLabel->setText(Q(SongFileVersionOfPath(path)));
        break;
    case fkMidi:
    case fkKaraoke:
        // The kind came from the name alone; the probe looks into the file, so one that is named
        // like a MIDI file but is none shows the error texts.
        probe = ProbeMidiFile(path);
        FileNameLabel->setText(fileLabel);
        TypeLabel->setText(probe.Found ? QStringLiteral(" (mid/kar)") : QStringLiteral("no MIDI File"));
        CommentLabel->setText(probe.Found ? MidiComment(probe) : QStringLiteral("error"));
        break;
    case fkStyle:
    case fkMidiStyle:
        probe = ProbeMidiFile(path);
        FileNameLabel->setText(fileLabel);
        TypeLabel->setText(probe.Found ? QStringLiteral("Yamaha-MIDI-Style (sty)") : QStringLiteral(" (sty)"));
        CommentLabel->setText(probe.Found ? MidiComment(probe) : QStringLiteral("not loadable"));
        break;
    default:
        // Files of other kinds can be selected, but the menu offers neither renaming nor deleting
        // them.
        RenameItem->setEnabled(false);
        DeleteItem->setEnabled(false);
        break;
    }
}

void TLoadDlg::StoreListSettings()
{
    TConfigFile& s = *ProgramSettings;
    s.SetInteger(Setting::BrowserColumn1Width.Id, FBorders[0]);
    // Turns the borders back into the widths that FormCreate adds up: 280 - 200 stores 80 for the
    // second column.
    s.SetInteger(Setting::BrowserColumn2Width.Id, FBorders[1] - FBorders[0]);
    s.SetInteger(Setting::BrowserColumn3Width.Id, FBorders[2] - FBorders[1]);
    s.SetInteger(Setting::BrowserColumn4Width.Id, FBorders[3] - FBorders[2]);
    s.SetBoolean(Setting::BrowserSortDescending.Id, FSortDescending);
    s.SetInteger(Setting::BrowserSortColumn.Id, FSortColumn);
}

void TLoadDlg::OkBtnClick() { accept(); }

bool TLoadDlg::OkChecksPass()
{
    const int row = SelectedRow();
    // With no row or a folder chosen, OK ends the dialog as Cancel does. For a folder the column
    // widths and the sort order are still kept.
    if (row < 0 || FEntries[std::size_t(row)].Group == sgFolder) {
        if (row >= 0)
            StoreListSettings();
        reject();
        return false;
    }
    StoreListSettings();
    const TMyShellItem& e = FEntries[std::size_t(row)];
    const int kind = ChosenKindOfFile(e.Path);
    // Unlike the case above this does not reject the dialog. The chosen name, folder and kind are
    // not touched, though the list settings have been stored by now.
    if (!IsLoadableKind(kind))
        return false;
    // The three values are set together and only after the tests. The folder keeps its closing
    // slash, so folder and name can be joined directly.
    FChosenName = Q(e.Name);
    FChosenFolder = FCurrentFolder;
    FChosenKind = kind;
    ProgramSettings->SetString(Setting::LastFolder, FChosenFolder.toStdString());
    return true;
}

void TLoadDlg::ListDoubleClick(const QModelIndex& index)
{
    if (index.row() < 0 || index.row() >= int(FEntries.size()))
        return;
    const TMyShellItem& e = FEntries[std::size_t(index.row())];
    // Opening the folder refills FEntries and so ends the life of e; Q hands over a copy of the
    // path, which stays valid throughout.
    if (e.Group == sgFolder)
        OpenFolder(Q(e.Path));
    else
        OkBtnClick();
}

void TLoadDlg::SortBy(int column, bool descending)
{
    FSortColumn = column >= 1 && column <= 5 ? column : 1;
    FSortDescending = descending;
    Header->SortColumn = FSortColumn;
    Header->SortDown = FSortDescending;
    // Sorts the entries already read without going to the disk. The refill drops the selection, so
    // the details are cleared too.
    SortShellItems(FEntries, FSortColumn, FSortDescending);
    FRows->Refill();
    ClearPreview();
    Header->update();
}

void TLoadDlg::HeaderMouseUp()
{
    // Unchanged borders mean that no column was dragged, so the header's sort order is taken over
    // if it differs. Otherwise a border was moved: the four borders are copied and the rows
    // painted again, and the order stays.
    if (std::equal(FBorders.begin(), FBorders.end(), Header->ColumnBorders)) {
        if (Header->SortColumn != FSortColumn || Header->SortDown != FSortDescending)
            SortBy(Header->SortColumn, Header->SortDown);
        return;
    }
    std::copy(Header->ColumnBorders, Header->ColumnBorders + 4, FBorders.begin());
    FileList->viewport()->update();
}

QString TLoadDlg::AskName(int kind, const QString& prompt, const QString& preset, bool selectAll)
{
    TRenameDlg dlg(this);
    dlg.Setup(kind, prompt);
    dlg.Edit->setText(preset);
    if (selectAll)
        dlg.Edit->selectAll();
    dlg.move(QCursor::pos());
    // Cancel and an empty name look the same to the callers, which do nothing in either case.
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.Name();
}

void TLoadDlg::NewFolderClick()
{
    const QString name = AskName(NewFolderKind, LoadDlgLang(NewFolderText, "_newDir"), QStringLiteral("New"), true);
    if (name.isEmpty())
        return;
    const QString path = FCurrentFolder + name;
    // Tested in this order, so mkdir is tried only for an acceptable name that is still free. The
    // name can be joined on because FCurrentFolder ends in a slash.
    if (!IsAcceptableEntryName(name.toStdString()) || QFileInfo::exists(path) || !QDir().mkdir(path)) {
        ShowMessageBoxIds(this, CaptionRename, FailedText, 0);
        return;
    }
    // No reread of the tree is asked for here: looking up the path finds the folder missing among
    // the children read and reads its parent again.
    OpenFolder(path);
}

void TLoadDlg::SetFavouriteClick(int n)
{
    if (n < 1 || n > FavouriteCount)
        return;
    // Stores the folder the list shows, not a folder selected in it.
    ProgramSettings->SetString(FavouriteSettings[n - 1].Id, FCurrentFolder.toStdString());
    ShowFavouriteCaptions();
}

void TLoadDlg::RenameClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // A copy, because the name dialog runs an event loop, in which a reread of the tree can lead
    // to a refill of FEntries.
    const TMyShellItem e = FEntries[std::size_t(row)];
    const bool folder = e.Group == sgFolder;
    const QString typed = AskName(folder ? RenameFolderKind : RenameFileKind,
                                  LoadDlgLang(ColumnTexts[0]) + QLatin1Char(':'), Q(e.Name), false);
    if (typed.isEmpty())
        return;
    // A folder's name is taken as typed or, when not acceptable, becomes empty, which ends in the
    // message below. A file's name is worked out from the old and the typed one together.
    const std::string newName = folder
                                    ? (IsAcceptableEntryName(typed.toStdString()) ? typed.toStdString() : std::string())
                                    : RenamedFileName(e.Name, typed.toStdString());
    // Must come before the test for an existing entry, which would find the entry itself and
    // report a failure.
    if (newName == e.Name)
        return;
    const QString target = FCurrentFolder + Q(newName);
    // Another entry of that name is never replaced.
    if (newName.empty() || QFileInfo::exists(target) || !QFile::rename(Q(e.Path), target)) {
        ShowMessageBoxIds(this, CaptionRename, FailedText, 0);
        return;
    }
    // The tree holds folders only, so a renamed file does not concern it. Asking for the reread
    // here saves waiting for the watcher's delay.
    if (folder)
        TreeModel->Reread(FCurrentFolder);
    RefillList();
    // RefillList looked for the old name, which is gone, so the entry is selected here under its
    // new one.
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Name == newName)
            SelectEntry(int(i));
}

void TLoadDlg::DeleteClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const TMyShellItem e = FEntries[std::size_t(row)];
    QString question = LoadDlgLang(DeleteQuestionText, "xxx in den Papierkorb verschieben?");
    // The language text has to contain xxx at the place where the name belongs.
    question.replace(QStringLiteral("xxx"), Q(e.Name));
    if (ShowMessageBox(this, LoadDlgLang(CaptionQuestion), question, AskYesNo) != mrMsgOk)
        return;
    // The result is kept until tree and list are read again, which happens after a failure as
    // well; the message then appears over the present state of the folder.
    const bool moved = MoveToTrash(Q(e.Path));
    if (e.Group == sgFolder)
        TreeModel->Reread(FCurrentFolder);
    RefillList();
    if (!moved)
        ShowMessageBoxIds(this, CaptionInfo, FailedText, 0);
}

void TLoadDlg::ShowListMenu(const QPoint& pos)
{
    const QModelIndex i = FileList->indexAt(pos);
    // Selecting the row first makes Rename and Delete act on the entry under the mouse and sets
    // whether they are enabled. A click beside the rows leaves the selection as it is.
    if (i.isValid())
        SelectEntry(i.row());
    // For a scroll area such as the list, Qt gives the position relative to the viewport, so the
    // viewport has to translate it.
    ListMenu->popup(FileList->viewport()->mapToGlobal(pos));
}

void TLoadDlg::SplitterDragged(int x)
{
    // Dragging to 50 stops at 100, and dragging to 500 stops at 300.
    FSplitterLeft = std::clamp(x, SplitterMin, SplitterMax);
    LayoutControls();
}

void TLoadDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Handled before QDialog sees the key, which would press the dialog's default button instead.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        OkBtnClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TLoadDlg::eventFilter(QObject* watched, QEvent* e)
{
    // The filter gets the key before the list does, so Return accepts the chosen file instead of
    // being handled by the view.
    if (watched == FileList && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            OkBtnClick();
            return true;
        }
    }
    if (watched == Splitter && (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonRelease)) {
        // Only mouse events are mouse events: the splitter gets paint and
        // hover events through the same filter.
        auto* m = static_cast<QMouseEvent*>(e);
        // In a move event button() names no button; the ones held down are in buttons().
        if (e->type() == QEvent::MouseMove && m->buttons() == Qt::LeftButton) {
            // The mouse position counts from the splitter, which moves along with the drag. Adding
            // the splitter's own place gives the dialog's coordinates: a splitter at 200 with the
            // mouse at 6 moves to 206.
            SplitterDragged(Splitter->x() + int(m->position().x()));
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
            // Stored once at the end of the drag; until then the new place is only in
            // FSplitterLeft.
            ProgramSettings->SetInteger(Setting::BrowserSplitter.Id, FSplitterLeft);
            LayoutControls();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
