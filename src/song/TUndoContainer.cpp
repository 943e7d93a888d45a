/*
 * Builds the records of undo steps and keeps finished steps on two stacks. An edit creates an
 * outer step, adds records to it and fills them with what it needs to take the change back. Push
 * then gives the step to the container, which owns it from there on. PopUndo and PopRedo only move
 * a step between the stacks and return it, so applying its records is left to the caller. Where an
 * add method returns a pointer, the record keeps the object and the caller may only fill in
 * further fields.
 */
#include "song/TUndoContainer.h"

#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "devices/TInstrLib.h"
#include "song/TTonartListe.h"

#include <algorithm>

int32_t UndoDepthFromSettings()
{
    return ProgramSettings ? GetSetting(*ProgramSettings, Setting::UndoDepth) : Setting::UndoDepth.Default;
}

std::string UndoDescriptionText(int32_t id) { return " - " + GetLangText(id, ".E."); }

// ---- TUndoItem

TUndoItem::TUndoItem(std::unique_ptr<TUndoBasisObject> record) : FRecord(std::move(record)) {}
TUndoItem::TUndoItem(TOwnedObject saved) : FSaved(std::move(saved)) {}
// The moves and the destructor are defined here because the header declares TUndoItem while
// TUndoBasisObject is still incomplete, and unique_ptr needs the complete type to delete a record.
// Declaring the moves also removes the copies, so a record has one owner.
TUndoItem::TUndoItem(TUndoItem &&) noexcept = default;
TUndoItem &TUndoItem::operator=(TUndoItem &&) noexcept = default;
TUndoItem::~TUndoItem() = default;

// ---- TUndoBasisObject

TUndoBasisObject::TUndoBasisObject(int32_t descriptionId, uint8_t action, uint8_t kind)
    : Kind(kind), Action(action), Description(UndoDescriptionText(descriptionId)), DescriptionId(descriptionId)
{}

// Virtual, so freeing a step through a base pointer also destroys the fields of the derived record
// and, through Items, the records nested in it.
TUndoBasisObject::~TUndoBasisObject() = default;

std::unique_ptr<TUndoBasisObject> TUndoBasisObject::CreateStep(int32_t actionCode)
{
    // The action code serves as the description id, so its text becomes the caption tail once the
    // step is pushed; Action itself stays 0.
    return std::make_unique<TUndoBasisObject>(actionCode, 0, ukStep);
}

TUndoBasisObject *TUndoBasisObject::RecordAt(int index) const
{
    return Items[CheckedIndex(index, Items.size())].Record();
}

// Only Items turns. Places of a TUndoNotenObject is indexed by item and keeps its order, so places
// set before this call no longer match their items.
void TUndoBasisObject::ReverseItems() { std::reverse(Items.begin(), Items.end()); }

// ---- TUndoContainer

TUndoContainer::TUndoContainer(int32_t depth) : MaxDepth(depth) {}

TUndoContainer::~TUndoContainer() = default;

void TUndoContainer::Push(std::unique_ptr<TUndoBasisObject> step)
{
    // Leaves before anything changes: a null step is not counted and does not cost the user the
    // redo steps.
    if (!step)
        return;
    // Counted before the trimming below, so the count rises even when the depth drops the step at
    // once.
    ++StepsPushed;
    UndoList.Insert(0, std::move(step));
    // Redo steps describe changes on top of the state before this edit and cannot follow it. The
    // loop below then trims from the old end: with MaxDepth 2 and two steps kept, the insert makes
    // three and index 2 goes. With a depth of 0 or less the new step itself is freed, so a pointer
    // to it must not be used after Push.
    RedoList.FreeItems();
    // A depth of 0 keeps no step at all: undo is off.
    while (UndoList.Count() > std::max<int32_t>(MaxDepth, 0))
        UndoList.DeleteAndFree(UndoList.Count() - 1);
}

TUndoBasisObject *TUndoContainer::PopUndo()
{
    if (UndoList.Empty())
        return nullptr;
    // Inserting at the front keeps the redo order right. With steps C, B, A (newest first), two
    // calls leave A to undo and B, C to redo, so PopRedo brings back B first. The returned pointer
    // dies with the next Push or Clear, which free RedoList.
    return RedoList.Insert(0, UndoList.Extract(0));
}

