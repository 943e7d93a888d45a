#pragma once
// The hit record of one score object: what the notation's hit tests and the
// rubber-band search find under the mouse, and what every note, text and
// symbol mark keeps a copy of.  Header only, so the layout's hit tests can
// fill it without linking the selection.
//
// The events behind a hit are held by TEventRef: a mark may outlive the
// event (the user deletes a marked text, an undo brings back an equal one),
// and then the reference resolves to none instead of to freed memory.  The
// event list of a note is only compared, never followed.

#include "song/TEventPool.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TStrCounter;
class TGraficCharCounter;
class TNoteItem;
class TNoteCounterColl;

// What kind of object the score view has under the mouse or has selected;
// 1-16 are the hot spots of the selection's bounds and slur points.
enum TSubSelectMode : uint8_t {
    ssm_None,
    ssm_GHotSpot_lt,
    ssm_GHotSpot_rt,
    ssm_GHotSpot_lb,
    ssm_GHotSpot_rb,
    ssm_GHotSpot_lm,
    ssm_GHotSpot_tm,
    ssm_GHotSpot_rm,
    ssm_GHotSpot_bm,
    ssm_BowHotSpot0,
    ssm_BowHotSpot1,
    ssm_BowHotSpot2,
    ssm_BowHotSpot3,
    ssm_Bow2HotSpot0,
    ssm_Bow2HotSpot1,
    ssm_Bow2HotSpot2,
    ssm_Bow2HotSpot3,
    ssm_Global, // a free page object
    ssm_Bars,
    ssm_SystemBars,
    ssm_Chord,
    ssm_Karaoke,
    ssm_Lyric,
    ssm_FreeText,
    ssm_Symbol,
    ssm_TrackSymbol,
    ssm_MacroSymbol,
    ssm_TrackText,
    ssm_GlobalSymbol,
    ssm_Noten,
    ssm_BarHeader,
};

// What a score view's mouse does: the work mode and, per mode, what is
// inserted, which margin is dragged and which text is placed.
enum TScreenWorkMode : uint8_t {
    swm_NoWorkMode,
    swm_SelectMode,
    swm_DeleteMode,
    swm_InsertMode,
    swm_AttributMode,
    swm_MarginMode,
    swm_TextMode,
    swm_MoveMode,
    swm_FrameMode,
    swm_StepMode,
};

enum TSubInsertMode : uint8_t {
    sum_None,
    sum_Noten,
    sum_GraficSymbole,
    sum_ArrangeSymbole,
    sum_FreeTextMode,
    sum_GraficInsertSymbole,
    sum_GlobalGraficSymbole,
    sum_GlobalInsertSymbole,
    sum_GlobalTextSymbole,
    sum_GlobalChordSymbole,
    sum_GlobalPianoSymbole,
    sum_FreeTrackText,
    sum_MacroGrafic,
};

enum TSubMarginMode : uint8_t { smm_None, smm_GlobalMargin, smm_LineMargin, smm_BarSpaceMargin, smm_ItemMargin };

enum TSubTextMode : uint8_t {
    stm_None,
    stm_ChordsMode,
    stm_KaraokeMode,
    stm_Lyric_1_Mode,
    stm_Lyric_2_Mode,
    stm_Lyric_3_Mode,
    stm_Lyric_4_Mode,
    stm_Lyric_5_Mode,
    stm_FreeTextMode,
};

// The text or symbol event behind a hit: texts (chords, lyrics, karaoke,
// track texts, graphic macros) are TStrCounter, symbols TGraficCharCounter;
// at most one of the two is set.
struct TScoreObjRef {
    TEventRef<TStrCounter> Text;
    TEventRef<TGraficCharCounter> Symbol;

    bool Empty() const { return Text.Empty() && Symbol.Empty(); }
    bool operator==(const TScoreObjRef &o) const { return Text == o.Text && Symbol == o.Symbol; }
};

// A control point of a slur or tie, in page units.
struct TSlurPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TSlurPoint &) const = default;
};

struct TSymbolMsgInfos {
    int32_t Tick = 0;     // the order key of the object's mark
    int32_t ItemTick = 0; // a second tick of a note item
    int32_t Length = 0;   // of a note, in ticks
    TScoreObjRef Obj;
    std::string Text;
    int32_t Verse = 0;         // of a lyric hit
    TEventRef<TNoteItem> Note; // the notated item of a note hit
    int32_t Velocity = 0;
    int32_t ReleaseVelocity = 0;
    uint8_t Key = 0;
    int32_t NoteIndex = 0;                       // of a note: its staff (print track) in the page line
    const TNoteCounterColl *EventList = nullptr; // the notes of the part holding the note
    int32_t Voice = 0;                           // of a note its voice 1-4, else its index in its list
    int32_t TickX = 0;                           // x of the tick on its page line
    int32_t OffsetX = 0;                         // relative to the line's origin, unzoomed
    int32_t OffsetY = 0;
    int32_t Track = 0; // 1-64
    int32_t PageLine = 0;
    // The tied continuation items of a note; a note mark takes them over.
    std::vector<TEventRef<TNoteItem>> TiedNotes;
    int32_t PartIndex = 0; // 0-100
    int32_t AnchorX = 0;   // zoomed origin of the object's line in the view
    int32_t AnchorY = 0;
    int32_t ExtraHeight = 0;     // added to a measured box
    // A global symbol drawn away from its anchor (bar lines, repeat dots,
    // an ending's bracket): its drawing around the anchor, unzoomed, which
    // its mark frames instead of the symbol's own box; all 0 for none.
    int32_t DrawnLeft = 0, DrawnTop = 0, DrawnRight = 0, DrawnBottom = 0;
    double TextScale = 1.0;      // of a staff's free text: its size against the zoom (small staff 0.7)
    bool ChordExtension = false; // a chord with an "@" part gets a wider box
    // The slurs or ties drawn from a marked note.
    std::array<TSlurPoint, 4> Bow1{};
    std::array<int32_t, 4> BowParams{}; // tick, engine value, key, engine value
    std::array<TSlurPoint, 4> Bow2{};
    std::array<int32_t, 4> BowExtra{}; // kept for the notation engine, only copied here
};
