#pragma once
// The style player on virtual time: a loopback port stamped by the
// player's own clock, so every message has an exact, repeatable time.

#include <gtest/gtest.h>

#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "styles/TEngineStyleOutput.h"
#include "styles/TStylePlayer.h"

#include <atomic>
#include <memory>
#include <vector>

constexpr int64_t Sec = 1'000'000'000;
constexpr int64_t Ms = 1'000'000;

struct TStyleRig {
    TVirtualClock Clock{10 * Sec};
    TLoopbackBackend *Ports = nullptr;
    std::unique_ptr<TMidiEngine> Engine;
    std::unique_ptr<TEngineStyleOutput> Out;
    std::unique_ptr<TStylePlayer> Player;
    std::atomic<int> Ended{0};
    int64_t T0 = 0;

    TStyleRig()
    {
        auto ports = std::make_unique<TLoopbackBackend>(std::vector<TPortInfo>{{"Out 0", PT_MidiPort}},
                                                        std::vector<TPortInfo>{}, &Clock);
        Ports = ports.get();
        // The engine sleeps on a clock of its own; only its sends are used.
        Engine = std::make_unique<TMidiEngine>(std::move(ports), std::make_unique<TVirtualClock>());
        TPortSet set;
        set.set(0);
        Engine->EngineOpenPorts(set, TPortSet(), -1);
        Out = std::make_unique<TEngineStyleOutput>(*Engine, 0);
        Player = std::make_unique<TStylePlayer>(*Out, Clock);
        Player->SetOnEnded([this] { ++Ended; });
        T0 = Clock.NowNs();
    }
    ~TStyleRig()
    {
        Player.reset();
        Engine.reset();
    }

    void RunTo(int64_t sinceT0) { Clock.RunTo(T0 + sinceT0); }
    // Messages sent so far as (time since T0, bytes).
    struct TMsg {
        int64_t At;
        std::vector<uint8_t> Bytes;
    };
    std::vector<TMsg> Take()
    {
        std::vector<TMsg> out;
        for (const TLoopbackSent &s : Ports->TakeSent())
            out.push_back({s.SentNs - T0, s.Bytes});
        return out;
    }
};

// The sent messages whose status is one of the given (channel included).
inline std::vector<TStyleRig::TMsg> WithStatus(const std::vector<TStyleRig::TMsg> &all,
                                               std::initializer_list<uint8_t> statuses)
{
    std::vector<TStyleRig::TMsg> out;
    for (const auto &m : all)
        for (uint8_t s : statuses)
            if (!m.Bytes.empty() && m.Bytes[0] == s)
                out.push_back(m);
    return out;
}
