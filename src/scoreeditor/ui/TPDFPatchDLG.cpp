/*
 * Lets the user tick several of a song's layouts, look at each in a preview and write the ticked
 * ones to one PDF. SetSong fills the list and, in step with it, FEntries, which turns a list row
 * into an index in the song's register collection. Selecting a row shows that layout; OK checks
 * the ticked set, asks for a file name, writes the file and closes the dialog if no error was
 * raised. The song is held by pointer, so it must outlive the dialog's use of it.
 */
#include "scoreeditor/ui/TPDFPatchDLG.h"

#include "scoreeditor/ui/PageZoomTable.h"

#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/PrintPageMetrics.h"
#include "base/QorErrors.h"
#include "base/ui/FileDialogs.h"
#include "controls/FileFailureBox.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "scoreeditor/ui/ScorePdfExport.h"
#include "scoreeditor/ui/TScoreThumbNailView.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "songfiles/TRegisterCollection.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

using namespace ScoreOptions;

namespace {

const QColor DialogColour(0xE0, 0xDE, 0xD8);
const QColor PanelFrame(0xA0, 0x9D, 0x94);
const QColor WarningRed(0xFF, 0, 0);
constexpr int CaptionText = 9321, ChooseText = 9322, PortraitText = 9325, LandscapeText = 9326;
constexpr int32_t A4PaperType = 2;
constexpr int PanelWidth = 260, PreviewGap = 3, RightGap = 5;
constexpr int PageEdgeUnits = 4;
constexpr double FitGrowth = 1.3;

QString EntryText(const std::string &name, const TScoreData &layout)
{
    const QString orientation = Text(layout.Portrait ? PortraitText : LandscapeText);
    const QString paper = layout.PT == A4PaperType ? QStringLiteral("A4")
                                                   : QStringLiteral("Type: %1").arg(layout.PT);
    // Both values go in with one arg call, and the name is joined outside it, so a percent sign in
    // a layout's name is left as it is.
    return QString::fromStdString(name) + QStringLiteral("  (%1 - %2)").arg(paper, orientation);
}

// ".pdf" in place of a three-letter extension, else after the name.
QString WithPdfExtension(const QString &name)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    // A name already ending in pdf, in upper or lower case, is returned untouched.
    if (suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return name;
    // The four characters cut are the dot and the three-letter suffix: "song.mid" becomes
    // "song.pdf", while "song.score" becomes "song.score.pdf".
    const QString stem = suffix.size() == 3 ? name.left(name.size() - 4) : name;
    return stem + QStringLiteral(".pdf");
}

QString RunSaveDialog(QWidget *owner, const QString &proposal)
{
    QString name = proposal;
    int filter = 1;
    const bool ok = RunFileDialog(owner, QStringLiteral("pdf"), QStringLiteral("PDF|*.PDF"), QString(),
                                  QString::fromStdString(SaveDialogTitle) + QStringLiteral(" - PDF"), name, filter,
                                  false, true, false, false);
    // An empty string means the dialog was cancelled; OKBtnClick relies on that.
    return ok ? name : QString();
}

} // namespace

