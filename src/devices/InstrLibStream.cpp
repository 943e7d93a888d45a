// Binary form of libraries and device files.  Writers choose their layout
// by the library class version the header writer has just set for the
// format being written; readers follow the class versions of the file.

#include "devices/TInstrLib.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "base/TFileHeader.h"

namespace {

// The library class version is kept in the csSysexDef slot, the same one the loaders compare with
// ProgramLibraryClassVersion.
int WriterLibVersion(const TWriter &writer) { return writer.Format().Slot(csSysexDef); }
int ReaderLibVersion(const TReader &reader) { return reader.Format().Slot(csSysexDef); }
// Device readers choose their layout by this slot, while the device writers go by
// WriterLibVersion. For one file format both numbers must lie on the same side of 3, or a stored
// name would be skipped as padding.
int ReaderDeviceVersion(const TReader &reader) { return reader.Format().Slot(csDevice); }

int32_t ReadInt(TReader &reader) { return ReadIntField(reader); }

// Fills the places that the matching reader passes over with Skip. The two counts must stay equal,
// or everything after them is read from the wrong position.
void WriteZeros(TWriter &writer, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        writer.WriteByte(0);
}

// The set is stored as its raw bytes without a length, so the size of Bits is part of the file
// format.
void ReadStatusSet(TReader &reader, TStatusSet &set)
{
    reader.ReadRaw(set.Bits.data(), set.Bits.size());
}

void WriteStatusSet(TWriter &writer, const TStatusSet &set)
{
    writer.WriteRaw(set.Bits.data(), set.Bits.size());
}

// Does the member belong in a record list of this family kind?
bool IsMemberOfKind(const TFamilyMember *m, uint8_t kind)
{
    // TInstrList::WriteToStream relies on this answer for its static_casts. The kinds accepted
    // here must be the ones TInstrList::CreateFromReader has a record for.
    switch (kind) {
    case fkInstruments:
    case fkDrumSet:
        return dynamic_cast<const TInstrument *>(m) != nullptr;
    case fkControllers:
        return dynamic_cast<const TController *>(m) != nullptr;
    case fkSysex:
        return dynamic_cast<const TSysex *>(m) != nullptr;
    case fkWave:
        return dynamic_cast<const TWave *>(m) != nullptr;
    case fkCombi:
        return dynamic_cast<const TCombiControl *>(m) != nullptr;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- members

std::unique_ptr<TInstrument> TInstrument::CreateFromReader(TReader &reader)
{
    // The tag is consumed only to move on; the family kind has already decided which record is
    // read.
    reader.ReadWord(); // tag
    auto i = std::make_unique<TInstrument>(ReadStringField(reader), 0, 0, 0, 0);
    i->PatchNr = reader.ReadByte();
    const uint8_t msb = reader.ReadByte();
    i->KeyNr = reader.ReadByte();
    i->Vol = reader.ReadInt8();
    i->Flag = reader.ReadByte();
    const uint8_t lsb = reader.ReadByte();
    reader.Skip(3);
    // The two bank halves are not neighbours in the record: the MSB stands before the key, the LSB
    // after the flag. MSB 1 and LSB 2 give 1 * 128 + 2 = 130.
    i->BankNr = uint16_t((msb & 0x7F) * 128 + lsb);
    return i;
}

void TInstrument::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(TagInstrument);
    WriteStringField(writer, Name);
    writer.WriteByte(PatchNr);
    // Splits the bank into 7-bit halves, the reverse of the reader: 130 is stored as 1 here and as
    // 2 after the flag.
    writer.WriteByte(uint8_t((BankNr >> 7) & 0x7F));
    writer.WriteByte(KeyNr);
    writer.WriteInt8(Vol);
    writer.WriteByte(Flag);
    writer.WriteByte(uint8_t(BankNr & 0x7F));
    WriteZeros(writer, 3);
}

std::unique_ptr<TController> TController::CreateFromReader(TReader &reader)
{
    reader.ReadWord(); // tag
    auto c = std::make_unique<TController>(ReadStringField(reader), 0);
    c->CtrlText = ReadStringField(reader);
    c->CtrlNr = reader.ReadByte();
    c->CtrlRange = reader.ReadByte();
    c->CtrlFlag = reader.ReadByte();
    c->CtrlType = reader.ReadByte();
    c->CtrlRPN = reader.ReadWord();
    // An unset type is worked out from the range: 128 steps and on/off need one controller, other
    // ranges a pair. This has to come before the pair check below, so that a pair made here gets
    // its numbers too. Controller 7 becomes 7 * 256 + 39, or 0x0727.
    if (c->CtrlType == ctNotSet)
        c->CtrlType = (c->CtrlRange == cr128 || c->CtrlRange == crOnOff) ? ctSingle : ctPair;
    // A pair without its numbers (also one just made from an old type 0)
    // would send controller 0, bank select: pair it with the controller 32
    // above, as a second load would anyway.
    if (c->CtrlRPN == 0 && c->CtrlType == ctPair)
        c->CtrlRPN = uint16_t(c->CtrlNr * 256 + ((c->CtrlNr + 32) & 0xFF));
    return c;
}

void TController::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(TagController);
    WriteStringField(writer, Name);
    WriteStringField(writer, CtrlText);
    writer.WriteByte(CtrlNr);
    writer.WriteByte(CtrlRange);
    writer.WriteByte(CtrlFlag);
    writer.WriteByte(CtrlType);
    writer.WriteWord(CtrlRPN);
}

std::unique_ptr<TSysex> TSysex::CreateFromReader(TReader &reader)
{
    reader.ReadWord(); // tag
    auto s = std::make_unique<TSysex>(ReadStringField(reader), std::string());
    s->SysexData = ReadStringField(reader);
    s->SysexFlag = reader.ReadWord();
    // From version 3 on the described bytes follow as a list. Older records hold four filler bytes
    // instead, and the list is made from the data text, which must therefore be read already.
    if (ReaderLibVersion(reader) >= 3) {
        auto list = TExtendetInfoList::CreateFromReader(reader);
        for (auto &info : list->ExtractAll())
            s->Infos.Add(std::move(info));
    } else {
        reader.Skip(4);
        s->SplitDataText(s->SysexData);
    }
    // Runs after both branches, so the text always comes from the byte list, even when the file
    // stored a different one.
    s->RebuildDataText();
    return s;
}

void TSysex::WriteToStream(TWriter &writer)
{
    writer.WriteWord(TagSysex);
    WriteStringField(writer, SysexName);
    WriteStringField(writer, SysexData);
    writer.WriteWord(SysexFlag);
    // Before version 3 the byte descriptions are not stored; only the data text carries the
    // message, and four zeros fill the place the reader skips.
    if (WriterLibVersion(writer) >= 3)
        Infos.WriteToStream(writer);
    else
        WriteZeros(writer, 4);
}

// Needs no version check, because TInstrFamilyList writes no combined-controller families before
// version 3.
std::unique_ptr<TCombiControl> TCombiControl::CreateFromReader(TReader &reader)
{
    reader.ReadWord(); // tag, any value
    auto c = std::make_unique<TCombiControl>(ReadStringField(reader));
    // Params is read as one raw block without a length, so its size must match what the writer put
    // out.
    reader.ReadRaw(c->Params.data(), c->Params.size());
    return c;
}

void TCombiControl::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(TagPlainMember);
    WriteStringField(writer, Name);
    writer.WriteRaw(Params.data(), Params.size());
}