TUndoBasisObject *TUndoContainer::PopRedo()
{
    if (RedoList.Empty())
        return nullptr;
    // No trimming is needed: the step only returns to the list it was taken from, and every Push
    // has cleared the redo steps before it.
    return UndoList.Insert(0, RedoList.Extract(0));
}

// Index 0 is the newest step. RedoList and StepsPushed stay as they are, and an index outside the
// list is ignored.
void TUndoContainer::DeleteAt(int index)
{
    if (index >= 0 && index < UndoList.Count())
        UndoList.DeleteAndFree(index);
}

// StepsPushed is not reset, so a count read earlier can still be compared. Pointers returned by
// PopUndo or PopRedo are invalid afterwards.
void TUndoContainer::Clear()
{
    UndoList.FreeItems();
    RedoList.FreeItems();
}

std::string TUndoContainer::UndoCaptionTail() const
{
    return UndoList.Empty() ? std::string() : UndoList.First()->Description;
}

std::string TUndoContainer::RedoCaptionTail() const
{
    return RedoList.Empty() ? std::string() : RedoList.First()->Description;
}

// ---- records

TUndoGlobalObject::TUndoGlobalObject(int32_t descriptionId, uint8_t action, uint8_t kind)
    : TUndoBasisObject(descriptionId, action, kind)
{}

// Goes into Entries, as do the other add methods of this class, so Count and RecordAt, which look
// at Items, do not see it.
void TUndoGlobalObject::AddKeyEntry(int32_t bar, int32_t tick, uint8_t key)
{
    AddEntry(std::make_unique<TTonartObj>(bar, tick, key));
}

std::unique_ptr<TChangeStrCounter> MakeChangedStrCounter(const TStrCounter &event, const TStrCounter &previous)
{
    // The temporary copy lives until the end of the statement, long enough for its contents to be
    // moved into the new object; the event passed in is not touched.
    auto copy = std::make_unique<TChangeStrCounter>(std::move(*TStrCounter::CreateCopy(event)));
    copy->OldText = previous.Text;
    // Both old fields start with the same number: a previous Pos of 480 gives OldValue 480 and
    // OldPos 480. A caller can then overwrite OldValue with something else and the old position is
    // still there.
    copy->OldValue = previous.Pos;
    copy->OldPos = previous.Pos;
    return copy;
}

TStrCounter *TUndoGlobalObject::AddStrCounter(const TStrCounter &event)
{
    return AddEntry(TStrCounter::CreateCopy(event));
}

TChangeStrCounter *TUndoGlobalObject::AddChangedStrCounter(const TStrCounter &event, const TStrCounter &previous)
{
    return AddEntry(MakeChangedStrCounter(event, previous));
}

TMetaStrCounter *TUndoGlobalObject::AddMetaStrCounter(const TMetaStrCounter &event)
{
    return AddEntry(TMetaStrCounter::CreateCopy(event));
}

// EndTick stays 0 until the caller sets it through the returned pointer.
TGlobalObj *TUndoGlobalObject::AddTickValue(int32_t tick, int32_t value)
{
    return AddEntry(std::make_unique<TGlobalObj>(tick, value));
}

// Shares the class of AddTickValue, with the position in Tick and the size, sign included, in
// Value. Nothing in the entry tells the two uses apart; that has to come from the record.
TGlobalObj *TUndoGlobalObject::AddBarShift(int32_t position, int32_t signedSize)
{
    return AddEntry(std::make_unique<TGlobalObj>(position, signedSize));
}

TUndoTaktObject::TUndoTaktObject(int32_t descriptionId, uint8_t action, uint8_t kind)
    : TUndoBasisObject(descriptionId, action, kind)
{}

// Until the action fills the fields, the record reads as 4/4 at tick 0.
TUndoTaktartObject::TUndoTaktartObject(int32_t descriptionId, uint8_t action, uint8_t kind)
    : TUndoBasisObject(descriptionId, action, kind)
{}

TUndoTrackObject::TUndoTrackObject(int32_t descriptionId, uint8_t action, uint8_t kind)
    : TUndoBasisObject(descriptionId, action, kind)
{}

