#pragma once
// The style section editor's model: its own copy of the song's tables, the
// selected entry and a working copy of it.  Every control writes its field
// of the working copy at once; only Save puts the working copy into the
// list, and only the caller's taking of the list changes the song.  The
// working copy's kind decides which fields the controls edit.

#include "song/CasmData.h"
#include "styles/CtabMuteBits.h"

#include <memory>
#include <string>

// The editing controls, each bound to one field of the working copy.
enum class TCtabField {
    SourceChannel,
    DestChannel,
    Root,
    ChordType,
    NTR,
    NTT, // the choice; on a Ctb2 range the "Bass" bit stays as it is
    RTR,
    HighestKey,
    HighLimit, // on the extension tab byte 44
    LowLimit,  // on the extension tab byte 45
    Byte40,
    Byte41,
    Byte42,
    Byte43,
    LowMidNote,
    HighMidNote,
    Cntt,
};

// The tabs of a Ctb2 entry: the three note ranges and the extension bytes.
constexpr int CtabTabLow = 1;
constexpr int CtabTabMid = 2;
constexpr int CtabTabHigh = 3;
constexpr int CtabTabExtension = 4;
constexpr int CtabNameLength = 8;

class TCtabEditor {
public:
    explicit TCtabEditor(std::unique_ptr<TCASM_CtabList> list);

    const TCASM_CtabList &List() const { return *FList; }
    std::unique_ptr<TCASM_CtabList> TakeList() { return std::move(FList); }
    // Whether the choice lists are those of Ctb2 entries: the working
    // copy's kind while one is selected, else the list's.
    bool Ctb2View() const;
    bool KindError() const;

    int Selected() const { return FSelected; }
    const TCtab_Data *Working() const { return FWorking.get(); }
    // A copy of the entry becomes the working copy, its stored values
    // corrected to the choice lists; -1 (or an index outside the list)
    // ends the selection.
    void Select(int index);

    int Tab() const { return FTab; }
    void SetTab(int tab);

    int Value(TCtabField field) const;
    void SetValue(TCtabField field, int value);
    bool Bass() const;
    void SetBass(bool on);
    // The NTT choices of the current range are the guitar ones.
    bool GuitarRange() const;

    // The typed characters (Latin-1, at most eight) replace the first
    // characters of the name; the rest of the name stays.
    void OvertypeName(const std::string &typed);
    std::string NameText() const;

    bool Autostart() const;
    void SetAutostart(bool on);
    bool Editable() const;
    // Byte 10 of the working copy: 0 marks the entry editable.
    void SetEditable(bool on);
    TCtabNoteBits NoteMutes() const;
    void StoreNoteMutes(const TCtabNoteBits &bits);
    TCtabChordBits ChordMutes() const;
    void StoreChordMutes(const TCtabChordBits &bits);

    // The working copy goes into the selected entry; the selection ends.
    void Save();
    // The working copy is dropped; the selection ends.
    void AbortEntry();

    // Kind conversion of the whole list, only without a selection.
    bool CanConvert() const { return FSelected < 0; }
    void Convert();

private:
    TCtabRange *CurrentRange() const;
    uint8_t *FieldByte(TCtabField field) const;

    std::unique_ptr<TCASM_CtabList> FList;
    std::unique_ptr<TCtab_Data> FWorking;
    int FSelected = -1;
    int FTab = CtabTabLow;
};
