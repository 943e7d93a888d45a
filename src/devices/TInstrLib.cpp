/*
 * Implements the in-memory library of MIDI devices: a library owns devices, an output device owns
 * families, a family owns its members, and copying walks down the same chain. References to
 * instruments are held as device, family and instrument names and are resolved by searching that
 * chain. The current input and output devices are global names too, looked up afresh when asked
 * for. Builders fill a device from symbol strings, and the unique-name functions share one
 * numbering rule. Pointers returned by the lookups are borrowed from the lists and end with the
 * entry.
 */
#include "devices/TInstrLib.h"

#include "base/TextHelpers.h"
#include "devices/TThruInstr.h"
#include "symbols/SymbolLib.h"

#include <algorithm>
#include <cctype>

// Names rather than pointers, so they outlast a replaced library; a name that no device bears
// makes the lookup return null.
std::string OutputDeviceName = DefaultOutputDeviceName;
std::string InputDeviceName = DefaultInputDeviceName;
// May be empty; SetCurrentOutDevice tests it before the call.
std::function<void(TInstrLib &)> OnCurrentOutDeviceChanged;

namespace {

std::unique_ptr<TInstrLib> GDeviceLibrary;

// Input devices count as well, because AddDevice compares this with the length of the whole device
// list.
constexpr int MaxDevices = 32;

struct TDefaultController {
    const char *Name;
    uint8_t Number;
};
// The names act as keys: GetBankSelectRange and GetDeviceMixControllerNumbers look controllers up
// by these exact strings, so a spelling changed here must be changed there too.
constexpr TDefaultController DefaultControllers[] = {
    {"Bank Select", 0}, {"Volume", 7}, {"PanPot", 10}, {"Reverb Depth", 91}, {"Chorus Depth", 93},
};

// The candidate, then name-1, name-2, ... until no compared name equals it
// ignoring case.
template <typename Taken>
std::string UniqueName(const std::string &name, Taken taken)
{
    std::string candidate = name;
    // The number goes on the original name, not on the last candidate: with "Lead" and "Lead-1"
    // taken the result is "Lead-2".
    for (int n = 1; taken(candidate); ++n)
        candidate = name + "-" + std::to_string(n);
    return candidate;
}

} // namespace

std::string UniqueNameAmong(const std::string &name, const std::function<bool(const std::string &)> &taken)
{
    return UniqueName(name, taken);
}

bool SameTextIgnoreCase(std::string_view a, std::string_view b)
{
    // The length test comes first because std::equal reads as many characters from b as a has. The
    // casts are needed because std::tolower is undefined for the negative values a signed char can
    // give.
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                  return std::tolower(static_cast<unsigned char>(x))
                         == std::tolower(static_cast<unsigned char>(y));
              });
}

// Null until SetDeviceLibrary has installed a library; the pointer is borrowed.
TInstrLib *DeviceLibrary() { return GDeviceLibrary.get(); }

std::unique_ptr<TInstrLib> SetDeviceLibrary(std::unique_ptr<TInstrLib> library)
{
    // After the swap the parameter holds the previous library, so the caller receives it; ignoring
    // the result frees it at once.
    std::swap(GDeviceLibrary, library);
    return library;
}

// ---------------------------------------------------------------- status sets

TStatusSet TStatusSet::Default()
{
    TStatusSet s;
    // These are the channel messages; system messages from 0xF0 up start out excluded.
    s.IncludeRange(0x80, 0xEF);
    return s;
}

bool TStatusSet::Has(uint8_t status) const
{
    if (status < 0x80)
        return false;
    // One bit per status byte from 0x80 on: 0x93 gives i = 19, which is bit 3 of Bits[2]. Include
    // and Exclude use the same mapping.
    const unsigned i = status - 0x80u;
    return (Bits[i / 8] >> (i % 8)) & 1;
}

void TStatusSet::Include(uint8_t status)
{
    // Data bytes have no bit in the set; without this test the unsigned subtraction would wrap to
    // a huge index.
    if (status < 0x80)
        return;
    const unsigned i = status - 0x80u;
    Bits[i / 8] = uint8_t(Bits[i / 8] | (1u << (i % 8)));
}

void TStatusSet::Exclude(uint8_t status)
{
    if (status < 0x80)
        return;
    const unsigned i = status - 0x80u;
    Bits[i / 8] = uint8_t(Bits[i / 8] & ~(1u << (i % 8)));
}

void TStatusSet::IncludeRange(uint8_t first, uint8_t last)
{
    // The counter is wider than a byte: a uint8_t would wrap from 0xFF to 0 and the loop would not
    // end when last is 0xFF. A range with first above last does nothing.
    for (unsigned s = first; s <= last; ++s)
        Include(uint8_t(s));
}

void TStatusSet::ExcludeRange(uint8_t first, uint8_t last)
{
    for (unsigned s = first; s <= last; ++s)
        Exclude(uint8_t(s));
}

// ---------------------------------------------------------------- members

TInstrument::TInstrument(std::string name, uint8_t program, uint8_t key, uint16_t bank, int8_t volume)
    : Name(std::move(name))
    , KeyNr(key)
    , PatchNr(program)
    , BankNr(bank)
    , Vol(volume)
{
}

std::unique_ptr<TFamilyMember> TInstrument::CreateCopy() const
{
    return std::make_unique<TInstrument>(*this);
}

