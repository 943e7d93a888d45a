#pragma once
// MIDI ports of the ALSA sequencer.  The program is the sequencer client
// "Melvado" with one output port (sending straight to the chosen ports)
// and one input port (connected from the chosen input ports).

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/TMidiBackend.h"

struct _snd_seq;
struct snd_midi_event;

// Maps ALSA port type bits to the technology codes of the device lists.
int AlsaPortTechnology(unsigned portType);

class TAlsaBackend : public TMidiBackend {
public:
    // Null when the sequencer cannot be used (no /dev/snd/seq, no right to
    // open it, the system refused a port or a buffer); problem then says why
    // in words a user can act on.
    static std::unique_ptr<TAlsaBackend> Open(std::string* problem = nullptr);
    static bool SequencerPresent();
    ~TAlsaBackend() override;

    std::string Name() const override { return "alsa"; }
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

    int ClientId() const { return FClient; }

private:
    struct TAddr {
        int Client = -1;
        int Port = -1;
        bool operator<(const TAddr& o) const {
            return Client != o.Client ? Client < o.Client : Port < o.Port;
        }
    };
    TAlsaBackend() = default;
    void Scan(bool outputs, std::vector<TPortInfo>* infos, std::vector<TAddr>* addrs);
    // A fresh listing; its addresses are kept for the port numbers.
    std::vector<TPortInfo> ListPorts(bool outputs);
    // With FLock held: the addresses of the last listing, scanned now when
    // there has been none.
    const std::vector<TAddr>& KnownAddrs(bool outputs);
    void InputLoop();
    void Deliver(int port, const uint8_t* data, size_t size);

    _snd_seq* FSeq = nullptr;
    int FClient = -1;
    int FOutPort = -1;
    int FInPort = -1;
    snd_midi_event* FEncoder = nullptr;
    snd_midi_event* FDecoder = nullptr;
    mutable std::mutex FLock;        // port tables
    std::mutex FSendLock;            // the output buffer and encoder
    std::mutex FHandlerLock;
    std::vector<TAddr> FOutAddrs, FInAddrs;
    std::map<int, TAddr> FOpenOut, FOpenIn;
    TMidiInputHandler FHandler;
    std::thread FInputThread;
    int FWakePipe[2] = {-1, -1};
    std::atomic<bool> FQuit{false};
    std::map<TAddr, std::vector<uint8_t>> FSysexParts;  // input thread only
};
