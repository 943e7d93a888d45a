#pragma once
// The device library: the MIDI equipment the program plays on and records
// from.  Output devices hold families of instruments, drum sets,
// controllers, sysex messages, wave samples and combined controllers; the
// input device holds the record and thru filters.  Tracks, the thru
// instrument and the metronome refer to instruments by name (TInstrDef) and
// are resolved against the library, so members are always found by name,
// never kept by index across edits.
//
// Binary form: the common file header (kind 8) and tagged records (tags 210
// to 216, described bytes 219).  Text form: "<QOR Library>" line blocks.

#include "base/QorErrors.h"
#include "base/QorStream.h"
#include "base/TQorList.h"
#include "devices/TExtendetInfo.h"
#include "devices/TextLines.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Record tags.
constexpr uint16_t TagInstrument = 210;
constexpr uint16_t TagController = 211;
constexpr uint16_t TagSysex = 212;
constexpr uint16_t TagFamily = 213;
constexpr uint16_t TagOutDevice = 214;
constexpr uint16_t TagInDevice = 215;
constexpr uint16_t TagInstrLib = 216;
// Wave and combined-controller member records carry a tag the reader does
// not test; the writers put this one there.
constexpr uint16_t TagPlainMember = 0;

// A library or device file written by a newer program: refused before any
// record is read.
class ELibraryVersionError : public EReadError {
public:
    using EReadError::EReadError;
};

// File kind of libraries and device files in the common header.
constexpr uint8_t LibraryFileKind = 8;

// DevType
enum : uint8_t {
    dtFreeMidi = 0,
    dtGeneralMidi = 1,
    dtGS = 2,
    dtWave = 3,
    dtInput = 8,
};

// FamType
enum : uint8_t {
    fkInstruments = 1,
    fkDrumSet = 2,
    fkControllers = 3,
    fkSysex = 4,
    fkWave = 6,
    fkCombi = 8,
};

// OutDev_Flag bits
enum : uint16_t {
    odfProgramChange = 1 << 0,
    odfBankSelect = 1 << 1,
    odfMute = 1 << 2,
    odfLoadPatch = 1 << 3,
    odfOldGM = 1 << 4, // old files only; cleared at load
};

// SysexFlag bits
enum : uint16_t {
    sfAtStart = 1 << 0,
    sfAtExit = 1 << 1,
    sfBeforePlay = 1 << 2,
    sfAfterStop = 1 << 3,
};

constexpr uint16_t DefaultInstrChannels = 0xFDFF; // every channel but 10
constexpr uint16_t DefaultDrumChannels = 0x0200;  // channel 10

// A set of MIDI status bytes 0x80-0xFF: status 0x80 + i is bit (i mod 8) of
// byte (i div 8).  The default set passes every channel message, no sysex.
struct TStatusSet {
    std::array<uint8_t, 16> Bits{};

    static TStatusSet Default();
    bool Has(uint8_t status) const;
    void Include(uint8_t status);
    void Exclude(uint8_t status);
    void IncludeRange(uint8_t first, uint8_t last);
    void ExcludeRange(uint8_t first, uint8_t last);
    bool operator==(const TStatusSet &) const = default;
};

// Common base of family members.  The member class follows the family kind.
class TFamilyMember {
public:
    virtual ~TFamilyMember() = default;
    virtual const std::string &GetName() const = 0;
    virtual void SetName(std::string name) = 0;
    // Deep copy; nullptr for member kinds that are not copied (waves).
    virtual std::unique_ptr<TFamilyMember> CreateCopy() const = 0;
};

class TInstrument : public TFamilyMember {
public:
    std::string Name;
    uint8_t KeyNr = 0;
    uint8_t PatchNr = 0;
    // 14 bits: bank MSB * 128 + bank LSB.
    uint16_t BankNr = 0;
    int8_t Vol = 0;
    uint8_t Flag = 0;

    TInstrument(std::string name, uint8_t program, uint8_t key, uint16_t bank, int8_t volume);
    const std::string &GetName() const override { return Name; }
    void SetName(std::string name) override { Name = std::move(name); }
    std::unique_ptr<TFamilyMember> CreateCopy() const override;

