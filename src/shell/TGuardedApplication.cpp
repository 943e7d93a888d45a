/*
 * Catches exceptions that leave an event handler, writes their message to stderr and passes it to
 * one handler shared by the process. notify and ReportUncaughtException both end in Tell, which
 * keeps the handler, the last message told and a running flag in one static object.
 */
#include "shell/TGuardedApplication.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace {

struct TUncaughtErrors {
    TUncaughtErrorHandler Handler;
    std::string LastTold;
    bool Telling = false;
};

TUncaughtErrors& UncaughtErrors()
{
    static TUncaughtErrors errors;
    return errors;
}

std::string MessageOfCurrentException()
{
    // Throws the current exception again to learn its type. It may run only while an exception is
    // being handled; elsewhere a bare throw ends the program.
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

void Tell(const std::string& message)
{
    std::fprintf(stderr, "Melvado: an operation ended with an error: %s\n", message.c_str());
    std::fflush(stderr);
    TUncaughtErrors& errors = UncaughtErrors();
    // A handler that keeps failing (a paint event, say) must not bring up
    // one message after the other.
    if (!errors.Handler || errors.Telling || message == errors.LastTold)
        return;
    errors.Telling = true;
    errors.LastTold = message;
    try {
        errors.Handler(message);
    } catch (...) {
        std::fprintf(stderr, "Melvado: telling the error failed: %s\n", MessageOfCurrentException().c_str());
    }
    errors.Telling = false;
}

} // namespace

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TGuardedApplication::~TGuardedApplication() = default;

bool TGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportUncaughtException();
        return false;
    }
}

void SetUncaughtErrorHandler(TUncaughtErrorHandler handler)
{
    TUncaughtErrors& errors = UncaughtErrors();
    errors.Handler = std::move(handler);
    // A new handler gets the next message even if the one before it was told the same.
    errors.LastTold.clear();
}

void ReportUncaughtException() { Tell(MessageOfCurrentException()); }
