/*
 * Looks up, edits, copies, reads and writes the attributes of one event, told apart by type byte
 * and layout part. Part 0 holds the defaults: FindForPart prefers the part's own attribute and
 * falls back to part 0, and the setters build on it through EditForPart. The readers match each
 * attribute's class to its type byte, because the typed lookups cast by type. Editor commands
 * arrive as numbers in the two Apply functions, which pass them to the setters, and the functions
 * after those work on slurs.
 */
#include "song/TAttributeList.h"

#include "base/QorErrors.h"

#include <algorithm>
#include <climits>
#include <typeinfo>

namespace {

bool Copyable(uint8_t type)
{
    switch (type) {
    case atOffset:
    case atSlurStart:
    case atMark:
    case atNote:
    case atArticulation:
    case atChord:
    case atSlurEnd: return true;
    default: return false;
    }
}

// WriteToStream both counts and writes by this test, so a type refused here stays in memory but is
// left out of the stream.
bool HasRecord(uint8_t type) { return type <= atSymbolSpace || type == atSlurEnd; }

// The kind a type byte names, with zero fields.
std::unique_ptr<TMainAttribut> MakeKind(uint8_t type)
{
    std::unique_ptr<TMainAttribut> a;
    switch (type) {
    case atBeam:
    case atBeamText: a = std::make_unique<TNotenBalkenAttribut>(type); break;
    case atSlurStart:
    case atSlurEnd: a = std::make_unique<TBogenAttribut>(type); break;
    case atNote: a = std::make_unique<TNotenAttribut>(); break;
    case atArticulation: a = std::make_unique<TNotenArtikulationAttribut>(); break;
    case atChord: a = std::make_unique<TChordAttribut>(); break;
    case atText: a = std::make_unique<TTextAttribut>(); break;
    case atSymbolSpace: a = std::make_unique<TGraficSymbolAttribut>(); break;
    default: a = std::make_unique<TMainAttribut>(); break;
    }
    a->Type = type;
    return a;
}

// Whether a type byte names the class an attribute already has: a later
// type line may only rename a record within its class, or the record would
// be written under a type whose fields it lacks.
bool SameKind(const TMainAttribut &a, uint8_t type)
{
    // Builds a throwaway attribute only to compare classes. Slur start and slur end share one, so
    // either may become the other; a note type on a slur is refused.
    const auto kind = MakeKind(type);
    const auto &kindRef = *kind;
    return typeid(kindRef) == typeid(a);
}

} // namespace

std::unique_ptr<TAttributeList> TAttributeList::CreateCopy(const TAttributeList *src)
{
    auto list = std::make_unique<TAttributeList>();
    if (!src)
        return list;
    for (const auto &a : *src)
        if (a && Copyable(a->Type))
            if (auto c = a->CreateCopy(a->PartNr))
                list->Add(std::move(c));
    return list;
}

std::unique_ptr<TAttributeList> TAttributeList::CreateFromReader(TReader &reader)
{
    auto list = std::make_unique<TAttributeList>();
    list->TQorList::CreateFromReader(reader);
    const int count = list->StreamCount;
    for (int i = 0; i < count; ++i) {
        const uint16_t tag = reader.ReadWord();
        std::unique_ptr<TMainAttribut> a;
        // The tag, not the type byte, decides which fields are read. The record is read in full
        // with the tag's class, which leaves the reader at the next record, and only then compared
        // with its type.
        switch (tag) {
        case tagSlurAttr: a = std::make_unique<TBogenAttribut>(); break;
        case tagNoteAttr: a = std::make_unique<TNotenAttribut>(); break;
        case tagArticulationAttr: a = std::make_unique<TNotenArtikulationAttribut>(); break;
        case tagSymbolSpaceAttr: a = std::make_unique<TGraficSymbolAttribut>(); break;
        case tagChordAttr: a = std::make_unique<TChordAttribut>(); break;
        case tagTextAttr: a = std::make_unique<TTextAttribut>(); break;
        case tagBeamAttr: a = std::make_unique<TNotenBalkenAttribut>(); break;
        default: a = std::make_unique<TMainAttribut>(); break;
        }
        a->ReadBase(reader);
        a->ReadFields(reader);
        const auto kind = MakeKind(a->Type);
        const auto &kindRef = *kind;
        const auto &readRef = *a;
        if (typeid(kindRef) != typeid(readRef)) {
            // A record whose type byte names another kind (a plain record of
            // a note, say): keep it as the kind of its type with zero fields,
            // so that lookups by type always find the class they expect and
            // the record is written back as its type says.
            auto fresh = MakeKind(a->Type);
            fresh->PartNr = a->PartNr;
            fresh->DeltaX = a->DeltaX;
            fresh->DeltaY = a->DeltaY;
            a = std::move(fresh);
        }
        list->Add(std::move(a));
    }
    return list;
}

