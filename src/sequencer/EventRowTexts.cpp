/*
 * Turns one event list row into its column texts and colours. MakeRowTexts branches on the row's
 * kind and passes notes to NoteTexts and channel messages to ChannelTexts, which ask
 * GetSubCtrlString and ProgramName for names from the device library. The words come from a
 * TEventTexts, whose Load has to run first, or placeholders appear instead. WidestColumnTexts
 * builds sample texts with the same helpers, so a change to a text format carries over to them.
 */
#include "sequencer/EventRowTexts.h"

#include "base/LanguageTexts.h"
#include "base/MusicTables.h"
#include "devices/TInstrLib.h"
#include "scorelayout/ChordNameMarks.h"
#include "scorelayout/ChordNames.h"
#include "song/QOR_Midi.h"
#include "song/TMetaStrCounter.h"
#include "song/TMidiCounterColl.h"
#include "song/TPart.h"
#include "song/TSysexCounter.h"
#include "song/TTapeSong.h"
#include "song/TTonartListe.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {

// Get returns this by reference, so it must be a lasting object and not a temporary.
const std::string Placeholder = ".E.";

// Text ids the list reads once.
constexpr std::array TextIds{6022, 6040, 6041, 6042, 6043, 6044, 6045, 6046, 6048, 6049, 6051, 6053, 6054, 6055, 6056,
                             6057, 6058, 6059, 6060, 6061, 6062, 6063, 6064, 6065, 6066, 6067, 6068, 6069, 6070, 6071,
                             6072, 6073, 6074, 6075, 6076, 6077, 6078, 6079, 6080, 6083, 6085, 6039, 6038};

constexpr int MaxShownSysexBytes = 15;
constexpr int MaxShownMetaBytes = 30;
constexpr int BendCentre = 8192;

std::string KeyValue(const TEventTexts& t, int word, int value) { return t.Get(word) + " " + Pad3(value); }
std::string ColonValue(const TEventTexts& t, int word, int value) { return t.Get(word) + ":" + Pad3(value); }
std::string VelocityPair(const TEventTexts& t, int on, int off)
{
    return t.Get(6057) + " " + std::to_string(on) + "/" + std::to_string(off);
}

// Null for a row whose track number is not valid; callers test for it.
const TTrackHeader* TrackOf(const TEditObj& row, const TTapeSong& song)
{
    return TTapeSong::ValidTrack(row.Track) ? song.Track(row.Track) : nullptr;
}

// The output device of the row's track, with the resolve result.
int ResolveTrack(const TEditObj& row, const TTapeSong& song, ResolvedInstrument& out)
{
    const TTrackHeader* track = TrackOf(row, song);
    const TInstrLib* library = DeviceLibrary();
    // Without a track, an instrument or a library, out is left as the caller passed it.
    if (!track || !track->Instrument || !library)
        return rrNoDevice;
    return library->ResolveInstrDef(*track->Instrument, out);
}

constexpr std::array<std::pair<int, int>, 8> MetaTypeNames{
    {{1, 6022}, {2, 6062}, {3, 6065}, {4, 6066}, {5, 6085}, {6, 6063}, {7, 6064}, {127, 6067}}};
constexpr int OtherMetaTypeName = 6068;

// A type outside the table, such as 81, gets the common name for other types.
std::string MetaTypeName(const TEventTexts& t, uint8_t type)
{
    for (auto [metaType, id] : MetaTypeNames)
        if (metaType == type)
            return t.Get(id);
    return t.Get(OtherMetaTypeName);
}

// Labels of the rows that show a track number, and of those that do not.
constexpr std::array TypesWithTrack{6061, 6044, 6045, 6048, 6049, 6051, 6055};
constexpr std::array TypesWithoutTrack{6040, 6042, 6043, 6053, 6060};
// The highest value of a 7-bit MIDI data byte, and three digits wide.
constexpr int WidestDataByte = 127;

