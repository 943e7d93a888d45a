/*
 * Stands in for real MIDI ports in memory: sent messages are logged with their stamp and time, and
 * input is injected by the caller. A port must be open before Send or Inject accepts it. One lock,
 * FLock, guards the port sets, the log and the handler.
 */
#include "engine/TLoopbackBackend.h"

TLoopbackBackend::TLoopbackBackend(std::vector<TPortInfo> outputs, std::vector<TPortInfo> inputs,
                                   const TEngineClock* clock)
    : FOutputs(std::move(outputs)), FInputs(std::move(inputs)), FClock(clock)
{
    // Names are cut as in the ALSA listing, so both backends keep to the same length.
    for (auto& p : FOutputs) p.Name = CutPortName(p.Name);
    for (auto& p : FInputs) p.Name = CutPortName(p.Name);
}

std::unique_ptr<TLoopbackBackend> TLoopbackBackend::CreateDefault()
{
    return std::make_unique<TLoopbackBackend>(
        std::vector<TPortInfo>{{"Melvado Loopback Out", PT_SoftwareSynth}},
        std::vector<TPortInfo>{{"Melvado Loopback In", PT_MidiPort}});
}

std::vector<TPortInfo> TLoopbackBackend::ListOutputs()
{
    std::lock_guard g(FLock);
    std::vector<TPortInfo> r;
    for (size_t i = 0; i < FOutputs.size(); ++i)
        if (!FRemovedOut.count(int(i))) r.push_back(FOutputs[i]);
    return r;
}

std::vector<TPortInfo> TLoopbackBackend::ListInputs()
{
    std::lock_guard g(FLock);
    return FInputs;
}

bool TLoopbackBackend::OpenOutput(int port)
{
    std::lock_guard g(FLock);
    if (port < 0 || size_t(port) >= FOutputs.size() || FRemovedOut.count(port)) return false;
    FOpenOut.insert(port);
    return true;
}

bool TLoopbackBackend::OpenInput(int port)
{
    std::lock_guard g(FLock);
    if (port < 0 || size_t(port) >= FInputs.size()) return false;
    FOpenIn.insert(port);
    return true;
}

void TLoopbackBackend::CloseOutput(int port)
{
    std::lock_guard g(FLock);
    FOpenOut.erase(port);
}

void TLoopbackBackend::CloseInput(int port)
{
    std::lock_guard g(FLock);
    FOpenIn.erase(port);
}

void TLoopbackBackend::CloseAll()
{
    std::lock_guard g(FLock);
    FOpenOut.clear();
    FOpenIn.clear();
}

bool TLoopbackBackend::IsOutputOpen(int port) const
{
    std::lock_guard g(FLock);
    return FOpenOut.count(port) && !FRemovedOut.count(port);
}

bool TLoopbackBackend::IsInputOpen(int port) const
{
    std::lock_guard g(FLock);
    return FOpenIn.count(port) != 0;
}

bool TLoopbackBackend::Send(int port, const uint8_t* data, size_t size, const TSendStamp& stamp)
{
    // The time comes from the clock given at construction, or from the steady clock when that is
    // null.
    int64_t now = FClock ? FClock->NowNs() : FSteady.NowNs();
    std::lock_guard g(FLock);
    if (!FOpenOut.count(port) || FRemovedOut.count(port) || size == 0) return false;
    // The bytes are copied, so the caller may reuse its buffer.
    if (FKeep) FSent.push_back({port, std::vector<uint8_t>(data, data + size), stamp, now});
    return true;
}

void TLoopbackBackend::SetInputHandler(TMidiInputHandler handler)
{
    std::lock_guard g(FLock);
    FHandler = std::move(handler);
}

std::vector<TLoopbackSent> TLoopbackBackend::Sent() const
{
    std::lock_guard g(FLock);
    return FSent;
}

std::vector<TLoopbackSent> TLoopbackBackend::TakeSent()
{
    std::lock_guard g(FLock);
    std::vector<TLoopbackSent> r;
    // Swapping under the lock hands over the log and empties it in one step, so a message sent
    // meanwhile is neither lost nor returned twice.
    r.swap(FSent);
    return r;
}

size_t TLoopbackBackend::SentCount() const
{
    std::lock_guard g(FLock);
    return FSent.size();
}

bool TLoopbackBackend::Inject(int port, const std::vector<uint8_t>& bytes)
{
    TMidiInputHandler h;
    {
        std::lock_guard g(FLock);
        if (!FOpenIn.count(port) || !FHandler) return false;
        // The handler is copied and called without the lock, so it can call this backend, for
        // example Send, without blocking itself.
        h = FHandler;
    }
    h(port, bytes.data(), bytes.size());
    return true;
}

void TLoopbackBackend::RemoveOutput(int port)
{
    std::lock_guard g(FLock);
    // The port may still be in FOpenOut, but from now on Send and IsOutputOpen return false for
    // it, as if the device had gone during playback.
    FRemovedOut.insert(port);
}

void TLoopbackBackend::SetKeepSent(bool keep)
{
    std::lock_guard g(FLock);
    // Turning this off stops new entries only; those already logged stay until TakeSent.
    FKeep = keep;
}

void TLoopbackBackend::ReserveSent(size_t n)
{
    std::lock_guard g(FLock);
    // Makes room ahead, so the log does not have to move while it grows to n entries.
    FSent.reserve(n);
}
