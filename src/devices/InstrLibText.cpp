// Text form of libraries and device files: line blocks between markers,
// key=value lines inside.  Readers find keys anywhere in a line and do not
// rely on the indentation.

#include "devices/TInstrLib.h"

namespace {

// One row ties a message kind to its two text keys and to the status bytes it covers. First and
// Last are both inclusive and take in the sixteen channels of a channel message.
struct TFilterKind {
    const char *InKey;
    const char *ThruKey;
    uint8_t First, Last;
    uint8_t Extra; // a second single status (sysex: F7), 0 for none
};

// WriteFilter and ReadFilterLine both take their keys from this table, so a changed spelling here
// also stops existing files from being understood. Note on and note off share one row, 0x80 to
// 0x9F, and are switched together.
constexpr TFilterKind FilterKinds[] = {
    {"InSetNote=", "ThruSetNote=", 0x80, 0x9F, 0},
    {"InSetPress=", "ThruSetPress=", 0xA0, 0xAF, 0},
    {"InSetChn=", "ThruSetChn=", 0xD0, 0xDF, 0},
    {"InSetCtrlChg=", "ThruSetCtrlChg=", 0xB0, 0xBF, 0},
    {"InSetPrgChg=", "ThruSetPrgChn=", 0xC0, 0xCF, 0},
    {"InSetPitch=", "ThruSetPitch=", 0xE0, 0xEF, 0},
    {"InSetSysex=", "ThruSetSysex=", 0xF0, 0xF0, 0xF7},
};

// True when not one status of the kind is in the set. The counter is wider than a byte so that the
// loop would still end if Last were 0xFF.
bool KindAllMissing(const TStatusSet &set, const TFilterKind &k)
{
    for (unsigned s = k.First; s <= k.Last; ++s)
        if (set.Has(uint8_t(s)))
            return false;
    // An Extra of 0 means there is none and must not be looked up. For sysex, a set holding F7
    // without F0 does not count as missing.
    return !(k.Extra && set.Has(k.Extra));
}

// The strict opposite of KindAllMissing: one absent status makes it false. A set with just 0xB0
// out of 0xB0 to 0xBF therefore fails both tests.
bool KindAllPresent(const TStatusSet &set, const TFilterKind &k)
{
    for (unsigned s = k.First; s <= k.Last; ++s)
        if (!set.Has(uint8_t(s)))
            return false;
    return !k.Extra || set.Has(k.Extra);
}

// Asks the default set itself instead of naming the kinds it holds, so WriteFilter follows if that
// default changes.
bool KindInDefault(const TFilterKind &k)
{
    return KindAllPresent(TStatusSet::Default(), k);
}

// Switches a kind as a whole, since the text form has one boolean per kind and cannot tell single
// channels apart.
void SetKind(TStatusSet &set, const TFilterKind &k, bool on)
{
    if (on) {
        set.IncludeRange(k.First, k.Last);
        if (k.Extra)
            set.Include(k.Extra);
    } else {
        set.ExcludeRange(k.First, k.Last);
        if (k.Extra)
            set.Exclude(k.Extra);
    }
}

// A kind the filter does not pass is written "FALSE", as always.  A kind
// the default set lacks (sysex) is written "TRUE" when the filter passes
// it, so that it survives the reader's default set.
void WriteFilter(TLines &lines, const std::string &indent, const TStatusSet &set, bool thru)
{
    // A kind that gets no line keeps the reader's default. With notes in the default set, a filter
    // passing notes writes nothing for them, while one passing F0 and F7 with sysex outside the
    // default writes "InSetSysex=TRUE".
    for (const auto &k : FilterKinds) {
        const char *key = thru ? k.ThruKey : k.InKey;
        if (KindAllMissing(set, k))
            lines.push_back(indent + key + "FALSE");
        else if (!KindInDefault(k) && KindAllPresent(set, k))
            lines.push_back(indent + key + "TRUE");
    }
}

// Changes just the kinds whose key is on this line and leaves the others as they were. The sets
// must therefore hold their starting values before the first line is read.
void ReadFilterLine(const std::string &line, TStatusSet &inSet, TStatusSet &thruSet)
{
    for (const auto &k : FilterKinds) {
        if (LineHasKey(line, k.InKey))
            SetKind(inSet, k, LineKeyBool(line, k.InKey));
        if (LineHasKey(line, k.ThruKey))
            SetKind(thruSet, k, LineKeyBool(line, k.ThruKey));
    }
}

// A code stored in a byte: values outside 0..limit-1 are ignored.
void SetCode(uint8_t &field, int32_t value, int32_t limit)
{
    // A rejected value leaves the field at what it held before, normally the constructor's value.
    // With a limit of 7, a 6 is stored while 7 and -1 are dropped.
    if (value >= 0 && value < limit)
        field = uint8_t(value);
}

} // namespace

