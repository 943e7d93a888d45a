/*
 * Edits the families of one output device through a separate working list for each kind the pages
 * show. SplitFamilies must run first; it fills the lists with plain pointers to families that the
 * device goes on owning. Inserting or deleting a family changes the device and its list together,
 * while exchanging two families changes just the list. StoreFamilies then rebuilds the device's
 * order from the lists. New and changed names pass through uniqueness checks whose scope depends
 * on the kind, and the editing methods set Changed.
 */
#include "devices/TDeviceEditModel.h"

#include "symbols/SymbolLib.h"

#include <algorithm>

namespace {

constexpr int DrumKeyCount = 128;
constexpr const char *GMDrumSetName = "GM Drumset";
// Lies above 127, the highest MIDI key, so it cannot be taken for a real key.
constexpr uint8_t NewInstrumentKey = 255;

// Searches the symbol strings firstId to firstId + count - 1 and compares just the name part,
// ignoring case. A name that is not there costs loading the full range.
bool NameInTable(std::string_view name, int firstId, int count)
{
    for (int id = firstId; id < firstId + count; ++id)
        if (SameTextIgnoreCase(SplitSymbolString(LoadSymbolString(id)).Name, name))
            return true;
    return false;
}

constexpr int GMInstrumentCount = 128;

// Goes by the key number, not by the row. Rows for which Instrument gives null are passed over.
bool HoldsKey(const TInstrFamily &set, int key)
{
    for (int i = 0; i < set.Count(); ++i)
        if (const TInstrument *m = set.Instrument(i); m && m->KeyNr == key)
            return true;
    return false;
}

// Passing self keeps a member from clashing with its own name, so a rename that changes just upper
// and lower case goes through. With a null self the name is checked against the whole family.
bool NameTakenIn(const TInstrFamily &family, const std::string &name, const TFamilyMember *self)
{
    for (const auto &m : family.Members)
        if (m.get() != self && SameTextIgnoreCase(m->GetName(), name))
            return true;
    return false;
}

bool NameTakenInAny(const std::vector<TInstrFamily *> &families, const std::string &name, const TFamilyMember *self)
{
    return std::any_of(families.begin(), families.end(),
                       [&](const TInstrFamily *f) { return NameTakenIn(*f, name, self); });
}

// The count is the one after the deletion. With three rows left, deleting row 3 selects row 2,
// while deleting row 1 stays on 1, now the following entry; an empty list gives -1.
int RowAfterDelete(int row, int count)
{
    if (count == 0)
        return -1;
    return std::min(row, count - 1);
}

} // namespace

// Afterwards a set that was not empty has a member for each key from 0 to 127. Members already
// there are kept, and a second call adds nothing. An empty set stays empty, so callers building a
// new set must add one member first.
void CompleteDrumKeys(TInstrFamily &drumSet)
{
    if (drumSet.Count() == 0)
        return;
    // Program and bank are read before the loop, because a placeholder for key 0 goes in at row 0
    // and becomes the first member itself.
    const int program = drumSet.GetFirstProgram();
    const int bank = drumSet.GetFirstBank();
    for (int key = 0; key < DrumKeyCount; ++key) {
        if (HoldsKey(drumSet, key))
            continue;
        // Just the placeholder for key 0 carries the set's program and bank; the others get 0.
        const bool first = key == 0;
        auto placeholder = std::make_unique<TInstrument>("Key " + std::to_string(key), uint8_t(first ? program : 0),
                                                         uint8_t(key), uint16_t(first ? bank : 0), 0);
        // Inserting at the row equal to the key keeps a sorted set sorted. If a set holds just key
        // 36, keys 0 to 35 go in before it and push it to row 36, and key 37 then lands at row 37.
        drumSet.Members.Insert(std::min(key, drumSet.Count()), std::move(placeholder));
    }
}

// Recognises placeholders by the text "Key" anywhere in the name, with case respected. Returns 0
// when no other name turns up, so the result does not tell a find at row 0 from no find.
int FirstRealDrumRow(const TInstrFamily &drumSet)
{
    const int limit = std::min(drumSet.Count(), DrumKeyCount);
    for (int i = 0; i < limit; ++i)
        if (drumSet.GetItem(i)->GetName().find("Key") == std::string::npos)
            return i;
    return 0;
}

