#pragma once
// A loopback engine on virtual time: nothing moves until the test lets the
// clock run, so every send has an exact, repeatable due time.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"

constexpr int64_t Sec = 1'000'000'000;
constexpr int64_t Ms = 1'000'000;

class TNotifyLog : public TEngineNotifier, public TEngineInputReceiver {
public:
    void EngineNotify(int code, int32_t value) override
    {
        std::lock_guard g(FLock);
        Notes.emplace_back(code, value);
    }
    void EngineInput(uint32_t packed) override
    {
        std::lock_guard g(FLock);
        Inputs.push_back(packed);
    }
    int Count(int code)
    {
        std::lock_guard g(FLock);
        return int(std::count_if(Notes.begin(), Notes.end(),
                                 [&](auto& n) { return EngineNotifyCode(n.first) == code; }));
    }
    // Both message parameters of every notification with this code.
    std::vector<std::pair<int, int32_t>> Of(int code)
    {
        std::lock_guard g(FLock);
        std::vector<std::pair<int, int32_t>> r;
        for (const auto& n : Notes)
            if (EngineNotifyCode(n.first) == code) r.push_back(n);
        return r;
    }
    std::vector<uint32_t> TakeInputs()
    {
        std::lock_guard g(FLock);
        return std::exchange(Inputs, {});
    }

private:
    std::mutex FLock;
    std::vector<std::pair<int, int32_t>> Notes;
    std::vector<uint32_t> Inputs;
};

struct TEngineRig {
    TVirtualClock* Clock = nullptr;
    TLoopbackBackend* Ports = nullptr;
    TNotifyLog Log;
    std::unique_ptr<TMidiEngine> Engine;
    int64_t T0 = 0;

    explicit TEngineRig(int outputs = 2, int inputs = 2)
    {
        auto clock = std::make_unique<TVirtualClock>(10 * Sec);
        Clock = clock.get();
        std::vector<TPortInfo> outs, ins;
        for (int i = 0; i < outputs; ++i) outs.push_back({"Out " + std::to_string(i), PT_MidiPort});
        for (int i = 0; i < inputs; ++i) ins.push_back({"In " + std::to_string(i), PT_MidiPort});
        auto ports = std::make_unique<TLoopbackBackend>(outs, ins, Clock);
        Ports = ports.get();
        Engine = std::make_unique<TMidiEngine>(std::move(ports), std::move(clock));
        Engine->EngineRegisterNotifyWindow(&Log);
        Engine->EngineRegisterInputWindow(&Log);
        Engine->EngineSetTickResolution(96);
        TPortSet set;
        for (int i = 0; i < outputs; ++i) set.set(size_t(i));
        Engine->EngineOpenPorts(set, TPortSet(), inputs > 0 ? 0 : -1);
        T0 = Clock->NowNs();
    }
    ~TEngineRig() { Engine.reset(); }

    void RunTo(int64_t sinceT0) { Clock->RunTo(T0 + sinceT0); }
    void Sync() { Clock->RunTo(Clock->NowNs()); }
};

// 120 beats per minute at 96 ticks per quarter: 1/192 s per tick.
inline int64_t At120(int64_t tick) { return tick * Sec / 192; }

// One message the loopback ports should have sent.
struct TExpect {
    int32_t Tick;
    int Port;
    std::vector<uint8_t> Bytes;
    int64_t Due; // since T0
};

// Tick, port, bytes and due time (to 2 ns) of every sent message in order;
// with sentAtDue also that each left exactly when it was due.
inline void ExpectSentMessages(const std::vector<TLoopbackSent>& sent, const std::vector<TExpect>& want,
                               int64_t t0, bool sentAtDue)
{
    ASSERT_EQ(sent.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i));
        EXPECT_EQ(sent[i].Stamp.Tick, want[i].Tick);
        EXPECT_EQ(sent[i].Port, want[i].Port);
        EXPECT_EQ(sent[i].Bytes, want[i].Bytes);
        EXPECT_NEAR(double(sent[i].Stamp.DueNs - t0), double(want[i].Due), 2.0);
        if (sentAtDue) {
            EXPECT_EQ(sent[i].SentNs, sent[i].Stamp.DueNs);
        }
    }
}

inline void ExpectSent(const std::vector<TLoopbackSent>& sent, const std::vector<TExpect>& want, int64_t t0)
{
    ExpectSentMessages(sent, want, t0, false);
}

inline void ExpectSentAtDue(const std::vector<TLoopbackSent>& sent, const std::vector<TExpect>& want, int64_t t0)
{
    ExpectSentMessages(sent, want, t0, true);
}
