/*
 * Turns SIGTERM and SIGINT into callbacks on the GUI thread, and holds a program end back until
 * open dialogs have unwound. OnSignal puts the signal number into a process-wide pipe, the
 * notifier wakes Read, and Read drains the pipe into the callback. EndAfterDialogs works apart
 * from that: its shared request travels through timer rounds of EndRound until no dialog is left
 * or the rounds run out.
 */
#include "shell/TerminationSignals.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};

void OnSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    // Only async-signal-safe calls here; a full pipe drops the byte, and
    // one pending end is enough.
    [[maybe_unused]] ssize_t n = write(SignalPipe[1], &byte, 1);
}

constexpr int RetryMs = 10;
constexpr int MaxRounds = 300;
constexpr const char* EndingProperty = "mvEndPending";

struct TEndRequest {
    QPointer<QObject> Context;
    std::function<void()> End;
    // Cancelled dialogs whose exec() may not have returned yet.
    std::vector<QPointer<QDialog>> Cancelled;
    int Round = 0;
};

// Cancels the topmost popup or modal dialog; false when none is open.
bool CancelOneDialog(TEndRequest& request)
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return true;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // Noted before reject(), because a rejected dialog is no longer the active modal widget
        // although its exec() may still be on the stack.
        request.Cancelled.emplace_back(dialog);
        dialog->reject();
    } else {
        modal->close();
    }
    return true;
}

// exec() marks its dialog modal and takes the mark back on return.
bool StillInExec(const QPointer<QDialog>& dialog) { return dialog && dialog->testAttribute(Qt::WA_ShowModal); }

void EndRound(const std::shared_ptr<TEndRequest>& request)
{
    if (!request->Context)
        return;
    // One popup or dialog is closed per round; the list of cancelled ones is looked at only when
    // nothing is open any more.
    const bool waiting =
        CancelOneDialog(*request) || std::any_of(request->Cancelled.begin(), request->Cancelled.end(), StillInExec);
    // The first retry comes at once and the other 299 after 10 ms each, so the end waits about 3
    // seconds at most.
    if (waiting && request->Round++ < MaxRounds) {
        // A cancelled dialog's event loop ends once this call has returned.
        QTimer::singleShot(request->Round == 1 ? 0 : RetryMs, request->Context.data(),
                           [request] { EndRound(request); });
        return;
    }
    // The mark goes before End runs, so a later request on the same context is accepted again.
    request->Context->setProperty(EndingProperty, false);
    request->End();
}

} // namespace

void EndAfterDialogs(QObject* context, std::function<void()> end)
{
    if (context->property(EndingProperty).toBool())
        return;
    context->setProperty(EndingProperty, true);
    auto request = std::make_shared<TEndRequest>();
    request->Context = context;
    request->End = std::move(end);
    EndRound(request);
}

TTerminationSignals::TTerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), FOnSignal(std::move(onSignal))
{
    if (SignalPipe[0] != -1)
        return; // one owner per process
    // Non-blocking ends keep the handler from hanging on a full pipe and let the loop in Read stop
    // at an empty one.
    if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        SignalPipe[0] = SignalPipe[1] = -1;
        return;
    }
    FNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignals::Read);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TTerminationSignals::~TTerminationSignals()
{
    if (!FNotifier)
        return;
    // The default handlers return before the pipe closes; otherwise a late signal would write to a
    // closed or reused descriptor.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    delete FNotifier;
    close(SignalPipe[0]);
    close(SignalPipe[1]);
    SignalPipe[0] = SignalPipe[1] = -1;
}

void TTerminationSignals::Read()
{
    unsigned char byte = 0;
    while (read(SignalPipe[0], &byte, 1) == 1)
        if (FOnSignal)
            FOnSignal(byte);
}
