#pragma once
// Undo steps and the song's undo and redo stacks.  An edit action returns
// one step: an outer TUndoBasisObject (kind 0) whose items are records, each
// a TUndoBasisObject subclass with a record kind and an action number.  The
// song window pushes the step, and Undo / Redo move it between the stacks
// and apply its records by kind.
//
// A record keeps what it saved in Items as well: records of its own (a
// container record) or owned copies of events.  Items keep the order in
// which the action added them.

#include "base/SettingIds.h"
#include "base/TQorList.h"
#include "song/TGraficCharCounter.h"
#include "song/TMetaStrCounter.h"
#include "song/TOwnedObject.h"
#include "song/TPart.h"
#include "song/TStrCounter.h"
#include "song/TSysexCounter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TTapeSong;
class TInstrDef;

// The depth a new undo container takes: setting 1013 of the program
// settings, its default when no settings are open.
int32_t UndoDepthFromSettings();

// Record kinds: the Kind byte of a record, by which the song window picks
// the applier.  0 is the outer step.
enum TUndoKind : uint8_t {
    ukStep = 0,
    ukGlobal = 1, // song-wide lists, time signatures, bars
    ukTrack = 2,  // track settings
    ukPart = 3,   // parts
    ukNotes = 4,
    ukControllers = 5,
    ukPartStrings = 6, // symbol texts of a part
    ukPartLyrics = 7,  // lyrics and texts of a part
    ukPartSymbols = 8, // score symbols of a part
    ukPartMeta = 9,    // meta events of a part
    ukNone = 10,       // passed over
    ukScore = 11,      // score layouts
    ukSysex = 12,
    ukBand = 13,         // the chord sheet
    ukPrintSection = 14, // a print section of a score layout
    ukNotePitch = 15,    // the pitch of a note pair
};

// " - " followed by the language text of the id (".E." when there is none).
std::string UndoDescriptionText(int32_t id);

class TUndoBasisObject;

// One entry of a step's or record's Items: a record, or an owned saved
// object (an event copy, a key entry, ...).
class TUndoItem {
public:
    explicit TUndoItem(std::unique_ptr<TUndoBasisObject> record);
    explicit TUndoItem(TOwnedObject saved);
    TUndoItem(TUndoItem &&) noexcept;
    TUndoItem &operator=(TUndoItem &&) noexcept;
    ~TUndoItem();

    // The record, or nullptr when the entry is a saved object.
    TUndoBasisObject *Record() const { return FRecord.get(); }
    const TOwnedObject &Saved() const { return FSaved; }
    TOwnedObject &Saved() { return FSaved; }
    template <class T>
    T *SavedAs() const
    {
        return FSaved.Get<T>();
    }

private:
    std::unique_ptr<TUndoBasisObject> FRecord;
    TOwnedObject FSaved;
};

class TUndoBasisObject {
public:
    // Kind, action, the description of the id, no items, no song.
    TUndoBasisObject(int32_t descriptionId, uint8_t action, uint8_t kind);
    virtual ~TUndoBasisObject();
    TUndoBasisObject(const TUndoBasisObject &) = delete;
    TUndoBasisObject &operator=(const TUndoBasisObject &) = delete;

    // An outer step: kind 0, action 0, the action code as description.
    static std::unique_ptr<TUndoBasisObject> CreateStep(int32_t actionCode);

    uint8_t Kind = 0;
    uint8_t Action = 0;
    std::string Description;
    int32_t DescriptionId = 0;
    std::vector<TUndoItem> Items;
    // The song the step belongs to; nullptr means the song of the window
    // that applies it.
    TTapeSong *Song = nullptr;

    int Count() const { return int(Items.size()); }
    // The record at the index, nullptr for a saved object; ERangeError
    // outside the list.
    TUndoBasisObject *RecordAt(int index) const;
    // Appends a record and returns it.
    template <class R>
    R *AddRecord(std::unique_ptr<R> record)
    {
        R *raw = record.get();
        Items.emplace_back(std::unique_ptr<TUndoBasisObject>(std::move(record)));
        return raw;
    }
    template <class T>
    T *AddSaved(std::unique_ptr<T> object)
    {
        T *raw = object.get();
        Items.emplace_back(TOwnedObject::Own(std::move(object)));
        return raw;
    }
    // Turns the order of Items round.
    void ReverseItems();
};