// An empty name counts as blank too.
bool IsBlankName(std::string_view name) { return name.find_first_not_of(" \t") == std::string_view::npos; }

// Does not fill the working lists; that takes a call to SplitFamilies.
TDeviceEditModel::TDeviceEditModel(TOutDevice &device) : Device(device) {}

// Returns the list itself, so callers change it in place. A kind without a list throws, which is
// why SplitFamilies sorts out such kinds before calling.
std::vector<TInstrFamily *> &TDeviceEditModel::WorkingList(uint8_t kind)
{
    switch (kind) {
    case fkInstruments: return InstrFamilies;
    case fkDrumSet: return DrumSets;
    case fkControllers: return CtrlFamilies;
    case fkSysex: return SysexFamilies;
    case fkCombi: return CombiFamilies;
    default: throw ERangeError("no working list for family kind " + std::to_string(kind));
    }
}

void TDeviceEditModel::SplitFamilies()
{
    // The controller and sysex pages edit the first family of their kind.
    if (Device.CountFamiliesOfKind(fkControllers) == 0)
        Device.Families.AddNew<TInstrFamily>("FamName_Controllers", fkControllers, -1);
    if (Device.CountFamiliesOfKind(fkSysex) == 0)
        Device.Families.AddNew<TInstrFamily>("FamName_Sysex", fkSysex, -1);
    // Emptying the lists first lets this method run again without entering families twice.
    for (uint8_t kind : {fkInstruments, fkDrumSet, fkControllers, fkSysex, fkCombi})
        WorkingList(kind).clear();
    for (const auto &f : Device.Families) {
        switch (f->FamType) {
        case fkInstruments:
        case fkDrumSet:
        case fkControllers:
        case fkSysex:
        case fkCombi: WorkingList(f->FamType).push_back(f.get()); break;
        default: break;
        }
    }
    // The placeholders go into the device's own drum sets, since the lists just point to them.
    for (TInstrFamily *set : DrumSets)
        CompleteDrumKeys(*set);
}

void TDeviceEditModel::StoreFamilies()
{
    // From here until they are added back, the families are owned by this local list. They are
    // moved by pointer, so the addresses in the working lists stay valid.
    auto all = Device.Families.ExtractAll();
    auto take = [&](TInstrFamily *family) {
        // A family already moved leaves a null entry behind, so it is neither found again nor
        // added by the last loop.
        auto it = std::find_if(all.begin(), all.end(), [&](const auto &p) { return p.get() == family; });
        if (it != all.end())
            Device.Families.Add(std::move(*it));
    };
    // This order of kinds becomes the device's order: families stored as sysex, wave, instruments
    // come back as instruments, sysex, wave. Within a kind the working list decides.
    for (uint8_t kind : {fkInstruments, fkDrumSet, fkControllers, fkCombi, fkSysex})
        for (TInstrFamily *f : WorkingList(kind))
            take(f);
    // Families no page shows (waves) pass through unchanged.
    for (auto &rest : all)
        if (rest)
            Device.Families.Add(std::move(rest));
}

bool TDeviceEditModel::HasProtectedNames() const { return Device.DevType == dtGeneralMidi || Device.DevType == dtGS; }

bool TDeviceEditModel::IsGMFamilyName(std::string_view name, int kind) const
{
    if (!HasProtectedNames())
        return false;
    if (kind == ekInstrument)
        return NameInTable(name, SymStrFirstFamily, SymStrFamilyCount);
    // The drum set name must match exactly, unlike the family names above, which ignore case.
    if (kind == ekDrum)
        return name == GMDrumSetName;
    return false;
}

bool TDeviceEditModel::IsGMItemName(std::string_view name, int kind, const TInstrFamily *drumSet) const
{
    if (!HasProtectedNames())
        return false;
    switch (kind) {
    case ekInstrument: return NameInTable(name, SymStrFirstInstrument, GMInstrumentCount);
    case ekDrum:
        // A drum name is protected just inside the General MIDI drum set; with a null set the
        // answer is false.
        return drumSet && drumSet->FamName == GMDrumSetName && NameInTable(name, SymStrFirstDrum, SymStrDrumCount);
    case ekController: return NameInTable(name, SymStrFirstController, SymStrControllerCount);
    case ekSysex: return NameInTable(name, SymStrDefaultSysex, 1);
    default: return false;
    }
}

