#pragma once
// The style preview's posts as Qt events to its window: message 1025 and
// 1026 are the event types, the two values travel along.  Posting never
// waits, so the preview's play thread may post.

#include "styles/TPreviewClock.h"
#include "styles/TPreviewRecord.h"

#include <QEvent>

class QObject;

class TPreviewEvent : public QEvent {
public:
    TPreviewEvent(int message, int32_t wParam, int32_t lParam)
        : QEvent(QEvent::Type(message)), WParam(wParam), LParam(lParam)
    {
    }
    int32_t WParam;
    int32_t LParam;
};

class TPreviewPoster : public TPreviewNotifier {
public:
    explicit TPreviewPoster(QObject *receiver) : FReceiver(receiver) {}
    void PreviewPost(int message, int32_t wParam, int32_t lParam) override;
    TEngineClock &Clock() { return FClock; }

private:
    QObject *FReceiver;
    TPreviewClock FClock;
};