// ---------------------------------------------------------------- members

void TInstrument::WriteText(TLines &lines, const std::string &indent) const
{
    const std::string k = indent + " ";
    lines.push_back(indent + "<Instr>");
    // Empty and zero fields get no line and then keep the value ReadText starts with. Changing the
    // starting values there changes what older files mean.
    if (!Name.empty())
        lines.push_back(k + "Name=" + Quoted(Name));
    // std::to_string promotes the byte to int, so key 36 is written as the digits "36" and not as
    // a character.
    if (KeyNr)
        lines.push_back(k + "KeyNr=" + std::to_string(KeyNr));
    if (Flag)
        lines.push_back(k + "Flag=" + std::to_string(Flag));
    if (PatchNr)
        lines.push_back(k + "PatchNr=" + std::to_string(PatchNr));
    if (BankNr)
        lines.push_back(k + "BankNr=" + std::to_string(BankNr));
    if (Vol)
        lines.push_back(k + "Vol=" + std::to_string(Vol));
    lines.push_back(indent + "</Instr>");
}

// On entry index must stand on the opening marker; on return it stands on the closing one, and the
// caller's own loop increment steps past it. The other block readers here keep the same contract.
// If the closing marker is missing, the block runs to the end of the text and what was read so far
// is returned.
std::unique_ptr<TInstrument> TInstrument::ReadText(const TLines &lines, std::size_t &index)
{
    auto i = std::make_unique<TInstrument>("Instr", 0, 0, 0, 0);
    for (++index; index < lines.size(); ++index) {
        const std::string &l = lines[index];
        if (LineHasKey(l, "</Instr>"))
            break;
        if (LineHasKey(l, "Name="))
            i->Name = LineKeyQuoted(l, "Name=");
        if (LineHasKey(l, "KeyNr="))
            i->KeyNr = uint8_t(LineKeyInt(l, "KeyNr="));
        if (LineHasKey(l, "Flag="))
            i->Flag = uint8_t(LineKeyInt(l, "Flag="));
        if (LineHasKey(l, "PatchNr="))
            i->PatchNr = uint8_t(LineKeyInt(l, "PatchNr="));
        // MIDI bank numbers have 14 bits, so higher bits are cut off: 16385 (0x4001) becomes bank
        // 1.
        if (LineHasKey(l, "BankNr="))
            i->BankNr = uint16_t(LineKeyInt(l, "BankNr=") & 0x3FFF);
        // The value passes through a signed byte, so a negative volume written by WriteText comes
        // back negative.
        if (LineHasKey(l, "Vol="))
            i->Vol = int8_t(LineKeyInt(l, "Vol="));
    }
    return i;
}

void TController::WriteText(TLines &lines, const std::string &indent) const
{
    const std::string k = indent + " ";
    lines.push_back(indent + "<Ctrl>");
    if (!Name.empty())
        lines.push_back(k + "Name=" + Quoted(Name));
    if (CtrlNr)
        lines.push_back(k + "CtrlNr=" + std::to_string(CtrlNr));
    if (CtrlFlag)
        lines.push_back(k + "CtrlFlag=" + std::to_string(CtrlFlag));
    if (CtrlRPN)
        lines.push_back(k + "CtrlRPN=" + std::to_string(CtrlRPN));
    // Type and range are left out when they are 1, not 0, so a 0 does get a line. This holds as
    // long as a new TController starts with 1 in both fields.
    if (CtrlType != 1)
        lines.push_back(k + "CtrlType=" + std::to_string(CtrlType));
    if (CtrlRange != 1)
        lines.push_back(k + "CtrlRange=" + std::to_string(CtrlRange));
    lines.push_back(indent + "</Ctrl>");
}

