/*
 * Edits one list entry at a time through a corrected copy and writes it back on request. Select
 * makes the copy, and for a Ctb2 entry the tab decides which note range CurrentRange yields. Value
 * and SetValue both find their byte through FieldByte, so a control that has no byte in the
 * present kind or tab reads 0 and ignores writes. Save and AbortEntry end the selection, which
 * Convert requires. TakeList moves the list out, so calls that read FList must come before it.
 */
#include "styles/TCtabEditor.h"

#include "styles/CtabConversion.h"

#include <algorithm>

namespace {

// Indexes into Further are the byte number less 40, so byte 44 is Further[4] and byte 40 is
// Further[0].
constexpr int ExtensionHighByte = 4; // byte 44
constexpr int ExtensionLowByte = 5;  // byte 45
constexpr int Byte40Index = 0;

// Clamps before narrowing: 300 becomes 255 and -1 becomes 0, where a plain cast would wrap to 44
// and 255.
uint8_t ByteValue(int value) { return uint8_t(std::clamp(value, 0, 255)); }

} // namespace

TCtabEditor::TCtabEditor(std::unique_ptr<TCASM_CtabList> list) : FList(std::move(list))
{
    // A null list becomes an empty one, so the methods can use FList without a test.
    if (!FList)
        FList = std::make_unique<TCASM_CtabList>();
}

bool TCtabEditor::Ctb2View() const
{
    if (FWorking)
        return FWorking->IsCtb2 != 0;
    // A mixed list has no single kind, so its first entry decides; an empty one counts as not
    // Ctb2.
    if (FList->Kind == CtabKindMixed)
        return !FList->Empty() && FList->First()->IsCtb2;
    return FList->Kind == CtabKindCtb2;
}

bool TCtabEditor::KindError() const { return FList->Kind == CtabKindMixed; }

void TCtabEditor::Select(int index)
{
    // The old selection goes first, so an index outside the list simply leaves nothing selected.
    // Unsaved changes in the old working copy are lost.
    FWorking.reset();
    FSelected = -1;
    if (index < 0 || index >= FList->Count())
        return;
    FSelected = index;
    FWorking = TCtab_Data::CreateCopy(*FList->Items(index));
    // The correction touches the copy alone; the list entry keeps its stored values until Save.
    CorrectCtabValues(*FWorking);
    if (!FWorking->IsCtb2)
        FTab = CtabTabLow;
}

void TCtabEditor::SetTab(int tab) { FTab = std::clamp(tab, CtabTabLow, CtabTabExtension); }

// A classic entry has one range whatever the tab. For Ctb2, tabs 1 to 3 give Ranges[0] to
// Ranges[2], and the extension tab gives null because it shows no range.
TCtabRange *TCtabEditor::CurrentRange() const
{
    if (!FWorking)
        return nullptr;
    if (!FWorking->IsCtb2)
        return &FWorking->Classic;
    if (FTab == CtabTabExtension)
        return nullptr;
    return &FWorking->Ranges[std::size_t(FTab - CtabTabLow)];
}

bool TCtabEditor::GuitarRange() const
{
    const TCtabRange *r = CurrentRange();
    return r && FWorking->IsCtb2 && r->NTR == NtrGuitar;
}

uint8_t *TCtabEditor::FieldByte(TCtabField field) const
{
    if (!FWorking)
        return nullptr;
    TCtab_Data &w = *FWorking;
    TCtabRange *r = CurrentRange();
    const bool extension = w.IsCtb2 && FTab == CtabTabExtension;
    switch (field) {
    case TCtabField::SourceChannel: return &w.SourceChannel;
    case TCtabField::DestChannel: return &w.DestChannel;
    case TCtabField::Root: return &w.SourceRoot;
    case TCtabField::ChordType: return &w.SourceChordType;
    case TCtabField::NTR: return r ? &r->NTR : nullptr;
    case TCtabField::NTT: return r ? &r->NTT : nullptr;
    case TCtabField::RTR: return r ? &r->RTR : nullptr;
    case TCtabField::HighestKey: return r ? &r->HighestKey : nullptr;
    // The two limit controls serve double duty: on the extension tab they edit bytes of Further,
    // elsewhere the limits of the current range.
    case TCtabField::HighLimit: return extension ? &w.Further[ExtensionHighByte] : r ? &r->HighLimit : nullptr;
    case TCtabField::LowLimit: return extension ? &w.Further[ExtensionLowByte] : r ? &r->LowLimit : nullptr;
    case TCtabField::Byte40:
    case TCtabField::Byte41:
    case TCtabField::Byte42:
    case TCtabField::Byte43:
        if (!w.IsCtb2)
            return nullptr;
        // Relies on Byte40 to Byte43 standing in sequence in TCtabField: Byte42 lies two after
        // Byte40 and so gives Further[2].
        return &w.Further[std::size_t(Byte40Index + int(field) - int(TCtabField::Byte40))];
    case TCtabField::LowMidNote: return w.IsCtb2 ? &w.LowMidNote : nullptr;
    case TCtabField::HighMidNote: return w.IsCtb2 ? &w.HighMidNote : nullptr;
    case TCtabField::Cntt: return &w.Reserved;
    }
    return nullptr;
}

