/*
 * Asks for a name and, if wanted, a file path that is typed or picked with a browse button. The
 * caller sets labels and values, runs the dialog and reads both fields back. The state to watch is
 * the OK button: it starts disabled and is enabled when the user changes the path, when the path
 * part is hidden, or by the caller. The fields are not checked here; OK and Cancel merely close
 * the dialog with their result.
 */
#include "styles/ui/TStVerwChngNameDlg.h"

#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionFit.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int StVerwChngNameDlgOkText = 7100, StVerwChngNameDlgCancelText = 7101, StVerwChngNameDlgHelpText = 7106;
const char *const StVerwChngNameDlgHelpTopic = "?179_1,a1,a17";

QString StVerwChngNameDlgLang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

} // namespace

TStVerwChngNameDlg::TStVerwChngNameDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StVerwChngNameDlg"));
    setFixedSize(420, 150);
    FLabelName = new QLabel(this);
    FLabelName->setObjectName(QStringLiteral("LabelName"));
    FLabelName->setGeometry(12, 12, 396, 18);
    StyName = new QLineEdit(this);
    StyName->setObjectName(QStringLiteral("StyName"));
    StyName->setGeometry(12, 32, 396, 24);
    FLabelPfad = new QLabel(this);
    FLabelPfad->setObjectName(QStringLiteral("LabelPfad"));
    FLabelPfad->setGeometry(12, 60, 396, 18);
    StyPfad = new QLineEdit(this);
    StyPfad->setObjectName(QStringLiteral("StyPfad"));
    StyPfad->setGeometry(12, 80, 364, 24);
    FLoadBmp = new QPushButton(QStringLiteral("..."), this);
    FLoadBmp->setObjectName(QStringLiteral("LoadBmp"));
    FLoadBmp->setGeometry(380, 80, 28, 24);
    FLoadBmp->setProperty(CaptionWidthProperty, 28);
    FOk = new QPushButton(StVerwChngNameDlgLang(StVerwChngNameDlgOkText), this);
    FOk->setObjectName(QStringLiteral("OkBtn"));
    FOk->setGeometry(150, 114, 80, 26);
    FOk->setDefault(true);
    FOk->setEnabled(false);
    auto *cancel = new QPushButton(StVerwChngNameDlgLang(StVerwChngNameDlgCancelText), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setGeometry(238, 114, 80, 26);
    auto *help = new QPushButton(StVerwChngNameDlgLang(StVerwChngNameDlgHelpText), this);
    help->setObjectName(QStringLiteral("HelpBtn"));
    help->setGeometry(326, 114, 80, 26);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1String(StVerwChngNameDlgHelpTopic)); });
    connect(FLoadBmp, &QPushButton::clicked, this, [this] { LoadBmpClick(); });
    // textEdited reports typing and not setText, so values filled in by SetValues leave OK
    // disabled until the user changes the path.
    connect(StyPfad, &QLineEdit::textEdited, this, [this] { FOk->setEnabled(true); });
}

void TStVerwChngNameDlg::SetTexts(const QString &nameLabel, const QString &pathLabel)
{
    FLabelName->setText(nameLabel);
    FLabelPfad->setText(pathLabel);
}

// With the path hidden the user has no way left to enable OK, since editing the name does not do
// it, so it is enabled here. Nothing in the class shows the path again.
void TStVerwChngNameDlg::NameOnly()
{
    StyPfad->hide();
    FLabelPfad->hide();
    FLoadBmp->hide();
    FOk->setEnabled(true);
}

void TStVerwChngNameDlg::SetValues(const QString &name, const QString &path)
{
    StyName->setText(name);
    StyPfad->setText(path);
    // The name offered is replaced by what is typed.
    StyName->selectAll();
    StyName->setFocus();
}

void TStVerwChngNameDlg::EnableOk(bool on) { FOk->setEnabled(on); }

QString TStVerwChngNameDlg::Name() const { return StyName->text(); }

QString TStVerwChngNameDlg::Path() const { return StyPfad->text(); }

// Starts in the program folder; the filter follows FFavourites, so SetFavourites must come before
// the click. Cancelling gives an empty name and leaves the field and OK as they were.
void TStVerwChngNameDlg::LoadBmpClick()
{
    const QString filter = FFavourites ? QStringLiteral("Songs (*.TSN *.BSN *.MID *.tsn *.bsn *.mid)")
                                       : QStringLiteral("Styles (*.STL *.STY *.stl *.sty)");
    const QString file = QFileDialog::getOpenFileName(this, windowTitle(), QString::fromStdString(ProgramFolder),
                                                      filter, nullptr, QFileDialog::DontUseNativeDialog);
    if (file.isEmpty())
        return;
    StyPfad->setText(file.toLower());
    // setText does not raise textEdited, so the path field's handler does not run and OK is
    // enabled by hand.
    FOk->setEnabled(true);
}
