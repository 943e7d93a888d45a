#pragma once
// The entries of a selection (TMarkedList): one per marked object.  A score
// view marks notes, texts, symbols and free page objects; the grids and the
// event list mark MIDI events.  Marking a score object sets its own marked
// flag, which the notation reads when it paints; an entry clears it again
// when it is unmarked.

#include "scorelayout/TSymbolMsgInfos.h"
#include "song/TAttributeList.h"
#include "song/TMidiList.h"

#include <cstdint>
#include <memory>
#include <vector>

class TFreeDrawMainObject;

// What an entry marks.  A score list holds kinds 1-10 (kind 2 as note
// marks), a grid or event list only kind 2 as MIDI-event marks.
enum TMarkKind : uint8_t {
    mkNone = 0,
    mkPageObject = 1,
    mkNote = 2, // a score note, or a MIDI event in a grid list
    mkChord = 3,
    mkLyric = 4,
    mkKaraoke = 5,
    mkSymbol = 6,
    mkTrackSymbol = 7,
    mkTrackText = 8,
    mkMacro = 9,
    mkGlobalSymbol = 10,
};

// A mark's box as edges (left, top, right, bottom).
struct TMarkEdges {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

// A text or symbol mark's box in page units; 10 on each side until the
// marks are measured.  It stands for X to X + Width, Y to Y + Height.
struct TMarkArea {
    int32_t X = 10;
    int32_t Y = 10;
    int32_t Width = 10;
    int32_t Height = 10;
};

class TMarkedObjBase {
public:
    TMarkedObjBase(uint8_t kind, int32_t position) : Kind(kind), Position(position) {}
    virtual ~TMarkedObjBase() = default;
    TMarkedObjBase(const TMarkedObjBase &) = delete;
    TMarkedObjBase &operator=(const TMarkedObjBase &) = delete;

    // The box of the mark; false when it has none.
    virtual bool GetBounds(TMarkEdges &box) const;
    virtual bool HitTest(int32_t x, int32_t y) const;
    // Takes the marked flags off the objects behind the entry.
    virtual void ClearMarkFlags() {}
    // The hit record kept with note, text and symbol marks.
    virtual const TSymbolMsgInfos *GetInfo() const { return nullptr; }

    uint8_t Kind;
    int32_t Position;       // the order key of the list; 0 for page objects
    int32_t ListIndex = -1; // free for the owner of the list
};

// A MIDI event of a grid or the event list, with its partner (the note-off
// of a note).  It has no box and is hit by its grid, never here.
class TMarkedMidiObj : public TMarkedObjBase {
public:
    TMarkedMidiObj(int32_t position, TMidiMsg *event, TMidiMsg *partner)
        : TMarkedObjBase(mkNote, position), Event(event), PartnerEvent(partner)
    {}
    bool Marks(int32_t position, const TMidiMsgRef &event, const TMidiMsgRef &partner) const
    {
        return Position == position && Event == event && PartnerEvent == partner;
    }

    TMidiMsgRef Event;
    TMidiMsgRef PartnerEvent;
};

// A note of a score view.
class TMarkedNotenObj : public TMarkedObjBase {
public:
    // Takes the record's tied items over (the record's list is emptied).
    explicit TMarkedNotenObj(TSymbolMsgInfos &info);

    bool GetBounds(TMarkEdges &box) const override;
    void ClearMarkFlags() override;
    const TSymbolMsgInfos *GetInfo() const override { return &Info; }

    // The mark stands for the note of the record: the same notated item,
    // compared by its identity rather than its address, or one of the
    // item's tied continuations.
    bool MatchesInfo(const TSymbolMsgInfos &other) const;
    void SetItemFlags(uint8_t marked);
    void SetEventFlags(uint8_t value);

    TMidiMsgRef MidiNote; // set when the marked notes are copied
    uint8_t Key = 0;
    int32_t Velocity = 100;
    int32_t ReleaseVelocity = 0;
    TSymbolMsgInfos Info; // its slur fields hold the slurs drawn from the note
    std::vector<TEventRef<TNoteItem>> TiedNotes;
    TMarkEdges Box;
    int32_t ItemTick = 0;
    // Taken from the note when marked notes are moved or copied: the flag
    // word, the attributes the note will carry at its new place, and where
    // it stood before, so that partners and slurs can be found again.
    uint32_t Flags = 0;
    std::unique_ptr<TAttributeList> Attributes;
    int32_t TickBefore = 0;
    uint8_t KeyBefore = 0;
};

// What a text or symbol mark remembers of its event, so that the event can
// be found again after an undo has put an equal copy in its place.
struct TMarkedEventKey {
    int32_t Tick = 0; // in the event's own list
    std::string Text;
    int32_t Pos = 0;
    int32_t xDelta = 0;
    int32_t Verse = 0;
    uint8_t Char = 0;
    uint32_t Data = 0;
};
TMarkedEventKey CaptureEventKey(const TScoreObjRef &obj);

// A chord, lyric, karaoke, track text or graphic macro.
class TMarkedStringObj : public TMarkedObjBase {
public:
    TMarkedStringObj(uint8_t kind, const TSymbolMsgInfos &info)
        : TMarkedObjBase(kind, info.Tick), Info(info), EventKey(CaptureEventKey(info.Obj))
    {}
    // A copy of another text mark: kind, position, box and record.
    explicit TMarkedStringObj(const TMarkedStringObj &other);

    // The box; false when the text behind the mark is gone.
    bool GetBounds(TMarkEdges &box) const override;
    bool HitTest(int32_t x, int32_t y) const override;
    void ClearMarkFlags() override;
    const TSymbolMsgInfos *GetInfo() const override { return &Info; }

    TSymbolMsgInfos Info;
    TMarkedEventKey EventKey;
    TMarkArea Box;
};

// A score symbol, track symbol or global symbol.
class TMarkedSymbolObj : public TMarkedObjBase {
public:
    TMarkedSymbolObj(uint8_t kind, const TSymbolMsgInfos &info)
        : TMarkedObjBase(kind, info.Tick), Info(info), EventKey(CaptureEventKey(info.Obj))
    {}

    // The box; false when the symbol behind the mark is gone.
    bool GetBounds(TMarkEdges &box) const override;
    bool HitTest(int32_t x, int32_t y) const override;
    void ClearMarkFlags() override;
    const TSymbolMsgInfos *GetInfo() const override { return &Info; }

    TSymbolMsgInfos Info;
    TMarkedEventKey EventKey;
    TMarkArea Box;
};

// A free page object (text box, picture, line, box, guitar grid).  The page
// owns it; a view unmarks its page objects before it deletes one.
class TMarkedFreeGlobalObj : public TMarkedObjBase {
public:
    explicit TMarkedFreeGlobalObj(TFreeDrawMainObject *object) : TMarkedObjBase(mkPageObject, 0), PageObject(object) {}

    // The object's rectangle; false without an object.
    bool GetBounds(TMarkEdges &box) const override;
    // The rectangle widened by one unit on every side, all edges inclusive,
    // so that a thin line is still caught.
    bool HitTest(int32_t x, int32_t y) const override;

    TFreeDrawMainObject *PageObject;
};

// The marked flag of the text or symbol behind a record, when it still exists.
void SetObjectMarkedFlag(const TScoreObjRef &obj, uint8_t marked);