// Keys may come in any order and lines with unknown keys are passed over. If a key is repeated
// within the block, the later line wins.
std::unique_ptr<TController> TController::ReadText(const TLines &lines, std::size_t &index)
{
    auto c = std::make_unique<TController>("Ctrl", 0);
    for (++index; index < lines.size(); ++index) {
        const std::string &l = lines[index];
        if (LineHasKey(l, "</Ctrl>"))
            break;
        if (LineHasKey(l, "Name="))
            c->Name = LineKeyQuoted(l, "Name=");
        if (LineHasKey(l, "CtrlNr="))
            c->CtrlNr = uint8_t(LineKeyInt(l, "CtrlNr="));
        if (LineHasKey(l, "CtrlFlag="))
            c->CtrlFlag = uint8_t(LineKeyInt(l, "CtrlFlag="));
        if (LineHasKey(l, "CtrlRPN="))
            c->CtrlRPN = uint16_t(LineKeyInt(l, "CtrlRPN="));
        // Types 0 to 6 are accepted; another number leaves the starting type in place and does not
        // reject the whole controller.
        if (LineHasKey(l, "CtrlType="))
            SetCode(c->CtrlType, LineKeyInt(l, "CtrlType="), 7);
        // Accepts 0 to 11, by the same rule as the type.
        if (LineHasKey(l, "CtrlRange="))
            SetCode(c->CtrlRange, LineKeyInt(l, "CtrlRange="), 12);
    }
    return c;
}

void TSysex::WriteText(TLines &lines, const std::string &indent) const
{
    const std::string k = indent + " ";
    lines.push_back(indent + "<Sysex>");
    if (!SysexName.empty())
        lines.push_back(k + "SysexName=" + Quoted(SysexName));
    if (SysexFlag)
        lines.push_back(k + "SysexFlag=" + std::to_string(SysexFlag));
    if (!SysexData.empty())
        lines.push_back(k + "SysexData=" + Quoted(SysexData));
    // The info list has to go in before the closing marker, because ReadText stops at that marker.
    Infos.WriteText(lines, k);
    lines.push_back(indent + "</Sysex>");
}

// Writes a different format from WriteText, which ReadText does not take back: the name sits
// unquoted inside the opening marker, the data is unquoted too, and the infos are lines separated
// by semicolons. A value of 0x4F with IsHex set, Range 1 and the name Chan gives "  4F;1;+;Chan;".
void TSysex::WriteExportBlock(TLines &lines) const
{
    static const char Hex[] = "0123456789ABCDEF";
    lines.push_back("<Sysex " + SysexName + ">");
    lines.push_back("Msg=" + SysexData);
    lines.push_back("Flags=" + std::to_string(SysexFlag));
    for (const auto &b : Infos) {
        std::string line = "  ";
        // The upper four bits pick the first digit and the lower four the second, so there are two
        // digits even for small values: 5 gives "05".
        line += Hex[b->Value >> 4];
        line += Hex[b->Value & 0x0F];
        line += b->IsHex ? ";1;" : ";0;";
        // A Range of 1 is written as "+", any other as "+-".
        line += b->Range == 1 ? "+;" : "+-;";
        line += b->Name + ";";
        lines.push_back(std::move(line));
    }
    lines.push_back("</Sysex>");
    // The empty line separates this block from the next one.
    lines.emplace_back();
}

std::unique_ptr<TSysex> TSysex::ReadText(const TLines &lines, std::size_t &index)
{
    auto s = std::make_unique<TSysex>("Sysex", std::string());
    for (++index; index < lines.size(); ++index) {
        const std::string &l = lines[index];
        if (LineHasKey(l, "</Sysex>"))
            break;
        // The nested list goes to its own reader together with its end marker. This test must stay
        // ahead of the short keys below, which could also match lines inside that list.
        if (LineHasKey(l, "<ExtInfoList>")) {
            s->Infos.ReadText(lines, index, "</ExtInfoList>");
            continue;
        }
        // Keys are found anywhere in a line, so "Name=" also matches the "SysexName=" that
        // WriteText produces. "Flag=" and "Data=" below work the same way, and both the long and
        // the short spelling are read.
        if (LineHasKey(l, "Name="))
            s->SysexName = LineKeyQuoted(l, "Name=");
        if (LineHasKey(l, "Flag="))
            s->SysexFlag = uint16_t(LineKeyInt(l, "Flag="));
        if (LineHasKey(l, "Data="))
            s->SysexData = LineKeyQuoted(l, "Data=");
    }
    return s;
}

// ---------------------------------------------------------------- families

