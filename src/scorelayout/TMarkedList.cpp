/*
 * Keeps the marks of an editing view: it adds and removes them, searches them, and copies the
 * marked notes and texts for edit actions. Each marking call first looks for a mark the object
 * already has, then keeps it, removes it on toggle, or creates a new one. New marks other than
 * page objects go in by tick through InsertInOrder, apart from a MIDI shortcut that appends. The
 * marked state also lives in flags outside the list, so note, text and symbol marks leave through
 * RemoveAt or UnmarkAll, which clear those flags before the mark is freed.
 */
#include "scorelayout/TMarkedList.h"

#include "base/FontSettings.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TMarkBoxMeasurer.h"
#include "scorelayout/TNoteItem.h"
#include "song/TNoteMsg.h"
#include "song/TPart.h"
#include "song/TStrCounter.h"

#include <set>

namespace {

// Tracks outside 1 to 64 are not counted by CountMarkedTracks, and LastTrack + 1 serves
// NextMarkedTrack as the value for nothing found.
constexpr int32_t FirstTrack = 1;
constexpr int32_t LastTrack = 64;
// Highest part index that is counted, inclusive. Part indexes start at 0, unlike tracks, so a walk
// with NextMarkedPartOfTrack has to begin at -1 to see the first part.
constexpr int32_t MaxPartIndex = 100;
// Start of the earliest-mark search: marks at or after it are not found.
constexpr int32_t EarliestSearchStart = 1658880000;

// The mark kind that stands for a sub-select code; codes of no listed
// kind are score symbols.
uint8_t KindOfSubSelect(uint8_t subSelect)
{
    // The default branch also takes ssm_None and any new code without a case of its own, so a
    // lookup with such a code searches among the score symbols.
    switch (subSelect) {
    case ssm_Chord: return mkChord;
    case ssm_Karaoke: return mkKaraoke;
    case ssm_Lyric: return mkLyric;
    case ssm_TrackSymbol: return mkTrackSymbol;
    case ssm_MacroSymbol: return mkMacro;
    case ssm_TrackText: return mkTrackText;
    case ssm_GlobalSymbol: return mkGlobalSymbol;
    case ssm_Noten: return mkNote;
    default: return mkSymbol;
    }
}

bool IsTextKind(uint8_t kind)
{
    return kind == mkChord || kind == mkLyric || kind == mkKaraoke || kind == mkTrackText || kind == mkMacro;
}

// The mkNote kind is shared by the note marks of a score view and the MIDI marks of a grid, so the
// kind alone doesn't settle the class. The dynamic cast gives null for a MIDI mark, which keeps
// the note operations off it.
TMarkedNotenObj *AsNoteMark(TMarkedObjBase *mark)
{
    return mark->Kind == mkNote ? dynamic_cast<TMarkedNotenObj *>(mark) : nullptr;
}

// Compares the object the two records refer to, not their tick, track or text. A mark without a
// record matches nothing.
bool SameObject(const TMarkedObjBase &mark, const TSymbolMsgInfos &info)
{
    const TSymbolMsgInfos *own = mark.GetInfo();
    return own && own->Obj == info.Obj;
}

} // namespace

template <class Pred>
void TMarkedList::RemoveWhere(Pred pred)
{
    // Runs backwards because a removal shifts the later entries down; going forwards would skip
    // the entry after each removed one.
    for (int i = Count() - 1; i >= 0; --i)
        if (pred(*Items(i)))
            RemoveAt(i);
}

// Hands out modifiable marks although the method is const, which CopyMarkedNotesOfPart uses to
// refresh them. The function passed in must not add or remove entries, since the list is being
// iterated, and it cannot stop the walk early.
template <class Fn>
void TMarkedList::ForEachNoteMark(Fn fn) const
{
    for (const auto &entry : *this)
        if (TMarkedNotenObj *note = AsNoteMark(entry.get()))
            fn(*note);
}

// Walks to the first entry with a later tick and inserts there, so a mark of an equal tick goes
// behind those already present. With marks at 0, 480, 480 and 960, a new one at 480 gets index 3.
int TMarkedList::InsertInOrder(std::unique_ptr<TMarkedObjBase> mark)
{
    int index = 0;
    while (index < Count()) {
        const TMarkedObjBase &entry = *Items(index);
        // Page-object marks are stepped over whatever their position says, because they are
        // appended without regard to ticks and would otherwise end the search too early.
        if (entry.Kind != mkPageObject && entry.Position > mark->Position)
            break;
        ++index;
    }
    Insert(index, std::move(mark));
    return index;
}

