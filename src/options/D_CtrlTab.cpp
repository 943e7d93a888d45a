/*
 * Builds a fixed-size question dialog around a list of songs and ends it with one of two results.
 * The caller constructs it, hands the rows to SetSongLines and then runs it. The list keeps each
 * row as the raw string; the delegate splits it into columns only while painting. OK ends through
 * accept with 1, while Cancel, Escape and the close box meet in reject, which gives 2.
 */
#include "options/D_CtrlTab.h"

#include "base/LanguageTexts.h"
#include "controls/C2_PushButtons.h"
#include "controls/QOR_WinCtrl.h"

#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int OkText = 7100;
constexpr int CancelText = 7101;
constexpr int HelpText = 7106;
const QColor Background(224, 222, 216);
const QColor ChosenRow(160, 157, 148);
constexpr int DateX = 4;
constexpr int NameX = 120;
constexpr int BaselineAboveBottom = 4;

QString CtrlTabLang(int id) { return QString::fromStdString(GetLangText(id, MissingTextMarker)); }

// Date and file name of a row in two columns; a row without "%" is a name.
class TSongRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The height is fixed whatever the font, so only the width comes from the base class.
        return {QStyledItemDelegate::sizeHint(option, index).width(), TCtrlTabDlg::RowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool chosen = option.state & QStyle::State_Selected;
        p->fillRect(r, chosen ? ChosenRow : option.palette.color(QPalette::Base));
        p->setPen(chosen ? QColor(Qt::white) : option.palette.color(QPalette::Text));
        p->setFont(option.font);
        const QString text = index.data().toString();
        // QRect::bottom() is top + height - 1, so the 1 added back gives the true lower edge. A
        // row at y 0 with height 16 has bottom 15 and its baseline at 12.
        const int baseline = r.bottom() + 1 - BaselineAboveBottom;
        // The first "%" is the cut, so later ones stay in the file name: "3.5.%50% off.tsn" draws
        // "3.5." at DateX and "50% off.tsn" at NameX.
        const int cut = int(text.indexOf(QLatin1Char('%')));
        if (cut < 0) {
            p->drawText(r.left() + NameX, baseline, text);
            return;
        }
        p->drawText(r.left() + DateX, baseline, text.left(cut));
        p->drawText(r.left() + NameX, baseline, text.mid(cut + 1));
    }
};

} // namespace

TCtrlTabDlg::TCtrlTabDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("CtrlTabDlg"));
    setFixedSize(520, 300);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Background);
    setPalette(pal);
    setAutoFillBackground(true);
    InfoLabel = new QLabel(QStringLiteral("Programm wurde nicht korrekt beendet, Dateien rekonstruieren?"), this);
    InfoLabel->setGeometry(12, 10, 496, 20);
    SongListBox = new TQORScrollListBox(this);
    SongListBox->setObjectName(QStringLiteral("SongListBox"));
    SongListBox->setGeometry(12, 36, 496, 210);
    SongListBox->setItemDelegate(new TSongRowDelegate(SongListBox));
    SongListBox->setUniformItemSizes(true);
    OKBtn = new TC2_TextBttn(this);
    CancelBtn = new TC2_TextBttn(this);
    HelpBtn = new TC2_TextBttn(this);
    OKBtn->setText(CtrlTabLang(OkText));
    CancelBtn->setText(CtrlTabLang(CancelText));
    HelpBtn->setText(CtrlTabLang(HelpText));
    OKBtn->setGeometry(240, 258, 84, 28);
    CancelBtn->setGeometry(332, 258, 84, 28);
    HelpBtn->setGeometry(424, 258, 84, 28);
    OKBtn->setDefault(true);
    connect(OKBtn, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QAbstractButton::clicked, this, &TCtrlTabDlg::reject);
}

void TCtrlTabDlg::SetSongLines(const std::vector<std::string>& lines)
{
    // Clearing first makes a second call replace the rows, not append to them.
    SongListBox->clear();
    for (const std::string& line : lines)
        SongListBox->addItem(QString::fromStdString(line));
    // An empty list has no row to choose and keeps no selection.
    if (SongListBox->count() > 0)
        SongListBox->setCurrentRow(0);
}

// QDialog's own reject would end with 0; callers that test for CancelResult need the 2.
void TCtrlTabDlg::reject() { done(CancelResult); }
