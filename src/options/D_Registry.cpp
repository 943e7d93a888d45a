/*
 * Shows who opens each file kind and lets the user take a kind over, leaving the reading and
 * writing of the desktop's settings to FAssociations. FormCreate builds one row of widgets per
 * entry of FileKinds, and the row index ties the widgets, the names and the kind together. The
 * constructor leaves status and command empty, so ShowAssociations has to be called before the
 * dialog is useful. RegisterRow registers a kind, then reads all rows again and reports a problem
 * last.
 */
#include "options/D_Registry.h"

#include "base/ui/HelpPages.h"
#include "controls/TQORMessageDlg.h"
#include "options/OptionWidgets.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

TRegistryDlg* RegistryDlg = nullptr;

namespace {

constexpr int TitleText = 7840;
constexpr int RegisterText = 7841;
constexpr int StatusText = 7842;
constexpr int CommandText = 7843;
constexpr int NotAssociatedText = 7844;
constexpr int InfoCaption = 12150;
// These three name tables are indexed by row and follow the order of FileKinds; a new kind needs
// an entry in each.
const char* const ButtonNames[FileKindCount] = {"CreateTSNBttn", "CreateMIDBttn", "CreateBSNBttn", "CreateSTLBttn",
                                                "CreateLIBBttn"};
const char* const StatusNames[FileKindCount] = {"Label2", "Label4", "Label6", "Label8", "Label10"};
const char* const CommandNames[FileKindCount] = {"Label11", "Label12", "Label13", "Label14", "Label15"};
constexpr int RowHeight = 62;

} // namespace

TRegistryDlg::TRegistryDlg(QWidget* owner, TFileAssociations associations)
    : QDialog(owner), FAssociations(std::move(associations))
{
    setObjectName(QStringLiteral("RegistryDlg"));
    ProgramPath = QApplication::applicationFilePath();
    // Set before use and public, so a caller can replace the message box with a function of its
    // own.
    ShowProblem = [this](const QString& text) { ShowMessageBox(this, Lang(InfoCaption), text, 0); };
    FormCreate();
}

void TRegistryDlg::FormCreate()
{
    // Eight units above the panel, one RowHeight per kind and 52 below for the buttons: with five
    // kinds 8 + 310 + 52 = 370.
    setFixedSize(560, 8 + RowHeight * FileKindCount + 52);
    PaintBackground(this, OptionsBackground());
    setWindowTitle(Lang(TitleText));
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(8, 8, 544, RowHeight * FileKindCount);
    panel->setStyleSheet(QStringLiteral("QFrame#Panel1 { border: 1px solid %1; }").arg(OptionsFrameColour().name()));
    for (int i = 0; i < FileKindCount; ++i) {
        TRow& r = Rows[std::size_t(i)];
        // Measured inside the panel, not the dialog: row 0 starts at 8, row 4 at 256.
        const int y = 8 + RowHeight * i;
        r.Kind = MakeLabel(panel, "KindLabel", 12, y, 70, 20);
        QFont bold = r.Kind->font();
        bold.setBold(true);
        r.Kind->setFont(bold);
        r.Kind->setText(QLatin1String(FileKinds[std::size_t(i)].Label));
        r.Status = MakeLabel(panel, StatusNames[i], 88, y, 320, 20);
        r.Command = MakeLabel(panel, CommandNames[i], 88, y + 22, 444, 20);
        r.Command->setTextInteractionFlags(Qt::TextSelectableByMouse);
        r.Button = MakeButton(panel, ButtonNames[i], 412, y - 2, 120, 24);
        r.Button->setText(Lang(RegisterText));
        // The row index is captured by value, as i is gone when the button is clicked.
        connect(r.Button, &QPushButton::clicked, this, [this, i] { RegisterRow(i); });
    }
    const int y = height() - 38;
    OKBtn = MakeButton(this, "OKBtn", 308, y, 76, 26);
    CancelBtn = MakeButton(this, "CancelBtn", 390, y, 76, 26);
    HelpBtn = MakeButton(this, "HelpBtn", 472, y, 80, 26);
    OKBtn->setText(Lang(7100));
    CancelBtn->setText(Lang(7101));
    HelpBtn->setText(Lang(7106));
    OKBtn->setProperty("modalResult", 1);
    CancelBtn->setProperty("modalResult", 2);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("?73,a7,a73")); });
}

void TRegistryDlg::ShowAssociations(const QString& text)
{
    FText = text;
    for (int i = 0; i < FileKindCount; ++i) {
        // Read anew on each call, so changes made by other programs show up too.
        const TAssociation a = FAssociations.ReadAssociation(FileKinds[std::size_t(i)]);
        TRow& r = Rows[std::size_t(i)];
        if (a.Associated) {
            r.Status->setText(Lang(StatusText) + QStringLiteral(": ") + a.Description);
            // The command can be empty for an associated kind, when its desktop file was not found
            // or has no Exec line; the caption then stands alone.
            r.Command->setText(Lang(CommandText) + QStringLiteral(": ") + a.Command);
        } else {
            r.Status->setText(Lang(NotAssociatedText));
            r.Command->setText(QStringLiteral("--"));
        }
    }
}

// Each failed step is told: a registration that did not happen never shows
// as done.
void TRegistryDlg::RegisterRow(int row)
{
    if (row < 0 || row >= FileKindCount)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString problem = FAssociations.RegisterFileType(FileKinds[std::size_t(row)], ProgramPath);
    // The wait cursor has to go before ShowProblem, which may wait for the user under it.
    QApplication::restoreOverrideCursor();
    // The rows are read back from the system before the problem is told, so they show what is
    // really in force. Passing FText keeps the stored text unchanged.
    ShowAssociations(FText);
    if (!problem.isEmpty())
        ShowProblem(problem);
}