// Undo and redo stacks of one song, newest step first.
class TUndoContainer {
public:
    explicit TUndoContainer(int32_t depth);
    ~TUndoContainer();

    TQorList<TUndoBasisObject> UndoList;
    TQorList<TUndoBasisObject> RedoList;
    int32_t MaxDepth;
    // Steps pushed since the container was made, kept or not (undo may be
    // off): an edit made since a count was read shows in it.
    uint64_t StepsPushed = 0;

    // The step becomes the newest of UndoList; every redo step is freed and
    // the oldest steps beyond MaxDepth go.  A null step is ignored.
    void Push(std::unique_ptr<TUndoBasisObject> step);
    // Moves the newest undo step to the front of RedoList and returns it
    // (still owned here); nullptr when there is none.
    TUndoBasisObject *PopUndo();
    TUndoBasisObject *PopRedo();
    // Frees the undo step at the index when there is one.
    void DeleteAt(int index);
    void Clear();

    // The captions' tails: the description of the newest step of a list,
    // empty when the list is empty (its command is disabled then).
    std::string UndoCaptionTail() const;
    std::string RedoCaptionTail() const;
};

// ---- saved entries --------------------------------------------------------

// A saved copy of a text event with the text and value (Pos) it had before
// the change.
class TChangeStrCounter : public TStrCounter {
public:
    explicit TChangeStrCounter(TStrCounter &&copy) : TStrCounter(std::move(copy)) {}
    std::string OldText;
    int32_t OldValue = 0;
    // The other side's Pos, so that a change of position can be taken back
    // as well (OldValue holds the flag byte in chord and lyric records).
    int32_t OldPos = 0;
};

// A saved system-exclusive event and its index in its list.
class TUndoSysexMsg {
public:
    TUndoSysexMsg(int32_t index, std::unique_ptr<TSysexCounter> message) : Index(index), Message(std::move(message)) {}
    int32_t Index = 0;
    std::unique_ptr<TSysexCounter> Message;
};

// Saved copies made when a record is filled.
std::unique_ptr<TChangeStrCounter> MakeChangedStrCounter(const TStrCounter &event, const TStrCounter &previous);

// ---- record classes ---------------------------------------------------------

// A tick (or bar position) and a value; EndTick set by the action.
class TGlobalObj {
public:
    TGlobalObj(int32_t tick, int32_t value) : Tick(tick), Value(value) {}
    int32_t Tick = 0;
    int32_t EndTick = 0;
    int32_t Value = 0;
};

// Kind 1: song-wide lists.  Entries are key entries (TTonartObj), saved
// text and meta events, changed text events and TGlobalObj values.
class TUndoGlobalObject : public TUndoBasisObject {
public:
    TUndoGlobalObject(int32_t descriptionId, uint8_t action, uint8_t kind = ukGlobal);
    int32_t Value = 0;
    std::vector<TOwnedObject> Entries;

    void AddKeyEntry(int32_t bar, int32_t tick, uint8_t key);
    TStrCounter *AddStrCounter(const TStrCounter &event);
    TChangeStrCounter *AddChangedStrCounter(const TStrCounter &event, const TStrCounter &previous);
    TMetaStrCounter *AddMetaStrCounter(const TMetaStrCounter &event);
    TGlobalObj *AddTickValue(int32_t tick, int32_t value);
    TGlobalObj *AddBarShift(int32_t position, int32_t signedSize);
    template <class T>
    T *AddEntry(std::unique_ptr<T> object)
    {
        T *raw = object.get();
        Entries.push_back(TOwnedObject::Own(std::move(object)));
        return raw;
    }
};

