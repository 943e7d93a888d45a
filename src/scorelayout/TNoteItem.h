#pragma once
// One notated item of a bar, staff and voice: a note (or chord member), a
// rest or a bar-fill marker, with its quantised start, end, standard value
// and tie flags.  Items are pooled so that the marks of a selection can
// tell when the notation was rebuilt under them.

#include "song/TMainAttribut.h"
#include "song/TEventPool.h"
#include "song/TMidiMsg.h"

#include <cstdint>

// Item flag bits.
enum : uint16_t {
    nfNote = 1u << 0,
    nfContinued = 1u << 2,  // a further piece of a note split inside the bar
    nfTiedIn = 1u << 3,     // tied from the previous bar
    nfTiedOut = 1u << 4,    // tied into the next piece or bar
    nfLastPiece = 1u << 5,
    nfRest = 1u << 6,
    nfBarFill = 1u << 7,
    nfBeamRest = 1u << 8,   // a rest that belongs to a beam group
    nfNoGrace = 1u << 9,
};

constexpr uint8_t RestKey = 69;

// Two voices sharing one head: the longer and the shorter note of the pair.
enum : uint8_t { HeadLinkNone = 0, HeadLinkShorter = 1, HeadLinkLonger = 2 };

// The sideways step of a head beside its chord's column (a second's head,
// a drum beside another on its place), in units.
constexpr int32_t HeadColumnStep = 27;

class TNoteItem : public TPooledNew<TNoteItem> {
public:
    bool IsRest() const { return Flags & nfRest; }
    bool IsNote() const { return !(Flags & (nfRest | nfBarFill)); }
    bool IsOpen() const { return EndTick == 0 && IsNote(); }

    // The event must be pooled (a message of a TMidiList or made pooled).
    void SetEvent(TMidiMsg *event)
    {
        FEvent = event;
        EventRef = TEventRef<TMidiMsg>(event);
    }
    // The note event was deleted since the item was made (an edit whose
    // bars were laid out again did not reach this item's line): the item
    // must not be read before its line is measured anew.
    bool ShowsGoneEvent() const { return !EventRef.Empty() && !EventRef.Alive(); }

    // The item's note-on, and the attributes found on it, only while the
    // event is still in the song: a line that another line's measuring
    // looks into may hold items of an event just removed (the note being
    // placed, carried on by the pointer), whose attributes went with it.
    TMidiMsg *Event() const { return Live(FEvent); }
    TNotenAttribut *NoteAttr() const { return Live(FNoteAttr); }
    TNotenArtikulationAttribut *ArticulationAttr() const { return Live(FArticulationAttr); }
    TMainAttribut *SlurStartAttr() const { return Live(FSlurStartAttr); }
    TMainAttribut *SlurEndAttr() const { return Live(FSlurEndAttr); }
    TMainAttribut *MarkAttr() const { return Live(FMarkAttr); }
    void SetNoteAttr(TNotenAttribut *attribute) { FNoteAttr = attribute; }
    void SetSlurStartAttr(TMainAttribut *attribute) { FSlurStartAttr = attribute; }

    // Most notes carry no attributes: that case stays inline.
    void CacheAttributes(int32_t layoutPart)
    {
        FNoteAttr = nullptr;
        FArticulationAttr = nullptr;
        FSlurStartAttr = FSlurEndAttr = FMarkAttr = nullptr;
        if (const TMidiMsg *event = Event(); event && event->Attributes)
            FindAttributes(*event->Attributes, layoutPart);
    }

    // Asked for on every note of the analysis, so they stay inline.
    uint8_t StemDirChange() const { return NoteAttr() ? NoteAttr()->ChgDir : 0; }
    uint8_t TupletDirChange() const;
    uint8_t ArticulationDirChange() const;
    uint8_t SignValue() const;
    bool IsSingle() const { return NoteAttr() && NoteAttr()->Single; }
    uint8_t HeadKindValue() const;
    uint8_t ShowSignValue() const;
    uint8_t VorValue() const;
    int32_t XDelta() const { return NoteAttr() ? NoteAttr()->xDelta : 0; }
    uint8_t TabField() const;
    uint8_t TabHighField() const;
    bool HasSlurStart() const;
    bool CheckType3Attribute() const;
    uint8_t ArticulationValue() const;
    // The note attribute's stem side for tablature staves (-1, 0, 1).
    int32_t StemValue() const { return NoteAttr() ? NoteAttr()->PosDelta : 0; }

    uint8_t Key = 0;
    uint8_t Key2 = 0;
    int32_t Tick = 0;
    int32_t RawTick = 0;
    int32_t EndTick = 0;
    uint16_t Flags = 0;
    uint8_t ValueIndex = 0;
    uint8_t Spare = 0;
    uint8_t HeadKind = 0;
    // Set with the event by SetEvent: tells whether it is still there.
    TEventRef<TMidiMsg> EventRef;
    // Written by the chord spelling: the accidental to draw (0 none, 1-9 =
    // column x 3 + sharp, flat, natural) and, for grace notes on
    // tablature, the auxiliary step with the accidental in force there.
    uint8_t Accidental = 0;
    uint8_t GraceStep = 0;
    uint8_t GraceAccidental = 0;
    // Written by the beaming pass and the engraving.
    int32_t StemDir = 0;   // 1 up, 2 down, 3 up by change, 4 down by change
    int32_t BeamLength = 0;
    int32_t HeadShift = 0; // in units; a head beside its chord's column
    int32_t GroupingKind = 0;
    uint8_t Method = 0;
    uint8_t HeadLink = HeadLinkNone;
    // 1 while the note is in the selection of a score view.
    uint8_t Marked = 0;
    // Set over the whole selection while an edit of the marked notes runs.
    uint8_t EventMarked = 0;
    // 1 while a pitch drag shows the note at another pitch: drawn faint.
    uint8_t Dragged = 0;

private:
    void FindAttributes(const TAttributeList &attributes, int32_t layoutPart);
    // The analysis asks on every note, and most notes carry no attributes:
    // an empty pointer needs no look at the event's generation.
    template <class T> T *Live(T *p) const { return p && ShowsGoneEvent() ? nullptr : p; }

    TNotenAttribut *FNoteAttr = nullptr;
    TNotenArtikulationAttribut *FArticulationAttr = nullptr;
    TMainAttribut *FSlurStartAttr = nullptr;
    TMainAttribut *FSlurEndAttr = nullptr;
    TMainAttribut *FMarkAttr = nullptr;
    TMidiMsg *FEvent = nullptr;
};
