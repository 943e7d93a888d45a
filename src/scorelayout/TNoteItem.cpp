/*
 * Looks up a note item's attributes for one layout part and answers questions about them, with the
 * item's own flags deciding what applies to a piece of a tied note. FindAttributes has to run
 * before the queries, and again when the attributes or the part change. A missing attribute
 * usually reads as 0 or false.
 */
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

void TNoteItem::FindAttributes(const TAttributeList &a, int32_t layoutPart)
{
    FNoteAttr = a.FindNoteAttribute(layoutPart);
    FArticulationAttr = a.FindArticulationAttribute(layoutPart);
    FSlurStartAttr = a.FindForPart(layoutPart, atSlurStart);
    FSlurEndAttr = a.FindForPart(layoutPart, atSlurEnd);
    FMarkAttr = a.FindForPart(layoutPart, atMark);
}

uint8_t TNoteItem::TupletDirChange() const
{
    const TNotenAttribut *note = NoteAttr();
    return note ? note->ChgTriDir : 0;
}

uint8_t TNoteItem::ArticulationDirChange() const
{
    const TNotenAttribut *note = NoteAttr();
    return note ? note->ChgArtDir : 0;
}

uint8_t TNoteItem::SignValue() const
{
    const TNotenAttribut *note = NoteAttr();
    return note ? note->Sign : 0;
}

uint8_t TNoteItem::TabField() const
{
    const TNotenAttribut *note = NoteAttr();
    return note ? note->GetTabField() : 0;
}

uint8_t TNoteItem::TabHighField() const
{
    const TNotenAttribut *note = NoteAttr();
    return note ? note->GetTabHighField() : 0;
}

uint8_t TNoteItem::HeadKindValue() const
{
    const TNotenAttribut *note = NoteAttr();
    // A Header of 0 means that the attribute sets no head, so the item's own HeadKind applies.
    return note && note->Header ? note->Header : HeadKind;
}

uint8_t TNoteItem::ShowSignValue() const
{
    const TNotenAttribut *note = NoteAttr();
    // Continued and tied-in pieces do not repeat the setting of the first piece.
    if (!note || (Flags & (nfContinued | nfTiedIn)))
        return 0;
    return note->ShowSign;
}

uint8_t TNoteItem::VorValue() const
{
    const TNotenAttribut *note = NoteAttr();
    if (!note)
        return 0;
    const uint8_t v = note->Vor;
    // The two groups are suppressed by different flags. A Vor of 3 is kept on a tied-in piece and
    // dropped only on a tied-out one, while a Vor of 5 is dropped on the tied-in piece.
    if (IsShortGraceKind(v))
        return (Flags & nfTiedOut) ? 0 : v;
    return (Flags & (nfContinued | nfTiedIn | nfLastPiece | nfNoGrace)) ? 0 : v;
}

bool TNoteItem::HasSlurStart() const
{
    return SlurStartAttr() && !(Flags & nfTiedIn);
}

bool TNoteItem::CheckType3Attribute() const
{
    const TMainAttribut *mark = MarkAttr();
    // Either value being zero is enough: PartNr 2 with DeltaX 0 passes, PartNr 2 with DeltaX 4
    // does not.
    return mark && (mark->PartNr == 0 || mark->DeltaX == 0);
}

uint8_t TNoteItem::ArticulationValue() const
{
    const TNotenArtikulationAttribut *articulation = ArticulationAttr();
    return articulation && !(Flags & nfTiedIn) ? articulation->Artik : 0;
}