void NoteTexts(const TEditObj& row, const TMidiMsg& on, const TEventTexts& t, TRowTexts& out)
{
    out.Type = t.Get(6061);
    out.Value1 = KeyValue(t, 6056, on.Data1);
    out.Track = row.Track;
    int32_t offTick = 0;
    TMidiMsg* off = nullptr;
    // off is set only when the search succeeds, so a note without an end leaves here with its own
    // velocity and a fixed text in place of the length.
    if (!FindNoteOff(row, offTick, &off)) {
        out.Value2 = KeyValue(t, 6057, on.Data2);
        out.Value3 = t.Get(6059);
        return;
    }
    // A release velocity of 0 is left out: 100 and 64 show as "100/64", 100 and 0 as 100 alone.
    if (off->Data2 != 0)
        out.Value2 = VelocityPair(t, on.Data2, off->Data2);
    else
        out.Value2 = KeyValue(t, 6057, on.Data2);
    // The length is the distance of the two list ticks; a note from 480 to 576 shows 96.
    out.Value3 = KeyValue(t, 6058, offTick - row.ListTick());
}

void ChannelTexts(const TEditObj& row, const TMidiMsg& m, const TTapeSong& song, const TEventTexts& t, TRowTexts& out)
{
    const uint8_t type = row.StatusKind();
    // Set for all channel rows first; the tempo and unknown cases below replace it with -1, which
    // means no track number.
    out.Track = row.Track;
    switch (type) {
    case TempoEntryStatus:
        out.Brush = 0x0000FF;
        out.Type = t.Get(6053);
        // A tempo row keeps its value in Flags, not in the data bytes.
        out.Value1 = ColonValue(t, 6046, m.Flags);
        out.Track = -1;
        return;
    case 0xA0:
        out.Brush = 0x80FF80;
        out.Type = t.Get(6048);
        out.Value1 = ColonValue(t, 6056, m.Data1);
        out.Value2 = ColonValue(t, 6046, m.Data2);
        return;
    case 0xB0:
        // Controller 7, the channel volume, stands out by a colour of its own.
        out.Brush = m.Data1 == 7 ? 0xFFFF00 : 0x80FFFF;
        out.Type = t.Get(6045);
        out.Value1 = GetSubCtrlString(row, song, t, false);
        return;
    case 0xC0:
        out.Brush = 0x008000;
        out.Font = 0xFFFFFF;
        out.Type = t.Get(6051);
        out.Value1 = ProgramName(row, song, t) + " = " + ColonValue(t, 6046, m.Data1);
        return;
    case 0xD0:
        out.Brush = 0x80FF80;
        out.Type = t.Get(6049);
        out.Value1 = ColonValue(t, 6046, m.Data1);
        return;
    case 0xE0: {
        out.Brush = 0xFF00FF;
        out.Type = t.Get(6044);
        char bend[16];
        // Data1 holds the low seven bits and Data2 the high seven. Bytes 0 and 64 give 8192 - 8192
        // = 0, bytes 0 and 0 give -8192, and 127 and 127 give 8191.
        std::snprintf(bend, sizeof bend, "%-4d", (m.Data1 & 0x7F) + ((m.Data2 & 0x7F) << 7) - BendCentre);
        out.Value1 = t.Get(6046) + ": " + bend;
        return;
    }
    default:
        out.Type = t.Get(6054);
        out.Track = -1;
        return;
    }
}

} // namespace

void TEventTexts::Load()
{
    // An id used anywhere below must also stand in TextIds, since Get does not fetch missing texts
    // later.
    for (int id : TextIds)
        FTexts[id] = GetLangText(id, Placeholder);
}

const std::string& TEventTexts::Get(int id) const
{
    // find adds nothing for an unknown id, which keeps the lookup const.
    auto it = FTexts.find(id);
    return it == FTexts.end() ? Placeholder : it->second;
}

std::string Pad3(int value)
{
    char text[16];
    // Left-aligned and padded to three characters: 7 becomes "7" and two blanks. Longer values are
    // not cut, so 1000 keeps four digits.
    std::snprintf(text, sizeof text, "%-3d", value);
    return text;
}

