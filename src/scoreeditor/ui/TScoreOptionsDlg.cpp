/*
 * Edits one score layout through working copies, then hands the result to the song when the user
 * confirms. LoadArrangement fills FWork, the first show loads the page frames from it, and
 * ShowPage stores the page being left before it loads the next, so pages see each other's edits.
 * Confirming stores the visible page and passes through done, which can refuse to close;
 * cancelling drops the copies. The two Run functions at the end set the global pointer, execute
 * the dialog and apply the copies, the second gathering the changes into one undo step. The save
 * menu works apart from this and writes layout sets to their file immediately.
 */
#include "scoreeditor/ui/TScoreOptionsDlg.h"

#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/TextHelpers.h"
#include "base/ui/HelpPages.h"
#include "controls/QOR_WinCtrl.h"
#include "controls/TQORMessageDlg.h"
#include "actions/GlobalActions.h"
#include "actions/ScoreLayoutActions.h"
#include "actions/TrackActions.h"
#include "devices/TInstrLib.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "scoreeditor/ui/TScoreOption_Arrange_Frame.h"
#include "scoreeditor/ui/TScoreOption_Noten_Frame.h"
#include "scoreeditor/ui/TScoreOption_Page_Frame.h"
#include "scoreeditor/ui/TScoreOption_Schriften_Frame.h"
#include "scoreeditor/ui/TScoreOption_Spur_Frame.h"
#include "scoreeditor/ui/TScoreOption_Titel_Frame.h"
#include "scoreeditor/ui/TScoreOption_Transp_Frame.h"
#include "scoreeditor/ui/TScoreOptionsExtras.h"
#include "scorelayout/LayoutIni.h"
#include "scorelayout/TScoreData.h"
#include "shell/ShellPictures.h"
#include "shell/TRenameDlg.h"
#include "song/TTonartListe.h"
#include "song/TTapeSong.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"
#include "song/TTrackHeader.h"

#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace ScoreOptions;

// Set by the two Run functions, not by the constructor, so a dialog built directly leaves it as it
// was; the destructor clears it.
TScoreOptionsDlg *ScoreOptionsDlg = nullptr;

namespace {

// Caption and Title are language text numbers, for the page list and the heading above the page;
// Help is the topic passed to ShowHelpTopic.
struct TPageDef {
    int Caption;
    int Title;
    const char *Help;
};
// Indexed by TPage, so the order must follow that enum; the list row is the same number. The notes
// page, index 3, is listed as text 1474 but headed with 1465, which is also the window title.
constexpr std::array<TPageDef, TScoreOptionsDlg::PageCount> Pages{{
    {1476, 1476, "?339,a3,a33"},
    {1478, 1478, "?331,a3,a33"},
    {1468, 1468, "?334,a3,a33"},
    {1474, 1465, "?332,a3,a33"},
    {1477, 1477, "?336,a3,a33"},
    {1467, 1467, "?335,a3,a33"},
}};
constexpr int DialogTitle = 1465, SaveButtonText = 1471;
// The undo step of a confirmed dialog carries the dialog's name.
constexpr int32_t ScoreOptionsStepText = DialogTitle;
// The song key is the key of the first bar, kept apart from key changes.
constexpr int32_t SongKeyBar = 1;
constexpr int InfoCaption = 12150, ScoreOptionsDlgQuestionCaption = 12152;
constexpr int NoStavesText = 12227, OverwriteText = 12228, DeleteText = 12229, LastSetText = 12230;
constexpr int NewSetText = 1462, RenameSetText = 1463, DeleteSetText = 1464;
constexpr int OkKind = 0, ScoreOptionsDlgYesNoKind = 4;
// The number Ask has to return before a set is overwritten or deleted; any other answer leaves the
// file alone.
constexpr int AnswerYes = 1;
// The kinds passed to AskName, which hands them on to TRenameDlg::Setup.
constexpr int NewNameKind = 2, RenameKind = 4;
constexpr int PageItemHeight = 80;
constexpr int PageItemWidth = 170;
constexpr int PageCaptionLeft = 52;
constexpr int PageCaptionRight = 4;
constexpr int IconWidth = 42, IconHeight = 43;
constexpr int LayoutSetsNotWrittenText = 14751;

// A page's picture and its caption beside it, broken into lines where the
// caption is wider than the list (or at a "/").
class TPageItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the whole item without the base class, so the selected state has to be shown here
    // through background and pen.
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        p->save();
        const bool selected = o.state & QStyle::State_Selected;
        p->fillRect(o.rect, selected ? QColor(110, 109, 106) : o.palette.base().color());
        // The picture is found by row number, row 2 giving SCOREOPTIONS_2, so reordering the pages
        // means renumbering the pictures. Without a picture the caption keeps its place and the
        // space at the left stays empty.
        const QPixmap icon = ShellPicture(QStringLiteral("SCOREOPTIONS_%1").arg(index.row()));
        if (!icon.isNull())
            p->drawPixmap(QRect(o.rect.left() + 6, o.rect.top() + 6, IconWidth, IconHeight), icon);
        p->setPen(selected ? Qt::white : Qt::black);
        // The caption starts at 52: 6 of margin, 42 of picture and a gap of 4.
        const QRect text(o.rect.left() + PageCaptionLeft, o.rect.top(),
                         o.rect.width() - PageCaptionLeft - PageCaptionRight, o.rect.height());
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, Caption(index));
        p->restore();
    }
    // As wide as the caption's longest word needs beside the picture.
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        // Only single words are measured, because paint wraps between words. The line breaks that
        // Caption puts in for "/" count as white space here, so the parts around a slash are
        // measured separately.
        int word = 0;
        for (const QString &w : Caption(index).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            word = std::max(word, o.fontMetrics.horizontalAdvance(w));
        // A longest word of 130 pixels gives 52 + 130 + 4 = 186; one of 100 gives 156 and is
        // raised to 170.
        return {std::max(PageItemWidth, PageCaptionLeft + word + PageCaptionRight), PageItemHeight};
    }