// The parameters do not follow the order of the fields, and neighbours share a type (channel and
// volume, then the three bytes), so swapped arguments compile without a word.
TTrackInfos *TUndoTrackObject::AddTrackInfo(int32_t trackNr, const std::string &name, uint8_t showInMainScore,
                                            const TInstrDef *instrument, int32_t channel, int32_t volume,
                                            uint8_t condition, uint8_t keyType, uint8_t trackType, int32_t index)
{
    auto info = std::make_unique<TTrackInfos>();
    info->TrackNr = trackNr;
    info->Index = index;
    info->TrackName = name;
    info->TrackType = trackType;
    info->KeyTyp = keyType;
    info->Condition = condition;
    info->HdrVolume = volume;
    info->MidiChannel = channel;
    // The names are copied, so the record does not depend on how long the instrument lives. A
    // track without one is stored just like a track set to the default piano.
    if (instrument) {
        info->DeviceName = instrument->DeviceName;
        info->FamilyName = instrument->FamilyName;
        info->InstrumentName = instrument->InstrName;
    } else {
        const auto piano = TInstrDef::CreateDefaultPiano();
        info->DeviceName = piano->DeviceName;
        info->FamilyName = piano->FamilyName;
        info->InstrumentName = piano->InstrName;
    }
    info->ShowInMainScore = showInMainScore;
    return TrackInfos.Add(std::move(info));
}

// The kind has no default here because several record kinds share this class.
TUndoNotenObject::TUndoNotenObject(int32_t descriptionId, uint8_t action, uint8_t kind)
    : TUndoBasisObject(descriptionId, action, kind)
{}

// Saved in Items, not in a list of its own, so right after the call the item index to give
// SetPlace is Count() - 1.
TStrCounter *TUndoNotenObject::AddStrCounter(const TStrCounter &event)
{
    return AddSaved(TStrCounter::CreateCopy(event));
}

TChangeStrCounter *TUndoNotenObject::AddChangedStrCounter(const TStrCounter &event, const TStrCounter &previous)
{
    return AddSaved(MakeChangedStrCounter(event, previous));
}

TGraficCharCounter *TUndoNotenObject::AddGraficCounter(const TGraficCharCounter &symbol)
{
    return AddSaved(TGraficCharCounter::CreateCopy(symbol));
}

TUndoSysexMsg *TUndoNotenObject::AddSysexMsg(int32_t index, const TSysexCounter &event)
{
    // The wrapper keeps the list index beside the message copy it owns, so this entry does not
    // need Places.
    return AddSaved(std::make_unique<TUndoSysexMsg>(index, TSysexCounter::CreateCopy(event)));
}

TUndoPartObject::TUndoPartObject(int32_t descriptionId, uint8_t action, uint8_t kind)
    : TUndoBasisObject(descriptionId, action, kind)
{}

TPartInfos *TUndoPartObject::AddPartInfo(int32_t trackNr, int32_t tickA, const std::string &partName, const TPart *part,
                                         int32_t startTick, int32_t partIndex, int32_t valueB)
{
    // A null part gives an entry without a copy, but IsMarker stays false; only AddPartMarker sets
    // it.
    return AddPartInfoOwned(trackNr, tickA, partName, part ? TPart::CreateCopy(*part) : nullptr, startTick, partIndex,
                            valueB);
}

TPartInfos *TUndoPartObject::AddPartInfoOwned(int32_t trackNr, int32_t tickA, const std::string &partName,
                                              std::unique_ptr<TPart> part, int32_t startTick, int32_t partIndex,
                                              int32_t valueB)
{
    auto info = std::make_unique<TPartInfos>();
    info->TrackNr = trackNr;
    info->TickA = tickA;
    info->ValueB = valueB;
    info->PartIndex = partIndex;
    info->StartTick = startTick;
    // A start of 1920 with a TickA of 1440 gives an offset of 480.
    info->StartOffset = startTick - tickA;
    info->PartCopy = std::move(part);
    // There is one name for the whole record, so with several parts the last call decides it.
    PartName = partName;
    return PartInfos.Add(std::move(info));
}

// The order here is startTick, valueB, tickA, which differs from AddPartInfo, and all are int32_t,
// so mixed-up arguments go unnoticed. PartIndex stays -1 and PartName is left alone.
TPartInfos *TUndoPartObject::AddPartMarker(int32_t trackNr, int32_t startTick, int32_t valueB, int32_t tickA)
{
    auto info = std::make_unique<TPartInfos>();
    info->TrackNr = trackNr;
    info->TickA = tickA;
    info->ValueB = valueB;
    info->StartTick = startTick;
    info->StartOffset = startTick - tickA;
    info->IsMarker = true;
    return PartInfos.Add(std::move(info));
}

TUndoPageObject::TUndoPageObject(int32_t descriptionId, uint8_t action, uint8_t kind)
    : TUndoBasisObject(descriptionId, action, kind)
{}