void TAttributeList::WriteToStream(TWriter &writer)
{
    // The header takes the number of records and goes out before them, so they are counted first.
    // Both loops must apply the same test, or the count would not match the records.
    std::size_t stored = 0;
    for (const auto &a : *this)
        if (a && HasRecord(a->Type))
            ++stored;
    WriteHeaderFor(writer, stored);
    for (const auto &a : *this) {
        if (!a || !HasRecord(a->Type))
            continue;
        if (a->Type == atOffset || a->Type == atMark)
            a->WritePlain(writer);
        else
            a->WriteToStream(writer);
    }
}

// Builds at most one attribute per block and adds it only at the end. Lines ahead of the first
// Type line are passed over, since no object exists yet to hold their values. Running out of lines
// ends the block too.
void TAttributeList::ReadText(const TTextLines &lines, std::size_t &cursor, std::string_view endText)
{
    ++cursor; // the opening line
    TMainAttribut *attr = nullptr;
    std::unique_ptr<TMainAttribut> made;
    while (cursor < lines.size()) {
        const std::string &l = lines[cursor];
        if (LineHas(l, endText)) {
            ++cursor;
            break;
        }
        if (!made && LineHas(l, " Type=")) {
            int32_t t = KeyInt(l, " Type=");
            // Out-of-range types fall back to the plain kind: a Type of 20 becomes 0 and is made
            // as atOffset.
            if (t < 0 || t > 13)
                t = 0;
            switch (t) {
            case 1:
            case 11:
            case 12: break;
            case 0:
            case 9: made = MakeKind(atOffset); break;
            default: made = MakeKind(uint8_t(t)); break;
            }
            if (!made) {
                // A kind without a text form: skip its block.
                while (cursor < lines.size() && !LineHas(lines[cursor], endText))
                    ++cursor;
                // The cursor stands on the end line, which the outer loop then consumes; nothing
                // was made, so nothing is added.
                continue;
            }
            attr = made.get();
            ++cursor;
            continue;
        }
        if (attr) {
            if (LineHas(l, " Type=")) {
                const int32_t t = KeyInt(l, " Type=");
                if (t >= 0 && t <= 13 && SameKind(*attr, uint8_t(t)))
                    attr->Type = uint8_t(t);
            } else if (LineHas(l, " PartNr=")) {
                attr->PartNr = KeyInt(l, " PartNr=");
            } else if (LineHas(l, " DeltaX=")) {
                attr->DeltaX = KeyInt(l, " DeltaX=");
            } else if (LineHas(l, " DeltaY=")) {
                attr->DeltaY = KeyInt(l, " DeltaY=");
            } else if (auto *text = dynamic_cast<TTextAttribut *>(attr); text && LineHas(l, "<Font>")) {
                ++cursor;
                // Stops on the "</Font>" line (or at the end), which the
                // loop then looks at like any other line.
                ReadFontBlockText(lines, cursor, "</Font>", text->Font);
                // The shared step at the loop's end would skip the line the font reader stopped
                // on.
                continue;
            } else {
                attr->ReadTextLine(l);
            }
        }
        ++cursor;
    }
    if (made)
        Add(std::move(made));
}