private:
    // Shared by paint and sizeHint so that both break the caption at the same places.
    static QString Caption(const QModelIndex &index)
    {
        return index.data().toString().replace(QLatin1Char('/'), QLatin1Char('\n'));
    }
};

// Builds the overwrite and delete questions, with the set's name in angle brackets.
QString Joined(int text, const std::string &name)
{
    return QString::fromStdString(JoinAroundXxxMarker(GetLangText(text, ".E."), "<" + name + ">"));
}

} // namespace

// Builds the widgets, connects them and installs the default question and name pickers. Captions
// and data are not set here: FormShow does that at the first show, after LoadArrangement has
// filled FWork.
TScoreOptionsDlg::TScoreOptionsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TScoreOptionsDlg"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PageColour);
    setPalette(pal);
    auto *grid = new QGridLayout(this);
    PageListBox = new QListWidget(this);
    PageListBox->setObjectName(QStringLiteral("PageListBox"));
    PageListBox->setItemDelegate(new TPageItemDelegate(PageListBox));
    PageListBox->setFixedWidth(180);
    grid->addWidget(PageListBox, 0, 0, 2, 1);
    TitlePanel = new QLabel(this);
    TitlePanel->setObjectName(QStringLiteral("TitlePanel"));
    TitlePanel->setAutoFillBackground(true);
    QPalette title = TitlePanel->palette();
    title.setColor(QPalette::Window, QColor(0x9A, 0x54, 0x5F));
    title.setColor(QPalette::WindowText, Qt::white);
    TitlePanel->setPalette(title);
    QFont bold = TitlePanel->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    TitlePanel->setFont(bold);
    TitlePanel->setContentsMargins(8, 4, 8, 4);
    grid->addWidget(TitlePanel, 0, 1);
    auto *pageArea = new QWidget(this);
    pageArea->setObjectName(QStringLiteral("PageArea"));
    auto *stack = new QVBoxLayout(pageArea);
    stack->setContentsMargins(0, 0, 0, 0);
    ArrangeFrame = new TScoreOption_Arrange_Frame(pageArea);
    TranspFrame = new TScoreOption_Transp_Frame(pageArea);
    SpurFrame = new TScoreOption_Spur_Frame(pageArea);
    NotenFrame = new TScoreOption_Noten_Frame(pageArea);
    TitelFrame = new TScoreOption_Titel_Frame(pageArea);
    SchriftenFrame = new TScoreOption_Schriften_Frame(pageArea);
    PageFrame = new TScoreOption_Page_Frame(pageArea);
    // All seven frames share one column and start hidden; ShowPage and HideVisiblePage decide
    // which take up space. A frame left visible would appear below the current page.
    for (QWidget *page : std::initializer_list<QWidget *>{ArrangeFrame, TranspFrame, SpurFrame, NotenFrame, TitelFrame,
                                                          SchriftenFrame, PageFrame}) {
        stack->addWidget(page);
        page->hide();
    }
    // Takes up the spare height so that a short page stays at the top.
    stack->addStretch();
    grid->addWidget(pageArea, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    SaveLayoutOptionsBtn = new QPushButton(this);
    SaveLayoutOptionsBtn->setObjectName(QStringLiteral("SaveLayoutOptionsBtn"));
    OkBtn = new QPushButton(this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    buttons->addWidget(SaveLayoutOptionsBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // Row changes are ignored until FormShow has loaded the pages, and so is row -1, which the
    // list reports when nothing is current.
    connect(PageListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && FShownOnce)
            ShowPage(row);
    });
    // OkBtnClick has to run first: it stores the visible page and sets the flag that
    // FormCloseQuery tests.
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        OkBtnClick();
        done(Accepted);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(Rejected); });
    // Reads FPage at the moment of the click, so the topic follows the page. LoadArrangement and
    // ShowPage keep FPage within the table.
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(QLatin1String(Pages[size_t(FPage)].Help)); });
    connect(SaveLayoutOptionsBtn, &QPushButton::clicked, this, [this] { SaveLayoutOptionsBtnClick(); });

    LayoutSetFile = DocumentsFolder + std::string(LayoutIniFileName);
    Ask = [this](int caption, const QString &text, int kind) {
        return ShowMessageBox(this, Text(caption), text, kind);
    };
    // The name goes in as the suggested text and comes out as the new one; on cancel it is left
    // unchanged and the result is false.
    AskName = [this](int kind, QString &name) {
        TRenameDlg dialog(this);
        dialog.Setup(kind, QString());
        dialog.Edit->setText(name);
        dialog.Edit->selectAll();
        dialog.move(QCursor::pos());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        name = dialog.Name();
        return true;
    };
    InstallExtendedDialogs(*NotenFrame, *SpurFrame);
}