int TCtabEditor::Value(TCtabField field) const
{
    // On a Ctb2 range the NTT byte also carries the bass setting, so the caller gets the choice
    // without it; a classic range gives the plain byte.
    if (field == TCtabField::NTT) {
        const TCtabRange *r = CurrentRange();
        if (!r)
            return 0;
        return FWorking->IsCtb2 ? NttChoice(*r) : r->NTT;
    }
    const uint8_t *b = FieldByte(field);
    return b ? *b : 0;
}

void TCtabEditor::SetValue(TCtabField field, int value)
{
    uint8_t *b = FieldByte(field);
    if (!b)
        return;
    // The control supplies the choice alone, so the present bass setting is read from the range
    // and packed in again.
    if (field == TCtabField::NTT && FWorking->IsCtb2) {
        *b = NttValue(ByteValue(value), Bass());
        return;
    }
    *b = ByteValue(value);
    // A range turned to or from guitar keeps only an NTT its new list has.
    if (field == TCtabField::NTR && FWorking->IsCtb2)
        CorrectCtb2Range(*CurrentRange());
}

bool TCtabEditor::Bass() const
{
    const TCtabRange *r = CurrentRange();
    return r && FWorking->IsCtb2 && NttBass(*r);
}

void TCtabEditor::SetBass(bool on)
{
    TCtabRange *r = CurrentRange();
    // Guitar ranges have no bass setting to change, and neither have classic entries.
    if (!r || !FWorking->IsCtb2 || r->NTR == NtrGuitar)
        return;
    r->NTT = NttValue(NttChoice(*r), on);
}

void TCtabEditor::OvertypeName(const std::string &typed)
{
    if (!FWorking)
        return;
    // Copies no more than the typed length, so "AB" typed over "Strings1" gives "ABrings1";
    // characters after the eighth are dropped.
    const std::size_t n = std::min<std::size_t>(typed.size(), CtabNameLength);
    std::copy_n(typed.begin(), n, FWorking->Name.begin());
}

std::string TCtabEditor::NameText() const
{
    if (!FWorking)
        return {};
    return FWorking->NameText();
}

bool TCtabEditor::Autostart() const { return FWorking && CtabAutostart(*FWorking); }

void TCtabEditor::SetAutostart(bool on)
{
    if (FWorking)
        SetCtabAutostart(*FWorking, on);
}

bool TCtabEditor::Editable() const { return FWorking && FWorking->Editable == 0; }

void TCtabEditor::SetEditable(bool on)
{
    // The stored byte is inverted: 0 means editable, 1 means not.
    if (FWorking)
        FWorking->Editable = on ? 0 : 1;
}

TCtabNoteBits TCtabEditor::NoteMutes() const { return FWorking ? NoteMuteBits(*FWorking) : TCtabNoteBits{}; }

void TCtabEditor::StoreNoteMutes(const TCtabNoteBits &bits)
{
    if (FWorking)
        SetNoteMuteBits(*FWorking, bits);
}

TCtabChordBits TCtabEditor::ChordMutes() const { return FWorking ? ChordMuteBits(*FWorking) : TCtabChordBits{}; }

void TCtabEditor::StoreChordMutes(const TCtabChordBits &bits)
{
    if (FWorking)
        SetChordMuteBits(*FWorking, bits);
}

void TCtabEditor::Save()
{
    if (!FWorking)
        return;
    TCtab_Data &entry = *FList->Items(FSelected);
    const TCtab_Data &w = *FWorking;
    entry.SourceChannel = w.SourceChannel;
    entry.Name = w.Name;
    entry.DestChannel = w.DestChannel;
    entry.Editable = w.Editable;
    entry.NoteMute = w.NoteMute;
    entry.ChordMute = w.ChordMute;
    entry.SourceRoot = w.SourceRoot;
    entry.SourceChordType = w.SourceChordType;
    // The kind decides which block is written back; the ranges and extension bytes of the other
    // kind stay as the entry has them.
    if (w.IsCtb2) {
        entry.LowMidNote = w.LowMidNote;
        entry.HighMidNote = w.HighMidNote;
        entry.Ranges = w.Ranges;
        // The last byte of Further is left out of the copy, so the entry keeps its own.
        std::copy_n(w.Further.begin(), w.Further.size() - 1, entry.Further.begin());
    } else {
        entry.Classic = w.Classic;
    }
    // Must come last: it frees the working copy that w refers to.
    Select(-1);
}

void TCtabEditor::AbortEntry() { Select(-1); }

void TCtabEditor::Convert()
{
    // A working copy made before the conversion would still have the old kind, and Save would then
    // write the wrong block into the converted entry.
    if (!CanConvert())
        return;
    ConvertCtabList(*FList);
    FTab = CtabTabLow;
}
