#pragma once
// The application object with a guard at the edge of the event loop.  Qt
// cannot carry an exception through its event loop: one that leaves an
// event handler would end the program and lose every open song.  The guard
// catches it where the handler returns to Qt, so only the handler's work
// ends; what happens then (keeping the songs, telling the user) is the
// program's, set with SetUncaughtErrorHandler.

#include <QApplication>

#include <functional>
#include <string>

class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv);
    ~TGuardedApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs with the message of an exception that reached the event loop; none
// set: the message goes to the error output.  While it runs (it may open a
// modal dialog), further exceptions go to the error output only, and so
// does an exception with the message told just before.
using TUncaughtErrorHandler = std::function<void(const std::string& message)>;
void SetUncaughtErrorHandler(TUncaughtErrorHandler handler);

// Hands the message of the exception in flight to the handler: for code
// outside the event loop (the start) that must not end the program either.
void ReportUncaughtException();