TController::TController(std::string name, uint8_t number)
    : Name(std::move(name))
    , CtrlNr(number)
{
}

std::unique_ptr<TFamilyMember> TController::CreateCopy() const
{
    return std::make_unique<TController>(*this);
}

void TController::SetFlagBit0(bool on)
{
    // The other flag bits keep their values.
    CtrlFlag = on ? uint8_t(CtrlFlag | 1) : uint8_t(CtrlFlag & ~1);
}

std::string TController::SymbolBitmapName() const
{
    return CtrlSymbolBitmapName(CtrlRange);
}

TCombiControl::TCombiControl(std::string name)
    : Name(std::move(name))
{
}

std::unique_ptr<TFamilyMember> TCombiControl::CreateCopy() const
{
    return std::make_unique<TCombiControl>(*this);
}

int CombiKindToBits(int valueForm)
{
    // Forms 0, 1 and 2 map to the single bits 4, 2 and 1; another value sets no bit.
    switch (valueForm) {
    case 0:
        return 4;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}

TSysex::TSysex(std::string name, std::string dataText)
    : SysexName(std::move(name))
    , SysexData(std::move(dataText))
{
    // Reads the member, because dataText has already been moved from at this point.
    SplitDataText(SysexData);
}

std::unique_ptr<TFamilyMember> TSysex::CreateCopy() const
{
    // Created without data text so that the constructor adds no bytes. The list is copied entry by
    // entry, which keeps names, ranges and hex flags that splitting the text again would reset.
    auto copy = std::make_unique<TSysex>(SysexName, std::string());
    copy->SysexFlag = SysexFlag;
    copy->SysexData = SysexData;
    for (const auto &info : Infos)
        copy->Infos.Add(info->CreateCopy());
    return copy;
}

void TSysex::SplitDataText(std::string_view text)
{
    std::string rest(text);
    // Cuts by position, two characters and one separator per step: "F0 7E F7" yields F0 and 7E
    // here and F7 below. Entries are appended, so a second call would add to those already in
    // Infos.
    while (rest.find(' ') != std::string::npos) {
        Infos.Add(std::make_unique<TExtendetInfo>("Info", 1, true, rest.substr(0, std::min<std::size_t>(2, rest.size()))));
        rest.erase(0, std::min<std::size_t>(3, rest.size()));
    }
    if (!rest.empty())
        Infos.Add(std::make_unique<TExtendetInfo>("Info", 1, true, rest));
}

void TSysex::RebuildDataText()
{
    // Text with placeholders stays as it is, because Infos holds plain byte values and an "xx"
    // split from the text was stored there as 0.
    if (SysexData.find_first_of("xX") == std::string::npos)
        SysexData = Infos.HexText();
}

int TSysex::GetPlaceholderKind() const
{
    // The search accepts both cases, but a first placeholder in upper case gives 0. Blanks inside
    // the run do not end it.
    const auto first = SysexData.find_first_of("xX");
    if (first == std::string::npos || SysexData[first] == 'X')
        return 0;
    int count = 1;
    for (std::size_t i = first; i < SysexData.size(); ++i) {
        const char c = SysexData[i];
        if (c == ' ')
            continue;
        if (c != 'x' && c != 'X')
            break;
        ++count;
    }
    if (count == 2)
        return 7;
    if (count == 4)
        return 8;
    return 0;
}

TBytes TSysex::GetBytes() const
{
    // A message of either placeholder kind has no fixed byte sequence, so the result is empty.
    const int kind = GetPlaceholderKind();
    if (kind == 7 || kind == 8)
        return {};
    // Hexadecimal pairs, blanks between them ignored.
    TBytes bytes;
    int digit = -1;
    for (char c : SysexData) {
        const int d = HexDigitValue(c);
        if (d < 0)
            continue;
        // digit holds the first half of a pair, or -1 when none is waiting: "7E" stores 7 and then
        // pushes 7 * 16 + 14 = 126. An unpaired last digit is dropped.
        if (digit < 0) {
            digit = d;
        } else {
            bytes.push_back(uint8_t(digit * 16 + d));
            digit = -1;
        }
    }
    // Text without a full pair stays empty instead of becoming a bare F0 F7.
    if (bytes.empty())
        return bytes;
    // Completes the sysex frame where the text lacks it: "7E 01" becomes F0 7E 01 F7.
    if (bytes.front() != 0xF0)
        bytes.insert(bytes.begin(), 0xF0);
    if (bytes.back() != 0xF7)
        bytes.push_back(0xF7);
    return bytes;
}

int TSysex::InsertInfo(int index, std::unique_ptr<TExtendetInfo> info)
{
    // With two entries or fewer the new byte goes to position 1, between the F0 and F7 of an
    // otherwise empty message, whatever index was passed. The clamp lowers that to 0 for an empty
    // list and bounds a stray index.
    int pos = Infos.Count() <= 2 ? 1 : index + 1;
    pos = std::clamp(pos, 0, Infos.Count());
    Infos.Insert(pos, std::move(info));
    return pos;
}

int TSysex::DeleteInfo(int index)
{
    // Lists of fewer than three entries are refused, so a bare "F0 F7" keeps both bytes.
    if (Infos.Count() < 3 || index < 0 || index >= Infos.Count())
        return -1;
    Infos.DeleteAndFree(index);
    // Count() is already the reduced one here. With five entries, deleting index 3 leaves four and
    // returns 2, which keeps the selection off the final entry; deleting index 1 returns 1.
    return index >= Infos.Count() - 1 ? std::max(index - 1, 0) : index;
}

TWave::TWave(std::string name, uint8_t number)
    : TInstrObj(std::move(name), number)
{
}

// ---------------------------------------------------------------- member lists

std::unique_ptr<TInstrList> TInstrList::CreateCopy(uint8_t kind) const
{
    auto copy = std::make_unique<TInstrList>();
    // The copy of a wave family gets an empty member list. For other kinds a member whose
    // CreateCopy gives null is skipped.
    if (kind == fkWave)
        return copy;
    for (const auto &m : *this)
        if (auto c = m->CreateCopy())
            copy->Add(std::move(c));
    return copy;
}

// ---------------------------------------------------------------- families

TInstrFamily::TInstrFamily(std::string name, uint8_t kind, int32_t symId)
    : FamName(std::move(name))
    , FamSymId(symId)
    , FamType(kind)
{
}

std::unique_ptr<TInstrFamily> TInstrFamily::CreateCopy() const
{
    auto copy = std::make_unique<TInstrFamily>(FamName, FamType, FamSymId);
    copy->FamFlags = FamFlags;
    auto members = Members.CreateCopy(FamType);
    // The temporary list gives up its members, so they are moved and not copied a second time.
    for (auto &m : members->ExtractAll())
        copy->Members.Add(std::move(m));
    return copy;
}

TFamilyMember *TInstrFamily::GetItem(int index) const
{
    // A row outside the list gives null, so -1 for "no selection" can be passed.
    if (index < 0 || index >= Members.Count())
        return nullptr;
    return Members[index];
}

TFamilyMember *TInstrFamily::FindByName(std::string_view name, int *index) const
{
    // Compares exactly, case included, unlike the unique-name functions; of equal names the first
    // wins.
    for (int i = 0; i < Members.Count(); ++i)
        if (Members[i]->GetName() == name) {
            if (index)
                *index = i;
            return Members[i];
        }
    if (index)
        *index = -1;
    return nullptr;
}

TInstrument *TInstrFamily::FindByKey(uint8_t key) const
{
    for (const auto &m : Members)
        if (auto *instr = dynamic_cast<TInstrument *>(m.get()); instr && instr->KeyNr == key)
            return instr;
    return nullptr;
}

TController *TInstrFamily::FindControllerByNumber(uint8_t number) const
{
    if (FamType != fkControllers)
        return nullptr;
    for (const auto &m : Members)
        if (auto *c = dynamic_cast<TController *>(m.get()); c && c->CtrlNr == number)
            return c;
    return nullptr;
}

int TInstrFamily::GetFirstProgram() const
{
    // A family's program and bank are those of its first member; 255 stands for a family without
    // an instrument there.
    const auto *i = Instrument(0);
    return i ? i->PatchNr : 255;
}

void TInstrFamily::SetFirstProgram(uint8_t program)
{
    if (auto *i = Instrument(0))
        i->PatchNr = program;
}

int TInstrFamily::GetFirstBank() const
{
    const auto *i = Instrument(0);
    return i ? i->BankNr : 255;
}

void TInstrFamily::SetFirstBank(uint16_t bank)
{
    if (auto *i = Instrument(0))
        i->BankNr = bank;
}

int TInstrFamily::NextKeyNumber() const
{
    if (Members.Empty())
        return 0;
    // Gaps are not filled: keys 35 and 38 give 39. Once 127 is in use the result stays 127, so a
    // further member shares that key.
    int highest = -1;
    for (const auto &m : Members) {
        if (auto *i = dynamic_cast<const TInstrument *>(m.get()))
            highest = std::max(highest, int(i->KeyNr));
        else if (auto *w = dynamic_cast<const TInstrObj *>(m.get()))
            highest = std::max(highest, int(w->Number));
    }
    return std::min(highest + 1, 127);
}

TFamilyMember *TInstrFamily::AddMember(const std::string &name, int *index)
{
    // Set before the tests, so that the early returns report -1.
    if (index)
        *index = -1;
    if (FindByName(name))
        return nullptr;
    std::unique_ptr<TFamilyMember> member;
    switch (FamType) {
    case fkInstruments:
        member = std::make_unique<TInstrument>(name, 0, 0, 0, 0);
        break;
    case fkDrumSet:
        member = std::make_unique<TInstrument>(name, 0, uint8_t(NextKeyNumber()), 0, 0);
        break;
    case fkWave:
        member = std::make_unique<TWave>(name, uint8_t(NextKeyNumber()));
        break;
    // Controllers and sysex messages are added through the device's AddController and AddSysex
    // instead.
    default:
        return nullptr;
    }
    TFamilyMember *added = Members.Add(std::move(member));
    if (index)
        *index = Members.Count() - 1;
    return added;
}

TInstrument *TInstrFamily::AddMemberCopy(const std::string &name, const TInstrument &source, int *index)
{
    if (index)
        *index = -1;
    if ((FamType != fkInstruments && FamType != fkDrumSet) || FindByName(name))
        return nullptr;
    auto *added = static_cast<TInstrument *>(Members.Add(
        std::make_unique<TInstrument>(name, source.PatchNr, source.KeyNr, source.BankNr, source.Vol)));
    if (index)
        *index = Members.Count() - 1;
    return added;
}

int TInstrFamily::DeleteMember(TFamilyMember *member)
{
    // Frees the member, so the caller's pointer is invalid after a successful call. The result is
    // the row to show next: the member that moved up, the new last row when the last was removed,
    // or -1 when the list is now empty.
    const int index = Members.IndexOf(member);
    if (index < 0)
        return -1;
    Members.DeleteAndFree(index);
    return index >= Members.Count() ? index - 1 : index;
}

std::string TInstrFamily::SymbolBitmapName() const
{
    switch (FamType) {
    case fkInstruments:
        return FamSymbolBitmapName(FamSymId);
    case fkDrumSet:
        return DrumSymbolBitmapName(FamSymId);
    case fkWave:
        return WaveFamSymbolBitmapName(FamSymId);
    default:
        return {};
    }
}

std::unique_ptr<TInstrFamilyList> TInstrFamilyList::CreateCopy() const
{
    auto copy = std::make_unique<TInstrFamilyList>();
    for (const auto &f : *this)
        copy->Add(f->CreateCopy());
    return copy;
}

// ---------------------------------------------------------------- output devices

int TOutDevice::SystemOutPortCount = 0;

TOutDevice::TOutDevice(std::string name, bool withoutDefaults, uint8_t devType, int32_t symId)
{
    DevName = std::move(name);
    DevType = devType;
    OutDev_SyId = symId;
    // Stops before the three standard families are added, so the device starts without these.
    if (withoutDefaults || devType == dtWave)
        return;
    auto *ctrls = Families.AddNew<TInstrFamily>("FamName_Controllers", fkControllers, -1);
    Families.AddNew<TInstrFamily>("FamName_Sysex", fkSysex, -1);
    Families.AddNew<TInstrFamily>("FamName_CombiControllers", fkCombi, -1);
    AddDefaultControllers(*ctrls);
}

void TOutDevice::AddDefaultControllers(TInstrFamily &family)
{
    // Matches by name, not by number: a "Volume" that is already there keeps its own number, and a
    // second run adds nothing.
    for (const auto &c : DefaultControllers)
        if (!family.FindByName(c.Name))
            family.Members.Add(std::make_unique<TController>(c.Name, c.Number));
}

std::unique_ptr<TOutDevice> TOutDevice::CreateCopy() const
{
    // Copied field by field, so a field added to the class must be added here too or copies will
    // lose it.
    std::unique_ptr<TOutDevice> copy(new TOutDevice());
    copy->DevName = DevName;
    copy->DevPort = DevPort;
    copy->DevType = DevType;
    copy->DevSzPName = DevSzPName;
    copy->OutDev_SyId = OutDev_SyId;
    copy->OutDev_Flag = OutDev_Flag;
    copy->OutDev_InstrChn = OutDev_InstrChn;
    copy->OutDev_DrumCh = OutDev_DrumCh;
    for (const auto &f : Families)
        copy->Families.Add(f->CreateCopy());
    return copy;
}

TInstrFamily *TOutDevice::FindFamily(std::string_view name, uint8_t kind, int *position) const
{
    // Counts families of the requested kind, not places in Families: in the order instruments,
    // controllers, instruments, the second instrument family has position 1.
    int pos = 0;
    for (const auto &f : Families) {
        if (f->FamType != kind)
            continue;
        if (f->FamName == name) {
            if (position)
                *position = pos;
            return f.get();
        }
        ++pos;
    }
    if (position)
        *position = -1;
    return nullptr;
}

TInstrFamily *TOutDevice::GetFamilyOfKind(int n, uint8_t kind) const
{
    if (n < 0)
        return nullptr;
    // n drops only on a matching kind, because && stops before n-- otherwise.
    for (const auto &f : Families)
        if (f->FamType == kind && n-- == 0)
            return f.get();
    return nullptr;
}

int TOutDevice::CountFamiliesOfKind(uint8_t kind) const
{
    return int(std::count_if(Families.begin(), Families.end(),
                             [kind](const auto &f) { return f->FamType == kind; }));
}

int TOutDevice::GetFamilyIndex(const TInstrFamily *family) const
{
    if (!family)
        return -1;
    // Searches by identity, whereas GetFamilyPosition searches by name and kind; the results
    // differ when two families of one kind share a name.
    int pos = 0;
    for (const auto &f : Families) {
        if (f.get() == family)
            return pos;
        if (f->FamType == family->FamType)
            ++pos;
    }
    return -1;
}

int TOutDevice::GetFamilyPosition(const TInstrFamily *family) const
{
    if (!family)
        return -1;
    int pos = -1;
    FindFamily(family->FamName, family->FamType, &pos);
    return pos;
}

TInstrFamily *TOutDevice::AddFamily(const std::string &name, int32_t symId, uint8_t kind, int *position)
{
    // A family of another kind may bear the same name; the comparison respects case.
    if (FindFamily(name, kind)) {
        if (position)
            *position = -1;
        return nullptr;
    }
    auto *f = Families.AddNew<TInstrFamily>(name, kind, symId);
    // New families are appended, so this one is the last of its kind.
    if (position)
        *position = CountFamiliesOfKind(kind) - 1;
    return f;
}

TFamilyMember *TOutDevice::FindItemByName(uint8_t kind, std::string_view name) const
{
    // Further families of the same kind are not searched.
    const auto *f = GetFamilyOfKind(0, kind);
    return f ? f->FindByName(name) : nullptr;
}

TController *TOutDevice::AddController(const std::string &name, int *index)
{
    if (index)
        *index = -1;
    auto *f = GetFamilyOfKind(0, fkControllers);
    if (!f || f->FindByName(name))
        return nullptr;
    // Starts with number 0, the same as the default "Bank Select", until the caller sets CtrlNr.
    auto *c = f->Members.AddNew<TController>(name, 0);
    if (index)
        *index = f->Count() - 1;
    return c;
}

TSysex *TOutDevice::AddSysex(const std::string &name, const std::string &dataText, int *index)
{
    if (index)
        *index = -1;
    auto *f = GetFamilyOfKind(0, fkSysex);
    if (!f || f->FindByName(name))
        return nullptr;
    auto *s = f->Members.AddNew<TSysex>(name, dataText);
    if (index)
        *index = f->Count() - 1;
    return s;
}

TController *TOutDevice::FindControllerByNumber(uint8_t number) const
{
    const auto *f = GetFamilyOfKind(0, fkControllers);
    return f ? f->FindControllerByNumber(number) : nullptr;
}

uint8_t TOutDevice::GetBankSelectRange() const
{
    // The cast passes null through, so a missing controller ends in the default range 3 like a
    // member of another class.
    const auto *c = dynamic_cast<TController *>(FindItemByName(fkControllers, "Bank Select"));
    return c ? c->CtrlRange : uint8_t(3);
}

namespace {
int LowestChannel(uint16_t mask)
{
    // Channels count from 0: mask 0x0200 gives 9. An empty mask gives 255, which is no channel
    // number.
    for (int ch = 0; ch < 16; ++ch)
        if (mask & (1u << ch))
            return ch;
    return 255;
}
} // namespace

int TOutDevice::FirstInstrumentChannel() const { return LowestChannel(OutDev_InstrChn); }
int TOutDevice::FirstDrumChannel() const { return LowestChannel(OutDev_DrumCh); }

bool TOutDevice::IsDrumChannel(int channel) const
{
    // Keeps the shift count within the 16 bits of the mask.
    if (channel < 0 || channel > 15)
        return false;
    return (OutDev_DrumCh >> channel) & 1;
}

bool TOutDevice::IsGMCompatible() const
{
    if (DevType != dtGeneralMidi && DevType != dtGS)
        return false;
    // Three names stand for the whole table here, so renaming the family, the instrument or the
    // drum set makes the device count as not compatible.
    const auto *piano = FindFamily("Piano", fkInstruments);
    return piano && piano->FindByName("acoustic Grand Piano") && FindFamily("GM Drumset", fkDrumSet);
}

std::unique_ptr<TInstrDef> TOutDevice::FindInstrDefByProgram(uint8_t kind, uint8_t program, uint8_t bankMSB,
                                                             uint8_t bankLSB) const
{
    // The first pass wants the exact bank, the second falls back to bank 0. An exact match in a
    // late family therefore beats a bank 0 match in an early one.
    for (int pass = 0; pass < 2; ++pass) {
        const unsigned msb = pass == 0 ? bankMSB : 0;
        const unsigned lsb = pass == 0 ? bankLSB : 0;
        for (const auto &f : Families) {
            if (f->FamType != kind)
                continue;
            for (const auto &m : f->Members) {
                const auto *i = dynamic_cast<const TInstrument *>(m.get());
                // BankNr holds MSB * 128 + LSB: bank 1025 splits into 8 and 1.
                if (i && i->PatchNr == program && (i->BankNr >> 7) == msb && (i->BankNr & 0x7F) == lsb)
                    return std::make_unique<TInstrDef>(DevName, f->FamName, i->Name);
            }
        }
    }
    return nullptr;
}

bool TOutDevice::FindInstrByProgramAndBank(uint8_t program, uint8_t bankMSB, TInstrDef &def, int bankLSB) const
{
    for (const auto &f : Families) {
        if (f->FamType != fkInstruments)
            continue;
        for (const auto &m : f->Members) {
            const auto *i = dynamic_cast<const TInstrument *>(m.get());
            // A bankLSB of -1 accepts whatever LSB the instrument has.
            if (i && i->PatchNr == program && (i->BankNr >> 7) == bankMSB
                && (bankLSB == -1 || (i->BankNr & 0x7F) == bankLSB)) {
                def = TInstrDef(DevName, f->FamName, i->Name);
                return true;
            }
        }
    }
    // def is overwritten even when nothing matched, with a default that is not looked up in the
    // device, so the caller must go by the return value.
    def = TInstrDef(DevName, "Piano", "acoustic Grand Piano");
    return false;
}

bool TOutDevice::FindInstrByProgram(uint8_t program, TInstrDef &def) const
{
    for (const auto &f : Families) {
        if (f->FamType != fkInstruments)
            continue;
        for (const auto &m : f->Members) {
            const auto *i = dynamic_cast<const TInstrument *>(m.get());
            // The bank is ignored; the first match in family order wins.
            if (i && i->PatchNr == program) {
                def = TInstrDef(DevName, f->FamName, i->Name);
                return true;
            }
        }
    }
    def = TInstrDef(DevName, "Piano", "acoustic Grand Piano");
    return false;
}

bool TOutDevice::FindDrumSetByProgram(uint8_t program, TInstrDef &def) const
{
    for (const auto &f : Families) {
        if (f->FamType != fkDrumSet)
            continue;
        // The program of a set is that of its first member; the other members are not looked at.
        if (f->GetFirstProgram() == program) {
            def = TInstrDef(DevName, f->FamName, "");
            return true;
        }
    }
    def = TInstrDef(DevName, "Piano", "acoustic Grand Piano");
    return false;
}

std::string TOutDevice::MakeNewFamilyNameUnique(const std::string &name) const
{
    // Compares with families of every kind, while AddFamily refuses duplicates just within one
    // kind.
    return UniqueName(name, [&](const std::string &c) {
        return std::any_of(Families.begin(), Families.end(),
                           [&](const auto &f) { return SameTextIgnoreCase(f->FamName, c); });
    });
}

void TOutDevice::MakeFamilyNameUnique(TInstrFamily &family) const
{
    family.FamName = UniqueName(family.FamName, [&](const std::string &c) {
        return std::any_of(Families.begin(), Families.end(), [&](const auto &f) {
            // Without leaving out the family itself, its own name would count as taken and gain a
            // suffix on each call.
            return f.get() != &family && SameTextIgnoreCase(f->FamName, c);
        });
    });
}

void TOutDevice::MakeMemberNamesUnique(TInstrFamily &family) const
{
    for (const auto &member : family.Members) {
        // Names are set one at a time and later members see the earlier changes: two members
        // "Lead" in a new family become "Lead-1" and "Lead" when the device has neither name.
        const std::string unique = UniqueName(member->GetName(), [&](const std::string &c) {
            for (const auto &f : Families)
                for (const auto &m : f->Members)
                    if (m.get() != member.get() && SameTextIgnoreCase(m->GetName(), c))
                        return true;
            // A family not yet in the device is not reached by the loop above, so its own members
            // are compared here.
            if (std::find_if(Families.begin(), Families.end(), [&](const auto &f) { return f.get() == &family; })
                == Families.end())
                for (const auto &m : family.Members)
                    if (m.get() != member.get() && SameTextIgnoreCase(m->GetName(), c))
                        return true;
            return false;
        });
        member->SetName(unique);
    }
}

void TOutDevice::BuildGMInstruments()
{
    // Runs on through the instrument strings across families. It must advance even for a family
    // that could not be added, or later families would take the wrong names.
    int counter = SymStrFirstInstrument;
    for (int i = 0; i < SymStrFamilyCount; ++i) {
        const TSymbolEntry fam = SplitSymbolString(LoadSymbolString(SymStrFirstFamily + i));
        // The member count stands before the comma; the number after it is
        // not used.
        const std::string count = fam.Rest.substr(0, fam.Rest.find(','));
        // The "=" puts the bare count into the form the symbol parser splits, so its Number can be
        // read.
        const int members = SplitSymbolString("=" + count).Number;
        TInstrFamily *family = AddFamily(fam.Name, i + 1, fkInstruments);
        for (int k = 0; k < members && k < 128; ++k) {
            const TSymbolEntry e = SplitSymbolString(LoadSymbolString(counter++));
            if (!family)
                continue;
            // AddMember gives null for a name the family already has; otherwise the member starts
            // at program 0 and gets the table's number here.
            if (auto *m = dynamic_cast<TInstrument *>(family->AddMember(e.Name)))
                m->PatchNr = uint8_t(e.Number);
        }
    }
}

void TOutDevice::BuildGMDrumSet()
{
    // Counted before the new set is added: the first becomes "GM Drumset", the next "Drumset1". If
    // that name is taken, nothing is built.
    const int drumSets = CountFamiliesOfKind(fkDrumSet);
    const std::string name = drumSets == 0 ? "GM Drumset" : "Drumset" + std::to_string(drumSets);
    TInstrFamily *family = AddFamily(name, 1, fkDrumSet);
    if (!family)
        return;
    for (int i = 0; i < SymStrDrumCount; ++i) {
        const TSymbolEntry e = SplitSymbolString(LoadSymbolString(SymStrFirstDrum + i));
        // The table's key replaces the next key number that AddMember assigned.
        if (auto *m = dynamic_cast<TInstrument *>(family->AddMember(e.Name)))
            m->KeyNr = uint8_t(e.Number);
    }
}

void TOutDevice::BuildDefaultControllers()
{
    // An existing controller family is left alone even when empty; EnsureDefaultControllers is the
    // one that fills in missing entries.
    if (CountFamiliesOfKind(fkControllers) > 0)
        return;
    auto *f = Families.AddNew<TInstrFamily>("FamName_Controllers", fkControllers, -1);
    AddDefaultControllers(*f);
}

void TOutDevice::BuildDefaultSysex()
{
    if (CountFamiliesOfKind(fkSysex) > 0)
        return;
    auto *f = Families.AddNew<TInstrFamily>("FamName_Sysex", fkSysex, -1);
    const TSymbolEntry e = SplitSymbolString(LoadSymbolString(SymStrDefaultSysex));
    // Rest is the data text, which the message's constructor splits into described bytes.
    f->Members.AddNew<TSysex>(e.Name, e.Rest);
}

void TOutDevice::AddNumberedFamily(int n)
{
    // A taken name gives null, and then nothing is added.
    if (auto *f = AddFamily("Family" + std::to_string(n), 0, fkInstruments))
        f->AddMember("Instrument1");
}

void TOutDevice::AddNumberedDrumSet(int n)
{
    if (auto *f = AddFamily("Drumset" + std::to_string(n), 0, fkDrumSet))
        f->Members.AddNew<TInstrument>("Drum1", 0, 0, 0, 0);
}

void TOutDevice::EnsureDefaultControllers()
{
    auto *f = GetFamilyOfKind(0, fkControllers);
    if (!f)
        f = Families.AddNew<TInstrFamily>("FamName_Controllers", fkControllers, -1);
    AddDefaultControllers(*f);
}

std::string TOutDevice::SymbolBitmapName() const
{
    return DeviceSymbolBitmapName(DevType, OutDev_SyId);
}

// ---------------------------------------------------------------- input devices

TInDevice::TInDevice(std::string name)
    : InSet(TStatusSet::Default())
    , ThruSet(TStatusSet::Default())
{
    DevName = std::move(name);
    // FindOutDevice and FindInDevice tell the two directions apart by this type.
    DevType = dtInput;
}

std::unique_ptr<TInDevice> TInDevice::CreateCopy() const
{
    return std::make_unique<TInDevice>(*this);
}

// ---------------------------------------------------------------- instrument references

TInstrDef::TInstrDef(std::string deviceName, std::string familyName, std::string instrName)
    : DeviceName(std::move(deviceName))
    , FamilyName(std::move(familyName))
    , InstrName(std::move(instrName))
{
}

std::unique_ptr<TInstrDef> TInstrDef::CreateDefaultPiano()
{
    // Takes the name current at the time of the call; the reference does not follow later changes
    // of it.
    return std::make_unique<TInstrDef>(OutputDeviceName, "Piano", "acoustic Grand Piano");
}

std::unique_ptr<TInstrDef> TInstrDef::CreateDefaultDrums()
{
    return std::make_unique<TInstrDef>(OutputDeviceName, "GM Drumset", "acoustic Grand Piano");
}

// ---------------------------------------------------------------- library

TInstrLib::TInstrLib(std::string name, int32_t dataVersion)
    : LibName(std::move(name))
    , DataVersion(dataVersion)
{
    Devices.Add(std::make_unique<TInDevice>(InputDeviceName));
}

std::unique_ptr<TInstrLib> TInstrLib::CreateCopy() const
{
    auto copy = std::make_unique<TInstrLib>(LibName, DataVersion);
    // The constructor has already added an input device, which would otherwise appear in the copy
    // beside the source's own.
    copy->Devices.FreeItems();
    copy->LibInfo = LibInfo;
    copy->Modified = Modified;
    copy->Folder = Folder;
    for (const auto &d : Devices) {
        // The concrete class decides which copy function runs; a device of neither class would be
        // left out.
        if (auto *o = dynamic_cast<const TOutDevice *>(d.get()))
            copy->Devices.Add(o->CreateCopy());
        else if (auto *i = dynamic_cast<const TInDevice *>(d.get()))
            copy->Devices.Add(i->CreateCopy());
    }
    return copy;
}

TOutDevice *TInstrLib::FindOutDevice(std::string_view name, int *index) const
{
    for (int i = 0; i < Devices.Count(); ++i) {
        auto *d = Devices[i];
        // index is the place in the whole device list, input devices included.
        if (d->DevType != dtInput && d->DevName == name) {
            if (index)
                *index = i;
            return dynamic_cast<TOutDevice *>(d);
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

TInDevice *TInstrLib::FindInDevice(std::string_view name, int *index) const
{
    for (int i = 0; i < Devices.Count(); ++i) {
        auto *d = Devices[i];
        if (d->DevType == dtInput && d->DevName == name) {
            if (index)
                *index = i;
            return dynamic_cast<TInDevice *>(d);
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

TOutDevice *TInstrLib::GetDefaultOutDevice() const { return FindOutDevice(OutputDeviceName); }
TInDevice *TInstrLib::GetCurrentInDevice() const { return FindInDevice(InputDeviceName); }
TOutDevice *TInstrLib::GetStyleSetupDevice() const { return FindOutDevice("Setup-Viror-Style"); }

bool TInstrLib::IsDefaultOutDevice(const TDevice *device) const
{
    return device && device->DevName == OutputDeviceName;
}

TDevice *TInstrLib::FindDeviceByPort(int32_t port) const
{
    // Leaves out the device with the current input name, so that it is not returned for an output
    // that has the same port number.
    for (const auto &d : Devices)
        if (d->DevName != InputDeviceName && d->DevPort == port)
            return d.get();
    return nullptr;
}

int TInstrLib::AddDevice(std::unique_ptr<TDevice> &device)
{
    // The pointer comes by reference: a refused device stays with the caller, an accepted one
    // passes to the list.
    if (!device || FindOutDevice(device->DevName) || Devices.Count() >= MaxDevices)
        return -1;
    Devices.Add(std::move(device));
    return Devices.Count() - 1;
}

int TInstrLib::CountMidiOutDevices() const
{
    // Relies on the order of the device type constants: types up to dtGS count.
    return int(std::count_if(Devices.begin(), Devices.end(),
                             [](const auto &d) { return d->DevType <= dtGS; }));
}

std::string TInstrLib::MakeUniqueDeviceName(const std::string &name) const
{
    return UniqueName(name, [&](const std::string &c) {
        return std::any_of(Devices.begin(), Devices.end(),
                           [&](const auto &d) { return SameTextIgnoreCase(d->DevName, c); });
    });
}

void TInstrLib::SetCurrentOutDevice(TOutDevice *device)
{
    // A null device restores the default name and leaves the thru instrument and the callback
    // alone.
    OutputDeviceName = device ? device->DevName : std::string(DefaultOutputDeviceName);
    if (!device)
        return;
    // The callback runs after the thru instrument has its new device name, and not at all without
    // a thru instrument.
    if (auto *thru = ThruInstrument()) {
        thru->Instrument.DeviceName = device->DevName;
        if (OnCurrentOutDeviceChanged)
            OnCurrentOutDeviceChanged(*this);
    }
}

void TInstrLib::SetCurrentInDevice(TInDevice *device)
{
    InputDeviceName = device ? device->DevName : std::string(DefaultInputDeviceName);
}

int TInstrLib::ResolveInstrDef(const TInstrDef &def, ResolvedInstrument &out) const
{
    out = ResolvedInstrument();
    TOutDevice *device = FindOutDevice(def.DeviceName);
    if (!device)
        return rrNoDevice;
    out.Device = device;
    int code;
    if (TInstrFamily *f = device->FindFamily(def.FamilyName, fkInstruments)) {
        out.Family = f;
        out.Member = f->FindByName(def.InstrName);
        if (out.Member)
            return rrInstrument;
        // Not returned yet, because a drum set or wave family of the same name may still match.
        code = rrNoInstrument;
    } else {
        code = rrNoFamily;
    }
    if (TInstrFamily *f = device->FindFamily(def.FamilyName, fkDrumSet)) {
        out.Family = f;
        out.Member = f->FindByName(def.InstrName);
        // The set resolves even when InstrName is not among its members; Member is then null and
        // must be tested.
        return rrDrumSet;
    }
    if (TInstrFamily *f = device->FindFamily(def.FamilyName, fkWave)) {
        out.Family = f;
        out.WaveMember = f->FindByName(def.InstrName);
        return rrWave;
    }
    // Clears the instrument family that the first lookup may have left; Device stays set.
    out.Family = nullptr;
    out.Member = nullptr;
    return code;
}

int TInstrLib::ResolveInstrDefValues(const TInstrDef &def, TFamilyMember **member) const
{
    ResolvedInstrument r;
    const int code = ResolveInstrDef(def, r);
    // Null for a wave match too, because that member goes to WaveMember.
    if (member)
        *member = r.Member;
    return code;
}

uint16_t TInstrLib::GetChannelMaskForInstrDef(const TInstrDef &def) const
{
    const TOutDevice *d = FindOutDevice(def.DeviceName);
    if (!d)
        return 0;
    if (d->FindFamily(def.FamilyName, fkInstruments))
        return d->OutDev_InstrChn;
    if (d->FindFamily(def.FamilyName, fkDrumSet))
        return d->OutDev_DrumCh;
    // Also reached for wave families, so 0 does not prove that the name is unknown.
    return 0;
}

int TInstrLib::FitChannelToInstrDef(const TInstrDef &def, int channel) const
{
    const uint16_t mask = GetChannelMaskForInstrDef(def);
    if (channel >= 0 && channel < 16 && !((mask >> channel) & 1)) {
        // Searches upward without wrapping: mask 0x0200 moves channel 3 to 9, while channel 12
        // finds nothing above it and stays 12.
        for (int c = channel + 1; c <= 15; ++c)
            if ((mask >> c) & 1) {
                channel = c;
                break;
            }
    }
    // A channel outside 0-15 becomes 0 without a look at the mask.
    return channel >= 0 && channel < 16 ? channel : 0;
}

bool TInstrLib::GetControllerName(std::string_view deviceName, uint8_t number, std::string &name) const
{
    const TOutDevice *d = FindOutDevice(deviceName);
    const TController *c = d ? d->FindControllerByNumber(number) : nullptr;
    // On failure name keeps the caller's value; GetControllerRange treats range the same way.
    if (!c)
        return false;
    name = c->Name;
    return true;
}

bool TInstrLib::GetControllerRange(std::string_view deviceName, uint8_t number, uint8_t &range) const
{
    const TOutDevice *d = FindOutDevice(deviceName);
    const TController *c = d ? d->FindControllerByNumber(number) : nullptr;
    if (!c)
        return false;
    range = c->CtrlRange;
    return true;
}

std::array<uint8_t, 4> GetDeviceMixControllerNumbers(std::string_view deviceName)
{
    // The defaults stand in the order of names below and are returned as they are when there is no
    // library or no such device.
    std::array<uint8_t, 4> numbers{7, 10, 91, 93};
    const char *names[4] = {"Volume", "PanPot", "Reverb Depth", "Chorus Depth"};
    const TInstrLib *lib = DeviceLibrary();
    const TOutDevice *d = lib ? lib->FindOutDevice(deviceName) : nullptr;
    if (!d)
        return numbers;
    // Looks up by name, so a device whose "Volume" controller has number 11 gives 11 in the first
    // place; a name that is not found keeps its default.
    for (int i = 0; i < 4; ++i)
        if (const auto *c = dynamic_cast<const TController *>(d->FindItemByName(fkControllers, names[i])))
            numbers[std::size_t(i)] = c->CtrlNr;
    return numbers;
}
