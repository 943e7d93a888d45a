/*
 * Lets the user choose one of 19 note-head characters from a list whose rows a delegate paints in
 * full. The constructor fills the list, SetGlyph selects the present character before the dialog
 * is shown, and GetGlyph reads the current row afterwards.
 */
#include "scoreeditor/ui/TGriffschriftKopfDlg.h"

#include "scoreeditor/ui/ScoreOptionsCommon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace ScoreOptions;

namespace {

// The list shows them in this order. All are ASCII, so the Latin-1 conversions in both directions
// lose nothing, and no character occurs twice.
constexpr const char HeadGlyphs[] = "OPQRSTUVWXYZnotuvwx";
constexpr int RowHeight = 18;

class TGlyphRow : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        // The view uses one painter for its rows; without restoring it, the music font would carry
        // over into the next row's caption.
        p->save();
        const bool selected = o.state & QStyle::State_Selected;
        p->fillRect(o.rect, selected ? QColor(0x9A, 0x54, 0x5F) : QColor(Qt::white));
        p->setPen(selected ? Qt::white : Qt::black);
        p->drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
        const QString glyph = index.data().toString();
        // For the entry n this reads "= n : 110". It is drawn before the music font is set, so it
        // keeps the view's font, and at(0) relies on entries never being empty.
        p->drawText(o.rect.left() + 20, o.rect.bottom() - 4,
                    QStringLiteral("= ") + glyph + QStringLiteral(" : ") + QString::number(glyph.at(0).unicode()));
        QFont music{QStringLiteral("ZE6")};
        music.setPixelSize(14);
        p->setFont(music);
        p->drawText(o.rect.left() + 2, o.rect.bottom() - 8, glyph);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {160, RowHeight}; }
};

} // namespace

TGriffschriftKopfDlg::TGriffschriftKopfDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TGriffschriftKopfDlg"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PageColour);
    setPalette(pal);
    auto *outer = new QVBoxLayout(this);
    HeaderList = new QListWidget(this);
    HeaderList->setObjectName(QStringLiteral("HeaderList"));
    // setItemDelegate takes no ownership, so the list is made the delegate's parent and deletes
    // it.
    HeaderList->setItemDelegate(new TGlyphRow(HeaderList));
    for (const char *c = HeadGlyphs; *c; ++c)
        HeaderList->addItem(QString(QChar::fromLatin1(*c)));
    HeaderList->setMinimumHeight(10 * RowHeight);
    outer->addWidget(HeaderList);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(Text(7100), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    auto *cancel = new QPushButton(Text(7101), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TGriffschriftKopfDlg::SetGlyph(char glyph)
{
    for (int i = 0; i < HeaderList->count(); ++i)
        if (HeaderList->item(i)->text() == QString(QChar::fromLatin1(glyph)))
            HeaderList->setCurrentRow(i);
}

char TGriffschriftKopfDlg::GetGlyph() const
{
    const QListWidgetItem *item = HeaderList->currentItem();
    // Without a current row the answer is 'n', the same as when that entry is chosen.
    return item && HeaderList->currentRow() >= 0 ? item->text().at(0).toLatin1() : DefaultGlyph;
}

void TGriffschriftKopfDlg::keyPressEvent(QKeyEvent *event)
{
    // QDialog would press the default button on Enter. Here it moves the focus on instead, and
    // with Shift back.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QDialog::keyPressEvent(event);
}