TPDFPatchDLG::TPDFPatchDLG(QWidget *parent) : QDialog(parent), ChooseFile(RunSaveDialog)
{
    setObjectName(QStringLiteral("TPDFPatchDLG"));
    setWindowTitle(Text(CaptionText));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DialogColour);
    setPalette(pal);
    resize(760, 520);
    auto *outer = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    FPanel = new QWidget(this);
    FPanel->setObjectName(QStringLiteral("LeftPanel"));
    FPanel->setFixedWidth(PanelWidth);
    // The selector matches the object name set above, which keeps the border off the label and
    // list inside the panel.
    FPanel->setStyleSheet(QStringLiteral("#LeftPanel { border: 1px solid %1; }").arg(PanelFrame.name()));
    auto *panel = new QVBoxLayout(FPanel);
    InfoLabel = new QLabel(Text(ChooseText), FPanel);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    InfoLabel->setWordWrap(true);
    ArrangenListBox = new QListWidget(FPanel);
    ArrangenListBox->setObjectName(QStringLiteral("ArrangenListBox"));
    panel->addWidget(InfoLabel);
    panel->addWidget(ArrangenListBox, 1);
    body->addWidget(FPanel);
    // Keeps the space right of the panel free for the preview, which is not in the layout and is
    // positioned by PlacePreview.
    body->addStretch(1);
    outer->addLayout(body, 1);
    // Supplies OKBtn and CancelBtn, so it must run before the connections below.
    QHBoxLayout *buttons = OkCancelRow(this, OKBtn, CancelBtn);
    Score_SetAllBttn = new QPushButton(QStringLiteral("set all"), this);
    Score_SetAllBttn->setObjectName(QStringLiteral("Score_SetAllBttn"));
    buttons->insertWidget(0, Score_SetAllBttn);
    outer->addLayout(buttons);
    connect(Score_SetAllBttn, &QPushButton::clicked, this, &TPDFPatchDLG::Score_SetAllBttnChange);
    connect(ArrangenListBox, &QListWidget::currentRowChanged, this, &TPDFPatchDLG::ArrangenListBoxClick);
    connect(OKBtn, &QPushButton::clicked, this, &TPDFPatchDLG::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TPDFPatchDLG::~TPDFPatchDLG() = default;

void TPDFPatchDLG::SetSong(TTapeSong *song, const QString &fileName)
{
    FSong = song;
    FFileName = fileName;
    // Emptied before the list, so a row change signalled during the clearing fails the range check
    // in ArrangenListBoxClick.
    FEntries.clear();
    ArrangenListBox->clear();
    const TRegisterCollection *registers = song ? ArrangeListOf(*song) : nullptr;
    // With fewer than two registers the list stays empty, and OK then ends in the nothing-checked
    // warning.
    if (!registers || registers->Count() < 2)
        return;
    for (int i = 0; i < registers->Count(); ++i) {
        const TScoreData *layout = registers->LayoutAt(i);
        // Skipped registers make rows and indices differ: if register 1 of three has no layout,
        // FEntries holds 0 and 2 for rows 0 and 1.
        if (!layout)
            continue;
        auto *item = new QListWidgetItem(EntryText(registers->Items(i)->Name, *layout), ArrangenListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        FEntries.push_back(i);
    }
}

void TPDFPatchDLG::Score_SetAllBttnChange()
{
    if (ArrangenListBox->count() == 0)
        return;
    // The first row decides for the whole list, so a mixed selection becomes uniform instead of
    // each box being flipped.
    const Qt::CheckState next =
        ArrangenListBox->item(0)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < ArrangenListBox->count(); ++i)
        ArrangenListBox->item(i)->setCheckState(next);
}

double TPDFPatchDLG::FitZoom(int32_t paperWidth, int32_t paperHeight, int viewWidth, int viewHeight)
{
    return FitPageZoomTable(paperWidth, paperHeight, viewWidth, viewHeight, PageEdgeUnits).Factors[0];
}

void TPDFPatchDLG::PlacePreview()
{
    if (!FPreview)
        return;
    const QRect panel = FPanel->geometry();
    const int left = panel.left() + panel.width() + PreviewGap;
    // In a dialog 760 wide with the panel at 10, the preview starts at 10 + 260 + 3 = 273 and is
    // 760 - 273 - 5 = 482 wide.
    FPreview->Place(left, panel.top(), width() - left - RightGap, panel.height());
}

void TPDFPatchDLG::EnsurePreview()
{
    if (FPreview)
        return;
    FPreview = new TScoreThumbNailView(this, PrintPageSetup);
    PlacePreview();
    // A child created after its parent is visible stays hidden until shown explicitly.
    FPreview->show();
}

void TPDFPatchDLG::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    PlacePreview();
}