// Clears the global pointer only if it still points here, so destroying one dialog does not cut
// off another that has since taken its place.
TScoreOptionsDlg::~TScoreOptionsDlg()
{
    if (ScoreOptionsDlg == this)
        ScoreOptionsDlg = nullptr;
}

// SchriftenFrame has no index of its own because it is shown along with the titles page. Null for
// any other number, including the -1 that FShown holds before the first page, which
// HideVisiblePage relies on.
TScoreOptionsPage *TScoreOptionsDlg::Page(int index) const
{
    switch (index) {
    case pgArrange: return ArrangeFrame;
    case pgTransp: return TranspFrame;
    case pgTrack: return SpurFrame;
    case pgNotes: return NotenFrame;
    case pgTitles: return TitelFrame;
    case pgPage: return PageFrame;
    default: return nullptr;
    }
}

// Call before the dialog is shown, since FormShow reads FWork and FPage. A page outside 0 to 5
// opens the first one, so both -1 and 6 become 0.
void TScoreOptionsDlg::LoadArrangement(TTapeSong *song, const std::string &name, bool lineScore, TConfigFile *defaults,
                                       int page, int layoutIndex, TScoreData *layout)
{
    FPage = page >= 0 && page < PageCount ? page : 0;
    FWork.Load(song, layout, name, lineScore, defaults, layoutIndex, DeviceLibrary());
}

// Runs once, from the first showEvent: texts first, then the data of the pages that ShowPage does
// not load itself, then the page list, and last the start page.
void TScoreOptionsDlg::FormShow()
{
    setWindowTitle(Text(DialogTitle));
    OkBtn->setText(Text(7100));
    CancelBtn->setText(Text(7101));
    HelpBtn->setText(Text(7106));
    SaveLayoutOptionsBtn->setText(Text(SaveButtonText) + QStringLiteral("..."));
    for (TScoreOptionsPage *page : std::initializer_list<TScoreOptionsPage *>{
             TitelFrame, PageFrame, SchriftenFrame, SpurFrame, TranspFrame, NotenFrame, ArrangeFrame})
        page->SetupTexts();
    // The pages without a load step edit the copies from the start.
    ArrangeFrame->LoadFromArrangement(FWork);
    TranspFrame->LoadFromArrangement(FWork);
    SpurFrame->LoadFromArrangement(FWork);
    SchriftenFrame->LoadFromArrangement(FWork);
    {
        // Filling the list and choosing its row would otherwise emit currentRowChanged; the start
        // page is shown once, by the direct call below.
        const QSignalBlocker block(PageListBox);
        PageListBox->clear();
        for (const TPageDef &p : Pages)
            PageListBox->addItem(Text(p.Caption));
        PageListBox->setCurrentRow(FPage);
    }
    // From here on a row change in the list switches the page.
    FShownOnce = true;
    ShowPage(FPage);
    PageListBox->setFocus();
}

