#pragma once
// The engine talks to the system's MIDI ports only through this interface:
// the ALSA sequencer on Linux, an in-process loopback for tests and for
// machines without a sequencer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"

// When an outgoing message was due, for backends that record it.
struct TSendStamp {
    int64_t DueNs = -1;              // monotonic due time, -1 for "now"
    int32_t Tick = NoTick;     // song tick of a scheduled event
};

// Input arrives on the backend's own thread (or the injecting thread of the
// loopback).  Port is the index in ListInputs().
using TMidiInputHandler = std::function<void(int port, const uint8_t* data, size_t size)>;

class TMidiBackend {
public:
    virtual ~TMidiBackend() = default;
    virtual std::string Name() const = 0;

    // The system's ports in system order; names already cut to 31 bytes.
    virtual std::vector<TPortInfo> ListOutputs() = 0;
    virtual std::vector<TPortInfo> ListInputs() = 0;

    // Opening an open port does nothing; false when the port is gone.
    virtual bool OpenOutput(int port) = 0;
    virtual bool OpenInput(int port) = 0;
    virtual void CloseOutput(int port) = 0;
    virtual void CloseInput(int port) = 0;
    virtual void CloseAll() = 0;
    virtual bool IsOutputOpen(int port) const = 0;

    // One complete message (short or a whole sysex block).  False when the
    // port is not open or the system refused it (port vanished).
    // Thread-safe: the scheduler and the input thread both send.
    virtual bool Send(int port, const uint8_t* data, size_t size, const TSendStamp& stamp) = 0;

    virtual void SetInputHandler(TMidiInputHandler handler) = 0;
};

// Cuts a port name to 31 bytes without splitting a UTF-8 sequence.
std::string CutPortName(const std::string& name);

// The ALSA sequencer when the machine has one, else the loopback backend
// with one output and one input port.  Falling back, it writes the reason to
// the log once per run and hands it to problem for the program to show.
std::unique_ptr<TMidiBackend> CreateSystemBackend(std::string* problem = nullptr);
