/*
 * Connects the engine to the ALSA sequencer, or to internal loopback ports when the sequencer
 * cannot be used. A scan gives each sequencer address a port number, its position in the listing;
 * opening a port copies the address, and sending and receiving work from that copy. Output leaves
 * on the caller's thread, while one input thread polls the sequencer, maps source addresses back
 * to port numbers and calls the handler. FLock guards the port tables, FSendLock the encoder and
 * output, FHandlerLock the handler.
 */
#include "engine/TAlsaBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "engine/TLoopbackBackend.h"

#ifdef MV_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

std::string CutPortName(const std::string& name)
{
    if (name.size() <= size_t(MaxPortNameLength)) return name;
    // name[n] is the first byte to be dropped, so a continuation byte there means the cut would
    // split a character. With 30 ASCII bytes and then a two-byte character, n goes from 31 to 30
    // and the whole character is left out.
    size_t n = size_t(MaxPortNameLength);
    // Step back to the start of a UTF-8 sequence.
    while (n > 0 && (uint8_t(name[n]) & 0xC0) == 0x80) --n;
    return name.substr(0, n);
}

namespace {

constexpr const char* SequencerDevice = "/dev/snd/seq";

std::string FallbackText(const std::string& reason)
{
    return "MIDI ports are not available: " + reason +
           " Melvado plays to internal ports instead, so nothing sounds.";
}

// Callers may pass null when they do not want the reason.
void SetProblem(std::string* problem, const std::string& reason)
{
    if (problem) *problem = reason;
}

// Why the sequencer device cannot be used, from the errno of access().
std::string DeviceProblem(int error)
{
    const std::string dev = SequencerDevice;
    if (error == ENOENT)
        return dev + " does not exist (the ALSA sequencer module snd-seq is not loaded).";
    if (error == EACCES || error == EPERM)
        return "no permission to open " + dev + " (add your user to the audio group and log in again).";
    return dev + " cannot be opened: " + std::strerror(error) + ".";
}

} // namespace

// Does not return null: every failure of Open ends in the loopback backend. An empty problem text
// therefore means that real ports are in use.
std::unique_ptr<TMidiBackend> CreateSystemBackend(std::string* problem)
{
    std::string reason;
    if (auto alsa = TAlsaBackend::Open(&reason)) {
        SetProblem(problem, {});
        return alsa;
    }
    const std::string text = FallbackText(reason);
    static std::once_flag logged;
    // The message goes to stderr once per process, however often a backend is created; the problem
    // text is set on each call.
    std::call_once(logged, [&] { std::fprintf(stderr, "Melvado: %s\n", text.c_str()); });
    SetProblem(problem, text);
    auto loopback = TLoopbackBackend::CreateDefault();
    // Nobody reads back what the program's own loopback ports were sent:
    // kept, it would grow with every message played while the program runs.
    loopback->SetKeepSent(false);
    return loopback;
}

bool TAlsaBackend::SequencerPresent()
{
    return access(SequencerDevice, R_OK | W_OK) == 0;
}

#ifndef MV_HAVE_ALSA

int AlsaPortTechnology(unsigned) { return PT_MidiPort; }
// Without ALSA no object is ever handed out, so the members below only complete the class and
// CreateSystemBackend takes the loopback path.
std::unique_ptr<TAlsaBackend> TAlsaBackend::Open(std::string* problem)
{
    SetProblem(problem, "this build of Melvado has no ALSA support.");
    return nullptr;
}
TAlsaBackend::~TAlsaBackend() = default;
std::vector<TPortInfo> TAlsaBackend::ListOutputs() { return {}; }
std::vector<TPortInfo> TAlsaBackend::ListInputs() { return {}; }
bool TAlsaBackend::OpenOutput(int) { return false; }
bool TAlsaBackend::OpenInput(int) { return false; }
void TAlsaBackend::CloseOutput(int) {}
void TAlsaBackend::CloseInput(int) {}
void TAlsaBackend::CloseAll() {}
bool TAlsaBackend::IsOutputOpen(int) const { return false; }
bool TAlsaBackend::Send(int, const uint8_t*, size_t, const TSendStamp&) { return false; }
void TAlsaBackend::SetInputHandler(TMidiInputHandler) {}

#else

// The type is a set of bits and several may be set, so the order of the tests decides. A port with
// both the synthesizer and the software bit is a software synth; the plain synthesizer test has to
// come after that one or it would catch it first.
int AlsaPortTechnology(unsigned type)
{
    if (type & SND_SEQ_PORT_TYPE_SYNTH) return PT_FMSynth;   // direct synth chips (OPL)
    if (type & (SND_SEQ_PORT_TYPE_DIRECT_SAMPLE | SND_SEQ_PORT_TYPE_SAMPLE)) return PT_Wavetable;
    if ((type & SND_SEQ_PORT_TYPE_SYNTHESIZER) && (type & SND_SEQ_PORT_TYPE_SOFTWARE))
        return PT_SoftwareSynth;
    if (type & SND_SEQ_PORT_TYPE_SYNTHESIZER) return PT_Synth;
    return PT_MidiPort;
}