// Unpacks bit fields from both words. With b = 0x0145, Vor is 5 (bits 0 to 4), Tab is 2 (bits 5
// and 6) and xDelta is 1 (bits 8 to 10). In a, the articulation takes bits 8 to 12, between the
// voice bits and ChgDir.
std::unique_ptr<TAttributeList> TAttributeList::CreateFromPackedFlags(uint16_t a, uint16_t b)
{
    auto list = std::make_unique<TAttributeList>();
    auto note = std::make_unique<TNotenAttribut>();
    note->Header = uint8_t(a & 0x0F);
    note->Sign = uint8_t((a >> 4) & 1);
    note->ShowSign = uint8_t((a >> 5) & 1);
    const int v = (a >> 6) & 3;
    // Two bits give four codes but only three voices: 0 and 1 stay, while 2 and 3 both become 9.
    note->Voice = v == 0 ? 0 : v == 1 ? 1 : 9;
    note->ChgDir = uint8_t((a >> 13) & 1);
    note->Vor = uint8_t(b & 0x1F);
    note->Tab = uint8_t((b >> 5) & 3);
    note->xDelta = (b >> 8) & 7;
    // A note whose flags are all zero gets no note attribute; GetNoteVoice answers 0 for it either
    // way.
    if (note->Header || note->Sign || note->ShowSign || note->Voice || note->ChgDir || note->Vor || note->Tab ||
        note->xDelta)
        list->Add(std::move(note));
    const uint8_t artik = uint8_t((a >> 8) & 0x1F);
    if (artik) {
        auto art = std::make_unique<TNotenArtikulationAttribut>();
        art->Artik = artik;
        list->Add(std::move(art));
    }
    return list;
}

// The part's own attribute ends the search at once, while a part-0 match is only remembered, the
// last one counting if there are several. Asking for part 0 itself reports isDefault as false,
// since the match is then the part's own. With no match the result is null and isDefault is false.
TMainAttribut *TAttributeList::FindForPart(int32_t part, uint8_t type, bool *isDefault) const
{
    TMainAttribut *fallback = nullptr;
    for (const auto &a : *this) {
        if (!a || a->Type != type)
            continue;
        if (a->PartNr == part) {
            if (isDefault)
                *isDefault = false;
            return a.get();
        }
        if (a->PartNr == 0)
            fallback = a.get();
    }
    if (isDefault)
        *isDefault = fallback != nullptr;
    return fallback;
}

TMainAttribut *TAttributeList::FindAttribute(int32_t part, bool allowDefault, uint8_t type) const
{
    bool isDefault = false;
    TMainAttribut *a = FindForPart(part, type, &isDefault);
    if (a && isDefault && !allowDefault)
        return nullptr;
    return a;
}

TNotenAttribut *TAttributeList::FindNoteAttribute(int32_t part) const
{
    // The cast gives null for a record of another class, so callers need only one null test.
    return dynamic_cast<TNotenAttribut *>(FindForPart(part, atNote));
}

TNotenArtikulationAttribut *TAttributeList::FindArticulationAttribute(int32_t part) const
{
    return dynamic_cast<TNotenArtikulationAttribut *>(FindForPart(part, atArticulation));
}

TChordAttribut *TAttributeList::FindChordAttribute(int32_t part) const
{
    return dynamic_cast<TChordAttribut *>(FindForPart(part, atChord));
}

int32_t TAttributeList::GetNoteVoice(int32_t part) const
{
    const TNotenAttribut *n = FindNoteAttribute(part);
    return n ? n->Voice : 0;
}

// Voices 4 to 8, 12 and from 16 up survive a change of voice as a group: with keep false, an own
// voice of 5 and a new voice of 1 store 1 + 4 = 5. With keep true the 1 is stored. A negative
// voice leaves the list untouched.
void TAttributeList::SetNoteVoice(int32_t part, int32_t voice, bool keep)
{
    if (voice < 0)
        return;
    bool isDefault = false;
    const TMainAttribut *found = FindForPart(part, atNote, &isDefault);
    // A voice inherited from part 0 does not lead to the added 4. This is settled before
    // EditForPart, which may append a copy of that default as the part's own.
    const auto *own = found && !isDefault ? dynamic_cast<const TNotenAttribut *>(found) : nullptr;
    int32_t stored = voice;
    if (own && !keep) {
        const int32_t cur = own->Voice;
        if ((cur >= 4 && cur <= 8) || cur == 12 || cur >= 16)
            stored = voice + 4;
    }
    EditForPart<TNotenAttribut>(part, atNote)->Voice = std::min(stored, 255);
}

