#pragma once
// In-process MIDI ports: what is sent is kept with its time, and input can
// be injected.  Used by the tests and when the machine has no sequencer.

#include <mutex>
#include <set>

#include "engine/TEngineClock.h"
#include "engine/TMidiBackend.h"

struct TLoopbackSent {
    int Port = 0;
    std::vector<uint8_t> Bytes;
    TSendStamp Stamp;
    int64_t SentNs = 0;
};

class TLoopbackBackend : public TMidiBackend {
public:
    // clock may be null: the monotonic clock stamps the sends then.
    TLoopbackBackend(std::vector<TPortInfo> outputs, std::vector<TPortInfo> inputs,
                     const TEngineClock* clock = nullptr);
    static std::unique_ptr<TLoopbackBackend> CreateDefault();

    std::string Name() const override { return "loopback"; }
    std::vector<TPortInfo> ListOutputs() override;
    std::vector<TPortInfo> ListInputs() override;
    bool OpenOutput(int port) override;
    bool OpenInput(int port) override;
    void CloseOutput(int port) override;
    void CloseInput(int port) override;
    void CloseAll() override;
    bool IsOutputOpen(int port) const override;
    bool Send(int port, const uint8_t* data, size_t size, const TSendStamp& stamp) override;
    void SetInputHandler(TMidiInputHandler handler) override;

    // Test side.
    std::vector<TLoopbackSent> Sent() const;
    std::vector<TLoopbackSent> TakeSent();
    size_t SentCount() const;
    // Delivered only when the input port is open; false otherwise.
    bool Inject(int port, const std::vector<uint8_t>& bytes);
    // Makes an output port vanish: later sends to it fail.
    void RemoveOutput(int port);
    bool IsInputOpen(int port) const;
    // Keeps at most this many sent messages (benchmarks keep none).
    void SetKeepSent(bool keep);
    void ReserveSent(size_t n);

private:
    mutable std::mutex FLock;
    std::vector<TPortInfo> FOutputs, FInputs;
    std::set<int> FOpenOut, FOpenIn, FRemovedOut;
    std::vector<TLoopbackSent> FSent;
    TMidiInputHandler FHandler;
    const TEngineClock* FClock;
    TSteadyClock FSteady;
    bool FKeep = true;
};