    static std::unique_ptr<TInstrument> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    void WriteText(TLines &lines, const std::string &indent) const;
    static std::unique_ptr<TInstrument> ReadText(const TLines &lines, std::size_t &index);
};

// CtrlType
enum : uint8_t {
    ctNotSet = 0,
    ctSingle = 1,
    ctPair = 2,
    ctRpn = 3,
    ctNrpn = 4,
    ctNoValue = 6,
};

// CtrlRange
enum : uint8_t {
    crNone = 0,
    cr128 = 1,
    cr16384 = 2,
    crMsbLsb = 3,
    crOnOff = 4,
    crPlusMinus64 = 5,
    crPlusMinus8192 = 6,
};

class TController : public TFamilyMember {
public:
    std::string Name;
    std::string CtrlText; // kept in binary files only
    uint8_t CtrlNr = 0;
    uint8_t CtrlFlag = 0;
    // For pairs: first controller number * 256 + second controller number.
    uint16_t CtrlRPN = 0;
    uint8_t CtrlType = ctSingle;
    uint8_t CtrlRange = cr128;

    TController(std::string name, uint8_t number);
    const std::string &GetName() const override { return Name; }
    void SetName(std::string name) override { Name = std::move(name); }
    std::unique_ptr<TFamilyMember> CreateCopy() const override;

    uint8_t GetRange() const { return CtrlRange; }
    void SetRange(uint8_t range) { CtrlRange = range; }
    void SetFlagBit0(bool on);
    bool IsFlagBit0Clear() const { return (CtrlFlag & 1) == 0; }
    // Resource name of the controller's picture ("CtrlSymb" + range).
    std::string SymbolBitmapName() const;

    static std::unique_ptr<TController> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    void WriteText(TLines &lines, const std::string &indent) const;
    static std::unique_ptr<TController> ReadText(const TLines &lines, std::size_t &index);
};

class TCombiControl : public TFamilyMember {
public:
    std::string Name;
    // Message kind (3 RPN, 4 NRPN), data-entry form, then four groups of
    // source, constant and value type.
    std::array<uint8_t, 14> Params{4, 1, 0, 0, 1, 0, 0, 1, 2, 0, 1, 2, 0, 1};

    explicit TCombiControl(std::string name);
    const std::string &GetName() const override { return Name; }
    void SetName(std::string name) override { Name = std::move(name); }
    std::unique_ptr<TFamilyMember> CreateCopy() const override;

    static std::unique_ptr<TCombiControl> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
};

// 0 gives 4, 1 gives 2, 2 gives 1, anything else 0.
int CombiKindToBits(int valueForm);

class TSysex : public TFamilyMember {
public:
    std::string SysexName;
    uint16_t SysexFlag = 0;
    // Hexadecimal byte pairs separated by blanks; a run of x stands for a
    // value to be filled in.
    std::string SysexData;
    TExtendetInfoList Infos;

    TSysex(std::string name, std::string dataText);
    const std::string &GetName() const override { return SysexName; }
    void SetName(std::string name) override { SysexName = std::move(name); }
    std::unique_ptr<TFamilyMember> CreateCopy() const override;

    // One described byte per blank-separated pair, appended.
    void SplitDataText(std::string_view text);
    // The data text follows the described bytes, so that a byte edit is what
    // the engine sends.  A message with a placeholder run keeps its text:
    // the bytes cannot hold the "x" runs.
    void RebuildDataText();
    // 0 fixed message, 7 or 8 a message with a placeholder of 2 or 4 x.
    int GetPlaceholderKind() const;
    // The message's bytes with F0 and F7 around them; empty for messages
    // with placeholders.
    TBytes GetBytes() const;
    TBytes GetInfoBytes() const { return Infos.GetValues(); }
    int InsertInfo(int index, std::unique_ptr<TExtendetInfo> info);
    int DeleteInfo(int index);

