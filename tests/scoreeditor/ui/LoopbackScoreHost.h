#pragma once
// A score view host on a loopback engine: the engine's position is the song
// position, and step input opens the engine's input forwarding, so that
// notes played into the loopback input reach the view as step entry.

#include "FakeScoreHost.h"

#include "../../engine/EngineTestRig.h"

struct TLoopbackScoreHost : TFakeHost {
    TEngineRig Rig{1, 1};
    bool StepInput = false;
    int32_t EnginePosition() const override { return Rig.Engine->EngineGetPosition(); }
    void SeekTo(int32_t tick) override
    {
        TFakeHost::SeekTo(tick);
        Rig.Engine->EngineRelocate(tick, nullptr);
    }
    void SetStepInput(bool on) override
    {
        StepInput = on;
        Rig.Engine->EngineForwardInput(on);
    }
};
