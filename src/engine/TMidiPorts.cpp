/*
 * Keeps the program-wide objects for output ports, input ports and time code, which are created
 * together and freed together. Each port object marks a port as open only after the backend has
 * opened it, and closing goes by those marks. The backend is held as a plain pointer and used
 * again by the destructors, so it must outlive FreePortObjects.
 */
#include "engine/TMidiPorts.h"

#include <algorithm>

namespace {
std::unique_ptr<TMidiOutPorts> OutPorts;
std::unique_ptr<TMidiInPorts> InPorts;
std::unique_ptr<TMTC> TimeCode;
constexpr int PortCloseFailed = 301;
}

TMidiOutPorts::TMidiOutPorts(TMidiBackend* backend, TPortNotify notify)
    : FBackend(backend), FNotify(notify)
{
    // Counted once, here. Without a backend the count stays 0, so Open refuses every port and
    // FOpen stays empty.
    if (FBackend)
        FCount = uint16_t(std::min<size_t>(FBackend->ListOutputs().size(), size_t(MaxEngineOutPorts)));
}

TMidiOutPorts::~TMidiOutPorts()
{
    if (FOpen.any()) CloseAll();
}

bool TMidiOutPorts::Open(int port)
{
    if (!FBackend || port < 0 || port >= FCount || !FBackend->OpenOutput(port)) return false;
    FOpen.set(size_t(port));
    return true;
}

int TMidiOutPorts::SendShort(int port, uint32_t packed)
{
    if (port < 0 || port >= 256 || !FOpen.test(size_t(port))) return 1;
    // The status sits in the lowest byte: 0x7F3C90 becomes 90 3C 7F, of which ShortMsgLength
    // decides how many bytes go out.
    uint8_t msg[3] = {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16)};
    int n = ShortMsgLength(msg[0]);
    if (n == 0) return 2;
    return FBackend->Send(port, msg, size_t(n), {}) ? 0 : 2;
}

int TMidiOutPorts::CloseAll()
{
    int closed = 0;
    if (FOpen.none()) return 0;
    for (int p = FirstPort(); p <= LastPort(); ++p) {
        if (!FOpen.test(size_t(p))) continue;
        // Must come before CloseOutput. The open marks are cleared only after the loop, because
        // SendShort refuses an unmarked port.
        SendShort(p, 0xFF);
        if (!FBackend->IsOutputOpen(p) && FNotify.Notifier)
            FNotify.Notifier->EngineNotify(PortCloseFailed, p);
        FBackend->CloseOutput(p);
        ++closed;
    }
    FOpen.reset();
    return closed;
}

TMidiInPorts::TMidiInPorts(TMidiBackend* backend) : FBackend(backend) {}

TMidiInPorts::~TMidiInPorts() { CloseAll(); }

bool TMidiInPorts::Open(int port)
{
    if (!FBackend || port < 0 || port >= MaxEngineInPorts || !FBackend->OpenInput(port)) return false;
    FOpen[port] = true;
    // The first port opened stays the record port until CloseAll.
    if (FRecordPort < 0) FRecordPort = port;
    return true;
}

void TMidiInPorts::CloseAll()
{
    if (!FBackend) return;
    int count = std::min<int>(int(FBackend->ListInputs().size()), MaxEngineInPorts);
    for (int p = 0; p < count; ++p) {
        if (!FOpen[p]) continue;
        FBackend->CloseInput(p);
        FOpen[p] = false;
    }
    FRecordPort = -1;
}

TMidiOutPorts* MidiOutPortsObject() { return OutPorts.get(); }
TMidiInPorts* MidiInPortsObject() { return InPorts.get(); }
TMTC* TimeCodeObject() { return TimeCode.get(); }

void CreatePortObjects(TMidiBackend* backend, TPortNotify notify)
{
    OutPorts = std::make_unique<TMidiOutPorts>(backend, notify);
    InPorts = std::make_unique<TMidiInPorts>(backend);
    TimeCode = std::make_unique<TMTC>();
}

void FreePortObjects()
{
    OutPorts.reset();
    InPorts.reset();
    TimeCode.reset();
}