std::unique_ptr<TWave> TWave::CreateFromReader(TReader &reader)
{
    reader.ReadWord(); // tag
    // The wave strings are read with the format's own string flag; the other records in these
    // readers call ReadStringField without one.
    const int flag = reader.Format().Slot(csStringFlag);
    auto w = std::make_unique<TWave>(ReadStringField(reader, flag), 0);
    w->FileName = ReadStringField(reader, flag);
    // The two layouts differ in length: the stored format takes 18 bytes, the older filler 16. The
    // writer has to test the same slot, or the fields that follow would shift by two bytes.
    if (reader.Format().Slot(csWave) != 0) {
        TWaveFormat &f = w->WaveFormat;
        f.FormatTag = reader.ReadWord();
        f.Channels = reader.ReadWord();
        f.SamplesPerSec = reader.ReadUInt32();
        f.AvgBytesPerSec = reader.ReadUInt32();
        f.BlockAlign = reader.ReadWord();
        f.BitsPerSample = reader.ReadWord();
        f.ExtraSize = reader.ReadWord();
    } else {
        reader.Skip(16);
    }
    w->DataLength = reader.ReadUInt32();
    w->Number = reader.ReadByte();
    // The reserved values are kept as read so that WriteToStream can put them back unchanged.
    w->Reserved0a = reader.ReadUInt32();
    w->Reserved0b = reader.ReadUInt32();
    w->Reserved64a = reader.ReadUInt32();
    w->Reserved64b = reader.ReadUInt32();
    reader.Skip(4);
    return w;
}

