#pragma once
// SIGTERM and SIGINT end the program in its ordinary order, without
// questions: the signal handler only writes a byte to a pipe, and a socket
// notifier on the pipe's other end runs the end on the GUI thread, also
// while a modal dialog runs its own event loop.

#include <QObject>

#include <functional>

class QSocketNotifier;

// Runs end once the dialogs are out of the way: every modal dialog is
// cancelled (as Escape would) and every popup closed, and end waits until
// the code that opened them has returned to the main event loop, so it
// frees nothing that code still uses.  A dialog that will not close keeps
// the end away for a few seconds at most.  Nothing runs once context is
// gone; a second request while one waits is dropped.
void EndAfterDialogs(QObject* context, std::function<void()> end);

class TTerminationSignals : public QObject {
    Q_OBJECT
public:
    // onSignal runs on the GUI thread, once per delivered signal.
    explicit TTerminationSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~TTerminationSignals() override;
    bool Installed() const { return FNotifier != nullptr; }

private:
    void Read();

    std::function<void(int)> FOnSignal;
    QSocketNotifier* FNotifier = nullptr;
};
