/*
 * Builds the thru instrument, the metronome and the time-code ports from the settings, and holds
 * the program's one object of each. The two sound objects read three names and their byte values,
 * then check the names against the instrument library and fall back to a General MIDI sound when
 * they do not fit. The time-code object instead matches stored port names with the ports present,
 * because the numbers depend on the system's current list. Applying changed time-code settings
 * ends with a call to the engine hook.
 */
#include "devices/TThruInstr.h"

#include "base/FileFields.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"

// May stay empty; ApplySettings tests it first, since calling an empty std::function throws.
std::function<void(const TMIDISync &)> OnMidiSyncApplied;

namespace {

std::unique_ptr<TThruInstr> GThruInstrument;
std::unique_ptr<TMetronome> GMetronome;
std::unique_ptr<TMIDISync> GMidiSync;

// Settings hold integers; the objects hold bytes.  Out-of-range values
// from a damaged settings file are clamped rather than wrapped.
uint8_t ByteSetting(TConfigFile &s, const TIntSetting &def, int lo, int hi)
{
    const int32_t v = GetSetting(s, def);
    // The limits are applied before the narrowing cast: 300 with the range 0 to 255 gives 255,
    // where the cast alone would give 44.
    return uint8_t(v < lo ? lo : v > hi ? hi : v);
}

} // namespace

TThruInstr *ThruInstrument() { return GThruInstrument.get(); }
std::unique_ptr<TThruInstr> SetThruInstrument(std::unique_ptr<TThruInstr> thru)
{
    // The swap leaves the former object in the parameter, so the caller receives it and decides
    // how long it lives. A caller that ignores the result destroys it, and pointers fetched
    // earlier then dangle. The other two setters work the same way.
    std::swap(GThruInstrument, thru);
    return thru;
}
TMetronome *Metronome() { return GMetronome.get(); }
std::unique_ptr<TMetronome> SetMetronome(std::unique_ptr<TMetronome> metronome)
{
    std::swap(GMetronome, metronome);
    return metronome;
}
TMIDISync *MidiSync() { return GMidiSync.get(); }
std::unique_ptr<TMIDISync> SetMidiSync(std::unique_ptr<TMIDISync> sync)
{
    std::swap(GMidiSync, sync);
    return sync;
}

// ---------------------------------------------------------------- instrument references

std::unique_ptr<TInstrDef> TInstrDef::CreateFromReader(TReader &reader)
{
    auto def = std::make_unique<TInstrDef>();
    // The string flag's slot is looked up once in the reader's format and serves all three names.
    // Their order and the length 31 must match WriteToStream, or the names end up in the wrong
    // fields.
    const int flag = reader.Format().Slot(csStringFlag);
    def->DeviceName = ReadStringFieldFixed(reader, flag, 31);
    def->FamilyName = ReadStringFieldFixed(reader, flag, 31);
    def->InstrName = ReadStringFieldFixed(reader, flag, 31);
    return def;
}

void TInstrDef::WriteToStream(TWriter &writer) const
{
    WriteStringFieldFixed(writer, DeviceName, 31);
    WriteStringFieldFixed(writer, FamilyName, 31);
    WriteStringFieldFixed(writer, InstrName, 31);
}

// ---------------------------------------------------------------- thru instrument

std::unique_ptr<TThruInstr> TThruInstr::Create(TConfigFile &settings, const TInstrLib *library)
{
    using namespace Setting;
    auto t = std::make_unique<TThruInstr>();
    // The device has no fixed default, because it falls back to the current output device.
    // ThruDevice is therefore passed as a plain id, while the family and instrument settings carry
    // their own defaults.
    t->Instrument.DeviceName = settings.GetString(ThruDevice, OutputDeviceName);
    t->Instrument.FamilyName = GetSetting(settings, ThruFamily);
    t->Instrument.InstrName = GetSetting(settings, ThruInstrumentName);
    t->Channel = ByteSetting(settings, ThruChannel, 0, 15);
    t->Gain = ByteSetting(settings, ThruGain, 0, 255);
    // The qualifier is needed: inside this class, plain ThruOn means the member, which hides the
    // setting of the same name.
    t->ThruOn = GetSetting(settings, Setting::ThruOn);
    if (library) {
        ResolvedInstrument r;
        const int code = library->ResolveInstrDef(t->Instrument, r);
        // Codes up to rrDrumSet are accepted, but only when a member was found too. Otherwise all
        // three names are replaced together, while channel, gain and the on/off state keep their
        // settings. Without a library the names stay unchecked.
        if (code > rrDrumSet || !r.Member)
            t->Instrument = TInstrDef(OutputDeviceName, "Piano", "acoustic Grand Piano");
    }
    return t;
}

std::unique_ptr<TThruInstr> TThruInstr::CreateWith(const TInstrDef &instrument, uint8_t channel, uint8_t gain)
{
    auto t = std::make_unique<TThruInstr>();
    t->Instrument = instrument;
    t->Channel = channel;
    t->Gain = gain;
    t->ThruOn = false;
    return t;
}