void TWave::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(TagPlainMember);
    WriteStringField(writer, Name);
    WriteStringField(writer, FileName);
    if (writer.Format().Slot(csWave) != 0) {
        const TWaveFormat &f = WaveFormat;
        writer.WriteWord(f.FormatTag);
        writer.WriteWord(f.Channels);
        writer.WriteUInt32(f.SamplesPerSec);
        writer.WriteUInt32(f.AvgBytesPerSec);
        writer.WriteWord(f.BlockAlign);
        writer.WriteWord(f.BitsPerSample);
        writer.WriteWord(f.ExtraSize);
    } else {
        // Files of this layout carry no wave format; readers drop these.
        WriteZeros(writer, 16);
    }
    writer.WriteUInt32(DataLength);
    writer.WriteByte(Number);
    writer.WriteUInt32(Reserved0a);
    writer.WriteUInt32(Reserved0b);
    writer.WriteUInt32(Reserved64a);
    writer.WriteUInt32(Reserved64b);
    WriteZeros(writer, 4);
}

// ---------------------------------------------------------------- lists

std::unique_ptr<TInstrList> TInstrList::CreateFromReader(TReader &reader, uint8_t kind)
{
    auto list = std::make_unique<TInstrList>();
    // Reads the list header, which sets StreamCount. The base class must be named, because the
    // static function of the same name in this class hides the inherited one.
    list->TQorList::CreateFromReader(reader);
    const int count = list->StreamCount;
    for (int i = 0; i < count; ++i) {
        switch (kind) {
        case fkInstruments:
        case fkDrumSet:
            list->Add(TInstrument::CreateFromReader(reader));
            break;
        case fkControllers:
            list->Add(TController::CreateFromReader(reader));
            break;
        case fkSysex:
            list->Add(TSysex::CreateFromReader(reader));
            break;
        case fkWave:
            list->Add(TWave::CreateFromReader(reader));
            break;
        case fkCombi:
            list->Add(TCombiControl::CreateFromReader(reader));
            break;
        default:
            // Returns the empty list without reading a record. This matches the writer, which
            // admits no members for such a kind and so writes a count of zero.
            return list; // no member records for other kinds
        }
    }
    return list;
}

void TInstrList::WriteToStream(TWriter &writer, uint8_t kind)
{
    // Only members of the family's own record form are written, and the
    // header counts exactly those.
    std::vector<TFamilyMember *> members;
    for (const auto &m : *this)
        if (IsMemberOfKind(m.get(), kind))
            members.push_back(m.get());
    WriteHeaderFor(writer, members.size());
    // The static_casts hold because IsMemberOfKind has already checked the actual class of each
    // member for this kind.
    for (TFamilyMember *m : members) {
        switch (kind) {
        case fkInstruments:
        case fkDrumSet:
            static_cast<TInstrument *>(m)->WriteToStream(writer);
            break;
        case fkControllers:
            static_cast<TController *>(m)->WriteToStream(writer);
            break;
        case fkSysex:
            static_cast<TSysex *>(m)->WriteToStream(writer);
            break;
        case fkWave:
            static_cast<TWave *>(m)->WriteToStream(writer);
            break;
        case fkCombi:
            static_cast<TCombiControl *>(m)->WriteToStream(writer);
            break;
        default:
            break;
        }
    }
}

std::unique_ptr<TInstrFamily> TInstrFamily::CreateFromReader(TReader &reader)
{
    reader.ReadWord(); // tag
    std::string name = ReadStringField(reader);
    const uint8_t kind = reader.ReadByte();
    const int32_t symId = ReadInt(reader);
    auto f = std::make_unique<TInstrFamily>(std::move(name), kind, symId);
    // The kind has to be known before the list is read, since member records are not told apart by
    // their tags. The list is a temporary; its members move over to the family, which then owns
    // them.
    auto members = TInstrList::CreateFromReader(reader, kind);
    for (auto &m : members->ExtractAll())
        f->Members.Add(std::move(m));
    // The flags stand behind the members, so they are only reached if the whole list was read at
    // its exact length.
    f->FamFlags = reader.ReadWord();
    reader.Skip(6);
    return f;
}