void TPDFPatchDLG::ArrangenListBoxClick(int row)
{
    // The list reports row -1 when no row is current.
    if (!FSong || row < 0 || row >= int(FEntries.size()))
        return;
    const TRegisterCollection *registers = ArrangeListOf(*FSong);
    const TScoreData *layout = registers ? registers->LayoutAt(FEntries[std::size_t(row)]) : nullptr;
    if (!layout)
        return;
    // Must come first: the zoom steps are fitted to the viewport size, which exists once the
    // preview has been made and placed.
    EnsurePreview();
    const TPageZoomTable steps = FitPageZoomTable(layout->PWith, layout->PHeight, FPreview->Viewport().width(),
                                                  FPreview->Viewport().height(), PageEdgeUnits);
    FPreview->SetZoomSteps(steps);
    FPreview->SetZoom(steps.Factors[0]);
    FPreview->ShowLayout(FSong, FEntries[std::size_t(row)]);
}

// Returns register indices, not rows, in list order. Each has a layout, so CheckSelection can
// dereference them without testing again.
std::vector<int> TPDFPatchDLG::CheckedLayouts() const
{
    std::vector<int> out;
    const TRegisterCollection *registers = FSong ? ArrangeListOf(*FSong) : nullptr;
    for (int i = 0; registers && i < ArrangenListBox->count(); ++i)
        if (ArrangenListBox->item(i)->checkState() == Qt::Checked && registers->LayoutAt(FEntries[std::size_t(i)]))
            out.push_back(FEntries[std::size_t(i)]);
    return out;
}

void TPDFPatchDLG::Warn(int textId)
{
    QPalette pal = InfoLabel->palette();
    pal.setColor(QPalette::WindowText, WarningRed);
    InfoLabel->setPalette(pal);
    InfoLabel->setText(Text(textId));
    QApplication::beep();
}

bool TPDFPatchDLG::CheckSelection()
{
    const std::vector<int> checked = CheckedLayouts();
    if (checked.empty()) {
        Warn(NothingCheckedText);
        return false;
    }
    // A selection that is not empty proves that the song and its register collection exist.
    const TRegisterCollection &registers = *ArrangeListOf(*FSong);
    const TScoreData &first = *registers.LayoutAt(checked.front());
    for (int index : checked) {
        const TScoreData &layout = *registers.LayoutAt(index);
        // The PDF takes one paper type and orientation for all its layouts; A4 portrait together
        // with A4 landscape is refused.
        if (layout.PT != first.PT || layout.Portrait != first.Portrait) {
            Warn(MixedPaperText);
            return false;
        }
    }
    return true;
}

int TPDFPatchDLG::WritePDF()
{
    if (!FSong)
        return 0;
    // Stored back in the member, so that a failure message in OKBtnClick names the file with its
    // final extension.
    FFileName = WithPdfExtension(FFileName);
    // The document names neither author nor title: the song's file path is
    // not written into it.
    return WriteLayoutsPdf(*FSong, CheckedLayouts(), FReference, PrintPageSetup, FFileName);
}

void TPDFPatchDLG::OKBtnClick()
{
    if (!CheckSelection())
        return;
    const QString name = ChooseFile(this, FFileName);
    if (name.isEmpty())
        return;
    // Kept even if writing fails, so the next attempt proposes the same name.
    FFileName = name;
    try {
        WritePDF();
    } catch (const EQorError &err) {
        ShowFileFailure(this, ffSaveFile, FFileName.toStdString(), err);
        return;
    }
    // Reached only when writing raised no error; after a failure the dialog stays open.
    // RunPdfPatchDialog returns true on this path.
    accept();
}

bool RunPdfPatchDialog(QWidget *owner, TTapeSong &song, const QString &proposal)
{
    TPDFPatchDLG dialog(owner);
    dialog.SetSong(&song, proposal);
    return dialog.exec() == QDialog::Accepted;
}
