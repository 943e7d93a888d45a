/*
 * Checks that engine reports cross to the GUI thread as Qt events, with their values and order
 * intact. The poster turns each call into an event for the receiver, which records it when the GUI
 * thread's event loop runs. Nothing arrives until a test pumps that loop through Drain, which
 * gives up after three seconds and leaves the failure to the checks after it.
 */
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "shell/ShellEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace engine_events_test {

namespace {

class TReceiver : public QObject {
public:
    std::vector<std::pair<int, int32_t>> Notes;
    std::vector<uint32_t> Inputs;
    std::vector<bool> OnGuiThread;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == EngineNotifyEventType) {
            auto* n = static_cast<TEngineNotifyEvent*>(e);
            Notes.emplace_back(n->Code, n->Value);
        } else if (e->type() == MidiInputEventType) {
            Inputs.push_back(static_cast<TMidiInputEvent*>(e)->Packed);
        } else {
            return QObject::event(e);
        }
        // Reached by both recorded event types, so two notes and one input give three entries.
        OnGuiThread.push_back(QThread::currentThread() == qApp->thread());
        return true;
    }
};

void Drain(std::function<bool()> done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(EngineEventsTest, ReportsFromOtherThreadsArriveOnTheGuiThread)
{
    TReceiver receiver;
    TEngineEventPoster poster(&receiver);
    std::thread engineSide([&] {
        poster.EngineNotify(101, 7);
        // Packed with the status in the low byte: 0x90, then 0x3C (60), then 0x40 (64).
        poster.EngineInput(0x403C90);
        poster.EngineNotify(130, 0);
    });
    engineSide.join();
    // Nothing is delivered on the engine's thread: only the queue holds them.
    EXPECT_TRUE(receiver.Notes.empty());
    Drain([&] { return receiver.Notes.size() == 2 && receiver.Inputs.size() == 1; });
    EXPECT_EQ(receiver.Notes, (std::vector<std::pair<int, int32_t>>{{101, 7}, {130, 0}}));
    EXPECT_EQ(receiver.Inputs, std::vector<uint32_t>{0x403C90});
    EXPECT_EQ(receiver.OnGuiThread, std::vector<bool>(3, true));
}

TEST(EngineEventsTest, EngineInputReachesTheWindowAsEvent1111)
{
    auto backend = TLoopbackBackend::CreateDefault();
    TLoopbackBackend* ports = backend.get();
    TMidiEngine engine(std::move(backend));
    TReceiver receiver;
    TEngineEventPoster poster(&receiver);
    engine.EngineRegisterNotifyWindow(&poster);
    engine.EngineRegisterInputWindow(&poster);
    engine.EngineOpenPorts(TPortSet().set(0), TPortSet(), 0);
    engine.EngineForwardInput(true);
    ports->Inject(0, {0x90, 60, 100});
    Drain([&] { return !receiver.Inputs.empty(); });
    // The poster is declared after the engine and so destroyed before it; unregistering first
    // keeps the engine from holding a dangling pointer, even if the assertion below returns early.
    engine.EngineRegisterNotifyWindow(nullptr);
    engine.EngineRegisterInputWindow(nullptr);
    ASSERT_FALSE(receiver.Inputs.empty());
    // The three injected bytes combine to 0x643C90.
    EXPECT_EQ(receiver.Inputs.front(), 0x90u | (60u << 8) | (100u << 16));
    EXPECT_EQ(receiver.OnGuiThread.front(), true);
}

} // namespace engine_events_test