void TInstrFamily::WriteToStream(TWriter &writer)
{
    writer.WriteWord(TagFamily);
    WriteStringField(writer, FamName);
    writer.WriteByte(FamType);
    WriteIntField(writer, FamSymId);
    Members.WriteToStream(writer, FamType);
    writer.WriteWord(FamFlags);
    WriteZeros(writer, 6);
}

std::unique_ptr<TInstrFamilyList> TInstrFamilyList::CreateFromReader(TReader &reader)
{
    auto list = std::make_unique<TInstrFamilyList>();
    list->TQorList::CreateFromReader(reader);
    const int count = list->StreamCount;
    for (int i = 0; i < count; ++i)
        list->Add(TInstrFamily::CreateFromReader(reader));
    return list;
}

void TInstrFamilyList::WriteToStream(TWriter &writer)
{
    // Formats before version 3 have no combined-controller families. They are filtered out before
    // the header is written, because the header carries the number of families that follow.
    const bool withCombi = WriterLibVersion(writer) >= 3;
    std::vector<TInstrFamily *> written;
    for (const auto &f : *this)
        if (withCombi || f->FamType != fkCombi)
            written.push_back(f.get());
    WriteHeaderFor(writer, written.size());
    for (TInstrFamily *f : written)
        f->WriteToStream(writer);
}

// ---------------------------------------------------------------- devices

std::unique_ptr<TOutDevice> TOutDevice::CreateFromReader(TReader &reader, bool readTagFirst)
{
    // In a device list the tag has already been read to tell output from input devices, so the
    // list passes false. A device file has no list around it, and there the tag is still to be
    // read.
    if (readTagFirst)
        reader.ReadWord();
    std::unique_ptr<TOutDevice> d(new TOutDevice());
    d->DevName = ReadStringField(reader);
    d->OutDev_Flag = reader.ReadWord();
    d->DevPort = ReadInt(reader);
    d->OutDev_InstrChn = reader.ReadWord();
    d->OutDev_DrumCh = reader.ReadWord();
    d->OutDev_SyId = ReadInt(reader);
    auto families = TInstrFamilyList::CreateFromReader(reader);
    for (auto &f : families->ExtractAll())
        d->Families.Add(std::move(f));
    d->DevType = reader.ReadByte();
    // The filler of the older layout is 15 bytes here but 16 for an input device; each must match
    // its own writer.
    if (ReaderDeviceVersion(reader) >= 3)
        d->DevSzPName = ReadStringField(reader);
    else
        reader.Skip(15);

    // A port number that does not exist here falls back to the first port, so the valid range
    // afterwards is 0 to SystemOutPortCount - 1.
    if (d->DevPort < 0 || d->DevPort >= SystemOutPortCount)
        d->DevPort = 0;
    // Older files hold no combined-controller family, so an empty one is added, as
    // BuildGeneralMidiDevice does. The TInstrFamily constructor takes the kind before the symbol
    // id, the reverse of AddFamily.
    if (ReaderDeviceVersion(reader) < 3)
        d->Families.AddNew<TInstrFamily>("FamName_CombiControllers", fkCombi, -1);
    // An old flag marked General MIDI devices. It is turned into the device type, which overrides
    // the type byte read above, and then cleared, so the next save stores the type alone.
    if (d->OutDev_Flag & odfOldGM) {
        d->OutDev_Flag = uint16_t(d->OutDev_Flag & ~odfOldGM);
        d->DevType = dtGeneralMidi;
        d->OutDev_SyId = 0;
    }
    return d;
}

void TOutDevice::WriteToStream(TWriter &writer)
{
    writer.WriteWord(TagOutDevice);
    WriteStringField(writer, DevName);
    writer.WriteWord(OutDev_Flag);
    WriteIntField(writer, DevPort);
    writer.WriteWord(OutDev_InstrChn);
    writer.WriteWord(OutDev_DrumCh);
    WriteIntField(writer, OutDev_SyId);
    Families.WriteToStream(writer);
    writer.WriteByte(DevType);
    if (WriterLibVersion(writer) >= 3)
        WriteStringField(writer, DevSzPName);
    else
        WriteZeros(writer, 15);
}