// Instrument names must differ across the instrument families of the device, not just within one.
std::string TDeviceEditModel::UniqueInstrumentName(const std::string &name, const TFamilyMember *self) const
{
    return UniqueNameAmong(name, [&](const std::string &c) { return NameTakenInAny(InstrFamilies, c, self); });
}

// Two drum sets may use the same name; just this set is searched.
std::string TDeviceEditModel::UniqueDrumInstrumentName(const std::string &name, const TInstrFamily &drumSet,
                                                       const TFamilyMember *self) const
{
    return UniqueNameAmong(name, [&](const std::string &c) { return NameTakenIn(drumSet, c, self); });
}

std::string TDeviceEditModel::UniqueControllerName(const std::string &name, const TFamilyMember *self) const
{
    // The controller family is used without a null test, so SplitFamilies must have made sure
    // there is one.
    return UniqueNameAmong(name, [&](const std::string &c) { return NameTakenIn(*ControllerFamily(), c, self); });
}

std::string TDeviceEditModel::UniqueSysexName(const std::string &name, const TFamilyMember *self) const
{
    return UniqueNameAmong(name, [&](const std::string &c) { return NameTakenInAny(SysexFamilies, c, self); });
}

void TDeviceEditModel::RenameFamily(TInstrFamily &family, const std::string &text)
{
    // The name is stored first and then adjusted in place, so FamName can differ from the text
    // passed in.
    family.FamName = text;
    Device.MakeFamilyNameUnique(family);
}

bool TDeviceEditModel::RenameFamilyAndPicture(TInstrFamily &family, const std::string &name, int32_t symId)
{
    // A blank name refuses the whole edit, the picture included, and Changed stays as it was.
    if (IsBlankName(name))
        return false;
    if (name != family.FamName)
        RenameFamily(family, name);
    family.FamSymId = symId;
    Changed = true;
    return true;
}

bool TDeviceEditModel::RenameSysex(TSysex &message, const std::string &name)
{
    if (IsBlankName(name))
        return false;
    // An unchanged name skips the check; a changed one passes the message as self so that it does
    // not clash with itself.
    if (name != message.SysexName)
        message.SysexName = UniqueSysexName(name, &message);
    Changed = true;
    return true;
}

void TDeviceEditModel::ExchangeFamilies(uint8_t kind, int a, int b)
{
    auto &list = WorkingList(kind);
    // Just the pointers in the working list change places; the device follows at StoreFamilies. A
    // row outside the list, negative ones included, makes at() throw.
    std::swap(list.at(std::size_t(a)), list.at(std::size_t(b)));
    Changed = true;
}

void TDeviceEditModel::ExchangeMembers(TInstrFamily &family, int a, int b)
{
    // Unlike families, members change places in the device's data at once.
    family.Members.Exchange(a, b);
    Changed = true;
}

TInstrFamily *TDeviceEditModel::InsertInstrumentFamily(const std::string &name, int32_t symId,
                                                       const TInstrFamily *source)
{
    std::unique_ptr<TInstrFamily> family;
    if (source) {
        family = source->CreateCopy();
        family->FamName = name;
    } else {
        family = std::make_unique<TInstrFamily>(name, fkInstruments, symId);
        family->AddMember("Instrument-1");
    }
    // Both name checks run before the family joins the device. The second one gets just a name, so
    // it could not tell the family's own entry from a clash.
    Device.MakeMemberNamesUnique(*family);
    family->FamName = Device.MakeNewFamilyNameUnique(family->FamName);
    TInstrFamily *added = Device.Families.Add(std::move(family));
    InstrFamilies.push_back(added);
    Changed = true;
    return added;
}

