#include "scorelayout/TNoteItem.h"

#include "song/TAttributeList.h"

namespace {

bool IsShortGraceKind(uint8_t v)
{
    switch (v) {
    case 3: case 4: case 7: case 8: case 19: case 20: return true;
    default: return false;
    }
}

} // namespace

void TNoteItem::FindAttributes(int32_t layoutPart)
{
    const TAttributeList &a = *Event->Attributes;
    NoteAttr = a.FindNoteAttribute(layoutPart);
    ArticulationAttr = a.FindArticulationAttribute(layoutPart);
    SlurStartAttr = a.FindForPart(layoutPart, atSlurStart);
    SlurEndAttr = a.FindForPart(layoutPart, atSlurEnd);
    MarkAttr = a.FindForPart(layoutPart, atMark);
}

uint8_t TNoteItem::TupletDirChange() const { return NoteAttr ? NoteAttr->ChgTriDir : 0; }
uint8_t TNoteItem::ArticulationDirChange() const { return NoteAttr ? NoteAttr->ChgArtDir : 0; }
uint8_t TNoteItem::SignValue() const { return NoteAttr ? NoteAttr->Sign : 0; }
uint8_t TNoteItem::TabField() const { return NoteAttr ? NoteAttr->GetTabField() : 0; }
uint8_t TNoteItem::TabHighField() const { return NoteAttr ? NoteAttr->GetTabHighField() : 0; }

uint8_t TNoteItem::HeadKindValue() const
{
    return NoteAttr && NoteAttr->Header ? NoteAttr->Header : HeadKind;
}

uint8_t TNoteItem::ShowSignValue() const
{
    if (!NoteAttr || (Flags & (nfContinued | nfTiedIn)))
        return 0;
    return NoteAttr->ShowSign;
}

uint8_t TNoteItem::VorValue() const
{
    if (!NoteAttr)
        return 0;
    const uint8_t v = NoteAttr->Vor;
    if (IsShortGraceKind(v))
        return (Flags & nfTiedOut) ? 0 : v;
    return (Flags & (nfContinued | nfTiedIn | nfLastPiece | nfNoGrace)) ? 0 : v;
}

bool TNoteItem::HasSlurStart() const
{
    return SlurStartAttr && !(Flags & nfTiedIn);
}

bool TNoteItem::CheckType3Attribute() const
{
    return MarkAttr && (MarkAttr->PartNr == 0 || MarkAttr->DeltaX == 0);
}

uint8_t TNoteItem::ArticulationValue() const
{
    return ArticulationAttr && !(Flags & nfTiedIn) ? ArticulationAttr->Artik : 0;
}