// The flags have to be cleared first, while the mark still exists to reach its object. The index
// must be valid; UnmarkAt is the variant that checks it. Bounds and handles are not recomputed
// here.
void TMarkedList::RemoveAt(int index)
{
    Items(index)->ClearMarkFlags();
    DeleteAndFree(index);
}

// ---- marking and unmarking -------------------------------------------------

bool TMarkedList::MidiMarksInOrder() const
{
    return Count() == 0 || (Count() == FInOrderCount && Items(Count() - 1) == FInOrderLast);
}

// Has a short way for events arriving in tick order and a full search for the rest. With marks at
// 480 and 960, an event at 960 is compared with the last mark alone and appended, while one at 720
// takes the full search and is inserted at index 1.
int TMarkedList::MarkMidiEvent(int32_t position, TMidiMsg *event, TMidiMsg *partner, bool toggle, int &index)
{
    index = -1;
    if (MidiMarksInOrder() && (Count() == 0 || Items(Count() - 1)->Position <= position)) {
        // Only the marks of this very tick can be the same one.
        const TMidiMsgRef eventRef(event), partnerRef(partner);
        for (int i = Count() - 1; i >= 0 && Items(i)->Position == position; --i) {
            // The static cast relies on MidiMarksInOrder, which holds only while the list consists
            // of MIDI marks appended here.
            if (!static_cast<const TMarkedMidiObj *>(Items(i))->Marks(position, eventRef, partnerRef))
                continue;
            if (!toggle)
                return MarkUnchanged;
            DeleteAndFree(i);
            // Removing one entry leaves the others in order, so the record is brought up to date
            // instead of dropped and the short way stays open for the next event.
            FInOrderCount = Count();
            FInOrderLast = Count() > 0 ? Items(Count() - 1) : nullptr;
            return MarkRemoved;
        }
        Add(std::make_unique<TMarkedMidiObj>(position, event, partner));
        index = Count() - 1;
        FInOrderCount = Count();
        FInOrderLast = Items(index);
        return MarkUnchanged;
    }
    // From here the list may be mixed or its order not known to come from appending. With the
    // record cleared, the short way stays closed until the list is empty again.
    FInOrderCount = 0;
    FInOrderLast = nullptr;
    TMarkedMidiObj *found = nullptr;
    if (!FindMarkedMidiEvent(position, event, partner, found)) {
        index = InsertInOrder(std::make_unique<TMarkedMidiObj>(position, event, partner));
        return MarkUnchanged;
    }
    if (!toggle)
        return MarkUnchanged;
    DeleteAndFree(IndexOf(found));
    return MarkRemoved;
}

// Null has two meanings here: the record has no event list, or an existing mark was just toggled
// off. A new mark takes both velocities from the record.
TMarkedNotenObj *TMarkedList::ToggleNoteMark(TSymbolMsgInfos &info, bool toggle)
{
    if (!info.EventList)
        return nullptr;
    TMarkedNotenObj *found = nullptr;
    if (FindNoteMarkByInfo(info, found)) {
        if (!toggle)
            return found;
        RemoveAt(IndexOf(found));
        return nullptr;
    }
    auto mark = std::make_unique<TMarkedNotenObj>(info);
    mark->Velocity = info.Velocity;
    mark->ReleaseVelocity = info.ReleaseVelocity;
    // The caller marks the note's own item; its tied pieces are marked here.
    for (const auto &tied : mark->TiedNotes)
        if (TNoteItem *item = tied.Get())
            item->Marked = 1;
    // The plain pointer is taken before the move, since the unique pointer is empty afterwards;
    // the mark itself stays where it is on the heap.
    TMarkedNotenObj *raw = mark.get();
    InsertInOrder(std::move(mark));
    return raw;
}