void TAttributeList::SwapNoteVoiceStaff(int32_t part)
{
    bool created = false;
    TNotenAttribut *n = EditForPart<TNotenAttribut>(part, atNote, &created);
    if (created) {
        n->Voice = 4;
        return;
    }
    const int32_t v = n->Voice;
    // Moves by 4 either way: 1 goes to 5 and back, 9 to 13 and back. A copy of the part-0 default
    // comes through here too, so its voice is swapped.
    n->Voice = (v < 4 || (v >= 9 && v <= 11)) ? std::min(v + 4, 255) : v - 4;
}

void TAttributeList::SetNoteHeader(int32_t part, uint8_t value)
{
    EditForPart<TNotenAttribut>(part, atNote)->Header = value;
}

void TAttributeList::SetNoteVor(int32_t part, uint8_t value)
{
    // Tested before the edit, so that a refused value leaves no new attribute behind.
    if (value > 23)
        return;
    EditForPart<TNotenAttribut>(part, atNote)->Vor = value;
}

void TAttributeList::SetArticulation(int32_t part, uint8_t code)
{
    EditForPart<TNotenArtikulationAttribut>(part, atArticulation)->Artik = code;
}

void TAttributeList::SetNoteChgPress(int32_t part, uint8_t value)
{
    // Clearing a missing attribute would only add an empty one. If a part-0 default exists the
    // edit goes on, so that the part gets its own 0 over it.
    if (value == 0 && !FindForPart(part, atNote))
        return;
    EditForPart<TNotenAttribut>(part, atNote)->ChgPress = value;
}

void TAttributeList::SetNoteTabField(int32_t part, int32_t value, bool absolute)
{
    bool created = false;
    TNotenAttribut *n = EditForPart<TNotenAttribut>(part, atNote, &created);
    // A relative step starts from the present field, which may come from a copied default. The
    // result is held in 0 to 4, so 3 stepped by 2 ends at 4.
    int32_t field = (created || absolute) ? value : n->GetTabField() + value;
    n->SetTabField(uint8_t(std::clamp(field, 0, 4)));
}

void TAttributeList::StepNoteXDelta(int32_t part)
{
    bool created = false;
    TNotenAttribut *n = EditForPart<TNotenAttribut>(part, atNote, &created);
    if (created) {
        n->xDelta = 1;
        return;
    }
    // Cycles through -3 to 3: 2 goes to 3, and 3 would reach 4 and wraps to -3.
    n->xDelta = n->xDelta + 1 >= 4 ? -3 : n->xDelta + 1;
}

namespace {

// The field function returns a reference into the attribute, so the assignment changes the object
// in the list. A copied part-0 default does not count as created, so the part ends up with the
// opposite of the default's flag.
template <typename K, typename F>
void Toggle(TAttributeList &list, int32_t part, uint8_t type, F field)
{
    bool created = false;
    K *k = list.EditForPart<K>(part, type, &created);
    uint8_t &f = field(*k);
    f = created ? 1 : (f ? 0 : 1);
}

} // namespace

void TAttributeList::ToggleNoteSign(int32_t part)
{
    Toggle<TNotenAttribut>(*this, part, atNote, [](TNotenAttribut &n) -> uint8_t & { return n.Sign; });
}

void TAttributeList::ToggleNoteShowSign(int32_t part)
{
    Toggle<TNotenAttribut>(*this, part, atNote, [](TNotenAttribut &n) -> uint8_t & { return n.ShowSign; });
}

void TAttributeList::ToggleNoteSingle(int32_t part)
{
    Toggle<TNotenAttribut>(*this, part, atNote, [](TNotenAttribut &n) -> uint8_t & { return n.Single; });
}

