#pragma once
// The program's own small port and time-code objects beside the engine.
// Nothing opens ports through them; they are made at start and freed at the
// end, and closing finds nothing to close unless a caller opened a port.

#include <cstdint>
#include <memory>

#include "engine/TMidiEngine.h"

// Where a port that fails to close is reported (code 301).
struct TPortNotify {
    TEngineNotifier* Notifier = nullptr;
};

class TMidiOutPorts {
public:
    // Port count from the system, at most 32.
    explicit TMidiOutPorts(TMidiBackend* backend, TPortNotify notify = {});
    ~TMidiOutPorts();

    uint16_t PortCount() const { return FCount; }
    int FirstPort() const { return 0; }
    int LastPort() const { return int(FCount) - 1; }
    const TPortSet& OpenPorts() const { return FOpen; }

    // Opens a port for direct sends; false when it does not exist.
    bool Open(int port);
    // 1 when the port is not open, 2 when sending failed, else 0.
    int SendShort(int port, uint32_t packedMsg);
    // Sends a system reset to each open port and closes it; the number closed.
    int CloseAll();

private:
    TMidiBackend* FBackend;
    TPortNotify FNotify;
    uint16_t FCount = 0;
    TPortSet FOpen;
};

class TMidiInPorts {
public:
    explicit TMidiInPorts(TMidiBackend* backend);
    ~TMidiInPorts();
    int RecordPort() const { return FRecordPort; }
    bool Open(int port);
    void CloseAll();

private:
    TMidiBackend* FBackend;
    bool FOpen[MaxEngineInPorts + 1] = {};
    int FRecordPort = -1;
};

class TMTC {
public:
    int32_t Value = 0;
    uint8_t State[21] = {};
    double FrameLengthMs = 1000.0 / 24.0;
};

// Program-wide instances, made at program start and freed at the end.
TMidiOutPorts* MidiOutPortsObject();
TMidiInPorts* MidiInPortsObject();
TMTC* TimeCodeObject();
void CreatePortObjects(TMidiBackend* backend, TPortNotify notify = {});
void FreePortObjects();
