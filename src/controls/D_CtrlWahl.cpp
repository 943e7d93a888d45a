/*
 * Shows a list of pictured rows and reports which one was picked. The opener calls FillList, which
 * stores the rows and gives the list box their names; the row painter looks up each picture in
 * those stored rows by index, so list and vector must stay in step. OK, Cancel and a double click
 * merely end the dialog with a result. The choice stays in the list box and is read afterwards
 * through SelectedNumber and SelectedShortName.
 */
#include "controls/D_CtrlWahl.h"

#include "base/ui/HelpPages.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/PickerDialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

TControllerWahlDlg *ControllerWahlDlg = nullptr;

namespace {

constexpr int CtrlWahlTitleText = 7510;
constexpr int ListText = 7511;
constexpr const char *HelpTopic = "?564,a5,a56";
constexpr unsigned ChosenRowColour = 0x808080;
constexpr int PictureLeft = 2;
constexpr int NameOffset = 25;
constexpr int NameTop = 2;

// Picture, name and a line along the bottom; grey behind the chosen row.
class TControllerRowPainter : public QStyledItemDelegate {
public:
    TControllerRowPainter(QObject *parent, const std::vector<TControllerPickRow> &rows)
        : QStyledItemDelegate(parent), FRows(rows)
    {}
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        const bool chosen = o.state & QStyle::State_Selected;
        const QRect r = o.rect;
        p->fillRect(r, picker::FromColourWord(chosen ? ChosenRowColour : picker::DialogColour));
        const int row = index.row();
        const int x = r.left() + PictureLeft;
        // The picture comes from FRows and the name from the list item, so the index is checked
        // against the vector too. Without a picture the name keeps its place, 27 pixels from the
        // left edge, so names line up.
        if (row >= 0 && row < int(FRows.size()) && !FRows[size_t(row)].Picture.isNull())
            p->drawPixmap(x, r.top() + 1, FRows[size_t(row)].Picture);
        p->setPen(Qt::black);
        p->drawText(QRect(x + NameOffset, r.top() + NameTop, r.width() - NameOffset, r.height() - NameTop),
                    Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        // The picture starts one pixel down and the bottom line takes the last pixel row, so a
        // height of 19 leaves 17 for the picture.
        return {QStyledItemDelegate::sizeHint(o, i).width(), TControllerWahlDlg::RowHeight};
    }

private:
    // Refers to the dialog's own vector; FillList assigns into that vector, so the reference stays
    // good across refills.
    const std::vector<TControllerPickRow> &FRows;
};

// Pictures keep silver ($C0C0C0) as their see-through colour.
QPixmap SilverTransparent(const QPixmap &picture)
{
    if (picture.isNull())
        return picture;
    // The copy takes the mask, so the caller's pixmap stays as it was.
    QPixmap out = picture;
    out.setMask(picture.createMaskFromColor(QColor(0xC0, 0xC0, 0xC0)));
    return out;
}

} // namespace

TControllerWahlDlg::TControllerWahlDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ControllerWahlDlg"));
    picker::PrepareDialog(*this);
    setFixedSize(300, 360);
    C2_CASPanel1 = new TC2_QORPanel(this);
    C2_CASPanel1->SetBorderColor(picker::FromColourWord(picker::GroupFrameColour));
    C2_CASPanel1->setGeometry(8, 6, 284, 308);
    auto *label = new QLabel(picker::Text(ListText), C2_CASPanel1);
    label->setGeometry(8, 6, 260, 16);
    CtrlListBox = new QListWidget(C2_CASPanel1);
    CtrlListBox->setObjectName(QStringLiteral("CtrlListBox"));
    CtrlListBox->setGeometry(8, 26, 268, 274);
    CtrlListBox->setItemDelegate(new TControllerRowPainter(CtrlListBox, FRows));
    OKBtn = picker::MakeButton(this, picker::OkText, 14, 324);
    CancelBtn = picker::MakeButton(this, picker::CancelText, 107, 324);
    HelpBtn = picker::MakeButton(this, picker::HelpText, 200, 324);
    connect(OKBtn, &QAbstractButton::clicked, this, [this] { done(picker::ResultOk); });
    connect(CancelBtn, &QAbstractButton::clicked, this, [this] { done(picker::ResultCancel); });
    connect(HelpBtn, &QAbstractButton::clicked, this, [] { ShowHelpTopic(QString::fromLatin1(HelpTopic)); });
    connect(CtrlListBox, &QListWidget::itemDoubleClicked, this, [this] { done(picker::ResultOk); });
    setWindowTitle(picker::Text(CtrlWahlTitleText));
    ControllerWahlDlg = this;
}

TControllerWahlDlg::~TControllerWahlDlg()
{
    if (ControllerWahlDlg == this)
        ControllerWahlDlg = nullptr;
}

void TControllerWahlDlg::FillList(std::vector<TControllerPickRow> rows, int chosen)
{
    // Cleared before FRows changes, so that no old list item is painted with a new row's picture.
    CtrlListBox->clear();
    FRows = std::move(rows);
    for (TControllerPickRow &row : FRows) {
        row.Picture = SilverTransparent(row.Picture);
        CtrlListBox->addItem(row.Name);
    }
    // With three rows, 0 to 2 are accepted; 3 or -1 leaves no row chosen.
    CtrlListBox->setCurrentRow(chosen >= 0 && chosen < int(FRows.size()) ? chosen : -1);
}

int TControllerWahlDlg::SelectedNumber() const
{
    const int row = CtrlListBox->currentRow();
    // A current row need not be selected; without the last test a row that merely has the focus
    // would count as chosen.
    if (row < 0 || row >= int(FRows.size()) || !CtrlListBox->currentItem() || !CtrlListBox->currentItem()->isSelected())
        return DefaultController;
    return FRows[size_t(row)].Number;
}

QString TControllerWahlDlg::SelectedShortName() const
{
    const int row = CtrlListBox->currentRow();
    if (row < 0 || row >= int(FRows.size()) || !CtrlListBox->currentItem() || !CtrlListBox->currentItem()->isSelected())
        return QStringLiteral("...");
    return FRows[size_t(row)].Name.left(ShortNameLength);
}