// Showing the dialog again after hiding it keeps the page and the edits, because FormShow is not
// repeated.
void TScoreOptionsDlg::showEvent(QShowEvent *event)
{
    if (!FShownOnce)
        FormShow();
    QDialog::showEvent(event);
}

// Goes by FShown, the page on screen, and not FPage, the page wanted; before the first page FShown
// is -1 and nothing is stored.
void TScoreOptionsDlg::StoreVisiblePage()
{
    switch (FShown) {
    case pgTrack: SpurFrame->StoreToArrangement(); break;
    case pgNotes: NotenFrame->StoreToArrangement(); break;
    case pgTitles: TitelFrame->StoreToArrangement(); break;
    case pgPage: PageFrame->StoreToArrangement(); break;
    default: break; // the other pages write at once
    }
}

// Stores before hiding, so a page's pending entries reach FWork before another page loads from it.
// FShown keeps its value; ShowPage changes it once the new page is up.
void TScoreOptionsDlg::HideVisiblePage()
{
    StoreVisiblePage();
    if (TScoreOptionsPage *page = Page(FShown))
        page->hide();
    if (FShown == pgTitles)
        SchriftenFrame->hide();
}

// Shared by the transposition and track pages, which have the same list methods but no common base
// for them. The page must be one of these two: whatever is not the first is treated as the second.
void TScoreOptionsDlg::ShowTrackListPage(TScoreOptionsPage *page, bool fromArrangement)
{
    auto *transp = qobject_cast<TScoreOption_Transp_Frame *>(page);
    auto *spur = qobject_cast<TScoreOption_Spur_Frame *>(page);
    if (FWork.LineScoreMode)
        page->HideLayoutControls();
    page->show();
    if (transp)
        transp->FillTrackList();
    else
        spur->FillTrackList();
    // A preselected staff takes precedence over the one the page last had.
    int index = transp ? transp->CurrentIndex() : spur->CurrentIndex();
    if (FWork.PreselectedEntry >= 0)
        index = FWork.PreselectedEntry;
    // With 3 staves, index 2 is selected again. Index 3 no longer fits, perhaps because staves
    // were removed: coming from the arrangement page the first staff is taken, otherwise the page
    // is left with no current staff.
    const int count = FWork.StaffCount();
    if (index >= 0 && index < count) {
        transp ? transp->SetCurrentIndex(index) : spur->SetCurrentIndex(index);
        transp ? transp->ReselectEntry() : spur->ReselectEntry();
    } else if (fromArrangement) {
        transp ? transp->SetCurrentIndex(0) : spur->SetCurrentIndex(0);
        transp ? transp->ReselectEntry() : spur->ReselectEntry();
    } else {
        transp ? transp->SetCurrentIndex(-1) : spur->SetCurrentIndex(-1);
    }
}