// Expects the tag to be consumed already: TDeviceList::CreateFromReader reads it to choose between
// the device classes.
std::unique_ptr<TInDevice> TInDevice::CreateFromReader(TReader &reader)
{
    auto d = std::make_unique<TInDevice>(ReadStringField(reader));
    d->DevPort = ReadInt(reader);
    ReadStatusSet(reader, d->InSet);
    ReadStatusSet(reader, d->ThruSet);
    d->InDevCh = reader.ReadInt16();
    if (ReaderDeviceVersion(reader) >= 3)
        d->DevSzPName = ReadStringField(reader);
    else
        reader.Skip(16);
    // The record holds no type byte, so the type is set here. TInstrLib::CreateFromReader checks
    // it before making the device the current input.
    d->DevType = dtInput;
    return d;
}

void TInDevice::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(TagInDevice);
    WriteStringField(writer, DevName);
    WriteIntField(writer, DevPort);
    WriteStatusSet(writer, InSet);
    WriteStatusSet(writer, ThruSet);
    writer.WriteInt16(InDevCh);
    if (WriterLibVersion(writer) >= 3)
        WriteStringField(writer, DevSzPName);
    else
        WriteZeros(writer, 16);
}

std::unique_ptr<TDeviceList> TDeviceList::CreateFromReader(TReader &reader)
{
    auto list = std::make_unique<TDeviceList>();
    list->TQorList::CreateFromReader(reader);
    const int count = list->StreamCount;
    for (int i = 0; i < count; ++i) {
        // Only the output tag is compared; a record with any other tag is read as an input device.
        if (reader.ReadWord() == TagOutDevice)
            list->Add(TOutDevice::CreateFromReader(reader, false));
        else
            list->Add(TInDevice::CreateFromReader(reader));
    }
    return list;
}

namespace {

// The devices a writer of this library class version stores: every device
// from version 3 on; before, every output device and the first input
// device only.
std::vector<TDevice *> DevicesToWrite(const TDeviceList &list, const TWriter &writer)
{
    // The order of the library is kept, so a position in the result is also the position in the
    // file. With output A, inputs X and Y and output B, version 2 stores A, X, B.
    const bool all = WriterLibVersion(writer) >= 3;
    std::vector<TDevice *> written;
    bool inputTaken = false;
    for (const auto &d : list) {
        if (d->IsInput()) {
            if (!all && inputTaken)
                continue;
            inputTaken = true;
        }
        written.push_back(d.get());
    }
    return written;
}

// Chooses the writer by the actual class of the device. Each writer puts its own tag first, which
// the list reader needs to tell the records apart.
void WriteDevice(TWriter &writer, TDevice *d)
{
    if (auto *o = dynamic_cast<TOutDevice *>(d))
        o->WriteToStream(writer);
    else if (auto *i = dynamic_cast<TInDevice *>(d))
        i->WriteToStream(writer);
}

} // namespace

void TDeviceList::WriteToStream(TWriter &writer)
{
    // The header count and the records come from the same filtered list, so the reader finds as
    // many devices as it was told.
    const auto written = DevicesToWrite(*this, writer);
    WriteHeaderFor(writer, written.size());
    for (TDevice *d : written)
        WriteDevice(writer, d);
}

// ---------------------------------------------------------------- library