    static std::unique_ptr<TSysex> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    void WriteText(TLines &lines, const std::string &indent) const;
    static std::unique_ptr<TSysex> ReadText(const TLines &lines, std::size_t &index);
    // Appends the message's block of the device editor's text export: the
    // name, data and flag lines, one line per described byte, the closing
    // line and an empty line.
    void WriteExportBlock(TLines &lines) const;
};

// Named, numbered members of wave families.
class TInstrObj : public TFamilyMember {
public:
    std::string Name;
    uint8_t Number = 0; // key number in the family

    TInstrObj(std::string name, uint8_t number)
        : Name(std::move(name))
        , Number(number)
    {
    }
    const std::string &GetName() const override { return Name; }
    void SetName(std::string name) override { Name = std::move(name); }
};

// The standard wave format record (18 bytes on disk).
struct TWaveFormat {
    uint16_t FormatTag = 0;
    uint16_t Channels = 0;
    uint32_t SamplesPerSec = 0;
    uint32_t AvgBytesPerSec = 0;
    uint16_t BlockAlign = 0;
    uint16_t BitsPerSample = 0;
    uint16_t ExtraSize = 0;
    bool operator==(const TWaveFormat &) const = default;
};

class TWave : public TInstrObj {
public:
    std::string FileName = "???.wav";
    TWaveFormat WaveFormat;
    // Held so that members read from files survive unchanged.
    uint32_t Reserved0a = 0, Reserved0b = 0;
    uint32_t Reserved64a = 65536, Reserved64b = 65536;
    uint32_t DataLength = 0;
    uint32_t BufferSize = 2048;
    // The sample buffer; nothing fills it yet (no operation opens the
    // wave files themselves).
    TBytes Buffer;

    TWave(std::string name, uint8_t number);
    // Wave members are not copied with their family.
    std::unique_ptr<TFamilyMember> CreateCopy() const override { return nullptr; }

    void CloseFile() {}
    void FreeBuffer() { Buffer.clear(); }

    static std::unique_ptr<TWave> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
};

class TInstrList : public TQorList<TFamilyMember> {
public:
    TInstrList() = default;
    // Copies members of kinds 1, 2, 3, 4 and 8; wave members are not copied.
    std::unique_ptr<TInstrList> CreateCopy(uint8_t kind) const;
    static std::unique_ptr<TInstrList> CreateFromReader(TReader &reader, uint8_t kind);
    void WriteToStream(TWriter &writer, uint8_t kind);
};

class TInstrFamily {
public:
    std::string FamName;
    int32_t FamSymId = 0;
    TInstrList Members;
    uint8_t FamType = fkInstruments;
    uint16_t FamFlags = 0;

    TInstrFamily(std::string name, uint8_t kind, int32_t symId);
    std::unique_ptr<TInstrFamily> CreateCopy() const;

    int Count() const { return Members.Count(); }
    TFamilyMember *GetItem(int index) const;
    TInstrument *Instrument(int index) const { return dynamic_cast<TInstrument *>(GetItem(index)); }
    TController *Controller(int index) const { return dynamic_cast<TController *>(GetItem(index)); }
    TSysex *Sysex(int index) const { return dynamic_cast<TSysex *>(GetItem(index)); }
    TCombiControl *Combi(int index) const { return dynamic_cast<TCombiControl *>(GetItem(index)); }
    TWave *Wave(int index) const { return dynamic_cast<TWave *>(GetItem(index)); }

    // Member of that name (exact compare), or nullptr; index -1 then.
    TFamilyMember *FindByName(std::string_view name, int *index = nullptr) const;
    TInstrument *FindByKey(uint8_t key) const;
    TController *FindControllerByNumber(uint8_t number) const;

    int GetFirstProgram() const; // 255 when empty
    void SetFirstProgram(uint8_t program);
    int GetFirstBank() const; // 255 when empty
    void SetFirstBank(uint16_t bank);
    int NextKeyNumber() const;

    // Refused (nullptr, -1) when the name exists.  Instrument families get
    // an instrument with all numbers 0, drum sets one on the next key, wave
    // families a wave on the next key; other kinds nothing.
    TFamilyMember *AddMember(const std::string &name, int *index = nullptr);
    TInstrument *AddMemberCopy(const std::string &name, const TInstrument &source, int *index = nullptr);
    // Returns the index to select next.
    int DeleteMember(TFamilyMember *member);