// Stores and hides the old page, then loads and shows the new one; a number out of range changes
// nothing. The order matters, because the new page reads the copies that the old one has just
// written.
void TScoreOptionsDlg::ShowPage(int page)
{
    if (page < 0 || page >= PageCount)
        return;
    // Has to be read before FShown is overwritten at the end.
    const bool fromArrangement = FShown == pgArrange;
    HideVisiblePage();
    FPage = page;
    TitlePanel->setText(Text(Pages[size_t(page)].Title));
    TScoreOptionsPage *frame = Page(page);
    switch (page) {
    case pgArrange:
        if (FWork.LineScoreMode)
            frame->HideLayoutControls();
        frame->show();
        // The arrangement page is not reloaded here; its click handler is run again for the
        // current staff, if there is one.
        if (ArrangeFrame->ArrangeSpurListe->currentRow() >= 0)
            ArrangeFrame->ArrangeSpurListeClick();
        break;
    case pgTransp:
    case pgTrack: ShowTrackListPage(frame, fromArrangement); break;
    case pgTitles:
        frame->LoadFromArrangement(FWork);
        if (FWork.LineScoreMode)
            frame->HideLayoutControls();
        frame->show();
        // The titles page is two frames, one below the other, and both are loaded again on every
        // visit.
        SchriftenFrame->HideFreeTextBoxes();
        SchriftenFrame->LoadFromArrangement(FWork);
        if (FWork.LineScoreMode)
            SchriftenFrame->HideLayoutControls();
        SchriftenFrame->show();
        break;
    default:
        frame->LoadFromArrangement(FWork);
        if (FWork.LineScoreMode)
            frame->HideLayoutControls();
        frame->show();
        break;
    }
    FShown = page;
    // When the page was changed by code and not by a click, the list has to follow; the blocker
    // keeps that from calling ShowPage again.
    if (PageListBox->currentRow() != page) {
        const QSignalBlocker block(PageListBox);
        PageListBox->setCurrentRow(page);
    }
}

// Stores and marks the confirmation but does not close; the caller follows it with done(Accepted).
void TScoreOptionsDlg::OkBtnClick()
{
    FOkPressed = true;
    StoreVisiblePage();
}

// Refuses to close only after OK, and only if there is a section without staves. The flag is
// cleared whatever the outcome, so after a refusal the next attempt starts afresh.
bool TScoreOptionsDlg::FormCloseQuery()
{
    const bool refuse = FOkPressed && FWork.HasSection() && FWork.StaffCount() == 0;
    FOkPressed = false;
    if (refuse)
        Ask(InfoCaption, Text(NoStavesText), OkKind);
    return !refuse;
}

// Every way of closing through a result ends here. An Accepted that did not come through
// OkBtnClick still stores the visible page first; a refused one returns early, leaving the dialog
// open with its edits. Other results skip both steps.
void TScoreOptionsDlg::done(int result)
{
    if (result == Accepted && !FOkPressed)
        OkBtnClick();
    if (result == Accepted && !FormCloseQuery())
        return;
    FOkPressed = false;
    QDialog::done(result);
}

// Acts on keys that reach the dialog itself. Escape gives AbortResult and not Rejected; the Run
// functions compare only with Accepted, so both discard the edits.
void TScoreOptionsDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OkBtnClick();
        done(Accepted);
        event->accept();
        return;
    case Qt::Key_Escape:
        done(AbortResult);
        event->accept();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

// Takes the name from the arrangement page. RunScoreOptionsDialog reads a nonzero result as a
// changed layout.
int TScoreOptionsDlg::ApplyToArrangement(std::string &name, bool &tracksChanged)
{
    return FWork.Apply(ArrangeFrame->ArrangementName().toStdString(), name, tracksChanged);
}

// Reads the set names from the file on each call; a set's position in that list is the number the
// save, rename and delete calls use. The menu belongs to the dialog, and SaveLayoutOptionsBtnClick
// also has it deleted on closing.
QMenu *TScoreOptionsDlg::BuildSaveMenu()
{
    std::vector<std::string> sets;
    ListLayoutSetNames(LayoutSetFile, sets);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("SaveLayoutMenu"));
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::string name = sets[i];
        QAction *item = menu->addAction(QString::fromStdString(name));
        item->setObjectName(QStringLiteral("Save_LayoutMenu%1").arg(i));
        // Number and name are captured by value, because the local list is gone by the time an
        // entry is chosen.
        connect(item, &QAction::triggered, this, [this, i, name] {
            if (Ask(ScoreOptionsDlgQuestionCaption, Joined(OverwriteText, name), ScoreOptionsDlgYesNoKind) == AnswerYes)
                SaveSet(int(i), false, name);
        });
    }
    menu->addSeparator();
    QAction *added = menu->addAction(Text(NewSetText) + QStringLiteral("..."));
    added->setObjectName(QStringLiteral("NewSave_LayoutMenu"));
    connect(added, &QAction::triggered, this, [this] {
        QString name;
        // Cancelling or leaving the name empty saves nothing. The 0 is passed only to fill the set
        // number, as the set is added as new.
        if (AskName(NewNameKind, name) && !name.isEmpty())
            SaveSet(0, true, name.toStdString());
    });
    QMenu *rename = menu->addMenu(Text(RenameSetText));
    rename->setObjectName(QStringLiteral("Rename_LayoutMenu"));
    QMenu *remove = menu->addMenu(Text(DeleteSetText));
    remove->setObjectName(QStringLiteral("Delete_LayoutMenu"));
    const int count = int(sets.size());
    for (int i = 0; i < count; ++i) {
        QAction *r = rename->addAction(QString::fromStdString(sets[size_t(i)]) + QStringLiteral("..."));
        QAction *d = remove->addAction(QString::fromStdString(sets[size_t(i)]) + QStringLiteral("..."));
        // The standard set keeps its name and stays.
        r->setEnabled(i > 0);
        d->setEnabled(i > 0);
        connect(r, &QAction::triggered, this, [this, i] { RenameSet(i); });
        const std::string name = sets[size_t(i)];
        connect(d, &QAction::triggered, this, [this, i, count, name] {
            if (count < 2) {
                Ask(InfoCaption, Text(LastSetText), OkKind);
                return;
            }
            if (Ask(ScoreOptionsDlgQuestionCaption, Joined(DeleteText, name), ScoreOptionsDlgYesNoKind) == AnswerYes)
                DeleteSet(i, count);
        });
    }
    return menu;
}