// An object already marked under any text kind counts as marked, even if another kind is passed
// now. The font size is scaled by the zoom and cut to a whole number before it is fitted to the
// surface: size 11 at zoom 1.25 gives 13.75, so 13. The font must be set before MeasureText runs,
// as the measurer uses the one set last.
int TMarkedList::MarkTextObject(TMarkBoxMeasurer &measurer, const TSymbolMsgInfos &info, int32_t layoutNumber,
                                double zoom, bool toggle, int32_t fontSize, uint8_t fontStyle,
                                const std::string &fontName, uint8_t kind)
{
    TMarkedObjBase *found = nullptr;
    if (FindTextMarkByObject(info, found)) {
        if (!toggle)
            return MarkUnchanged;
        RemoveAt(IndexOf(found));
        return MarkRemoved;
    }
    auto mark = std::make_unique<TMarkedStringObj>(kind, info);
    TMarkedStringObj &text = *mark;
    InsertInOrder(std::move(mark));
    SetObjectMarkedFlag(info.Obj, 1);
    // A track text carries its own font; the others are measured in the
    // layout's font for their kind, its size given for 96 dots per inch.
    if (kind != mkTrackText)
        measurer.SetFont(fontName, fontStyle,
                         FontSizeFor96Dpi(TruncToInt(double(fontSize) * zoom), measurer.FontPixelsPerInch()));
    MeasureText(text, measurer, layoutNumber, zoom);
    return MarkUnchanged;
}

// The search goes by subSelect while the new mark stores kind, so the two must name the same kind.
// If they differ, a second call would not find the mark and would add another. A removal returns
// MarkUnchanged, not MarkRemoved.
int TMarkedList::MarkSymbolObject(const TSymbolMsgInfos &info, uint8_t subSelect, double zoom, bool toggle,
                                  uint8_t kind)
{
    int result = MarkUnchanged;
    TMarkedObjBase *found = nullptr;
    if (FindTextMarkByInfo(info, subSelect, found)) {
        if (toggle)
            RemoveAt(IndexOf(found));
    } else {
        auto mark = std::make_unique<TMarkedSymbolObj>(kind, info);
        MeasureSymbol(*mark, zoom);
        result = InsertInOrder(std::move(mark));
        SetObjectMarkedFlag(info.Obj, 1);
    }
    // Runs after every outcome, because adding or removing a mark decides whether exactly one
    // symbol is left to offer handles.
    UpdateSingleSymbolHandles();
    return result;
}

// A new page mark is appended, not sorted in by tick, and also returns MarkUnchanged; only a
// removal returns MarkRemoved.
int TMarkedList::ToggleFreeObject(TFreeDrawMainObject *object, bool toggle)
{
    int result = MarkUnchanged;
    TMarkedFreeGlobalObj *found = nullptr;
    if (!FindFreeObjectMark(object, found)) {
        Add(std::make_unique<TMarkedFreeGlobalObj>(object));
    } else if (toggle) {
        DeleteAndFree(IndexOf(found));
        result = MarkRemoved;
    }
    UpdateBounds();
    return result;
}

bool TMarkedList::UnmarkAll()
{
    // All flags are cleared before FreeItems, while the marks can still reach their objects.
    // Bounds and handles then go back to the state of an empty selection.
    for (const auto &entry : *this)
        entry->ClearMarkFlags();
    FreeItems();
    BoundsActive = false;
    HandleFlags = DefaultHandleFlags;
    return true;
}

void TMarkedList::UnmarkKind(uint8_t kind)
{
    RemoveWhere([kind](const TMarkedObjBase &m) { return m.Kind == kind; });
}

void TMarkedList::UnmarkAllExceptKind(uint8_t kind)
{
    RemoveWhere([kind](const TMarkedObjBase &m) { return m.Kind != kind; });
}

void TMarkedList::UnmarkAt(int index)
{
    if (index >= 0 && index < Count())
        RemoveAt(index);
}

// Stops at the first match, which is enough because an object has at most one mark; the loop also
// must not run on with indexes shifted by the removal.
void TMarkedList::UnmarkObjectOfKind(const TSymbolMsgInfos &info, uint8_t kind)
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Kind == kind && SameObject(*Items(i), info)) {
            RemoveAt(i);
            return;
        }
    }
}

void TMarkedList::UnmarkNoteByInfo(const TSymbolMsgInfos &info)
{
    TMarkedNotenObj *found = nullptr;
    if (FindNoteMarkByInfo(info, found))
        RemoveAt(IndexOf(found));
}