    // "FamSymb", "DrumSymb" or "WaveFamSymb" + FamSymId for kinds 1, 2, 6;
    // empty for the others.
    std::string SymbolBitmapName() const;

    static std::unique_ptr<TInstrFamily> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    void WriteText(TLines &lines, const std::string &indent) const;
    static std::unique_ptr<TInstrFamily> ReadText(const TLines &lines, std::size_t &index);
};

class TInstrFamilyList : public TQorList<TInstrFamily> {
public:
    TInstrFamilyList() = default;
    std::unique_ptr<TInstrFamilyList> CreateCopy() const;
    static std::unique_ptr<TInstrFamilyList> CreateFromReader(TReader &reader);
    // Combined-controller families only with library class version 3 or more.
    void WriteToStream(TWriter &writer);
    void WriteText(TLines &lines, const std::string &indent) const;
};

class TInstrDef;

class TDevice {
public:
    virtual ~TDevice() = default;
    std::string DevName;
    int32_t DevPort = 0;
    uint8_t DevType = dtFreeMidi;
    // The system's port name (at most 31 characters); ports are bound by it.
    std::string DevSzPName;

    bool IsInput() const { return DevType == dtInput; }

protected:
    TDevice() = default;
    TDevice(const TDevice &) = default;
};

class TOutDevice : public TDevice {
public:
    int32_t OutDev_SyId = 0;
    uint16_t OutDev_Flag = 0;
    uint16_t OutDev_InstrChn = DefaultInstrChannels;
    uint16_t OutDev_DrumCh = DefaultDrumChannels;
    TInstrFamilyList Families;

    // Unless withoutDefaults or a wave device: the controller, sysex and
    // combined-controller families and the five default controllers.
    TOutDevice(std::string name, bool withoutDefaults, uint8_t devType, int32_t symId);
    std::unique_ptr<TOutDevice> CreateCopy() const;

    // A family's position is its index among the families of its kind.
    TInstrFamily *FindFamily(std::string_view name, uint8_t kind, int *position = nullptr) const;
    TInstrFamily *GetFamilyOfKind(int n, uint8_t kind) const;
    int CountFamiliesOfKind(uint8_t kind) const;
    int GetFamilyIndex(const TInstrFamily *family) const;
    int GetFamilyPosition(const TInstrFamily *family) const;
    TInstrFamily *AddFamily(const std::string &name, int32_t symId, uint8_t kind, int *position = nullptr);
    TFamilyMember *FindItemByName(uint8_t kind, std::string_view name) const;
    TController *AddController(const std::string &name, int *index = nullptr);
    TSysex *AddSysex(const std::string &name, const std::string &dataText, int *index = nullptr);
    TController *FindControllerByNumber(uint8_t number) const;
    uint8_t GetBankSelectRange() const;

    int FirstInstrumentChannel() const; // 255 when none
    int FirstDrumChannel() const;       // 255 when none
    bool IsDrumChannel(int channel) const;
    bool IsGMCompatible() const;

    // First pass with the given bank, second with bank 0/0; nullptr when
    // nothing matches.
    std::unique_ptr<TInstrDef> FindInstrDefByProgram(uint8_t kind, uint8_t program, uint8_t bankMSB,
                                                     uint8_t bankLSB) const;
    bool FindInstrByProgram(uint8_t program, TInstrDef &def) const;
    // A bank LSB of -1 matches any.
    bool FindInstrByProgramAndBank(uint8_t program, uint8_t bankMSB, TInstrDef &def, int bankLSB) const;
    bool FindDrumSetByProgram(uint8_t program, TInstrDef &def) const;

    std::string MakeNewFamilyNameUnique(const std::string &name) const;
    void MakeFamilyNameUnique(TInstrFamily &family) const;
    void MakeMemberNamesUnique(TInstrFamily &family) const;

