#include "shell/TOpenRequestQueue.h"

#include <QApplication>

bool ApplicationInDialog() { return QApplication::activeModalWidget() || QApplication::activePopupWidget(); }

TOpenRequestQueue::TOpenRequestQueue(TOpen open, std::function<bool()> isBusy, QObject* parent)
    : QObject(parent), FOpen(std::move(open)), FIsBusy(std::move(isBusy))
{
    FRetry.setSingleShot(true);
    FRetry.setInterval(RetryMs);
    connect(&FRetry, &QTimer::timeout, this, [this] { OpenWhenFree(); });
}

void TOpenRequestQueue::Add(const QString& path)
{
    FPaths.append(path);
    OpenWhenFree();
}

void TOpenRequestQueue::OpenWhenFree()
{
    if (FPaths.isEmpty())
        return;
    // A file that arrives while one of ours opens (inside its dialog) waits
    // for it; so does one that arrives while the user answers any dialog.
    if (FOpening || (FIsBusy && FIsBusy())) {
        FRetry.start();
        return;
    }
    const QString path = FPaths.takeFirst();
    struct TOpening {
        bool& Flag;
        explicit TOpening(bool& flag) : Flag(flag) { Flag = true; }
        ~TOpening() { Flag = false; }
    } opening(FOpening);
    // The next one is looked at again whatever this open does.
    if (!FPaths.isEmpty())
        FRetry.start();
    FOpen(path);
}