// The page line is compared for notes alone. Chord, lyric, karaoke and global symbol marks stay
// whatever their track, as do marks without a record.
void TMarkedList::UnmarkOtherTracks(int32_t track, int32_t pageLine)
{
    RemoveWhere([&](const TMarkedObjBase &m) {
        const TSymbolMsgInfos *info = m.GetInfo();
        if (!info)
            return false;
        switch (m.Kind) {
        case mkNote: return info->Track != track || info->PageLine != pageLine;
        case mkSymbol:
        case mkTrackSymbol:
        case mkTrackText:
        case mkMacro: return info->Track != track;
        default: return false;
        }
    });
}

// Until the items are set again, CopyMarkedNotesOfPart passes over these marks, since it reads
// each note through its item.
void TMarkedList::ResetMidiMarkFlags()
{
    ForEachNoteMark([](TMarkedNotenObj &note) { note.Info.Note.Reset(); });
}

void TMarkedList::SetNoteEventFlags()
{
    ForEachNoteMark([](TMarkedNotenObj &note) { note.SetEventFlags(1); });
}

void TMarkedList::ClearNoteEventFlags()
{
    ForEachNoteMark([](TMarkedNotenObj &note) { note.SetEventFlags(0); });
}

// ---- finding ---------------------------------------------------------------

bool TMarkedList::FindMarkedMidiEvent(int32_t position, TMidiMsg *event, TMidiMsg *partner,
                                      TMarkedMidiObj *&found) const
{
    const TMidiMsgRef eventRef(event), partnerRef(partner);
    for (const auto &entry : *this) {
        auto *midi = entry->Kind == mkNote ? dynamic_cast<TMarkedMidiObj *>(entry.get()) : nullptr;
        if (midi && midi->Marks(position, eventRef, partnerRef)) {
            found = midi;
            return true;
        }
    }
    found = nullptr;
    return false;
}

// Notes are compared by MatchesInfo, all other kinds by object identity. Like the other searches
// with a found parameter, it sets found to null on failure, so an old pointer is not left in it.
bool TMarkedList::FindTextMarkByInfo(const TSymbolMsgInfos &info, uint8_t subSelect, TMarkedObjBase *&found) const
{
    const uint8_t kind = KindOfSubSelect(subSelect);
    for (const auto &entry : *this) {
        if (entry->Kind != kind)
            continue;
        const TMarkedNotenObj *note = kind == mkNote ? AsNoteMark(entry.get()) : nullptr;
        if (note ? note->MatchesInfo(info) : SameObject(*entry, info)) {
            found = entry.get();
            return true;
        }
    }
    found = nullptr;
    return false;
}

bool TMarkedList::FindTextMarkByObject(const TSymbolMsgInfos &info, TMarkedObjBase *&found) const
{
    for (const auto &entry : *this) {
        if (IsTextKind(entry->Kind) && SameObject(*entry, info)) {
            found = entry.get();
            return true;
        }
    }
    found = nullptr;
    return false;
}

bool TMarkedList::FindNoteMarkByInfo(const TSymbolMsgInfos &info, TMarkedNotenObj *&found) const
{
    for (const auto &entry : *this) {
        TMarkedNotenObj *note = AsNoteMark(entry.get());
        if (note && note->MatchesInfo(info)) {
            found = note;
            return true;
        }
    }
    found = nullptr;
    return false;
}

// The walk doesn't stop at a hit, so if several marks fit, the last one in the list is returned.
TMarkedNotenObj *TMarkedList::FindNoteMarkByKey(int32_t tick, uint8_t key, const TNoteCounterColl *eventList) const
{
    TMarkedNotenObj *found = nullptr;
    ForEachNoteMark([&](TMarkedNotenObj &note) {
        if (note.Position == tick && note.Key == key && note.Info.EventList == eventList)
            found = &note;
    });
    return found;
}

bool TMarkedList::FindFreeObjectMark(const TFreeDrawMainObject *object, TMarkedFreeGlobalObj *&found) const
{
    for (const auto &entry : *this) {
        auto *page = entry->Kind == mkPageObject ? static_cast<TMarkedFreeGlobalObj *>(entry.get()) : nullptr;
        if (page && page->PageObject == object) {
            found = page;
            return true;
        }
    }
    found = nullptr;
    return false;
}

