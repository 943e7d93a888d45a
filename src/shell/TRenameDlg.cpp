/*
 * Asks for one name in a small fixed-size dialog. The caller passes kind and prompt to Setup, runs
 * the dialog and reads Name afterwards. ApplyCaptions runs in the constructor and again in Setup,
 * so the dialog has usable texts even without Setup. While it exists it is reachable through the
 * global RenameDlg.
 */
#include "shell/TRenameDlg.h"

#include "base/LanguageTexts.h"
#include "controls/C2_PushButtons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

TRenameDlg* RenameDlg = nullptr;

namespace {

// Indexed by kind: kind 5 gives text 9556. Entry 0 is a filler that ApplyCaptions never looks up.
constexpr int TitleTexts[] = {0, 9554, 9551, 9552, 9553, 9556, 9557, 9558};
constexpr int DefaultPromptText = 9555;
constexpr int RenameOkText = 7100;
constexpr int RenameCancelText = 7101;
const QColor RenameBackground(224, 222, 216);
const QColor PanelFrame(160, 157, 148);

QString Lang(int id)
{
    return QString::fromStdString(GetLangText(id, MissingTextMarker));
}

} // namespace

TRenameDlg::TRenameDlg(QWidget* parent) : TC2_CheckedDialog(parent)
{
    RenameDlg = this;
    setFixedSize(320, 112);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, RenameBackground);
    setPalette(pal);
    setAutoFillBackground(true);
    PromptLabel = new QLabel(this);
    PromptLabel->setGeometry(14, 12, 292, 18);
    Edit = new QLineEdit(this);
    Edit->setGeometry(14, 32, 292, 24);
    OKBtn = new TC2_TextBttn(this);
    OKBtn->setGeometry(130, 72, 84, 26);
    CancelBtn = new TC2_TextBttn(this);
    CancelBtn->setGeometry(222, 72, 84, 26);
    connect(OKBtn, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QAbstractButton::clicked, this, &QDialog::reject);
    ApplyCaptions();
}

TRenameDlg::~TRenameDlg()
{
    // Another dialog created meanwhile has taken over the pointer and must keep it.
    if (RenameDlg == this) RenameDlg = nullptr;
}

void TRenameDlg::Setup(int kind, const QString& prompt)
{
    FKind = kind;
    FPrompt = prompt;
    ApplyCaptions();
}

QString TRenameDlg::Name() const { return Edit->text(); }

void TRenameDlg::ApplyCaptions()
{
    if (FKind > 0 && FKind < int(std::size(TitleTexts))) setWindowTitle(Lang(TitleTexts[FKind]));
    // Only the default prompt gets a colon; a caller's prompt is shown unchanged.
    PromptLabel->setText(FPrompt.isEmpty() ? Lang(DefaultPromptText) + QLatin1Char(':') : FPrompt);
    OKBtn->setText(Lang(RenameOkText));
    CancelBtn->setText(Lang(RenameCancelText));
}

void TRenameDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Edit->setFocus();
}

void TRenameDlg::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    // Both Enter keys accept whichever child has the focus, as long as that child lets the key
    // through.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool TRenameDlg::OkChecksPass()
{
    if (!Edit->text().isEmpty())
        return true;
    ++FRefused;
    QApplication::beep();
    return false;
}

void TRenameDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    p.setPen(PanelFrame);
    // drawRect paints one pixel beyond the given width, so with 320 pixels the right edge falls on
    // x = 315, leaving 4 pixels as on the left.
    p.drawRect(rect().adjusted(4, 4, -5, -5));
}
