#include "shell/ShellEvents.h"

#include <QCoreApplication>

// postEvent is thread-safe and takes ownership; the event is delivered on
// the target's thread.  Whoever owns the poster unregisters it from the
// engine before the target goes, so the target outlives every post.
void TEngineEventPoster::EngineNotify(int code, int32_t value)
{
    QCoreApplication::postEvent(FTarget, new TEngineNotifyEvent(code, value));
    ++FPosted;
}

void TEngineEventPoster::EngineInput(uint32_t packedMsg)
{
    QCoreApplication::postEvent(FTarget, new TMidiInputEvent(packedMsg));
    ++FPosted;
}