TUndoShowHideBarObject::TUndoShowHideBarObject(int32_t descriptionId, uint8_t action, int32_t layoutIndex,
                                               int32_t firstBar, int32_t lastBar, uint8_t show, uint8_t kind)
    : TUndoBasisObject(descriptionId, action, kind), LayoutIndex(layoutIndex), FirstBar(firstBar), LastBar(lastBar),
      Show(show)
{}

// The header gives these fields no defaults, so a new field must be added to this list or it
// starts undefined.
TUndoMarginObject::TUndoMarginObject(int32_t descriptionId, uint8_t action, uint8_t marginType, int32_t layoutIndex,
                                     int32_t savedValue, int32_t lineIndex, int32_t staffIndex, int32_t value1,
                                     int32_t value2, uint8_t kind)
    : TUndoBasisObject(descriptionId, action, kind), MarginType(marginType), LayoutIndex(layoutIndex),
      SavedValue(savedValue), LineIndex(lineIndex), StaffIndex(staffIndex), Value1(value1), Value2(value2)
{}

TUndoPrintSectionObject::TUndoPrintSectionObject(int32_t descriptionId, uint8_t action, uint8_t kind)
    : TUndoBasisObject(descriptionId, action, kind)
{}

TUndoBandObject::TUndoBandObject(int32_t descriptionId, uint8_t action, uint8_t kind)
    : TUndoBasisObject(descriptionId, action, kind)
{}

// The caller's action is stored unchecked in all these factories; their names do not set it. Saved
// stays empty here.
std::unique_ptr<TUndoBandObject> TUndoBandObject::Create(int32_t descriptionId, uint8_t action, int32_t position,
                                                         int32_t value1, const std::string &chordText, int32_t value2)
{
    auto r = std::make_unique<TUndoBandObject>(descriptionId, action);
    r->Position = position;
    r->Value1 = value1;
    r->ChordText = chordText;
    r->Value2 = value2;
    r->Value3 = 0;
    return r;
}

// Takes over the saved object; ChordText stays empty.
std::unique_ptr<TUndoBandObject> TUndoBandObject::CreateWithObject(int32_t descriptionId, uint8_t action,
                                                                   int32_t position, TOwnedObject saved)
{
    auto r = std::make_unique<TUndoBandObject>(descriptionId, action);
    r->Position = position;
    r->Value1 = 1;
    r->Value2 = 31;
    r->Value3 = 0;
    r->Saved = std::move(saved);
    return r;
}

std::unique_ptr<TUndoBandObject> TUndoBandObject::CreateAction34(int32_t descriptionId, uint8_t action,
                                                                 int32_t position, int32_t value3)
{
    auto r = std::make_unique<TUndoBandObject>(descriptionId, action);
    r->Position = position;
    r->Value1 = 1;
    r->Value2 = 31;
    r->Value3 = value3;
    return r;
}

// Builds the same record as CreateAction34, so only the action number tells them apart when
// applied.
std::unique_ptr<TUndoBandObject> TUndoBandObject::CreateAction56(int32_t descriptionId, uint8_t action,
                                                                 int32_t position, int32_t value3)
{
    return CreateAction34(descriptionId, action, position, value3);
}

// Differs from the factories above in its fixed Value1 of 0, where they use 1 or the caller's
// value.
std::unique_ptr<TUndoBandObject> TUndoBandObject::CreateAction9(int32_t descriptionId, uint8_t action, int32_t position)
{
    auto r = std::make_unique<TUndoBandObject>(descriptionId, action);
    r->Position = position;
    r->Value1 = 0;
    r->Value2 = 31;
    r->Value3 = 0;
    return r;
}

int32_t TUndoNotenObject::PlaceAt(int item) const
{
    return item >= 0 && std::size_t(item) < Places.size() ? Places[std::size_t(item)] : -1;
}

void TUndoNotenObject::SetPlace(int item, int32_t place)
{
    // Without this test a cast of -1 to size_t would give the largest value, and adding 1 would
    // wrap to 0.
    if (item < 0)
        return;
    // Gaps are filled with -1, so items without a known place need no call: SetPlace(2, 5) on an
    // empty list gives -1, -1, 5.
    if (Places.size() <= std::size_t(item))
        Places.resize(std::size_t(item) + 1, -1);
    Places[std::size_t(item)] = place;
}