std::unique_ptr<TInstrLib> TInstrLib::CreateFromReader(TReader &reader)
{
    reader.ReadWord(); // tag
    auto lib = std::make_unique<TInstrLib>(std::string(), 0);
    // The stored positions count from the first device in the file, so anything the constructor
    // put into the list has to go before the devices are added.
    lib->Devices.FreeItems();
    auto devices = TDeviceList::CreateFromReader(reader);
    for (auto &d : devices->ExtractAll())
        lib->Devices.Add(std::move(d));
    // The two positions are stored differently: the output one as an int field, the input one as a
    // plain 32-bit number. WriteToStream uses the same pair.
    const int32_t outIndex = ReadInt(reader);
    const int32_t inIndex = reader.ReadInt32();
    reader.Skip(10);

    // The stored current devices, when they name a device of the right type.
    const int count = lib->Devices.Count();
    // The bounds are tested before the list is indexed. When the position or the type does not
    // fit, only the default name is set. The names are shared state, not part of lib, since this
    // function is static.
    if (outIndex >= 0 && outIndex < count
        && (lib->Devices[outIndex]->DevType == dtGeneralMidi || lib->Devices[outIndex]->DevType == dtGS))
        lib->SetCurrentOutDevice(lib->Devices.OutDevice(outIndex));
    else
        OutputDeviceName = DefaultOutputDeviceName;
    if (inIndex >= 0 && inIndex < count && lib->Devices[inIndex]->DevType == dtInput)
        lib->SetCurrentInDevice(lib->Devices.InDevice(inIndex));
    else
        InputDeviceName = DefaultInputDeviceName;
    return lib;
}

void TInstrLib::WriteToStream(TWriter &writer)
{
    writer.WriteWord(TagInstrLib);
    Devices.WriteToStream(writer);
    // The positions must refer to the list as written, not to Devices. With inputs X and Y before
    // output A, version 2 stores X and A, so A is at 1 and not at 2.
    const auto written = DevicesToWrite(Devices, writer);
    // Zero remains when no name matches. The reader checks the type of the device at that
    // position, so a 0 that points to the wrong sort of device leads to the default name.
    int32_t outIndex = 0, inIndex = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (!written[i]->IsInput() && written[i]->DevName == OutputDeviceName) {
            outIndex = int32_t(i);
            break;
        }
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i]->IsInput() && written[i]->DevName == InputDeviceName) {
            inIndex = int32_t(i);
            break;
        }
    }
    WriteIntField(writer, outIndex);
    writer.WriteInt32(inIndex);
    WriteZeros(writer, 10);
}

TBytes TInstrLib::SaveToBytes(int16_t formatVersion)
{
    TWriter writer(formatVersion);
    TFileHeader header(LibraryFileKind, formatVersion);
    // The header must go first: it sets the class versions by which the record writers choose
    // their layout.
    header.WriteTo(writer);
    WriteToStream(writer);
    return writer.TakeData();
}

namespace {

void ReadLibraryHeader(TReader &reader)
{
    // A missing header and a wrong file kind raise different exceptions, so a caller can tell a
    // foreign file from one of another kind.
    if (!IsFileHeaderAt(reader))
        throw ENotOwnFileError("not a library file: the file header is missing");
    const TFileHeader header = TFileHeader::CreateFromReader(reader);
    // Has to happen before any record is read, because the record readers look up their layout in
    // the class versions of the file.
    header.MakeCurrent(reader);
    if (header.Kind != LibraryFileKind)
        throw EReadError("not a library file: file kind " + std::to_string(header.Kind));
}

} // namespace

std::unique_ptr<TInstrLib> TInstrLib::LoadFromReader(TReader &reader)
{
    ReadLibraryHeader(reader);
    // The version is known only once the header is read. A newer library is refused before its
    // first record, whose layout this reader could not know.
    if (reader.Format().Slot(csSysexDef) > ProgramLibraryClassVersion)
        throw ELibraryVersionError("the library was written by a newer program version");
    return CreateFromReader(reader);
}

std::unique_ptr<TInstrLib> TInstrLib::LoadFromBytes(const TBytes &data)
{
    TReader reader(data);
    return LoadFromReader(reader);
}

// The header has the same file kind as a library, but a single device record with its tag follows
// instead of a library record.
TBytes WriteDeviceFileBytes(TOutDevice &device, int16_t formatVersion)
{
    TWriter writer(formatVersion);
    TFileHeader header(LibraryFileKind, formatVersion);
    header.WriteTo(writer);
    device.WriteToStream(writer);
    return writer.TakeData();
}

std::unique_ptr<TOutDevice> ReadDeviceFileBytes(const TBytes &data)
{
    TReader reader(data);
    ReadLibraryHeader(reader);
    if (reader.Format().Slot(csSysexDef) > ProgramLibraryClassVersion)
        throw ELibraryVersionError("the device file was written by a newer program version");
    // No device list has consumed the tag here, so the device reader is told to read it first.
    return TOutDevice::CreateFromReader(reader, true);
}
