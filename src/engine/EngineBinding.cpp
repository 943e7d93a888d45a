/*
 * Turns a library of devices into what the MIDI engine works with: sets of ports to open, a thru
 * target, input filters, sysex and program messages. A device holds both a port name and a port
 * number. Loading a binary library looks the number up from the name, and everything sent later
 * goes by the number alone. BuildOutPortSet decides which output ports are opened, both for normal
 * running and for the short open, send, close rounds at start and exit. The hooks at the end are
 * global callbacks holding the engine's address, so they must be removed while the engine still
 * exists.
 */
#include "engine/EngineBinding.h"

#include <algorithm>

#include "base/FileFields.h"
#include "base/FileUtils.h"
#include "base/FileIO.h"
#include "devices/GeneralMidiDevice.h"
#include "devices/TextLines.h"

TPortNames TSystemPorts::Names() const
{
    // Copies every port in system order without the engine's limit, so a position in these lists
    // equals the port number.
    TPortNames n;
    for (const auto& p : Outputs)
        n.Outputs.push_back(p.Name);
    for (const auto& p : Inputs)
        n.Inputs.push_back(p.Name);
    return n;
}

// The result owns its lists, so it is a snapshot: ports that appear later need a new call.
TSystemPorts SystemPorts(TMidiEngine& engine) { return {engine.EngineOutputPorts(), engine.EngineInputPorts()}; }

// Counts all ports of the system, whereas OutCount below stops at the engine's limit.
int GetMidiOutPortCount(TMidiEngine& engine) { return int(engine.EngineOutputPorts().size()); }

