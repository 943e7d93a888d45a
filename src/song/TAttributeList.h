#pragma once
// The notation attributes of one event, with lookups and edits per layout
// part.  Setters follow one rule: the part's own attribute is changed in
// place; when only the part-0 default exists, a copy of it for the part is
// appended and changed; otherwise a new attribute for the part is appended.

#include "base/TQorList.h"
#include "song/TMainAttribut.h"
#include "song/TextForm.h"

#include <memory>
#include <vector>

class TAttributeList : public TQorList<TMainAttribut> {
public:
    TAttributeList() = default;
    // Copies of the attributes of types 0, 2, 3, 4, 5, 6 and 13; none for
    // a null list.
    static std::unique_ptr<TAttributeList> CreateCopy(const TAttributeList *src);
    // EReadError on a damaged record.
    static std::unique_ptr<TAttributeList> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    // Reads one attribute block: the line at the cursor is the opening line;
    // stops after the line holding endText.
    void ReadText(const TTextLines &lines, std::size_t &cursor, std::string_view endText);
    // The attributes of a note of an old file, from its two flag words.
    static std::unique_ptr<TAttributeList> CreateFromPackedFlags(uint16_t wordA, uint16_t wordB);

    // Lookups; none created.
    TMainAttribut *FindForPart(int32_t part, uint8_t type, bool *isDefault = nullptr) const;
    TMainAttribut *FindOrDefault(int32_t part, uint8_t type) const { return FindForPart(part, type); }
    TMainAttribut *GetAttribute(int32_t part, uint8_t type) const { return FindForPart(part, type); }
    TMainAttribut *FindAttribute(int32_t part, bool allowDefault, uint8_t type) const;
    TNotenAttribut *FindNoteAttribute(int32_t part) const;
    TNotenArtikulationAttribut *FindArticulationAttribute(int32_t part) const;
    TChordAttribut *FindChordAttribute(int32_t part) const;
    int32_t GetNoteVoice(int32_t part) const;

    // Edits for one layout part.
    void SetNoteVoice(int32_t part, int32_t voice, bool keep);
    void SwapNoteVoiceStaff(int32_t part);
    void SetNoteHeader(int32_t part, uint8_t value);
    void SetNoteVor(int32_t part, uint8_t value);
    void SetArticulation(int32_t part, uint8_t code);
    void SetNoteChgPress(int32_t part, uint8_t value);
    void SetNoteTabField(int32_t part, int32_t value, bool absolute);
    void StepNoteXDelta(int32_t part);
    void ToggleNoteSign(int32_t part);
    void ToggleNoteShowSign(int32_t part);
    void ToggleNoteSingle(int32_t part);
    void ToggleNoteChgTriDir(int32_t part);
    void ToggleNoteChgArtDir(int32_t part);
    void ToggleNoteInClamp(int32_t part);
    void ToggleChordEnharm(int32_t part);
    void ToggleNoteChgDir(int32_t part, bool notFirst);
    void MoveOffset(int32_t part, int32_t dx, int32_t dy);
    void SetSlurAttribute(int32_t part, int32_t endTick, int32_t tickDistance, int32_t otherKey,
                          int32_t shape, bool start, uint8_t lineStyle);
    void ToggleFlagAttribute(int32_t part, int32_t kind);
    void RemoveSlurStart(int32_t part);
    void RemoveSlurEnd(int32_t part);

    // Appends copies for toPart of the attributes of fromPart (types 2, 3,
    // 4, 5, 6, 13).
    void CopyPartAttributes(int32_t fromPart, int32_t toPart);

    // Layout part maintenance: removes the part's attributes and lowers
    // higher part numbers by one; renumbers one part; shifts every part
    // number whose result is not negative.
    void RemovePart(int32_t part);
    void RenumberPart(int32_t from, int32_t to);
    void ShiftParts(int32_t offset);

    template <typename K>
    K *EditForPart(int32_t part, uint8_t type, bool *created = nullptr);
};

// The layout part's note commands of the score editor.
void ApplyAttributeCommand(TAttributeList &list, int32_t command, int32_t part, int32_t value,
                           bool first);
// The attribute commands of the score editor on a score symbol's list:
// 3 toggles the chord spelling, 21 moves the offset.
void ApplyGraficAttributeCommand(TAttributeList &list, int32_t command, int32_t part, int32_t dx, int32_t dy);
void ShiftSlurEndKeys(TAttributeList &list, int32_t delta, bool starts, bool ends);
// Whether ShiftSlurEndKeys would leave a slur's partner key where it is
// because the shift takes it out of 1..127.
bool SlurEndKeyLeftByShift(const TAttributeList &list, int32_t delta);

// The slurs of the score drawing.
class TBindeBogenListe : public TQorList<TRuntimeBogen> {};
void AddRuntimeBogenToList(TBindeBogenListe &list, std::unique_ptr<TRuntimeBogen> slur);
void AddRuntimeBogenCopies(TBindeBogenListe &target, const TBindeBogenListe &source, int32_t x);
// The first slur ending by the tick at the key; with remove it is taken out
// of the list and handed to the caller in taken (without taken it stays).
TRuntimeBogen *FindPendingRuntimeBogen(TBindeBogenListe &list, int32_t skipStartTick, int32_t endKey,
                                       int32_t tick, bool remove,
                                       std::unique_ptr<TRuntimeBogen> *taken = nullptr);

// An entry of the undo records of score edits.
struct TUndoBogenAttribut {
    static std::unique_ptr<TUndoBogenAttribut> CreateFromSlur(uint8_t key, int32_t tick,
                                                              int32_t secondTick,
                                                              const TBogenAttribut &slur);
    uint8_t Key = 0;
    int32_t Tick = 0;
    int32_t TickOffset = 0;
    std::unique_ptr<TBogenAttribut> Slur;
};

template <typename K>
K *TAttributeList::EditForPart(int32_t part, uint8_t type, bool *created)
{
    if (created)
        *created = false;
    bool isDefault = false;
    TMainAttribut *found = FindForPart(part, type, &isDefault);
    if (found && !isDefault) {
        if (auto *k = dynamic_cast<K *>(found))
            return k;
        // A record of the wrong kind (a damaged file): replace it.
        Remove(found);
        found = nullptr;
    }
    if (found) {
        auto copy = found->CreateCopy(part);
        if (auto *k = dynamic_cast<K *>(copy.get())) {
            copy.release();
            Add(std::unique_ptr<TMainAttribut>(k));
            return k;
        }
    }
    auto fresh = std::make_unique<K>();
    fresh->Type = type;
    fresh->PartNr = part;
    if (created)
        *created = true;
    return static_cast<K *>(Add(std::move(fresh)));
}