void TInstrFamily::WriteText(TLines &lines, const std::string &indent) const
{
    const std::string k = indent + " ";
    lines.push_back(indent + "<Family>");
    // Name, picture and type are written even when empty or zero; just the flags are left out at
    // zero.
    lines.push_back(k + "FamName=" + Quoted(FamName));
    lines.push_back(k + "FamSymId=" + std::to_string(FamSymId));
    lines.push_back(k + "FamType=" + std::to_string(FamType));
    if (FamFlags)
        lines.push_back(k + "FamFlags=" + std::to_string(FamFlags));
    for (const auto &m : Members) {
        // FamType decides which class of member is written, and the casts skip a member that is
        // not of that class. Drum sets hold TInstrument members and so share the instrument form.
        switch (FamType) {
        case fkInstruments:
        case fkDrumSet:
            if (auto *i = dynamic_cast<const TInstrument *>(m.get()))
                i->WriteText(lines, k);
            break;
        case fkControllers:
            if (auto *c = dynamic_cast<const TController *>(m.get()))
                c->WriteText(lines, k);
            break;
        case fkSysex:
            if (auto *s = dynamic_cast<const TSysex *>(m.get()))
                s->WriteText(lines, k);
            break;
        default:
            break; // wave and combined-controller members have no text form
        }
    }
    lines.push_back(indent + "</Family>");
}

// Starts as an unnamed instrument family, which is what remains if the type line is missing or out
// of range.
std::unique_ptr<TInstrFamily> TInstrFamily::ReadText(const TLines &lines, std::size_t &index)
{
    auto f = std::make_unique<TInstrFamily>(std::string(), fkInstruments, 0);
    for (++index; index < lines.size(); ++index) {
        const std::string &l = lines[index];
        if (LineHasKey(l, "</Family>"))
            break;
        // Members are taken by their marker without looking at FamType, so the type line may also
        // follow them. The member reader moves index to its closing marker, and the loop then goes
        // on with the line after it.
        if (LineHasKey(l, "<Instr>")) {
            f->Members.Add(TInstrument::ReadText(lines, index));
            continue;
        }
        if (LineHasKey(l, "<Ctrl>")) {
            f->Members.Add(TController::ReadText(lines, index));
            continue;
        }
        if (LineHasKey(l, "<Sysex>")) {
            f->Members.Add(TSysex::ReadText(lines, index));
            continue;
        }
        if (LineHasKey(l, "FamName="))
            f->FamName = LineKeyQuoted(l, "FamName=");
        // The cap works upwards only: 40 becomes 16, while -1, which TDeviceEditModel gives to the
        // families it adds itself, is kept.
        if (LineHasKey(l, "FamSymId="))
            f->FamSymId = std::min(LineKeyInt(l, "FamSymId="), 16);
        // Family kinds 0 to 8 are accepted.
        if (LineHasKey(l, "FamType="))
            SetCode(f->FamType, LineKeyInt(l, "FamType="), 9);
        if (LineHasKey(l, "FamFlags="))
            f->FamFlags = uint16_t(LineKeyInt(l, "FamFlags="));
    }
    return f;
}

void TInstrFamilyList::WriteText(TLines &lines, const std::string &indent) const
{
    lines.push_back(indent + "<FamList>");
    for (const auto &f : *this)
        f->WriteText(lines, indent + " ");
    lines.push_back(indent + "</FamList>");
}

// ---------------------------------------------------------------- devices

void TOutDevice::WriteText(TLines &lines, const std::string &indent) const
{
    const std::string k = indent + " ";
    lines.push_back(indent + "<OutDevice>");
    // An output device writes its fields without testing for zero or empty values, so its text
    // does not depend on the starting values in ReadText.
    lines.push_back(k + "DevName=" + Quoted(DevName));
    lines.push_back(k + "DevPort=" + std::to_string(DevPort));
    lines.push_back(k + "DevType=" + std::to_string(DevType));
    lines.push_back(k + "DevSzPName=" + Quoted(DevSzPName));
    lines.push_back(k + "OutDev_SyId=" + std::to_string(OutDev_SyId));
    lines.push_back(k + "OutDev_Flag=" + std::to_string(OutDev_Flag));
    lines.push_back(k + "OutDev_InstrChn=" + std::to_string(OutDev_InstrChn));
    lines.push_back(k + "OutDev_DrumCh=" + std::to_string(OutDev_DrumCh));
    Families.WriteText(lines, k);
    lines.push_back(indent + "</OutDevice>");
}