// Kind 1, actions 28 and 29: bars inserted or deleted.
class TUndoTaktObject : public TUndoBasisObject {
public:
    TUndoTaktObject(int32_t descriptionId, uint8_t action, uint8_t kind = ukGlobal);
    int32_t Bar = 0;
    int32_t Ticks = 0;
    // Where the time stood, fixed when the action placed it: a bar delete
    // takes the meter fields of its bars out first, which can renumber the
    // bars after them.  Tick -1: the bar is placed again when applied.
    int32_t Tick = -1;
    int32_t WholeBars = 0;
    int32_t LayoutBars = 0;
};

// Kind 1, actions 25-27: a time-signature field and, for a move, its new
// start.
class TUndoTaktartObject : public TUndoBasisObject {
public:
    TUndoTaktartObject(int32_t descriptionId, uint8_t action, uint8_t kind = ukGlobal);
    int32_t StartTick = 0;
    uint8_t Numerator = 4;
    uint8_t Denominator = 4;
    int32_t SecondTick = 0;
};

// The settings of one track before a change.
class TTrackInfos {
public:
    int32_t TrackNr = 0;
    int32_t Index = -1;
    std::string TrackName;
    uint8_t TrackType = 0;
    uint8_t KeyTyp = 0;
    uint8_t Condition = 0;
    int32_t HdrVolume = 0;
    int32_t MidiChannel = 0;
    std::string DeviceName;
    std::string FamilyName;
    std::string InstrumentName;
    uint8_t ShowInMainScore = 0;
};

// Kind 2: track settings.
class TUndoTrackObject : public TUndoBasisObject {
public:
    TUndoTrackObject(int32_t descriptionId, uint8_t action, uint8_t kind = ukTrack);
    TQorList<TTrackInfos> TrackInfos;

    // Without an instrument the default device, "Piano", "acoustic Grand
    // Piano" are recorded.
    TTrackInfos *AddTrackInfo(int32_t trackNr, const std::string &name, uint8_t showInMainScore,
                              const TInstrDef *instrument, int32_t channel, int32_t volume, uint8_t condition,
                              uint8_t keyType, uint8_t trackType, int32_t index);
};

// Kinds 4-9, 11, 12 (and 15): events of a part, of the song or of a score
// layout.  The saved events are in Items.
class TUndoNotenObject : public TUndoBasisObject {
public:
    TUndoNotenObject(int32_t descriptionId, uint8_t action, uint8_t kind);
    int32_t Value = 0;
    int32_t TrackNr = -1;
    int32_t PartIndex = -1;
    int32_t Value3 = -1;
    int32_t Value4 = 0;
    int32_t Value5 = 0;

    TStrCounter *AddStrCounter(const TStrCounter &event);
    TChangeStrCounter *AddChangedStrCounter(const TStrCounter &event, const TStrCounter &previous);
    TGraficCharCounter *AddGraficCounter(const TGraficCharCounter &symbol);
    TUndoSysexMsg *AddSysexMsg(int32_t index, const TSysexCounter &event);

    // Where each saved event of a list stood among the events of its tick
    // (by item index; -1 or missing: after them), so that an event put back
    // takes its old place.
    std::vector<int32_t> Places;
    int32_t PlaceAt(int item) const;
    void SetPlace(int item, int32_t place);
};

// One part before a change.
class TPartInfos {
public:
    int32_t TrackNr = 0;
    int32_t TickA = -1;
    int32_t ValueB = -1;
    // Index in the track; in shift and move records (actions 3 and 4) the
    // part's length in ticks.
    int32_t PartIndex = -1;
    int32_t StartTick = 0;
    int32_t StartOffset = 0;         // StartTick - TickA
    std::unique_ptr<TPart> PartCopy; // may be none
    uint8_t Spare = 0;
    bool IsMarker = false; // a position only, without a copy
};

// Kind 3: parts.
class TUndoPartObject : public TUndoBasisObject {
public:
    TUndoPartObject(int32_t descriptionId, uint8_t action, uint8_t kind = ukPart);
    TQorList<TPartInfos> PartInfos;
    std::string PartName;
    TPart *Value1 = nullptr; // the renamed part (action 6); not owned
    int32_t Value2 = 0;      // semitones of a transposition (action 10)
    uint8_t ChordFlag = 0;