TMarkedObjBase *TMarkedList::SingleMarkedNote() const
{
    return Count() == 1 && First()->Kind == mkNote ? First() : nullptr;
}

// Goes by place in the list, whereas LatestMarkedMidi compares ticks. Note marks of a score view
// count too, as they share the kind.
TMarkedObjBase *TMarkedList::LastMarkedMidi() const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Kind == mkNote)
            return Items(i);
    return nullptr;
}

// The strict comparison keeps the first of several marks at the same tick.
TMarkedObjBase *TMarkedList::EarliestMarkedMidi() const
{
    TMarkedObjBase *found = nullptr;
    int32_t earliest = EarliestSearchStart;
    for (const auto &entry : *this) {
        if (entry->Kind == mkNote && entry->Position < earliest) {
            earliest = entry->Position;
            found = entry.get();
        }
    }
    return found;
}

// The comparison includes equality, so the last of several marks at the same tick wins and a mark
// at tick 0 is found. Marks at negative ticks are not.
TMarkedObjBase *TMarkedList::LatestMarkedMidi() const
{
    TMarkedObjBase *found = nullptr;
    int32_t latest = 0;
    for (const auto &entry : *this) {
        if (entry->Kind == mkNote && entry->Position >= latest) {
            latest = entry->Position;
            found = entry.get();
        }
    }
    return found;
}

// Looks only at the run of page marks at the front of the list. If the first entry is of another
// kind, or the list is empty, drawingKind stays -1 and the result is null. A mark without an
// object counts as fdkPlain.
TMarkedFreeGlobalObj *TMarkedList::UniformPageObjectMark() const
{
    int drawingKind = -1;
    for (const auto &entry : *this) {
        if (entry->Kind != mkPageObject)
            break;
        const TFreeDrawMainObject *object = static_cast<TMarkedFreeGlobalObj *>(entry.get())->PageObject;
        const int kind = object ? int(object->Kind) : int(fdkPlain);
        if (drawingKind >= 0 && kind != drawingKind)
            return nullptr;
        drawingKind = kind;
    }
    if (drawingKind <= fdkPlain)
        return nullptr;
    return static_cast<TMarkedFreeGlobalObj *>(First());
}

// ---- queries ---------------------------------------------------------------

bool TMarkedList::HasKind(uint8_t kind) const
{
    for (const auto &entry : *this)
        if (entry->Kind == kind)
            return true;
    return false;
}

uint8_t TMarkedList::CommonKind() const
{
    if (Empty())
        return mkNone;
    const uint8_t kind = First()->Kind;
    for (const auto &entry : *this)
        if (entry->Kind != kind)
            return mkNone;
    return kind;
}

bool TMarkedList::IsTextMarkPair(int32_t verse) const
{
    if (Count() != 2)
        return false;
    for (const auto &entry : *this)
        if (entry->Kind != mkLyric || entry->GetInfo()->Verse != verse)
            return false;
    return true;
}

int TMarkedList::CountMarkedTracks() const
{
    std::set<int32_t> tracks;
    ForEachNoteMark([&](TMarkedNotenObj &note) {
        if (note.Info.Track >= FirstTrack && note.Info.Track <= LastTrack)
            tracks.insert(note.Info.Track);
    });
    return int(tracks.size());
}

// Passing each result back in visits the marked tracks in ascending order, starting from 0. With
// tracks 3 and 5 marked the results are 3, 5 and then -1.
int TMarkedList::NextMarkedTrack(int32_t after) const
{
    int32_t next = LastTrack + 1;
    ForEachNoteMark([&](TMarkedNotenObj &note) {
        if (note.Info.Track > after && note.Info.Track < next)
            next = note.Info.Track;
    });
    return next > LastTrack ? -1 : next;
}

int TMarkedList::CountMarkedPartsOfTrack(int32_t track) const
{
    std::set<int32_t> parts;
    ForEachNoteMark([&](TMarkedNotenObj &note) {
        if (note.Info.Track == track && note.Info.PartIndex >= 0 && note.Info.PartIndex <= MaxPartIndex)
            parts.insert(note.Info.PartIndex);
    });
    return int(parts.size());
}