namespace {
// Replaces the ALSA library's own error printing; failures are reported through return codes
// instead.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}
}

std::unique_ptr<TAlsaBackend> TAlsaBackend::Open(std::string* problem)
{
    if (!SequencerPresent()) {
        // errno still holds the result of the access() call in SequencerPresent, so no other call
        // may come between them.
        SetProblem(problem, DeviceProblem(errno));
        return nullptr;
    }
    // Each failure below names the step: the sequencer exists but refused it.
    auto refused = [&](const char* step, int error) {
        SetProblem(problem, std::string("the ALSA sequencer refused to ") + step + ": " + snd_strerror(error) + ".");
        return nullptr;
    };
    snd_lib_error_set_handler(QuietAlsaErrors);
    snd_seq_t* seq = nullptr;
    if (const int err = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0); err < 0)
        return refused("open a client", err);
    // From here on b owns everything that gets made. An early return destroys it, and the
    // destructor frees just the parts that were reached, because the others still have their null
    // or -1 defaults.
    std::unique_ptr<TAlsaBackend> b(new TAlsaBackend());
    b->FSeq = seq;
    snd_seq_set_client_name(seq, "Melvado");
    b->FClient = snd_seq_client_id(seq);
    // Capabilities are named from the other client's side: others read from the output port and
    // write to the input port.
    b->FOutPort = snd_seq_create_simple_port(seq, "Melvado Out",
        SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (b->FOutPort < 0) return refused("create the output port", b->FOutPort);
    b->FInPort = snd_seq_create_simple_port(seq, "Melvado In",
        SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (b->FInPort < 0) return refused("create the input port", b->FInPort);
    // Room for the largest sysex block in one event.
    snd_seq_set_output_buffer_size(seq, 65536);
    snd_seq_set_input_buffer_size(seq, 65536);
    if (const int err = snd_midi_event_new(16, &b->FEncoder); err < 0)
        return refused("make the MIDI encoder", err);
    if (const int err = snd_midi_event_new(4096, &b->FDecoder); err < 0)
        return refused("make the MIDI decoder", err);
    // Turns running status off, so each decoded message begins with its own status byte.
    snd_midi_event_no_status(b->FDecoder, 1);
    if (pipe2(b->FWakePipe, O_CLOEXEC | O_NONBLOCK) < 0) {
        SetProblem(problem, std::string("the input thread's wake-up pipe cannot be made: ") + std::strerror(errno) + ".");
        return nullptr;
    }
    // Started last, because InputLoop uses the sequencer handle, the decoder and the pipe at once.
    // The raw pointer stays good when b is returned, since the object itself does not move and its
    // destructor joins the thread.
    b->FInputThread = std::thread([p = b.get()] { p->InputLoop(); });
    SetProblem(problem, {});
    return b;
}

TAlsaBackend::~TAlsaBackend()
{
    // Set before the byte is written, so that the thread sees it when poll returns. The join must
    // come before anything is freed, as the input thread uses the sequencer, the decoder and the
    // pipe until it ends.
    FQuit = true;
    if (FWakePipe[1] >= 0) {
        char c = 1;
        [[maybe_unused]] auto r = write(FWakePipe[1], &c, 1);
    }
    if (FInputThread.joinable()) FInputThread.join();
    CloseAll();
    if (FEncoder) snd_midi_event_free(FEncoder);
    if (FDecoder) snd_midi_event_free(FDecoder);
    if (FSeq) snd_seq_close(FSeq);
    for (int fd : FWakePipe)
        if (fd >= 0) close(fd);
}

void TAlsaBackend::Scan(bool outputs, std::vector<TPortInfo>* infos, std::vector<TAddr>* addrs)
{
    snd_seq_client_info_t* cinfo;
    snd_seq_port_info_t* pinfo;
    snd_seq_client_info_alloca(&cinfo);
    snd_seq_port_info_alloca(&pinfo);
    // An output of the program is a port it can write to, hence the write capabilities for outputs
    // and the read ones for inputs.
    const unsigned want = outputs ? (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE)
                                  : (SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
    // The query functions look for the next number above the one set, so -1 starts at the first
    // client, and likewise for ports below.
    snd_seq_client_info_set_client(cinfo, -1);
    while (snd_seq_query_next_client(FSeq, cinfo) >= 0) {
        int client = snd_seq_client_info_get_client(cinfo);
        // Leaves out the system client and this program's own ports, which would otherwise be
        // offered as a loop back to itself.
        if (client == SND_SEQ_CLIENT_SYSTEM || client == FClient) continue;
        snd_seq_port_info_set_client(pinfo, client);
        snd_seq_port_info_set_port(pinfo, -1);
        while (snd_seq_query_next_port(FSeq, pinfo) >= 0) {
            unsigned caps = snd_seq_port_info_get_capability(pinfo);
            // Both wanted bits must be present, and ports marked as not for export stay hidden.
            if ((caps & want) != want || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
            TPortInfo info;
            info.Name = CutPortName(snd_seq_port_info_get_name(pinfo));
            info.Technology = AlsaPortTechnology(snd_seq_port_info_get_type(pinfo));
            // Both lists grow together, so entry i of one belongs to entry i of the other; that
            // index is the port number used by OpenOutput and OpenInput.
            infos->push_back(info);
            addrs->push_back({client, snd_seq_port_info_get_port(pinfo)});
        }
    }
}

std::vector<TPortInfo> TAlsaBackend::ListPorts(bool outputs)
{
    std::vector<TPortInfo> infos;
    std::vector<TAddr> addrs;
    Scan(outputs, &infos, &addrs);
    // The scan runs without the lock, which is held only to swap in the new addresses. A new
    // listing can renumber ports, but ports already open keep the address they were opened with.
    std::lock_guard g(FLock);
    (outputs ? FOutAddrs : FInAddrs) = addrs;
    return infos;
}

std::vector<TPortInfo> TAlsaBackend::ListOutputs() { return ListPorts(true); }
std::vector<TPortInfo> TAlsaBackend::ListInputs() { return ListPorts(false); }

const std::vector<TAlsaBackend::TAddr>& TAlsaBackend::KnownAddrs(bool outputs)
{
    auto& addrs = outputs ? FOutAddrs : FInAddrs;
    // An empty listing counts as none, so the scan is repeated on each call until some port turns
    // up.
    if (addrs.empty()) {
        std::vector<TPortInfo> infos;
        Scan(outputs, &infos, &addrs);
    }
    return addrs;
}

bool TAlsaBackend::OpenOutput(int port)
{
    std::lock_guard g(FLock);
    const auto& addrs = KnownAddrs(true);
    if (port < 0 || size_t(port) >= addrs.size()) return false;
    TAddr a = addrs[size_t(port)];
    snd_seq_port_info_t* pinfo;
    snd_seq_port_info_alloca(&pinfo);
    // Only checks that the port still exists. No subscription is made for outputs, because Send
    // addresses each event to the port directly.
    if (snd_seq_get_any_port_info(FSeq, a.Client, a.Port, pinfo) < 0) return false;
    FOpenOut[port] = a;
    return true;
}

bool TAlsaBackend::OpenInput(int port)
{
    std::lock_guard g(FLock);
    const auto& addrs = KnownAddrs(false);
    if (port < 0 || size_t(port) >= addrs.size()) return false;
    // Opening an open input again succeeds without a second connection.
    if (FOpenIn.count(port)) return true;
    TAddr a = addrs[size_t(port)];
    if (snd_seq_connect_from(FSeq, FInPort, a.Client, a.Port) < 0) return false;
    FOpenIn[port] = a;
    return true;
}

void TAlsaBackend::CloseOutput(int port)
{
    std::lock_guard g(FLock);
    FOpenOut.erase(port);
}

void TAlsaBackend::CloseInput(int port)
{
    std::lock_guard g(FLock);
    auto it = FOpenIn.find(port);
    if (it == FOpenIn.end()) return;
    // Uses the address stored at opening, so a later listing cannot make this disconnect a
    // different port.
    snd_seq_disconnect_from(FSeq, FInPort, it->second.Client, it->second.Port);
    FOpenIn.erase(it);
}

void TAlsaBackend::CloseAll()
{
    std::lock_guard g(FLock);
    for (auto& [port, a] : FOpenIn) snd_seq_disconnect_from(FSeq, FInPort, a.Client, a.Port);
    FOpenIn.clear();
    FOpenOut.clear();
}

bool TAlsaBackend::IsOutputOpen(int port) const
{
    std::lock_guard g(FLock);
    return FOpenOut.count(port) != 0;
}

bool TAlsaBackend::Send(int port, const uint8_t* data, size_t size, const TSendStamp&)
{
    // The address is copied so that FLock is free during output; the input thread needs that lock
    // for every event.
    TAddr a;
    {
        std::lock_guard g(FLock);
        auto it = FOpenOut.find(port);
        if (it == FOpenOut.end()) return false;
        a = it->second;
    }
    // Data must begin with a status byte; running status is not accepted.
    if (size == 0 || data[0] < 0x80) return false;
    std::lock_guard s(FSendLock);
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    if (data[0] == 0xF0) {
        // Long blocks go out in pieces that fit the output buffer; the
        // receiving side joins them up to F7.
        constexpr size_t Piece = 4096;
        // A block of 10000 bytes goes out as 4096, 4096 and 1808 bytes. FSendLock is held
        // throughout, so no other message sent here gets between the pieces.
        for (size_t at = 0; at < size; at += Piece) {
            snd_seq_ev_clear(&ev);
            snd_seq_ev_set_sysex(&ev, unsigned(std::min(Piece, size - at)), const_cast<uint8_t*>(data + at));
            snd_seq_ev_set_source(&ev, FOutPort);
            snd_seq_ev_set_dest(&ev, a.Client, a.Port);
            snd_seq_ev_set_direct(&ev);
            if (snd_seq_event_output_direct(FSeq, &ev) < 0) return false;
        }
        return true;
    } else {
        // Clears what an earlier incomplete message may have left, so its bytes cannot join this
        // one.
        snd_midi_event_reset_encode(FEncoder);
        long used = snd_midi_event_encode(FEncoder, data, long(size), &ev);
        // The event type stays NONE until a message is complete: 90 3C without a velocity is
        // refused here.
        if (used <= 0 || ev.type == SND_SEQ_EVENT_NONE) return false;
    }
    snd_seq_ev_set_source(&ev, FOutPort);
    snd_seq_ev_set_dest(&ev, a.Client, a.Port);
    // Bypasses the sequencer's queues, so the event is delivered at once; the send stamp plays no
    // part.
    snd_seq_ev_set_direct(&ev);
    return snd_seq_event_output_direct(FSeq, &ev) >= 0;
}

void TAlsaBackend::SetInputHandler(TMidiInputHandler handler)
{
    std::lock_guard g(FHandlerLock);
    FHandler = std::move(handler);
}

void TAlsaBackend::Deliver(int port, const uint8_t* data, size_t size)
{
    // The lock is held during the call, so SetInputHandler returns only after a running call of
    // the old handler has ended. The handler must not call SetInputHandler itself, as it would
    // wait for its own lock.
    std::lock_guard g(FHandlerLock);
    if (FHandler) FHandler(port, data, size);
}

void TAlsaBackend::InputLoop()
{
    int n = snd_seq_poll_descriptors_count(FSeq, POLLIN);
    std::vector<pollfd> fds(size_t(n) + 1);
    snd_seq_poll_descriptors(FSeq, fds.data(), unsigned(n), POLLIN);
    // The extra last entry is the wake-up pipe; without it the endless poll would not notice FQuit
    // until some MIDI event arrived.
    fds[size_t(n)] = {FWakePipe[0], POLLIN, 0};
    constexpr size_t MaxInputSysex = 65536;
    while (!FQuit) {
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        if (FQuit) break;
        // Empties the input before polling again, since one wake-up can stand for several events.
        while (snd_seq_event_input_pending(FSeq, 1) > 0) {
            snd_seq_event_t* ev = nullptr;
            if (snd_seq_event_input(FSeq, &ev) < 0 || !ev) break;
            TAddr src{ev->source.client, ev->source.port};
            int port = -1;
            {
                std::lock_guard g(FLock);
                for (auto& [p, a] : FOpenIn)
                    if (a.Client == src.Client && a.Port == src.Port) port = p;
            }
            // Events from a source that is not an open input are dropped, such as those still
            // waiting when the port was closed.
            if (port < 0) continue;
            if (ev->type == SND_SEQ_EVENT_SYSEX) {
                // Sysex may come in several events; join them up to F7.
                auto& buf = FSysexParts[src];
                auto* p = static_cast<const uint8_t*>(ev->data.ext.ptr);
                for (unsigned i = 0; i < ev->data.ext.len; ++i) {
                    if (p[i] == 0xF0) buf.clear();
                    if (buf.size() < MaxInputSysex) buf.push_back(p[i]);
                    if (p[i] == 0xF7) {
                        // A block that fills the buffer is dropped whole rather than delivered
                        // cut, so the longest one passed on has 65535 bytes. An F7 without an F0
                        // before it is dropped too.
                        if (buf.size() < MaxInputSysex && !buf.empty() && buf[0] == 0xF0)
                            Deliver(port, buf.data(), buf.size());
                        buf.clear();
                    }
                }
                continue;
            }
            uint8_t bytes[16];
            snd_midi_event_reset_decode(FDecoder);
            long len = snd_midi_event_decode(FDecoder, bytes, sizeof bytes, ev);
            // Events that have no MIDI byte form give zero or a negative length and are skipped.
            if (len > 0) Deliver(port, bytes, size_t(len));
        }
    }
}

#endif