int TDeviceEditModel::InsertDrumSet(const std::string &name, int32_t symId, TDrumSetBasis basis,
                                    const TInstrFamily *source, int currentRow)
{
    std::unique_ptr<TInstrFamily> set;
    // Copy without a source falls through to a new set that starts with one key.
    if (basis == TDrumSetBasis::Copy && source) {
        set = source->CreateCopy();
    } else {
        set = std::make_unique<TInstrFamily>(name, fkDrumSet, symId);
        if (basis == TDrumSetBasis::GeneralMidi) {
            for (int i = 0; i < SymStrDrumCount; ++i) {
                const TSymbolEntry e = SplitSymbolString(LoadSymbolString(SymStrFirstDrum + i));
                // Numbers outside 0 to 127 are moved to the nearest end, so each drum sound has a
                // valid key.
                if (auto *m = dynamic_cast<TInstrument *>(set->AddMember(e.Name)))
                    m->KeyNr = uint8_t(std::clamp(e.Number, 0, DrumKeyCount - 1));
            }
        } else {
            // One member is enough for CompleteDrumKeys below to fill the other keys; an empty set
            // would be left empty.
            set->AddMember("Key 0");
        }
    }
    set->FamName = Device.MakeNewFamilyNameUnique(name);
    set->FamSymId = symId;
    CompleteDrumKeys(*set);

    const bool hasCurrent = currentRow >= 0 && currentRow < int(DrumSets.size());
    // An empty set goes to the end, as does any set when no valid row is current; otherwise the
    // new set follows the current one. With three sets, copying at row 0 gives row 1, and in the
    // device the place right after that first set.
    const bool append = basis == TDrumSetBasis::Empty || !hasCurrent;
    const int row = append ? int(DrumSets.size()) : currentRow + 1;
    const int familyIndex = append ? Device.Families.Count() : Device.Families.IndexOf(DrumSets[currentRow]) + 1;
    TInstrFamily *added = Device.Families.Insert(familyIndex, std::move(set));
    DrumSets.insert(DrumSets.begin() + row, added);
    Changed = true;
    return row;
}

int TDeviceEditModel::DeleteFamily(uint8_t kind, int row)
{
    auto &list = WorkingList(kind);
    if (row < 0 || row >= int(list.size()))
        return -1;
    // The pointer is saved before its row is erased, and the list lets go of it before the device
    // removes the family.
    TInstrFamily *family = list[std::size_t(row)];
    list.erase(list.begin() + row);
    Device.Families.Remove(family);
    Changed = true;
    return RowAfterDelete(row, int(list.size()));
}

TInstrument *TDeviceEditModel::InsertInstrument(TInstrFamily &family, const std::string &name,
                                                const TInstrument *current)
{
    const std::string unique = UniqueInstrumentName(name);
    // AddMember returns a more general type, and the cast gives null if the family made another
    // kind of member. The key is therefore set under a test, and the caller may get null.
    TInstrument *added =
        current ? family.AddMemberCopy(unique, *current) : dynamic_cast<TInstrument *>(family.AddMember(unique));
    if (added)
        added->KeyNr = NewInstrumentKey;
    Changed = true;
    return added;
}

TInstrument *TDeviceEditModel::InsertDrumInstrument(TInstrFamily &drumSet, const std::string &name,
                                                    const TInstrument *current)
{
    // The name is checked within this set, and the key number is not replaced by NewInstrumentKey
    // as it is for a plain instrument.
    const std::string unique = UniqueDrumInstrumentName(name, drumSet);
    TInstrument *added =
        current ? drumSet.AddMemberCopy(unique, *current) : dynamic_cast<TInstrument *>(drumSet.AddMember(unique));
    Changed = true;
    return added;
}

TController *TDeviceEditModel::InsertController(const std::string &name)
{
    auto *c = ControllerFamily()->Members.AddNew<TController>(UniqueControllerName(name), 0);
    Changed = true;
    return c;
}

TSysex *TDeviceEditModel::InsertSysex(const std::string &name, const TSysex *source)
{
    std::unique_ptr<TFamilyMember> message;
    if (source)
        message = source->CreateCopy();
    else
        message = std::make_unique<TSysex>(name, "F0 F7");
    // Also replaces the name that a copy brought along. The message is not in a family yet, so no
    // self is needed.
    message->SetName(UniqueSysexName(name));
    Changed = true;
    // The static cast holds because both branches above create a TSysex.
    return static_cast<TSysex *>(SysexFamily()->Members.Add(std::move(message)));
}

int TDeviceEditModel::DeleteMember(TInstrFamily &family, int row)
{
    // A row outside the family returns -1 before anything is touched, Changed included.
    if (row < 0 || row >= family.Count())
        return -1;
    Changed = true;
    return family.DeleteMember(family.GetItem(row));
}

void TDeviceEditModel::DeleteAllSysex()
{
    // Empties the family but keeps it in the device and in its working list, so InsertSysex can go
    // on using it.
    SysexFamily()->Members.FreeItems();
    Changed = true;
}
