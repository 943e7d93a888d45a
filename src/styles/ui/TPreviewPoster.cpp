/*
 * Queues each preview message for the receiver; Qt then owns the event.
 */
#include "styles/ui/TPreviewPoster.h"

#include <QCoreApplication>

void TPreviewPoster::PreviewPost(int message, int32_t wParam, int32_t lParam)
{
    QCoreApplication::postEvent(FReceiver, new TPreviewEvent(message, wParam, lParam));
}