std::unique_ptr<TOutDevice> TOutDevice::ReadText(const TLines &lines, std::size_t &index)
{
    std::unique_ptr<TOutDevice> d(new TOutDevice());
    // These two values stand when the block has no DevName or no usable DevType line.
    d->DevName = "MidiOut";
    d->DevType = dtGeneralMidi;
    for (++index; index < lines.size(); ++index) {
        const std::string &l = lines[index];
        if (LineHasKey(l, "</OutDevice>"))
            break;
        if (LineHasKey(l, "<FamList>")) {
            // The family list has no reader of its own: this loop walks to its end marker on the
            // shared index and passes over lines that do not open a family.
            for (++index; index < lines.size() && !LineHasKey(lines[index], "</FamList>"); ++index)
                if (LineHasKey(lines[index], "<Family>"))
                    d->Families.Add(TInstrFamily::ReadText(lines, index));
            // An unclosed family leaves index at lines.size(), and the loop increment then takes
            // it one further. The bound tests must therefore use less-than or at-least, not
            // equality.
            if (index >= lines.size())
                break;
            continue;
        }
        if (LineHasKey(l, "DevName="))
            d->DevName = LineKeyQuoted(l, "DevName=");
        if (LineHasKey(l, "DevPort="))
            d->DevPort = LineKeyInt(l, "DevPort=");
        // Device types 0 to 9 are accepted; others keep General MIDI.
        if (LineHasKey(l, "DevType="))
            SetCode(d->DevType, LineKeyInt(l, "DevType="), 10);
        if (LineHasKey(l, "DevSzPName="))
            d->DevSzPName = LineKeyQuoted(l, "DevSzPName=");
        // Values above 12 become 12; negative ones pass unchanged.
        if (LineHasKey(l, "OutDev_SyId="))
            d->OutDev_SyId = std::min(LineKeyInt(l, "OutDev_SyId="), 12);
        if (LineHasKey(l, "OutDev_Flag="))
            d->OutDev_Flag = uint16_t(LineKeyInt(l, "OutDev_Flag="));
        if (LineHasKey(l, "OutDev_InstrChn="))
            d->OutDev_InstrChn = uint16_t(LineKeyInt(l, "OutDev_InstrChn="));
        if (LineHasKey(l, "OutDev_DrumCh="))
            d->OutDev_DrumCh = uint16_t(LineKeyInt(l, "OutDev_DrumCh="));
    }
    return d;
}

// Gives the bare device block without library header lines. CreateFromTextLines can still read it,
// since it looks for the device marker and does not ask for a header.
TLines TOutDevice::TextDeviceFile() const
{
    TLines lines;
    WriteText(lines, "");
    return lines;
}

void TInDevice::WriteText(TLines &lines, const std::string &indent) const
{
    const std::string k = indent + " ";
    lines.push_back(indent + "<InDevice>");
    lines.push_back(k + "DevName=" + Quoted(DevName));
    lines.push_back(k + "DevPort=" + std::to_string(DevPort));
    lines.push_back(k + "DevType=" + std::to_string(DevType));
    lines.push_back(k + "DevSzPName=" + Quoted(DevSzPName));
    // The two filters use separate keys, so their lines can stand in one block without a marker
    // between them.
    WriteFilter(lines, k, InSet, false);
    WriteFilter(lines, k, ThruSet, true);
    if (InDevCh)
        lines.push_back(k + "InDevCh=" + std::to_string(InDevCh));
    lines.push_back(indent + "</InDevice>");
}

std::unique_ptr<TInDevice> TInDevice::ReadText(const TLines &lines, std::size_t &index)
{
    // The filter lines state just the differences from the default set, so the sets of this new
    // object are part of the result.
    auto d = std::make_unique<TInDevice>("MidiIn");
    for (++index; index < lines.size(); ++index) {
        const std::string &l = lines[index];
        if (LineHasKey(l, "</InDevice>"))
            break;
        if (LineHasKey(l, "DevName="))
            d->DevName = LineKeyQuoted(l, "DevName=");
        if (LineHasKey(l, "DevPort="))
            d->DevPort = LineKeyInt(l, "DevPort=");
        if (LineHasKey(l, "DevSzPName="))
            d->DevSzPName = LineKeyQuoted(l, "DevSzPName=");
        if (LineHasKey(l, "InDevCh="))
            d->InDevCh = int16_t(LineKeyInt(l, "InDevCh="));
        // Each line that is not the end marker is offered to the filter table, which ignores it
        // unless it holds one of the filter keys.
        ReadFilterLine(l, d->InSet, d->ThruSet);
    }
    return d;
}