void TThruInstr::SaveSettings(TConfigFile &settings) const
{
    using namespace Setting;
    settings.SetString(ThruDevice, Instrument.DeviceName);
    settings.SetString(ThruFamily.Id, Instrument.FamilyName);
    settings.SetString(ThruInstrumentName.Id, Instrument.InstrName);
    settings.SetInteger(ThruChannel.Id, Channel);
    settings.SetInteger(ThruGain.Id, Gain);
    // The first ThruOn is the setting, the second the member whose state is stored.
    settings.SetBoolean(Setting::ThruOn.Id, ThruOn);
}

// ---------------------------------------------------------------- metronome

std::unique_ptr<TMetronome> TMetronome::Create(TConfigFile &settings, const TInstrLib *library)
{
    using namespace Setting;
    auto m = std::make_unique<TMetronome>();
    m->Sound.DeviceName = settings.GetString(MetronomeDevice, OutputDeviceName);
    m->Sound.FamilyName = GetSetting(settings, MetronomeFamily);
    m->Sound.InstrName = GetSetting(settings, MetronomeInstrument);
    m->Channel = ByteSetting(settings, MetronomeChannel, 0, 15);
    m->FirstBeatVelocity = ByteSetting(settings, MetronomeFirstVelocity, 0, 127);
    m->OtherBeatVelocity = ByteSetting(settings, MetronomeOtherVelocity, 0, 127);
    m->CountInBars = ByteSetting(settings, MetronomeCountIn, 0, 255);
    if (library) {
        ResolvedInstrument r;
        // Stricter than the thru instrument: only a drum set with a found drum will do, so a
        // melodic instrument is replaced as well.
        if (library->ResolveInstrDef(m->Sound, r) != rrDrumSet || !r.Member)
            m->Sound = TInstrDef(OutputDeviceName, "GM Drumset", "Side Stick");
    }
    return m;
}

std::unique_ptr<TMetronome> TMetronome::CreateDefault()
{
    using namespace Setting;
    auto m = std::make_unique<TMetronome>();
    m->Sound = TInstrDef(OutputDeviceName, std::string(MetronomeFamily.Default),
                         std::string(MetronomeInstrument.Default));
    // These casts do not clamp as ByteSetting does, so the defaults declared with the settings
    // have to fit into a byte.
    m->Channel = uint8_t(MetronomeChannel.Default);
    m->FirstBeatVelocity = uint8_t(MetronomeFirstVelocity.Default);
    m->OtherBeatVelocity = uint8_t(MetronomeOtherVelocity.Default);
    m->CountInBars = uint8_t(MetronomeCountIn.Default);
    return m;
}

void TMetronome::SaveSettings(TConfigFile &settings) const
{
    using namespace Setting;
    settings.SetString(MetronomeDevice, Sound.DeviceName);
    settings.SetString(MetronomeFamily.Id, Sound.FamilyName);
    settings.SetString(MetronomeInstrument.Id, Sound.InstrName);
    settings.SetInteger(MetronomeChannel.Id, Channel);
    settings.SetInteger(MetronomeFirstVelocity.Id, FirstBeatVelocity);
    settings.SetInteger(MetronomeOtherVelocity.Id, OtherBeatVelocity);
    settings.SetInteger(MetronomeCountIn.Id, CountInBars);
}

// ---------------------------------------------------------------- time code

std::unique_ptr<TMIDISync> TMIDISync::Create(TConfigFile &settings, const TPortNames &ports)
{
    using namespace Setting;
    auto s = std::make_unique<TMIDISync>();
    s->OutPortName = settings.GetString(MtcOutPortName, "");
    s->InPortName = settings.GetString(MtcInPortName, "");
    s->FrameFormat = ByteSetting(settings, MtcFrameFormat, 0, 3);
    // ResolveOne leaves the number alone when no port has the stored name, so the start value 0 is
    // what such a port ends up with.
    s->OutPort = 0;
    s->InPort = 0;
    s->ResolvePorts(ports);
    return s;
}

namespace {

void ResolveOne(const std::vector<std::string> &names, std::string &stored, uint16_t &number)
{
    if (stored.empty()) {
        number = 0;
        // The first port's name is stored along with number 0, so later calls look for that port
        // by name even if the order changes. With no ports at all the name stays empty and the
        // next call tries again.
        if (!names.empty())
            stored = names.front();
        return;
    }
    // The second condition keeps the index within the 16 bits of the port number.
    for (std::size_t i = 0; i < names.size() && i <= 0xFFFF; ++i)
        if (names[i] == stored) {
            number = uint16_t(i);
            return;
        }
}

} // namespace

void TMIDISync::ResolvePorts(const TPortNames &ports)
{
    ResolveOne(ports.Outputs, OutPortName, OutPort);
    ResolveOne(ports.Inputs, InPortName, InPort);
}

void TMIDISync::ApplySettings(TConfigFile &settings, const TPortNames &ports)
{
    using namespace Setting;
    OutPortName = settings.GetString(MtcOutPortName, OutputDeviceName);
    InPortName = settings.GetString(MtcInPortName, InputDeviceName);
    // The numbers are not reset first, unlike in Create: if port 2 was in use and the new name is
    // not found, 2 remains.
    ResolvePorts(ports);
    FrameFormat = ByteSetting(settings, MtcFrameFormat, 0, 3);
    // Comes last because the hook receives the whole object and needs the new ports and frame
    // format in place.
    if (OnMidiSyncApplied)
        OnMidiSyncApplied(*this);
}