void TAttributeList::ToggleNoteChgTriDir(int32_t part)
{
    Toggle<TNotenAttribut>(*this, part, atNote, [](TNotenAttribut &n) -> uint8_t & { return n.ChgTriDir; });
}

void TAttributeList::ToggleNoteChgArtDir(int32_t part)
{
    Toggle<TNotenAttribut>(*this, part, atNote, [](TNotenAttribut &n) -> uint8_t & { return n.ChgArtDir; });
}

void TAttributeList::ToggleNoteInClamp(int32_t part)
{
    Toggle<TNotenAttribut>(*this, part, atNote, [](TNotenAttribut &n) -> uint8_t & { return n.InClamp; });
}

void TAttributeList::ToggleChordEnharm(int32_t part)
{
    Toggle<TChordAttribut>(*this, part, atChord, [](TChordAttribut &c) -> uint8_t & { return c.Enharm; });
}

// ApplyAttributeCommand passes the opposite of its first flag: the first note flips, later ones
// that have an attribute are set to 0. A newly made attribute starts at 1 in both cases.
void TAttributeList::ToggleNoteChgDir(int32_t part, bool notFirst)
{
    bool created = false;
    TNotenAttribut *n = EditForPart<TNotenAttribut>(part, atNote, &created);
    if (created)
        n->ChgDir = 1;
    else if (notFirst)
        n->ChgDir = 0;
    else
        n->ChgDir = n->ChgDir ? 0 : 1;
}

void TAttributeList::MoveOffset(int32_t part, int32_t dx, int32_t dy)
{
    bool created = false;
    TMainAttribut *a = EditForPart<TMainAttribut>(part, atOffset, &created);
    if (created) {
        a->DeltaX = dx;
        a->DeltaY = dy;
    } else {
        // The old offset may be one copied from part 0, so a part's first move starts from the
        // default position.
        a->DeltaX = CheckedAdd(a->DeltaX, dx);
        a->DeltaY = CheckedAdd(a->DeltaY, dy);
    }
}

void TAttributeList::SetSlurAttribute(int32_t part, int32_t endTick, int32_t tickDistance, int32_t otherKey,
                                      int32_t shape, bool start, uint8_t lineStyle)
{
    TBogenAttribut *s = EditForPart<TBogenAttribut>(part, start ? atSlurStart : atSlurEnd);
    // EditForPart may return a slur already in use or a copy of the part-0 one, so its old bends
    // are cleared before the new shape is set.
    s->BowP1X = s->BowP1Y = s->BowP2X = s->BowP2Y = 0;
    s->AnkerP1X = s->AnkerP1Y = s->AnkerP2X = s->AnkerP2Y = 0;
    s->BowChg = 0;
    s->TickEnd = endTick;
    s->TickDelta = tickDistance;
    s->EndRelKey = s->EndAbsKey = otherKey;
    s->SplitBowP1X = s->SplitBowP1Y = s->SplitBowP2X = s->SplitBowP2Y = 0;
    s->BowTyp = lineStyle;
    // Shapes 1 to 3 set both anchors to -10, -20 or -30. Shapes 4 and 5 set only P1, 6 and 7 only
    // P2, to -10 or -20; shape 7 gives -10 * (7 - 5) = -20. Other values keep the zeros from
    // above.
    if (shape >= 1 && shape <= 3)
        s->AnkerP1Y = s->AnkerP2Y = -10 * shape;
    else if (shape == 4 || shape == 5)
        s->AnkerP1Y = -10 * (shape - 3);
    else if (shape == 6 || shape == 7)
        s->AnkerP2Y = -10 * (shape - 5);
}

