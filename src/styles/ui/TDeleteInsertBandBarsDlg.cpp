/*
 * Asks for a number of bars, with title and label chosen by the command it is opened for. Prepare
 * has to run before the dialog is shown, as the constructor leaves the command's texts, the bar
 * number and the count empty. After acceptance GetBarCount reads the typed text back. Carrying out
 * the command is left to the caller.
 */
#include "styles/ui/TDeleteInsertBandBarsDlg.h"

#include "base/TextHelpers.h"
#include "base/ui/HelpPages.h"
#include "styles/ui/BandTexts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

struct TCommandTexts {
    int Command, Title, Label;
};
constexpr std::array<TCommandTexts, 4> CommandTexts{{
    {BandBarsInsertCommand, 8880, 8881},
    {BandBarsDeleteCommand, 8882, 8883},
    {BandBarsCopyCommand, 8884, 8885},
    {BandBarsPasteCommand, 8886, 8887},
}};
constexpr int BeforeBarText = 8888;
constexpr int DeleteInsertBandBarsDlgOkText = 7100, DeleteInsertBandBarsDlgCancelText = 7101, HelpText = 7106;
const char *const HelpTopic = "?4101bew,a4,a410";

} // namespace

TDeleteInsertBandBarsDlg::TDeleteInsertBandBarsDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName("DeleteInsertBandBarsDlg");
    // The frame rule goes by the object name set below. QLabel is itself a QFrame, so a rule for
    // plain QFrame would draw a border round the labels too.
    setStyleSheet("TDeleteInsertBandBarsDlg{background-color:#E0DED8;} QFrame#Panel{border:1px solid #A09D94;}");
    auto *panel = new QFrame(this);
    panel->setObjectName("Panel");
    auto *grid = new QGridLayout(panel);
    VorTaktLabel = new QLabel(LangText(BeforeBarText), panel);
    TaktNrLabel = new QLabel(panel);
    TaktNrLabel->setObjectName("TaktNrLabel");
    InsertLabel = new QLabel(panel);
    nTakteEdit = new QLineEdit(panel);
    nTakteEdit->setObjectName("nTakteEdit");
    grid->addWidget(VorTaktLabel, 0, 0);
    grid->addWidget(TaktNrLabel, 0, 1);
    grid->addWidget(InsertLabel, 1, 0);
    grid->addWidget(nTakteEdit, 1, 1);
    auto *ok = new QPushButton(LangText(DeleteInsertBandBarsDlgOkText), this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto *cancel = new QPushButton(LangText(DeleteInsertBandBarsDlgCancelText), this);
    cancel->setObjectName("CancelBtn");
    auto *help = new QPushButton(LangText(HelpText), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Help leaves the dialog open, with no result set.
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(HelpTopic); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
}

// Can be called again to reuse the dialog for another command. A command missing from the table
// keeps the present title and label, while the bar and the count are still set.
void TDeleteInsertBandBarsDlg::Prepare(int command, int32_t firstBar, int32_t count)
{
    const auto it = std::find_if(CommandTexts.begin(), CommandTexts.end(),
                                 [command](const TCommandTexts &t) { return t.Command == command; });
    if (it != CommandTexts.end()) {
        setWindowTitle(LangText(it->Title));
        InsertLabel->setText(LangText(it->Label));
    }
    TaktNrLabel->setText(QString::number(firstBar));
    nTakteEdit->setText(QString::number(count));
    // With the count selected, typing replaces it at once.
    nTakteEdit->selectAll();
}

int32_t TDeleteInsertBandBarsDlg::GetBarCount() const
{
    const std::string digits = KeepDigitsOnly(nTakteEdit->text().toStdString());
    // Needed before the conversion, because std::stoll throws when it is given no digits.
    if (digits.empty())
        return 0;
    // Digits beyond a sensible count are cut rather than overflowing.
    return int32_t(std::min<long long>(std::stoll(digits.substr(0, 9)), INT32_MAX));
}