    // A deep copy of the part is saved (none for a null part).
    TPartInfos *AddPartInfo(int32_t trackNr, int32_t tickA, const std::string &partName, const TPart *part,
                            int32_t startTick, int32_t partIndex, int32_t valueB);
    // The same, keeping a part that was already taken out of its track.
    TPartInfos *AddPartInfoOwned(int32_t trackNr, int32_t tickA, const std::string &partName,
                                 std::unique_ptr<TPart> part, int32_t startTick, int32_t partIndex, int32_t valueB);
    TPartInfos *AddPartMarker(int32_t trackNr, int32_t startTick, int32_t valueB, int32_t tickA);
};

// Kind 11, actions 6-11: pages, lines and free drawings of a score layout.
class TUndoPageObject : public TUndoBasisObject {
public:
    TUndoPageObject(int32_t descriptionId, uint8_t action, uint8_t kind = ukScore);
    int32_t LayoutIndex = -1;
    int32_t PageIndex = -1;
    int32_t ObjectIndex = -1;
    TOwnedObject Saved;
    int32_t Delta1 = 0;
    int32_t Delta2 = 0;
};

// Kind 11, action 5: bars shown or hidden in a score layout.
class TUndoShowHideBarObject : public TUndoBasisObject {
public:
    TUndoShowHideBarObject(int32_t descriptionId, uint8_t action, int32_t layoutIndex, int32_t firstBar,
                           int32_t lastBar, uint8_t show, uint8_t kind = ukScore);
    int32_t LayoutIndex;
    int32_t FirstBar;
    int32_t LastBar;
    uint8_t Show;
};

// Kind 11, actions 1-3: margins and spacing.
class TUndoMarginObject : public TUndoBasisObject {
public:
    TUndoMarginObject(int32_t descriptionId, uint8_t action, uint8_t marginType, int32_t layoutIndex,
                      int32_t savedValue, int32_t lineIndex, int32_t staffIndex, int32_t value1, int32_t value2,
                      uint8_t kind = ukScore);
    uint8_t MarginType;
    int32_t LayoutIndex;
    int32_t SavedValue;
    int32_t LineIndex;
    int32_t StaffIndex;
    int32_t Value1;
    int32_t Value2;
};

// Kind 14: the global-part mark of a print track.
class TUndoPrintSectionObject : public TUndoBasisObject {
public:
    TUndoPrintSectionObject(int32_t descriptionId, uint8_t action, uint8_t kind = ukPrintSection);
    int32_t LayoutIndex = -1;
    int32_t TrackIndex = -1;
    int32_t MarkState = 0;
    int32_t Value1 = 0;
    std::string Text;
};

// Kind 13: the chord sheet.  Constructors by the actions that use them.
class TUndoBandObject : public TUndoBasisObject {
public:
    // Action 2.
    static std::unique_ptr<TUndoBandObject> Create(int32_t descriptionId, uint8_t action, int32_t position,
                                                   int32_t value1, const std::string &chordText, int32_t value2);
    static std::unique_ptr<TUndoBandObject> CreateWithObject(int32_t descriptionId, uint8_t action, int32_t position,
                                                             TOwnedObject saved);
    // Actions 3, 4 (and 5, 6 through CreateAction56).
    static std::unique_ptr<TUndoBandObject> CreateAction34(int32_t descriptionId, uint8_t action, int32_t position,
                                                           int32_t value3);
    static std::unique_ptr<TUndoBandObject> CreateAction56(int32_t descriptionId, uint8_t action, int32_t position,
                                                           int32_t value3);
    static std::unique_ptr<TUndoBandObject> CreateAction9(int32_t descriptionId, uint8_t action, int32_t position);

    explicit TUndoBandObject(int32_t descriptionId, uint8_t action, uint8_t kind = ukBand);
    int32_t Position = 0;
    int32_t Value1 = 0;
    std::string ChordText;
    int32_t Value2 = 0;
    int32_t Value3 = 0;
    TOwnedObject Saved;
};
