/*
 * Offers ten copy spacings in ticks and closes with the one clicked. showEvent turns FValue into a
 * preselected row through RowForValue; a click turns its row back into ticks through ValueOfRow
 * before accept ends the dialog. SetValue has to come before the dialog is shown, because the row
 * is picked only then.
 */
#include "sequencer/TCopyInc.h"

#include "base/LanguageTexts.h"
#include "song/TTickerResolution.h"

#include <QListWidget>

namespace {

constexpr int FirstText = 6201;
constexpr int ListWidth = 81;
constexpr int ListHeight = 137;
constexpr int Border = 5;
// Rows 0-6 are the whole note down to the 64th; rows 7-9 fixed ticks.
constexpr int NoteRows = 7;
constexpr int SixtyFourthRow = 6;
constexpr int32_t FixedTicks[] = {4, 2, 1};

// With a whole note of 768 ticks, row 2 gives 768 >> 2 = 192 and row 6 gives 12. The floor of 1
// keeps a coarse resolution from yielding 0.
int32_t NoteLength(int row) { return std::max<int32_t>(1, TickerResolution().Whole >> row); }

} // namespace

TCopyInc::TCopyInc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CopyInc"));
    setWindowFlag(Qt::Tool);
    CopyIncBox = new QListWidget(this);
    CopyIncBox->setObjectName(QStringLiteral("CopyIncBox"));
    for (int i = 0; i < RowCount; ++i)
        CopyIncBox->addItem(QString::fromStdString(GetLangText(FirstText + i, ".E.")));
    CopyIncBox->setGeometry(Border, Border, ListWidth, ListHeight);
    setFixedSize(ListWidth + 2 * Border, ListHeight + 2 * Border);
    connect(CopyIncBox, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        FValue = ValueOfRow(CopyIncBox->row(item));
        accept();
    });
}

int TCopyInc::RowForValue(int32_t ticks)
{
    // Compared with the lengths at the current resolution, so a quarter at
    // 192 ticks per quarter preselects the quarter row.
    for (int row = 0; row < NoteRows - 1; ++row)
        if (ticks == NoteLength(row))
            return row;
    for (int i = 0; i < 3; ++i)
        if (ticks == FixedTicks[i])
            return NoteRows + i;
    // The loop above stops before the 64th, so that length ends here together with values that
    // match no row.
    return SixtyFourthRow;
}

int32_t TCopyInc::ValueOfRow(int row)
{
    if (row >= 0 && row < NoteRows)
        return NoteLength(row);
    if (row >= NoteRows && row < RowCount)
        return FixedTicks[row - NoteRows];
    return 1;
}

void TCopyInc::showEvent(QShowEvent* e)
{
    CopyIncBox->setCurrentRow(RowForValue(FValue));
    QDialog::showEvent(e);
}
