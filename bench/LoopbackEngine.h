#pragma once
// An engine on the loopback backend with its one output port open, so that a
// benchmark measures the real send path without a sound device; what is sent
// is not kept, so long runs do not grow.

#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"

#include <memory>
#include <vector>

inline std::unique_ptr<TMidiEngine> OpenLoopbackEngine()
{
    auto ports =
        std::make_unique<TLoopbackBackend>(std::vector<TPortInfo>{{"Out 0", PT_MidiPort}}, std::vector<TPortInfo>{});
    ports->SetKeepSent(false);
    auto engine = std::make_unique<TMidiEngine>(std::move(ports));
    TPortSet set;
    set.set(0);
    engine->EngineOpenPorts(set, TPortSet(), -1);
    return engine;
}