bool FindNoteOff(const TEditObj& row, int32_t& offListTick, TMidiMsg** off)
{
    const TMidiMsg* on = row.Msg.Get();
    if (!on || !row.Part || !row.Part->Notes)
        return false;
    constexpr int NoteOffKind = 0x80;
    // Looks for a note-off of the same key from the row's own list tick onward; only a result of 1
    // counts as found.
    return row.Part->Notes->FindMsgFrom(NoteOffKind, on->Data1, row.ListTick(), offListTick, off) == 1;
}

std::string GetSubCtrlString(const TEditObj& row, const TTapeSong& song, const TEventTexts& t, bool detail)
{
    const TMidiMsg* m = row.Msg.Get();
    if (!m)
        return {};
    // Controllers 120 to 127 are MIDI's channel mode messages, so they get fixed texts before any
    // device name is looked up. Only 122 and 126 also show their value.
    switch (m->Data1) {
    case 120: return t.Get(6069);
    case 121: return t.Get(6070);
    case 122: return t.Get(6071) + t.Get(6072) + std::to_string(m->Data2);
    case 123: return t.Get(6073);
    case 124: return t.Get(6074);
    case 125: return t.Get(6075);
    case 126: return t.Get(6076) + t.Get(6077) + std::to_string(m->Data2);
    case 127: return t.Get(6078);
    default: break;
    }
    std::string name;
    const TTrackHeader* track = TrackOf(row, song);
    const TInstrLib* library = DeviceLibrary();
    // Each link may be missing, and an empty name counts as none; the generic label with the
    // number then takes its place.
    const bool named = track && track->Instrument && library &&
                       library->GetControllerName(track->Instrument->DeviceName, m->Data1, name) && !name.empty();
    // The detailed form shows the controller's number and leaves out its value, while the list
    // form below shows the value. For controller 7 at 100 they end in 7 and in 100.
    if (detail)
        return named ? name + " = " + ColonValue(t, 6045, m->Data1) : ColonValue(t, 6045, m->Data1);
    const std::string value = " = " + ColonValue(t, 6046, m->Data2);
    return named ? name + value : t.Get(6045) + " #" + std::to_string(m->Data1) + value;
}

std::string ProgramName(const TEditObj& row, const TTapeSong& song, const TEventTexts& t)
{
    const TMidiMsg* m = row.Msg.Get();
    ResolvedInstrument resolved;
    const int result = ResolveTrack(row, song, resolved);
    // An instrument or a drum set is needed to search for a name; any other result gives an empty
    // text.
    if (!m || !row.Part || (result != rrInstrument && result != rrDrumSet) || !resolved.Device)
        return {};
    // The bank in force at the row's tick takes part in the search, because one program number can
    // have a different name in each bank. A bank half that was not sent counts as 0.
    const TBankAndProgram bank = FindBankAndProgramAt(*row.Part->Ctrls, row.ListTick());
    const uint8_t msb = bank.Msb ? bank.Msb->Data2 : 0;
    const uint8_t lsb = bank.Lsb ? bank.Lsb->Data2 : 0;
    const TTrackHeader* track = TrackOf(row, song);
    const bool drums = track && track->TrackType == 1;
    auto def = resolved.Device->FindInstrDefByProgram(drums ? fkDrumSet : fkInstruments, m->Data1, msb, lsb);
    if (!def)
        return t.Get(6040);
    // A drum set is named by its family, an instrument by its own name.
    return drums ? def->FamilyName : def->InstrName;
}