namespace {

// The smaller of list size and engine limit, so an index below it is valid both for the list and
// for the engine.
int OutCount(const TSystemPorts& p) { return std::min<int>(int(p.Outputs.size()), MaxEngineOutPorts); }
int InCount(const TSystemPorts& p) { return std::min<int>(int(p.Inputs.size()), MaxEngineInPorts); }

bool IsPlayingDevice(const TDevice& d) { return !d.IsInput() && d.DevType <= dtGS; }

std::string LibraryPath(const std::string& folder, const std::string& name)
{
    // Adds a slash only where one is needed: "a" and "b" give "a/b", "a/" and "b" also give "a/b",
    // and an empty folder gives just "b".
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Output and input devices bind alike, each to the first count ports of its
// own list.
void FillNameFromPort(TDevice& d, const std::vector<TPortInfo>& ports, int count)
{
    // A number outside the range leaves the stored name as it was, so the device still remembers
    // the port it was bound to.
    if (d.DevPort >= 0 && d.DevPort < count)
        d.DevSzPName = ports[size_t(d.DevPort)].Name;
}

// The first port of that name; port 0 when none has it.
void PortFromName(TDevice& d, const std::vector<TPortInfo>& ports, int count)
{
    // Only the number changes here. The wanted name stays in the device even when no port has it,
    // so a later call can find the port once it is back.
    d.DevPort = 0;
    for (int i = 0; i < count; ++i)
        if (ports[size_t(i)].Name == d.DevSzPName) {
            d.DevPort = i;
            return;
        }
}

// The device that plays an instrument reference: the one it resolves to,
// else the device of that name even when family or instrument are gone.
const TOutDevice* DeviceOf(const TInstrLib& library, const TInstrDef& def, ResolvedInstrument& r)
{
    // The caller's r is filled as well, and ResolveMetronome reads the member from it afterwards.
    // The result is null when neither the reference nor the name leads to a device.
    library.ResolveInstrDef(def, r);
    return r.Device ? r.Device : library.FindOutDevice(def.DeviceName);
}

} // namespace

void FillPortName(TOutDevice& d, const TSystemPorts& p) { FillNameFromPort(d, p.Outputs, OutCount(p)); }
void ResolvePortNumber(TOutDevice& d, const TSystemPorts& p) { PortFromName(d, p.Outputs, OutCount(p)); }
void FillPortName(TInDevice& d, const TSystemPorts& p) { FillNameFromPort(d, p.Inputs, InCount(p)); }
void ResolvePortNumber(TInDevice& d, const TSystemPorts& p) { PortFromName(d, p.Inputs, InCount(p)); }

void FillPortNamesFromNumbers(TInstrLib& library, const TSystemPorts& p)
{
    // With no output ports nothing is touched, input devices included.
    if (p.Outputs.empty())
        return;
    for (const auto& dev : library.Devices) {
        // Input and output devices have separate FillPortName overloads that search different port
        // lists, so the real class must be found first.
        if (auto* in = dynamic_cast<TInDevice*>(dev.get()))
            FillPortName(*in, p);
        else if (auto* out = dynamic_cast<TOutDevice*>(dev.get()))
            FillPortName(*out, p);
    }
}

void ResolvePortNumbers(TInstrLib& library, const TSystemPorts& p)
{
    // Without this return every output device would fall back to port 0 on a system with no
    // outputs, losing its stored number.
    if (p.Outputs.empty())
        return;
    for (const auto& dev : library.Devices) {
        if (auto* in = dynamic_cast<TInDevice*>(dev.get()))
            ResolvePortNumber(*in, p);
        else if (auto* out = dynamic_cast<TOutDevice*>(dev.get()))
            ResolvePortNumber(*out, p);
    }
}

TPortSet BuildOutPortSet(const TInstrLib& library, TPortSet* second)
{
    TPortSet set;
    for (int i = 1; i < library.Devices.Count(); ++i) {
        const TDevice* d = library.Devices.Items(i);
        // Folds the number into 0 to 255 before it is used as a bit index. The remainder of a
        // negative number is negative in C++, hence the added 256: -1 becomes 255, and 300 becomes
        // 44. Devices sharing a port set the same bit.
        if (d && IsPlayingDevice(*d))
            set.set(size_t(((d->DevPort % 256) + 256) % 256));
    }
    // Cleared here so that a set the caller has used before brings no old ports along.
    if (second)
        second->reset();
    return set;
}

TThruTarget ResolveThruTarget(const TInstrLib& library, const TThruInstr& thru)
{
    TThruTarget t;
    ResolvedInstrument r;
    const TOutDevice* dev = DeviceOf(library, thru.Instrument, r);
    // Valid is set only below, once a device is found; otherwise the caller gets the default
    // target.
    if (!dev)
        return t;
    t.Valid = true;
    t.Port = dev->DevPort;
    // Keeps the low four bits, so the channel is 0 to 15; 16 would become 0.
    t.Channel = thru.Channel & 0x0F;
    t.Gain = thru.Gain;
    return t;
}

void EngineSetLibrary(TMidiEngine& engine, const TInstrLib& library, const TThruInstr* thru)
{
    // A null thru does not skip the call: the engine is then given a default target.
    engine.EngineSetThruInstrument(thru ? ResolveThruTarget(library, *thru) : TThruTarget());
}

TMetronomeSetup ResolveMetronome(const TInstrLib& library, const TMetronome& m)
{
    TMetronomeSetup s;
    ResolvedInstrument r;
    const TOutDevice* dev = DeviceOf(library, m.Sound, r);
    if (!dev)
        return s;
    s.Valid = true;
    s.Port = dev->DevPort;
    s.Channel = m.Channel & 0x0F;
    // Only a member that is a TInstrument supplies a key; with any other, or none, the key keeps
    // its default while port, channel and velocities are still set.
    if (auto* drum = dynamic_cast<const TInstrument*>(r.Member))
        s.Key = drum->KeyNr & 0x7F;
    // Seven bits are kept, as MIDI data bytes demand: 127 stays 127, but 128 would become 0.
    s.FirstVelocity = m.FirstBeatVelocity & 0x7F;
    s.OtherVelocity = m.OtherBeatVelocity & 0x7F;
    s.CountInBars = m.CountInBars;
    return s;
}

void ApplyInputFilters(TMidiEngine& engine, const TInstrLib& library)
{
    // If the library has no such input device, neither filter is set and the engine keeps what it
    // has.
    if (const TInDevice* in = library.FindInDevice(InputDeviceName)) {
        engine.EngineSetThruFilter(in->ThruSet);
        engine.EngineSetRecordFilter(in->InSet);
    }
}

void ReopenMidiPorts(TMidiEngine& engine, TInstrLib& library, const TThruInstr* thru, bool closeFirst, int extraPort)
{
    if (closeFirst)
        engine.EngineCloseAllPorts();
    TPortSet second;
    TPortSet set = BuildOutPortSet(library, &second);
    // Only -1 means no extra port. Other values are folded like device ports, so -2 would add port
    // 254.
    if (extraPort != -1)
        set.set(size_t(((extraPort % 256) + 256) % 256));
    const TInDevice* in = library.GetCurrentInDevice();
    // Input port 0 is used when the library has no current input device.
    engine.EngineOpenPorts(set, second, in ? in->DevPort : 0);
    EngineSetLibrary(engine, library, thru);
    // A null thru switches thru off, to match the default target handed over just before.
    engine.EngineSetThru(thru && thru->ThruOn);
}

namespace {

// The devices whose mode messages are meant: the current output device.
// (Matching them against the input device's name, as the library did
// before, never found one with the default names.)
template <class F>
void ForModeDevices(const TInstrLib& library, F f)
{
    // The scan does not stop at the first match, so f runs for every playing device with that
    // name.
    for (const auto& dev : library.Devices) {
        auto* out = dynamic_cast<const TOutDevice*>(dev.get());
        if (out && IsPlayingDevice(*out) && out->DevName == OutputDeviceName)
            f(*out);
    }
}

const TInstrFamily* FirstSysexFamily(const TOutDevice& d) { return d.GetFamilyOfKind(0, fkSysex); }

} // namespace

bool HasModeSysex(const TInstrLib& library, int bit)
{
    // The return inside the lambda only ends the work on one device; the flag gathers the answer
    // over all matching ones. The start and exit sequences ask this first, so that ports are not
    // opened when there is nothing to send.
    bool found = false;
    ForModeDevices(library, [&](const TOutDevice& d) {
        const TInstrFamily* fam = FirstSysexFamily(d);
        if (!fam)
            return;
        for (int i = 0; i < fam->Count(); ++i)
            if (const TSysex* s = fam->Sysex(i); s && (s->SysexFlag >> bit) & 1)
                found = true;
    });
    return found;
}

void SendModeSysex(TMidiEngine& engine, const TOutDevice& device, int bit)
{
    const TInstrFamily* fam = FirstSysexFamily(device);
    if (!fam)
        return;
    // Messages go out in family order. SysexFlag holds one bit per occasion: a value of 5 (binary
    // 101) matches bits 0 and 2, so the same message is sent on both. This overload does not check
    // the device's type or name; the library overload does that.
    for (int i = 0; i < fam->Count(); ++i)
        if (const TSysex* s = fam->Sysex(i); s && (s->SysexFlag >> bit) & 1)
            SendSysex(engine, device, *s);
}

void SendModeSysex(TMidiEngine& engine, const TInstrLib& library, int bit)
{
    ForModeDevices(library, [&](const TOutDevice& d) { SendModeSysex(engine, d, bit); });
}

void SendSysex(TMidiEngine& engine, const TOutDevice& device, const TSysex& message)
{
    TBytes bytes = message.GetBytes();
    if (bytes.empty())
        return;
    engine.EngineSendSysex(device.DevPort, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void SendInstrumentSelect(TMidiEngine& engine, const TOutDevice& device, const TInstrFamily& family,
                          const TFamilyMember& member, uint8_t channel)
{
    TInstrumentSelect sel;
    sel.Port = device.DevPort;
    sel.Channel = channel & 0x0F;
    if (auto* ins = dynamic_cast<const TInstrument*>(&member)) {
        // The 14-bit bank number is split into two 7-bit halves: bank 1000 gives MSB 7 and LSB
        // 104, since 7 * 128 + 104 = 1000. Devices without the flag leave both bank fields at
        // their defaults.
        if (device.OutDev_Flag & odfBankSelect) {
            sel.BankMsb = (ins->BankNr >> 7) & 0x7F;
            sel.BankLsb = ins->BankNr & 0x7F;
        }
        sel.Program = ins->PatchNr & 0x7F;
    }
    (void)family;
    engine.EngineSelectInstrument(sel);
}

void SendInstrumentSelect(TMidiEngine& engine, const TOutDevice& device, const TInstrFamily& family,
                          const TFamilyMember* member, uint8_t channel)
{
    // If the family yields no first member either, nothing is sent.
    if (!member && family.FamType == fkDrumSet)
        member = family.GetItem(0);
    if (member)
        SendInstrumentSelect(engine, device, family, *member, channel);
}

void SendAllNotesOffAllOutputs(TMidiEngine& engine) { engine.EngineAllNotesOff(); }

// ---------------------------------------------------------------- files

namespace {

std::unique_ptr<TInstrLib> FallbackLibrary(const std::string& folder, const std::string& path)
{
    auto lib = std::make_unique<TInstrLib>(LibraryPath(folder, path), ProgramClassVersions4[csSysexDef]);
    if (auto gm = LoadBuiltInGMDevice()) {
        // AddDevice takes a reference to a base-class pointer, so the device is first moved into
        // one. Whatever AddDevice leaves in it is freed at the end of the block.
        std::unique_ptr<TDevice> d = std::move(gm);
        lib->AddDevice(d);
        lib->DataVersion = 3;
    }
    return lib;
}

bool StartsWithText(const TBytes& data, std::string_view text)
{
    // The size test must come first, because std::equal would otherwise read past the end of short
    // data.
    return data.size() >= text.size() && std::equal(text.begin(), text.end(), data.begin());
}

} // namespace

TLibraryLoad LoadInstrumentLibrary(const std::string& folder, const std::string& path, const TSystemPorts& ports,
                                   TMidiEngine* engine)
{
    TLibraryLoad result;
    // A static shared by all output devices, set before any of them is loaded and even when the
    // file does not exist.
    TOutDevice::SystemOutPortCount = OutCount(ports);
    if (FileExists(path)) {
        TBytes data = ReadWholeFile(path);
        // Low byte first: 0x90 and 0x01 give 144 + 256 = 400, the mark of a binary library. Files
        // under two bytes give 0 and match neither form.
        uint16_t first = data.size() >= 2 ? uint16_t(data[0] | (data[1] << 8)) : 0;
        if (first == 400) {
            TReader reader(std::move(data));
            try {
                result.Library = TInstrLib::LoadFromReader(reader);
            } catch (const ELibraryVersionError&) {
                // Only the version error is caught; other exceptions reach the caller. Library
                // stays null here, so the fallback below fills it while Refused tells the caller
                // why.
                result.Refused = true;
            }
            if (result.Library) {
                result.Library->LibName = path;
                result.Library->Folder = folder;
                // Libraries with an older device format get their names from the stored numbers.
                // This has to precede ResolvePortNumbers, which overwrites each number with the
                // port found by name.
                if (reader.Format().Slot(csDevice) < 3)
                    FillPortNamesFromNumbers(*result.Library, ports);
                ResolvePortNumbers(*result.Library, ports);
                result.Library->DataVersion = 3;
            }
        } else if (StartsWithText(data, "<QOR Library>")) {
            result.Library = TInstrLib::CreateFromTextFile(path);
            result.Library->DataVersion = 3;
        }
    }
    // Reached for a missing file, an unknown beginning and a refused version alike.
    if (!result.Library)
        result.Library = FallbackLibrary(folder, path);
    if (engine)
        ApplyInputFilters(*engine, *result.Library);
    return result;
}

std::unique_ptr<TInstrLib> BuildDefaultLibrary(const std::string& folder, const std::string& name,
                                               const TSystemPorts& ports, TMidiEngine* engine)
{
    int count = OutCount(ports);
    auto lib = std::make_unique<TInstrLib>(LibraryPath(folder, name), ProgramClassVersions4[csSysexDef]);
    std::unique_ptr<TOutDevice> tmpl = LoadBuiltInGMDevice();
    // Without the built-in device there is nothing to copy, so the library is returned empty.
    if (!tmpl)
        return lib;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TOutDevice> copy = tmpl->CreateCopy();
        // The first device keeps the template's name and the next ones count from 2, so port 1
        // gets the suffix "2".
        if (i > 0)
            copy->DevName += std::to_string(i + 1);
        // The number must be set before FillPortName, which uses it to look up the name.
        copy->DevPort = i;
        FillPortName(*copy, ports);
        std::unique_ptr<TDevice> d = std::move(copy);
        lib->AddDevice(d); // refused ones (the 32nd and later) are dropped
    }
    TDevice* current = nullptr;
    // The first FM synthesizer port that has a device becomes current. A port whose device was
    // dropped gives null, and the search goes on; after that port 0 is tried.
    for (int i = 0; i < count && !current; ++i)
        if (ports.Outputs[size_t(i)].Technology == PT_FMSynth)
            current = lib->FindDeviceByPort(i);
    if (!current && count > 0)
        current = lib->FindDeviceByPort(0);
    if (auto* out = dynamic_cast<TOutDevice*>(current))
        lib->SetCurrentOutDevice(out);
    lib->DataVersion = 3;
    if (engine)
        ApplyInputFilters(*engine, *lib);
    return lib;
}

std::unique_ptr<TInstrLib> BuildGMOnlyLibrary(const std::string& folder, const std::string& name)
{
    auto lib = std::make_unique<TInstrLib>(LibraryPath(folder, name), ProgramClassVersions4[csSysexDef]);
    if (auto gm = LoadBuiltInGMDevice()) {
        std::unique_ptr<TDevice> d = std::move(gm);
        lib->AddDevice(d);
    }
    return lib;
}

std::unique_ptr<TInstrLib> CreateDefaultLibrary(const std::string& folder, const std::string& name,
                                                const TSystemPorts& ports, TMidiEngine* engine)
{
    // BuildDefaultLibrary makes one device per port and would return an empty library here.
    if (ports.Outputs.empty())
        return BuildGMOnlyLibrary(folder, name);
    return BuildDefaultLibrary(folder, name, ports, engine);
}

void SaveInstrumentLibrary(const std::string& path, int16_t version, TInstrLib& library)
{
    if (version == 5)
        library.WriteTextFile(path);
    else
        WriteFileAtomically(path, library.SaveToBytes(version));
    // Comes after the write, so an exception while saving leaves the library marked as modified.
    library.Modified = false;
}

void SaveDeviceFile(const std::string& path, int type, TOutDevice& device)
{
    if (type == 5) {
        TLines lines = device.TextDeviceFile();
        // An empty text leaves a file already at that path untouched.
        if (!lines.empty())
            SaveTextLines(path, lines);
        return;
    }
    WriteFileAtomically(path, WriteDeviceFileBytes(device, type == 3 ? 3 : 2));
}

// ---------------------------------------------------------------- start and end

std::vector<int> LibraryOutPorts(const TInstrLib& library)
{
    std::vector<int> ports;
    TPortSet set = BuildOutPortSet(library);
    // Reading the set back gives ascending port numbers without repeats: devices on ports 3, 0 and
    // 3 yield 0 and 3.
    for (size_t i = 0; i < set.size(); ++i)
        if (set.test(i))
            ports.push_back(int(i));
    return ports;
}

namespace {

void SendModeMessagesOnOpenPorts(TMidiEngine& engine, TInstrLib& library, int bit)
{
    TPortSet second;
    TPortSet set = BuildOutPortSet(library, &second);
    const TInDevice* in = library.GetCurrentInDevice();
    // Expects closed ports and leaves them closed again, so a caller that goes on working must
    // open them itself.
    engine.EngineOpenPorts(set, second, in ? in->DevPort : 0);
    SendModeSysex(engine, library, bit);
    engine.EngineCloseAllPorts();
}

} // namespace

void StartMidiEngineSequence(TMidiEngine& engine, int ticksPerQuarter, TInstrLib& library, const TThruInstr* thru,
                             TEngineNotifier* notifier, TEngineInputReceiver* receiver)
{
    engine.EngineSetTickResolution(ticksPerQuarter);
    EngineSetLibrary(engine, library, thru);
    // The library is handed over first, and this round ends with the ports closed. The last step
    // can therefore open them without asking for a close.
    if (HasModeSysex(library, 0))
        SendModeMessagesOnOpenPorts(engine, library, 0);
    engine.EngineRegisterNotifyWindow(notifier);
    engine.EngineRegisterInputWindow(receiver);
    engine.EngineSetStatusFilter(TStatusSet::Default());
    engine.EngineForwardInput(true);
    ApplyInputFilters(engine, library);
    ReopenMidiPorts(engine, library, thru, false, -1);
}

void ExitMidiEngineSequence(TMidiEngine& engine, TInstrLib& library, bool playing)
{
    // Stop and reset come while the ports are still open; the close that follows also prepares the
    // separate round for the exit messages.
    if (playing) {
        engine.EngineStop();
        engine.EngineResetDevices(LibraryOutPorts(library));
    }
    engine.EngineCloseAllPorts();
    if (HasModeSysex(library, 1))
        SendModeMessagesOnOpenPorts(engine, library, 1);
}

void InstallEngineHooks(TMidiEngine& engine)
{
    TMidiEngine* e = &engine;
    // ThruInstrument() is called each time the hook runs, so the thru instrument of that moment is
    // used, not the one at installation.
    OnCurrentOutDeviceChanged = [e](TInstrLib& library) { EngineSetLibrary(*e, library, ThruInstrument()); };
    OnMidiSyncApplied = [e](const TMIDISync& sync) {
        e->EngineTimeCodeParams(sync.FrameFormat, sync.InPort, sync.OutPort, sync.EngineValue);
    };
    // Asks the engine for its ports on every call, so the list is not frozen at installation. The
    // flag is true only for PT_MidiPort outputs.
    SetMidiOutPortLister([e] {
        std::vector<TMidiOutPortInfo> ports;
        for (const TPortInfo& p : e->EngineOutputPorts())
            ports.push_back({p.Name, p.Technology == PT_MidiPort});
        return ports;
    });
}

void UninstallEngineHooks()
{
    // All three callbacks hold a plain pointer to the engine, so each one has to go before the
    // engine is freed.
    OnCurrentOutDeviceChanged = nullptr;
    OnMidiSyncApplied = nullptr;
    SetMidiOutPortLister(nullptr);
}
