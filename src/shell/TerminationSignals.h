#pragma once
// SIGTERM and SIGINT end the program in its ordinary order, without
// questions: the signal handler only writes a byte to a pipe, and a socket
// notifier on the pipe's other end runs the end on the GUI thread.

#include <QObject>

#include <functional>

class QSocketNotifier;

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