TEventColumnTexts WidestColumnTexts(const TEventTexts& t)
{
    TEventColumnTexts out;
    for (int id : TypesWithTrack)
        out.TypesBesideTrack.push_back(t.Get(id));
    // Copied once the labels with a track are complete; the ones without a track are then added to
    // this copy only.
    out.Types = out.TypesBesideTrack;
    for (int id : TypesWithoutTrack)
        out.Types.push_back(t.Get(id));
    // Both separators are sampled, since notes write the key with a blank and key pressure writes
    // it with a colon.
    out.FirstValues = {KeyValue(t, 6056, WidestDataByte), ColonValue(t, 6056, WidestDataByte)};
    for (auto [metaType, id] : MetaTypeNames)
        out.FirstValues.push_back(t.Get(id));
    out.FirstValues.push_back(t.Get(OtherMetaTypeName));
    out.SecondValues = {KeyValue(t, 6057, WidestDataByte), VelocityPair(t, WidestDataByte, WidestDataByte)};
    return out;
}

// Fields that a case does not set keep the defaults of TRowTexts, and a row without its message,
// text or entry still returns its colours.
TRowTexts MakeRowTexts(const TEditObj& row, const TTapeSong& song, const TEventTexts& t)
{
    TRowTexts out;
    switch (row.Kind) {
    case rkNote:
        if (const TMidiMsg* on = row.Msg.Get())
            NoteTexts(row, *on, t, out);
        break;
    case rkChord:
        out.Brush = 0xD8DEE0;
        out.Type = t.Get(6042);
        if (const TStrCounter* s = row.Text.Get()) {
            // Shown in the chord naming the options choose, as the scores
            // show it.
            out.Value1 = NameBNatural(StripChordVariantSuffix(s->Text), ProgramUsesGermanChordNames());
            // The variant suffix was stripped from the name above; here its presence adds only a
            // marker word, not the suffix itself.
            std::string variant;
            if (GetChordVariantSuffix(s->Text, variant) && !variant.empty())
                out.Value1 += " +" + t.Get(6041);
        }
        break;
    case rkLyric:
        out.Brush = 0x808080;
        out.Font = 0xFFFFFF;
        out.Type = t.Get(6043);
        if (const TStrCounter* s = row.Text.Get())
            out.Value1 = s->Text;
        break;
    case rkChannel:
        out.Brush = 0xFFFFFF;
        if (const TMidiMsg* m = row.Msg.Get())
            ChannelTexts(row, *m, song, t, out);
        break;
    case rkPartSysex:
    case rkSongSysex:
        out.Brush = 0x00FF00;
        out.Type = t.Get(6055);
        // Up to 15 bytes are shown in full; from 16 on a fixed text stands in, which keeps the
        // column short.
        if (row.Sysex)
            out.Value1 = row.Sysex->Msg.LengthToF7() <= MaxShownSysexBytes ? row.Sysex->Msg.GetText() : t.Get(6079);
        // A song's sysex belongs to no track, so it shows none.
        out.Track = row.Kind == rkPartSysex ? row.Track : -1;
        break;
    case rkKey:
        out.Brush = 0x808000;
        if (row.KeyEntry)
            out.Type = t.Get(6080) + " " + GetKeyName(row.KeyEntry->Tonart);
        break;
    case rkMeta:
        out.Brush = 0x808000;
        out.Font = 0xFFFFFF;
        out.Type = t.Get(6060);
        out.MetaData = true;
        if (row.Meta) {
            out.Value1 = MetaTypeName(t, row.Meta->MetaType);
            // The same substitution as for sysex, but with a limit of 30 data bytes.
            out.Value2 = row.Meta->DataLength() <= MaxShownMetaBytes ? row.Meta->GetText() : t.Get(6079);
        }
        break;
    case rkNoteOff:
    case rkOpenNote:
        // Both kinds look alike and show key and velocity from their own message. No partner is
        // searched for, so there is no length.
        out.Brush = 0x0000FF;
        out.Font = 0xFFFFFF;
        out.Type = t.Get(6040);
        if (const TMidiMsg* m = row.Msg.Get()) {
            out.Value1 = KeyValue(t, 6056, m->Data1);
            out.Value2 = KeyValue(t, 6057, m->Data2);
        }
        break;
    default: break;
    }
    return out;
}