    // Builders of the device wizard, from the symbol library's string table.
    void BuildGMInstruments();
    void BuildGMDrumSet();
    void BuildDefaultControllers();
    void BuildDefaultSysex();
    void AddNumberedFamily(int n);
    void AddNumberedDrumSet(int n);
    void EnsureDefaultControllers();

    // "DevSymb", "GMSymb", "GSSymb" or "WavSymb" + OutDev_SyId by DevType;
    // empty for a negative number.
    std::string SymbolBitmapName() const;

    // Device files and the built-in GM device are read with their tag, list
    // members without.
    static std::unique_ptr<TOutDevice> CreateFromReader(TReader &reader, bool readTagFirst);
    void WriteToStream(TWriter &writer);
    void WriteText(TLines &lines, const std::string &indent) const;
    static std::unique_ptr<TOutDevice> ReadText(const TLines &lines, std::size_t &index);
    // A device file in text form: the block at the left margin.
    TLines TextDeviceFile() const;

    // Number of the system's MIDI output ports at read time; a stored port
    // not below it becomes 0.  Set by the port binding.
    static int SystemOutPortCount;

private:
    TOutDevice() = default;
    TOutDevice(const TOutDevice &) = delete;
    void AddDefaultControllers(TInstrFamily &family);
};

class TInDevice : public TDevice {
public:
    TStatusSet InSet;   // record filter
    TStatusSet ThruSet; // thru filter
    int16_t InDevCh = 0;

    explicit TInDevice(std::string name);
    std::unique_ptr<TInDevice> CreateCopy() const;

    // The tag has been read by the caller.
    static std::unique_ptr<TInDevice> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    void WriteText(TLines &lines, const std::string &indent) const;
    static std::unique_ptr<TInDevice> ReadText(const TLines &lines, std::size_t &index);
};

class TDeviceList : public TQorList<TDevice> {
public:
    TDeviceList() = default;
    TOutDevice *OutDevice(int index) const { return dynamic_cast<TOutDevice *>(Items(index)); }
    TInDevice *InDevice(int index) const { return dynamic_cast<TInDevice *>(Items(index)); }

    static std::unique_ptr<TDeviceList> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    void WriteText(TLines &lines, const std::string &indent) const;
};

// An instrument reference by names; in format-2 files each name is a
// 31-byte fixed field, so at most 30 characters.
class TInstrDef {
public:
    std::string DeviceName;
    std::string FamilyName;
    std::string InstrName;

    TInstrDef() = default;
    TInstrDef(std::string deviceName, std::string familyName, std::string instrName);
    std::unique_ptr<TInstrDef> CreateCopy() const { return std::make_unique<TInstrDef>(*this); }
    static std::unique_ptr<TInstrDef> CreateDefaultPiano();
    static std::unique_ptr<TInstrDef> CreateDefaultDrums();
    bool operator==(const TInstrDef &) const = default;

    static std::unique_ptr<TInstrDef> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    // Starts at the line after index and stops at the first line holding
    // endMarker; index is left on that line.
    static std::unique_ptr<TInstrDef> ReadText(const TLines &lines, std::size_t &index,
                                               std::string_view endMarker);
    void WriteText(TLines &lines) const;
};

// Result codes of TInstrLib::ResolveInstrDef.
enum TResolveResult : int {
    rrInstrument = 0,
    rrDrumSet = 1,
    rrWave = 2,
    rrNoDevice = 3,
    rrNoFamily = 4,
    rrNoInstrument = 5,
};

struct ResolvedInstrument {
    TOutDevice *Device = nullptr;
    TInstrFamily *Family = nullptr;
    TFamilyMember *Member = nullptr; // of an instrument or drum family
    TFamilyMember *WaveMember = nullptr;
};

class TInstrLib {
public:
    std::string LibInfo = "Instrument Library";
    std::string LibName;
    bool Modified = false;
    bool Reserved = false;
    TDeviceList Devices;
    int32_t DataVersion = 0;
    std::string Folder;

    // Holds one input device named InputDeviceName.
    TInstrLib(std::string name, int32_t dataVersion);
    // Deep copy of every device.
    std::unique_ptr<TInstrLib> CreateCopy() const;

