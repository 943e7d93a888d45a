// The first open of a long score lays out its first page only and paints
// it; the pages after it are laid out right after that paint, or sooner
// when input arrives or something counts the pages, so that nothing ever
// works on part of the score.

#include "scoreeditor/ui/TScorePageView.h"

#include "scoreeditor/ui/TScoreEditor.h"

#include <QCoreApplication>
#include <QEvent>

void TScorePageView::CompleteDeferredPages()
{
    QCoreApplication::instance()->removeEventFilter(this);
    if (!FView || !FView->PagesPending())
        return;
    // Pagination lays the shown page out anew: marks and the current line
    // point into the lines it replaces.
    ResetMarks();
    ForgetLinePointers();
    FView->CompletePages();
    SetPageCount(LaidOutPageCount());
    RefreshSelectedBars();
    InvalidateBitmap();
}

void TScorePageView::CompleteDeferredPagesWhenShown()
{
    // Hidden by a widget around it, not merely not shown yet.
    for (const QWidget *w = this; w && !w->isWindow(); w = w->parentWidget())
        if (w->isHidden())
            return;
    CompleteDeferredPages();
}

bool TScorePageView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop: CompleteDeferredPagesWhenShown(); break;
    default: break;
    }
    return TScoreEditorBase::eventFilter(watched, event);
}