void TScoreOptionsDlg::SaveLayoutOptionsBtnClick()
{
    // Sets are saved from FWork, so what is still only in the visible page's controls has to be
    // stored first.
    StoreVisiblePage();
    QMenu *menu = BuildSaveMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(SaveLayoutOptionsBtn->mapToGlobal(QPoint(20, 20)));
}

void TScoreOptionsDlg::ReportFileError()
{
    Ask(InfoCaption, Text(LayoutSetsNotWrittenText) + QLatin1Char(' ') + QString::fromStdString(LayoutSetFile), OkKind);
}

// Makes sure the file exists before asking whether it can be written. It reports a failure itself,
// so callers just return.
bool TScoreOptionsDlg::SetsWritable()
{
    if (EnsureLayoutIniFileAt(LayoutSetFile) && QFileInfo(QString::fromStdString(LayoutSetFile)).isWritable())
        return true;
    ReportFileError();
    return false;
}

// Writes the working copies, not the song's layout, so a saved set stays in the file even if the
// dialog is cancelled afterwards. Without a section there is nothing to save, and Section must not
// be dereferenced.
void TScoreOptionsDlg::SaveSet(int set, bool asNew, const std::string &name)
{
    if (!FWork.HasSection() || !SetsWritable())
        return;
    try {
        SaveLayoutSet(LayoutSetFile, name, asNew, set, *FWork.Section, FWork.Page, ProgramSettings.get());
    } catch (const EQorError &) {
        ReportFileError();
    }
}

void TScoreOptionsDlg::RenameSet(int set)
{
    // The names are read again, so the edit box offers the one now in the file. Set 0 is refused
    // here as well as in the menu.
    std::vector<std::string> sets;
    ListLayoutSetNames(LayoutSetFile, sets);
    if (set <= 0 || set >= int(sets.size()))
        return;
    QString name = QString::fromStdString(sets[size_t(set)]);
    // The name is asked for before SetsWritable runs, so cancelling neither creates the file nor
    // brings up an error message.
    if (!AskName(RenameKind, name) || name.isEmpty() || !SetsWritable())
        return;
    try {
        RenameLayoutSet(LayoutSetFile, name.toStdString(), set);
    } catch (const EQorError &) {
        ReportFileError();
    }
}

// The count dates from when the menu was built. With 3 sets, 1 and 2 can be deleted; 0 is the
// standard set and stays.
void TScoreOptionsDlg::DeleteSet(int set, int count)
{
    if (set <= 0 || set >= count || !SetsWritable())
        return;
    try {
        DeleteLayoutSet(LayoutSetFile, set);
    } catch (const EQorError &) {
        ReportFileError();
    }
}