// Kinds 2 and 3 act on an existing slur start: the same kind again clears BowChg, the other
// replaces it. Every other kind acts on the mark, whose DeltaX serves here as a 0 or 1 flag.
void TAttributeList::ToggleFlagAttribute(int32_t part, int32_t kind)
{
    if (kind == 2 || kind == 3) {
        if (auto *s = dynamic_cast<TBogenAttribut *>(FindForPart(part, atSlurStart)))
            s->BowChg = s->BowChg == kind ? 0 : uint8_t(kind);
        return;
    }
    bool isDefault = false;
    TMainAttribut *m = FindForPart(part, atMark, &isDefault);
    if (!m) {
        Add(std::make_unique<TMainAttribut>(atMark, part));
    } else if (isDefault) {
        // The default mark serves other parts as well, so it stays as it is; this part gets its
        // own copy, which DeltaX 1 sets apart from the default.
        auto c = m->CreateCopy(part);
        c->DeltaX = 1;
        Add(std::move(c));
    } else if (part == 0) {
        // Part 0 has no default behind it, so its mark can go altogether. Another part flips the
        // flag instead, since removing its mark would let a part-0 mark show through again.
        Remove(m);
    } else {
        m->DeltaX = m->DeltaX == 0 ? 1 : 0;
    }
}

void TAttributeList::RemoveSlurStart(int32_t part)
{
    if (TMainAttribut *s = FindForPart(part, atSlurStart))
        Remove(s);
}

void TAttributeList::RemoveSlurEnd(int32_t part)
{
    if (TMainAttribut *s = FindForPart(part, atSlurEnd))
        Remove(s);
}

void TAttributeList::CopyPartAttributes(int32_t fromPart, int32_t toPart)
{
    // The count is fixed before the loop because Add appends to the list being walked. Otherwise,
    // with fromPart equal to toPart, each copy would be copied again without end.
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        TMainAttribut *a = Items(i);
        if (!a || a->PartNr != fromPart)
            continue;
        switch (a->Type) {
        case atSlurStart:
        case atMark:
        case atNote:
        case atArticulation:
        case atChord:
        case atSlurEnd:
            if (auto c = a->CreateCopy(toPart))
                Add(std::move(c));
            break;
        default: break;
        }
    }
}

void TAttributeList::RemovePart(int32_t part)
{
    // Runs backwards so that a deletion moves only entries already visited. Removing part 2 turns
    // part 3 into 2, and as each entry is seen once, the renumbered one is not deleted in turn.
    for (int i = Count() - 1; i >= 0; --i) {
        TMainAttribut *a = Items(i);
        if (a && a->PartNr == part)
            DeleteAndFree(i);
        else if (a && a->PartNr > part)
            --a->PartNr;
    }
}

void TAttributeList::RenumberPart(int32_t from, int32_t to)
{
    // Nothing is merged: attributes already under the target number stay, and a lookup for that
    // part takes the first match in list order.
    for (const auto &a : *this)
        if (a && a->PartNr == from)
            a->PartNr = to;
}

void TAttributeList::ShiftParts(int32_t offset)
{
    for (const auto &a : *this)
        if (a) {
            // The 64-bit sum cannot overflow before the test. With offset -2, part 3 becomes 1,
            // while part 1 would become -1 and keeps its number.
            const int64_t p = int64_t(a->PartNr) + offset;
            if (p >= 0 && p <= INT32_MAX)
                a->PartNr = int32_t(p);
        }
}

void ApplyAttributeCommand(TAttributeList &l, int32_t command, int32_t part, int32_t value, bool first)
{
    // A bare narrowing would wrap 256 to 0. The clamp gives 255, which SetNoteVor then refuses as
    // above 23. Voice and tab commands get the unclamped value because its sign matters to them.
    const uint8_t byteValue = uint8_t(std::clamp(value, 0, 255));
    switch (command) {
    case 0: l.SetNoteVoice(part, value, false); break;
    case 1: l.ToggleNoteChgDir(part, !first); break;
    case 2: l.SetNoteHeader(part, byteValue); break;
    case 3: l.ToggleNoteSign(part); break;
    case 4: l.ToggleNoteShowSign(part); break;
    case 5: l.ToggleNoteSingle(part); break;
    case 6: l.SetNoteVor(part, byteValue); break;
    case 7: l.SetArticulation(part, byteValue); break;
    case 8:
    case 9: l.SetNoteTabField(part, value, false); break;
    case 14: l.SetNoteChgPress(part, 1); break;
    case 15: l.StepNoteXDelta(part); break;
    case 16: l.ToggleNoteChgTriDir(part); break;
    case 17: l.SwapNoteVoiceStaff(part); break;
    case 18: l.ToggleNoteChgArtDir(part); break;
    case 19: l.ToggleNoteInClamp(part); break;
    default: break;
    }
}