// Input and output devices are written in list order, mixed as they come, and the reader restores
// that order. A device of another class gets no text.
void TDeviceList::WriteText(TLines &lines, const std::string &indent) const
{
    for (const auto &d : *this) {
        if (auto *i = dynamic_cast<const TInDevice *>(d.get()))
            i->WriteText(lines, indent);
        else if (auto *o = dynamic_cast<const TOutDevice *>(d.get()))
            o->WriteText(lines, indent);
    }
}

// ---------------------------------------------------------------- library

std::unique_ptr<TInstrLib> TInstrLib::CreateFromTextLines(const TLines &lines, const std::string &path)
{
    auto lib = std::make_unique<TInstrLib>(path, 5);
    // Drops any devices the constructor may have set up, so that the library holds just those
    // found in the text.
    lib->Devices.FreeItems();
    // The block readers move this same index, so lines inside a device are not tested for the
    // library keys below. Text without any known marker or key gives a library with no devices,
    // not an error.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &l = lines[i];
        if (LineHasKey(l, "<InDevice>")) {
            lib->Devices.Add(TInDevice::ReadText(lines, i));
            continue;
        }
        if (LineHasKey(l, "<OutDevice>")) {
            lib->Devices.Add(TOutDevice::ReadText(lines, i));
            continue;
        }
        if (LineHasKey(l, "DataVersion="))
            lib->DataVersion = LineKeyInt(l, "DataVersion=");
        if (LineHasKey(l, "LibInfo="))
            lib->LibInfo = LineKeyQuoted(l, "LibInfo=");
        if (LineHasKey(l, "LibName="))
            lib->LibName = LineKeyQuoted(l, "LibName=");
    }
    return lib;
}

// The path serves both to load the lines and as the path of the new library.
std::unique_ptr<TInstrLib> TInstrLib::CreateFromTextFile(const std::string &path)
{
    return CreateFromTextLines(LoadTextLines(path), path);
}

TLines TInstrLib::TextLines()
{
    // Writing raises version 3 to 4 in the library itself, not just in the text, which is why this
    // method is not const. Other versions are written as they are.
    if (DataVersion == 3)
        DataVersion = 4;
    TLines lines;
    lines.push_back("<QOR Library>");
    lines.push_back(" DataVersion=" + std::to_string(DataVersion));
    if (!LibInfo.empty())
        lines.push_back(" LibInfo=" + Quoted(LibInfo));
    lines.push_back(" LibName=" + Quoted(LibName));
    Devices.WriteText(lines, "  ");
    lines.push_back("</QOR Library>");
    return lines;
}

// Goes through TextLines and so can change DataVersion as well.
void TInstrLib::WriteTextFile(const std::string &path)
{
    SaveTextLines(path, TextLines());
}

// ---------------------------------------------------------------- instrument references

std::unique_ptr<TInstrDef> TInstrDef::ReadText(const TLines &lines, std::size_t &index, std::string_view endMarker)
{
    // The caller names the end marker, so the same three keys can sit in differently named blocks.
    // The line at index on entry is skipped as the opening marker.
    auto def = std::make_unique<TInstrDef>();
    for (++index; index < lines.size(); ++index) {
        const std::string &l = lines[index];
        if (LineHasKey(l, endMarker))
            break;
        if (LineHasKey(l, "DeviceName="))
            def->DeviceName = LineKeyQuoted(l, "DeviceName=");
        if (LineHasKey(l, "FamilyName="))
            def->FamilyName = LineKeyQuoted(l, "FamilyName=");
        if (LineHasKey(l, "InstrName="))
            def->InstrName = LineKeyQuoted(l, "InstrName=");
    }
    return def;
}

// Writes no markers: the caller must put an opening line before these and, after them, the end
// marker it will pass to ReadText.
void TInstrDef::WriteText(TLines &lines) const
{
    lines.push_back(" DeviceName=" + Quoted(DeviceName));
    lines.push_back(" FamilyName=" + Quoted(FamilyName));
    lines.push_back(" InstrName=" + Quoted(InstrName));
}
