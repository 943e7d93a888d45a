#pragma once
// Looks at a shown window as its user would: every caption of a button,
// check or radio box, group and label is drawn whole, inside its control,
// and the control inside its parent.  Only what is visible counts.

#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// The captions that are cut, as "class 'caption' (text width > room)".
inline QStringList CutCaptions(const QWidget* window)
{
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        if (const QVariant own = w->property("mvCaptionWidth"); own.isValid() && own.toInt() > w->width()) {
            cut << QStringLiteral("%1 painting its own captions (%2 > %3)")
                       .arg(QLatin1String(w->metaObject()->className()))
                       .arg(own.toInt())
                       .arg(w->width());
            continue;
        }
        QString text;
        int room = w->width();
        if (auto* box = qobject_cast<TC2_CaptionBox*>(w)) {
            text = box->Caption();
            room -= 18; // the box and its gap
        } else if (auto* b2 = qobject_cast<TC2_Text2Bttn*>(w)) {
            text = b2->Caption();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            text = b->text();
            const QPixmap glyph = qobject_cast<TC2_BitBttn*>(w) ? static_cast<TC2_BitBttn*>(w)->Glyph() : QPixmap();
            room -= glyph.isNull() ? 0 : glyph.width();
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            text = g->title();
            room -= 6; // the frame before the title
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->wordWrap() || l->textFormat() == Qt::RichText)
                continue;
            text = l->text();
            room = l->contentsRect().width();
        }
        if (text.isEmpty())
            continue;
        const int width = w->fontMetrics().size(Qt::TextShowMnemonic, text).width();
        const bool inside = !w->parentWidget() || w->parentWidget()->rect().contains(w->geometry());
        if (width > room || !inside)
            cut << QStringLiteral("%1 '%2' (%3 > %4%5)")
                       .arg(QLatin1String(w->metaObject()->className()), text)
                       .arg(width)
                       .arg(room)
                       .arg(inside ? QString()
                                   : QStringLiteral(", at %1,%2 %3x%4 outside its parent of %5x%6")
                                         .arg(w->x())
                                         .arg(w->y())
                                         .arg(w->width())
                                         .arg(w->height())
                                         .arg(w->parentWidget()->width())
                                         .arg(w->parentWidget()->height()));
    }
    return cut;
}
