/*
 * Edits a length given as a count in a text field and a note unit in a list, for two uses that
 * differ only in the group's title. The caller fills the fields with SetValues, runs the dialog
 * and reads them with GetValues. OK goes through OKBtnClick, which lets the dialog close only when
 * filtering leaves the typed count unchanged. The list row is the unit number itself, so the order
 * of UnitTexts must stay.
 */
#include "scoreeditor/ui/TSchlusstaktDlg.h"

#include "base/TextHelpers.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"

#include "controls/C2_Containers.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>

using namespace ScoreOptions;

namespace {

// List index = stored unit: sixteenth, eighth triplet, eighth, quarter.
constexpr std::array<int, TSchlusstaktDlg::UnitCount> UnitTexts{8865, 8864, 8863, 8862};
constexpr int SchlusstaktDlgCaptionText = 8860, FinalBarText = 8861, UpbeatText = 8866;

} // namespace

TSchlusstaktDlg::TSchlusstaktDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSchlusstaktDlg"));
    setWindowTitle(Text(SchlusstaktDlgCaptionText));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PageColour);
    setPalette(pal);
    auto *outer = new QVBoxLayout(this);
    AnzahlGroupBox = Box(this, Text(FinalBarText));
    auto *row = new QHBoxLayout(AnzahlGroupBox);
    Edit = new QLineEdit(QStringLiteral("1"), AnzahlGroupBox);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setMaximumWidth(50);
    ListBox = new QListWidget(AnzahlGroupBox);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    for (int id : UnitTexts)
        ListBox->addItem(Text(id));
    ListBox->setFixedHeight(UnitCount * 20 + 6);
    row->addWidget(Edit, 0, Qt::AlignTop);
    row->addWidget(ListBox);
    outer->addWidget(AnzahlGroupBox);
    QHBoxLayout *buttons = OkCancelRow(this, OKBtn, CancelBtn);
    buttons->addWidget(HelpButton(this, "?332_0,a3,a33"));
    outer->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (OKBtnClick())
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TSchlusstaktDlg::SetValues(int count, int unit, bool upbeat)
{
    AnzahlGroupBox->setTitle(Text(upbeat ? UpbeatText : FinalBarText));
    // A unit outside 0 to 3 selects the eighth, and a negative count is shown as 0.
    ListBox->setCurrentRow(unit >= 0 && unit < UnitCount ? unit : EighthUnit);
    Edit->setText(QString::number(std::max(count, 0)));
}

void TSchlusstaktDlg::GetValues(int &count, int &unit) const
{
    unit = ListBox->currentRow() >= 0 ? ListBox->currentRow() : 1;
    // A count typed with a fraction is taken rounded.
    QString text = QString::fromStdString(FilterDecimalText(Edit->text().toStdString()));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    count = int(std::lround(text.toDouble()));
}

bool TSchlusstaktDlg::OKBtnClick()
{
    const QString cleaned = QString::fromStdString(FilterDecimalText(Edit->text().toStdString()));
    if (cleaned == Edit->text())
        return true;
    Edit->setText(cleaned);
    return false;
}