    TOutDevice *FindOutDevice(std::string_view name, int *index = nullptr) const;
    TInDevice *FindInDevice(std::string_view name, int *index = nullptr) const;
    TOutDevice *GetDefaultOutDevice() const;
    TInDevice *GetCurrentInDevice() const;
    TOutDevice *GetStyleSetupDevice() const;
    bool IsDefaultOutDevice(const TDevice *device) const;
    TDevice *FindDeviceByPort(int32_t port) const;
    // -1 when refused (the caller keeps the device): a device of that name
    // exists or the list holds 32 devices.  Else the new index.
    int AddDevice(std::unique_ptr<TDevice> &device);
    int CountMidiOutDevices() const;
    std::string MakeUniqueDeviceName(const std::string &name) const;

    // OutputDeviceName := the device's name ("General Midi" without one);
    // the thru instrument follows and the engine hook is told.
    void SetCurrentOutDevice(TOutDevice *device);
    void SetCurrentInDevice(TInDevice *device);

    int ResolveInstrDef(const TInstrDef &def, ResolvedInstrument &out) const;
    int ResolveInstrDefValues(const TInstrDef &def, TFamilyMember **member) const;
    uint16_t GetChannelMaskForInstrDef(const TInstrDef &def) const;
    int FitChannelToInstrDef(const TInstrDef &def, int channel) const;
    bool GetControllerName(std::string_view deviceName, uint8_t number, std::string &name) const;
    bool GetControllerRange(std::string_view deviceName, uint8_t number, uint8_t &range) const;

    // Binary form.  The reader sets the current devices from the stored
    // indices; a damaged record raises EReadError.
    static std::unique_ptr<TInstrLib> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    // A whole file: kind-8 header of that format version, then the record.
    TBytes SaveToBytes(int16_t formatVersion);
    // Reads a whole binary file (header included); the header becomes the
    // reader's format, which the caller may consult afterwards.  EReadError
    // when it is not a library file, ELibraryVersionError when it is newer.
    static std::unique_ptr<TInstrLib> LoadFromReader(TReader &reader);
    static std::unique_ptr<TInstrLib> LoadFromBytes(const TBytes &data);

    // Text form ("<QOR Library>").
    static std::unique_ptr<TInstrLib> CreateFromTextLines(const TLines &lines, const std::string &path);
    static std::unique_ptr<TInstrLib> CreateFromTextFile(const std::string &path);
    TLines TextLines();
    void WriteTextFile(const std::string &path);
};

// A binary device file: kind-8 header and one output-device record with its
// tag.  The reader makes the header current.
TBytes WriteDeviceFileBytes(TOutDevice &device, int16_t formatVersion);
std::unique_ptr<TOutDevice> ReadDeviceFileBytes(const TBytes &data);

// Volume, pan, reverb and chorus controller numbers of the named device of
// DeviceLibrary (7, 10, 91 and 93 unless the device names others).
std::array<uint8_t, 4> GetDeviceMixControllerNumbers(std::string_view deviceName);

// Program-wide state of the device side.
extern std::string OutputDeviceName; // "General Midi" at start
extern std::string InputDeviceName;  // "Midi In" at start
constexpr const char *DefaultOutputDeviceName = "General Midi";
constexpr const char *DefaultInputDeviceName = "Midi In";

// The current library; nullptr before start-up.  The caller that sets it
// owns the old one.
TInstrLib *DeviceLibrary();
std::unique_ptr<TInstrLib> SetDeviceLibrary(std::unique_ptr<TInstrLib> library);

// Called by TInstrLib::SetCurrentOutDevice after the thru instrument took
// the new device name: the engine binding hands the library and the thru
// instrument to the engine there.  Empty by default.
extern std::function<void(TInstrLib &)> OnCurrentOutDeviceChanged;

// Case-insensitive (ASCII) text compare used for unique names.
bool SameTextIgnoreCase(std::string_view a, std::string_view b);

// The name itself when it is free, else the first free of name + "-1",
// name + "-2" and so on.
std::string UniqueNameAmong(const std::string &name, const std::function<bool(const std::string &)> &taken);