void ApplyGraficAttributeCommand(TAttributeList &list, int32_t command, int32_t part, int32_t dx, int32_t dy)
{
    if (command == 3)
        list.ToggleChordEnharm(part);
    else if (command == 21)
        list.MoveOffset(part, dx, dy);
}

void ShiftSlurEndKeys(TAttributeList &list, int32_t delta, bool starts, bool ends)
{
    for (const auto &a : list) {
        if (!a || !((starts && a->Type == atSlurStart) || (ends && a->Type == atSlurEnd)))
            continue;
        auto *s = dynamic_cast<TBogenAttribut *>(a.get());
        if (!s)
            continue;
        // The new key comes from EndAbsKey alone and goes into both fields, so they agree
        // afterwards. Outside 1 to 127 neither changes: 120 shifted by 12 would be 132 and stays
        // 120.
        const int64_t k = int64_t(s->EndAbsKey) + delta;
        if (k >= 1 && k <= 127)
            s->EndRelKey = s->EndAbsKey = int32_t(k);
    }
}

bool SlurEndKeyLeftByShift(const TAttributeList &list, int32_t delta)
{
    for (const auto &a : list) {
        if (!a || (a->Type != atSlurStart && a->Type != atSlurEnd))
            continue;
        const auto *s = dynamic_cast<const TBogenAttribut *>(a.get());
        // An entry that is not a slur object counts as in range, since ShiftSlurEndKeys skips it
        // as well. Starts and ends are both checked here, whichever of them the caller means to
        // shift.
        const int64_t k = s ? int64_t(s->EndAbsKey) + delta : 1;
        if (k < 1 || k > 127)
            return true;
    }
    return false;
}

void AddRuntimeBogenToList(TBindeBogenListe &list, std::unique_ptr<TRuntimeBogen> slur) { list.Add(std::move(slur)); }

void AddRuntimeBogenCopies(TBindeBogenListe &target, const TBindeBogenListe &source, int32_t x)
{
    for (const auto &s : source) {
        if (!s)
            continue;
        // Set before copying so that the copy carries x. The source's own slurs keep the new
        // StartX too, as the const list does not make the objects it points to const.
        s->StartX = x;
        target.Add(TRuntimeBogen::CreateCopy(*s));
    }
}

TRuntimeBogen *FindPendingRuntimeBogen(TBindeBogenListe &list, int32_t skipStartTick, int32_t endKey, int32_t tick,
                                       bool remove, std::unique_ptr<TRuntimeBogen> *taken)
{
    for (int i = 0; i < list.Count(); ++i) {
        TRuntimeBogen *s = list[i];
        if (s && s->TickEnd <= tick && s->StartTick != skipStartTick && s->EndRelKey == endKey) {
            // After extraction the slur belongs to taken, and the returned pointer is good only
            // while that owner keeps it.
            if (remove && taken)
                *taken = list.Extract(i);
            return s;
        }
    }
    return nullptr;
}

std::unique_ptr<TUndoBogenAttribut> TUndoBogenAttribut::CreateFromSlur(uint8_t key, int32_t tick, int32_t secondTick,
                                                                       const TBogenAttribut &slur)
{
    auto u = std::make_unique<TUndoBogenAttribut>();
    u->Key = key;
    u->Tick = tick;
    u->TickOffset = CheckedSub(secondTick, tick);
    auto copy = slur.CreateCopy(slur.PartNr);
    // A copy keeps the undo entry independent of later edits to the slur. The cast relies on a
    // slur's CreateCopy returning a slur, and release passes on ownership so that one owner
    // remains.
    u->Slur.reset(static_cast<TBogenAttribut *>(copy.release()));
    return u;
}