bool RunNewLayoutDialog(QWidget *owner, TTapeSong &song, TScoreData &layout, std::string &name,
                        const TTrackEditHost &tracks)
{
    TScoreOptionsDlg dialog(owner);
    ScoreOptionsDlg = &dialog;
    const TRegisterCollection *registers = ArrangeListOf(song);
    // One past the last existing entry, the place of the new layout: with 4 layouts the index is
    // 4, without a list 0.
    const int index = registers ? registers->Count() : 0;
    dialog.LoadArrangement(&song, name, false, ProgramSettings.get(), TScoreOptionsDlg::pgArrange, index, &layout);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool tracksChanged = false;
    dialog.ApplyToArrangement(name, tracksChanged);
    // Here the track copies go through the caller's host as it is; no common undo step is built,
    // unlike in RunScoreOptionsDialog.
    if (tracksChanged)
        ApplyTrackCopies(song, dialog.Work().Tracks, tracks);
    return layout.PrintSection && !layout.PrintSection->PrintTrackList->Empty();
}

namespace {

// Appends the records in their order and empties the source, so each record has one owner and no
// moved-out entries stay behind.
void MoveRecords(TUndoBasisObject &from, TUndoBasisObject &to)
{
    for (TUndoItem &item : from.Items)
        to.Items.push_back(std::move(item));
    from.Items.clear();
}

// The tape view's notation keeps its staves' settings in the tracks: the
// tracks it touches are recorded first, so that the same undo takes them
// back with the layout.
void CopyStavesToTracksWithUndo(TTapeSong &song, const TScoreData &layout, TUndoBasisObject &step)
{
    // Track numbers start at 1, and empty slots are skipped. Tracks shown in the main score are
    // recorded as well as those in the layout's staff list. The layout must have a PrintSection,
    // as it is not tested here.
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackHeader *track = song.Track(n);
        if (track && (track->ShowInMainScore || layout.PrintSection->PrintTrackList->HasTrackNr(n)))
            AddTrackHeaderUndo(&step, song, n);
    }
    // Must come after the loop, or the records would hold the new settings and undo would restore
    // nothing.
    CopyLayoutStavesToTracks(song);
}

} // namespace

bool RunScoreOptionsDialog(QWidget *owner, TTapeSong &song, TScoreData &layout, int layoutIndex, int page, int item,
                           bool lineScore, std::string &name, bool &layoutChanged, const TTrackEditHost &tracks)
{
    TScoreOptionsDlg dialog(owner);
    ScoreOptionsDlg = &dialog;
    dialog.LoadArrangement(&song, name, lineScore, ProgramSettings.get(), page, layoutIndex, &layout);
    // With -1 no staff is preselected and the staff pages fall back on their own index.
    if (item >= 0)
        dialog.SetPreselectedTrack(item);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Whatever the confirmed dialog changes is one undo step: the layout's
    // options and staves, the song's key and the tracks' settings.
    auto step = TUndoBasisObject::CreateStep(ScoreOptionsStepText);
    // Recorded before ApplyToArrangement overwrites the layout; if that reports no change, the
    // record is simply dropped.
    auto layoutBefore = std::make_unique<TUndoLayoutOptionsObject>(ScoreOptionsStepText, layoutIndex, layout);
    bool tracksChanged = false;
    layoutChanged = dialog.ApplyToArrangement(name, tracksChanged) != 0;
    if (layoutChanged) {
        step->AddRecord(std::move(layoutBefore));
        if (lineScore)
            CopyStavesToTracksWithUndo(song, layout, *step);
    }
    // The key is compared with the song's own, so an untouched key adds no record. The records of
    // the key step move into the common step, and the emptied keyStep is discarded.
    const int key = dialog.Work().SongKey;
    if (song.TuneList && song.TuneList->GetSongKey() != key)
        if (auto keyStep = DoKeySignatureSet(song, SongKeyBar, SongKeyTick, uint8_t(key)))
            MoveRecords(*keyStep, *step);
    if (tracksChanged) {
        // A copy of the host whose AddUndo puts the records into this step instead of passing them
        // to the caller, so the track changes are undone together with the layout. It refers to
        // the local step, which is handed over only after ApplyTrackCopies has returned.
        TTrackEditHost joined = tracks;
        joined.AddUndo = [&step](std::unique_ptr<TUndoBasisObject> trackStep) { MoveRecords(*trackStep, *step); };
        ApplyTrackCopies(song, dialog.Work().Tracks, joined);
    }
    // A confirmation that changed nothing leaves no empty step in the undo list. A host without
    // AddUndo still gets the changes, but no undo step.
    if (!step->Items.empty() && tracks.AddUndo)
        tracks.AddUndo(std::move(step));
    // True means confirmed, not changed; layoutChanged tells whether the layout differs and is
    // written only after OK.
    return true;
}
