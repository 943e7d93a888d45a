#pragma once
// What the MIDI-out device editor does to the device it edits, without the
// widgets: the working lists of families by kind, the order they are
// stored back in, the protected General MIDI names, the unique-name rules
// and the inserts and deletes of families and members.  The editor works on
// a copy of a library device in place; Cancel discards the copy, so there
// is no undo here.  The model keeps its own changed flag: the caller marks
// the library modified when the edit was confirmed with changes.

#include "devices/TInstrLib.h"

#include <string>
#include <string_view>
#include <vector>

// Kinds of the protected-name tests and of the rename and delete flows.
enum TEditKind : int {
    ekInstrument = 1, // instrument family, or an instrument
    ekDrum = 2,       // drum set, or a drum instrument
    ekController = 3,
    ekSysex = 4,
};

enum class TDrumSetBasis {
    Empty,
    GeneralMidi,
    Copy,
};

// Every key 0-127 that no member holds gets a member "Key n" inserted at
// list position n; "Key 0" takes the set's program and bank (its first
// member's), so the set keeps both when that placeholder becomes the first
// member.
void CompleteDrumKeys(TInstrFamily &drumSet);

// A name no library item may take: empty, or nothing but blanks.
bool IsBlankName(std::string_view name);

// The row a drum set is shown at: the first of its first 128 members whose
// name does not contain "Key", or row 0.
int FirstRealDrumRow(const TInstrFamily &drumSet);

class TDeviceEditModel {
public:
    explicit TDeviceEditModel(TOutDevice &device);

    TOutDevice &Device;
    std::vector<TInstrFamily *> InstrFamilies;
    std::vector<TInstrFamily *> DrumSets;
    std::vector<TInstrFamily *> CtrlFamilies;
    std::vector<TInstrFamily *> SysexFamilies;
    std::vector<TInstrFamily *> CombiFamilies;
    bool Changed = false;

    // Fills the working lists from the device (a device without a
    // controller or sysex family gets an empty one first) and completes
    // the keys of every drum set.
    void SplitFamilies();
    // The device's families again: instrument families, drum sets,
    // controller, combined-controller and sysex families in working-list
    // order, then the families of other kinds (waves) unchanged.
    void StoreFamilies();

    std::vector<TInstrFamily *> &WorkingList(uint8_t kind);
    TInstrFamily *ControllerFamily() const { return CtrlFamilies.front(); }
    TInstrFamily *SysexFamily() const { return SysexFamilies.front(); }

    // General MIDI and GS devices protect the names of their tables.
    bool HasProtectedNames() const;
    bool IsGMFamilyName(std::string_view name, int kind) const;
    // Drum names are protected only inside the set "GM Drumset".
    bool IsGMItemName(std::string_view name, int kind, const TInstrFamily *drumSet = nullptr) const;

    // Unique among the members of all instrument families; self (the
    // renamed member) does not count.
    std::string UniqueInstrumentName(const std::string &name, const TFamilyMember *self = nullptr) const;
    std::string UniqueDrumInstrumentName(const std::string &name, const TInstrFamily &drumSet,
                                         const TFamilyMember *self = nullptr) const;
    std::string UniqueControllerName(const std::string &name, const TFamilyMember *self = nullptr) const;
    // Among the messages of all sysex families.
    std::string UniqueSysexName(const std::string &name, const TFamilyMember *self = nullptr) const;
    // The family takes the text, made unique among all families.
    void RenameFamily(TInstrFamily &family, const std::string &text);
    // The rename through the name dialog: a changed name (made unique as
    // above) and the picture.  A blank name is refused: false, and the
    // family keeps both.
    bool RenameFamilyAndPicture(TInstrFamily &family, const std::string &name, int32_t symId);
    // A changed message name, made unique among the messages; false for a
    // blank name.
    bool RenameSysex(TSysex &message, const std::string &name);

    // One step of a drag: the two entries change places.
    void ExchangeFamilies(uint8_t kind, int a, int b);
    void ExchangeMembers(TInstrFamily &family, int a, int b);

    // A new instrument family (one member "Instrument-1") or a copy of
    // source, appended; names made unique.
    TInstrFamily *InsertInstrumentFamily(const std::string &name, int32_t symId, const TInstrFamily *source);
    // A new drum set after the current one (at the end when there is none;
    // an empty set is always appended); its keys completed.  Returns its
    // row in the working list.
    int InsertDrumSet(const std::string &name, int32_t symId, TDrumSetBasis basis, const TInstrFamily *source,
                      int currentRow);
    // Removes and frees the family of that row; the row to show next, -1
    // when none is left.
    int DeleteFamily(uint8_t kind, int row);

    // A member named by the insert rule; with a current member its program,
    // key, bank and volume are copied.  Instruments get key 255.
    TInstrument *InsertInstrument(TInstrFamily &family, const std::string &name, const TInstrument *current);
    TInstrument *InsertDrumInstrument(TInstrFamily &drumSet, const std::string &name, const TInstrument *current);
    TController *InsertController(const std::string &name);
    // A new message "F0 F7", or a copy of source, under the name made
    // unique; appended to the first sysex family.
    TSysex *InsertSysex(const std::string &name, const TSysex *source);
    // Removes and frees the member; the row to show next, -1 when none.
    int DeleteMember(TInstrFamily &family, int row);
    // Frees every message of the first sysex family.
    void DeleteAllSysex();
};