int TMarkedList::NextMarkedPartOfTrack(int32_t track, int32_t after) const
{
    int32_t next = MaxPartIndex + 1;
    ForEachNoteMark([&](TMarkedNotenObj &note) {
        if (note.Info.Track == track && note.Info.PartIndex > after && note.Info.PartIndex < next)
            next = note.Info.PartIndex;
    });
    return next > MaxPartIndex ? -1 : next;
}

// ---- copies ----------------------------------------------------------------

std::vector<std::unique_ptr<TNoteMsg>> TMarkedList::CopyMarkedNotesOfPart(int32_t track, int32_t partIndex,
                                                                          const TPart &part)
{
    std::vector<std::unique_ptr<TNoteMsg>> notes;
    ForEachNoteMark([&](TMarkedNotenObj &note) {
        const TSymbolMsgInfos &info = note.Info;
        // A mark is skipped if its note item is gone or the item has no event, so fewer notes than
        // marks can come back.
        const TNoteItem *item = info.Note.Get();
        if (info.Track != track || info.PartIndex != partIndex || !item || !item->Event())
            return;
        const TMidiMsg &on = *item->Event();
        // Besides copying, this brings the mark's own event reference and key up to date, which
        // FindNoteMarkByKey then compares against.
        note.MidiNote = TMidiMsgRef(item->Event());
        note.Key = on.Data1;
        // The tick is made relative to the part: a note at 1920 in a part starting at 960 is
        // copied with 960.
        notes.push_back(std::make_unique<TNoteMsg>(on.Data1, info.NoteIndex, on.Attributes.get(), on.Flags, info.Length,
                                                   info.Tick - part.PartStart, uint8_t(note.ReleaseVelocity),
                                                   on.Data2));
    });
    return notes;
}

// Builds independent text events that keep their absolute ticks. Attributes and macro are
// duplicated rather than shared, and only if the source has them. Marks whose text no longer
// exists are left out.
std::vector<std::unique_ptr<TStrCounter>> TMarkedList::CopyMarkedTextEvents(bool karaoke) const
{
    const uint8_t kind = karaoke ? mkKaraoke : mkChord;
    std::vector<std::unique_ptr<TStrCounter>> texts;
    for (const auto &entry : *this) {
        const TStrCounter *event = entry->Kind == kind ? entry->GetInfo()->Obj.Text.Get() : nullptr;
        if (!event)
            continue;
        auto copy = TStrCounter::CreateAt(event->Tick);
        copy->Text = event->Text;
        if (event->Attributes)
            copy->Attributes = TAttributeList::CreateCopy(event->Attributes.get());
        copy->Verse = event->Verse;
        if (event->Macro)
            copy->Macro = TMacroObject::CreateCopy(*event->Macro);
        texts.push_back(std::move(copy));
    }
    return texts;
}

// Copies the marks, not the text events they refer to. Verse -1 gives an empty result, even if a
// lyric carries that number.
std::vector<std::unique_ptr<TMarkedStringObj>> TMarkedList::CopyMarkedLyricsOfVerse(int32_t verse) const
{
    std::vector<std::unique_ptr<TMarkedStringObj>> lyrics;
    if (verse == -1)
        return lyrics;
    for (const auto &entry : *this) {
        if (entry->Kind != mkLyric)
            continue;
        const auto &mark = static_cast<const TMarkedStringObj &>(*entry);
        const TStrCounter *event = mark.Info.Obj.Text.Get();
        if (event && event->Verse == verse)
            lyrics.push_back(std::make_unique<TMarkedStringObj>(mark));
    }
    return lyrics;
}

// The range check relies on the numeric order of the kind constants from mkNote to mkMacro. The
// pointers are valid only as long as their marks stay in the list.
std::vector<TMarkedObjBase *> TMarkedList::CollectObjectsOfKind(uint8_t kind) const
{
    std::vector<TMarkedObjBase *> marks;
    if (kind < mkNote || kind > mkMacro)
        return marks;
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Kind == kind)
            marks.push_back(Items(i));
    return marks;
}

std::vector<TFreeDrawMainObject *> TMarkedList::CollectMarkedPageObjects() const
{
    std::vector<TFreeDrawMainObject *> objects;
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Kind == mkPageObject)
            objects.push_back(static_cast<TMarkedFreeGlobalObj *>(Items(i))->PageObject);
    return objects;
}
