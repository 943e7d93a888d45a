#pragma once
// Edits of a score layout's geometry with undo: page margins and section
// spacings, staff spacings of print tracks and of single lines, line edges
// and margin symbols, the bar count and lock of a line, which song bars the
// layout shows, the global-part mark of a print track, and the deletion of a
// whole score register.  A layout is named by its register index.  The
// appliers of their records (kind 11 actions 0, 1, 2, 3, 5 and kind 14) are
// here as well.

#include "scorelayout/LayoutIni.h"
#include "song/TUndoContainer.h"

#include <cstdint>
#include <memory>
#include <vector>

class TLineInfoList;
class TPrintSectionData;
class TRegisterObject;
class TScoreData;
class TTrackHeader;

// Margin types of the margin records.
enum TScoreMarginType : uint8_t {
    smtTop = 1,
    smtBottom = 2,
    smtLeft = 3,
    smtRight = 4,
    smtFirstHeader = 5, // the main print section's FirstHH
    smtNextHeader = 6,  // NextHH
    smtFooter = 7,      // FoodHigh
    smtNextSystem = 8,  // yToNextSys
    smtFirst = 9,       // yFirst of a print track, or of one staff of a line
    smtSec = 10,
    smtNext = 11,
    smtChord = 12,
    smtText = 13,
    smtLineLeft = 14, // xLeft of a line, never below 0
    smtMarginSymbol = 15,
    smtLineRight = 16, // xRight of a line, never above 0
    smtLineOther = 17,
    smtLineMoreBars = 18,
    smtLineFewerBars = 19,
    smtLineLock = 20,
};

// Actions of the score records (kind 11).
enum TScoreRecordAction : uint8_t {
    srRegister = 0,
    srLayoutMargin = 1,
    srLineMargin = 2,
    srLineBars = 3,
    srItems = 4,
    srBarVisibility = 5,
    srDrawingAdded = 6,
    srDrawingDeleted = 7,
    srDrawingChanged = 8,
    srDrawingMoved = 9,
    srDrawingBack = 10,
    srDrawingForward = 11,
};

constexpr uint8_t MarginSymbolCode = 137;
constexpr uint8_t MarginSymbolCode2 = 138;
// The Data a margin symbol brought back by a redo is made with.
constexpr uint32_t MarginSymbolRedoData = 10;

// Kind 11 action 2 of a margin symbol (type 15): besides the values that
// swap while the symbol stays, the symbol itself while the other state
// has it and the song does not, so that it comes back as it was.
class TUndoMarginSymbolObject : public TUndoMarginObject {
public:
    enum TOther : uint8_t { moSymbol, moNoSymbol, moDetached };
    TUndoMarginSymbolObject(int32_t descriptionId, int32_t layoutIndex, int32_t lineIndex, int32_t tick);
    ~TUndoMarginSymbolObject() override;
    TOther Other = moSymbol;
    std::unique_ptr<TGraficCharCounter> Detached;
    int32_t Rank = -1; // of Detached among the symbols of its tick
};

// The attribute list of one note or text event as the register deletion
// found it, addressed by place so that undo can hand it back.
struct TSavedEventAttributes {
    enum TWhere : uint8_t { weNote, weLyric, weChord };
    TWhere Where = weNote;
    int32_t TrackNr = 0;
    int32_t PartIndex = 0;
    int32_t Tick = 0;
    int32_t Index = 0; // among the messages of the tick, or in the text list
    std::unique_ptr<TAttributeList> Attributes;
};

// Kind 11 action 0: a score register taken out of the song.  Undo puts it
// back at its index and gives the notes, lyrics and chords the attributes
// of its layout part back; redo takes it out again.
class TUndoScoreRegisterObject : public TUndoBasisObject {
public:
    TUndoScoreRegisterObject(int32_t descriptionId, int32_t registerIndex);
    ~TUndoScoreRegisterObject() override;
    int32_t RegisterIndex;
    std::unique_ptr<TRegisterObject> Register; // set while the register is out of the song
    std::vector<TSavedEventAttributes> Attributes;
};

// ---- actions

// Type 1-13 set to value; for 9-13 on the print track.  nullptr without a
// layout; an empty step when a print track type names no print track.
std::unique_ptr<TUndoBasisObject> DoScoreMarginSet(TTapeSong &song, int marginType, int32_t layoutIndex, int32_t value,
                                                   int32_t printTrackIndex);
// Types 9-17 adjusted by delta on a line: staffOrTick is the staff index
// for 9-13 and the tick of the margin symbol for 15.  An empty step without
// a layout, with line index -1 or without the staff's correction.
std::unique_ptr<TUndoBasisObject> DoScoreLineMarginAdjust(TTapeSong &song, int marginType, int32_t layoutIndex,
                                                          int32_t delta, int32_t staffOrTick, int32_t lineIndex);
// Type 18 one bar more, 19 one bar fewer (both not on a locked line), 20
// Locked set to value.  nullptr when the layout or the line does not exist.
std::unique_ptr<TUndoBasisObject> DoScoreLineBarsAdjust(TTapeSong &song, int marginType, int32_t layoutIndex,
                                                        int32_t value, int32_t lineIndex);
// Song bars first..last (0-based) hidden or shown again.  Only bars whose
// state changes are recorded, one record per run, so that undo gives back
// exactly the bars that were shown before.  nullptr without a layout.
std::unique_ptr<TUndoBasisObject> DoBarsVisibilitySet(TTapeSong &song, int32_t layoutIndex, int32_t firstBar, bool show,
                                                      int32_t lastBar);
// Action 1: the print track's global-part mark takes the state (0 off, 1
// on, 2 on with labels from marker texts); the record (code 13400) keeps
// the other state.  nullptr for another action or a missing print track.
std::unique_ptr<TUndoPrintSectionObject> DoPrintTrackGlobalMark(TTapeSong &song, int action, int32_t layoutIndex,
                                                                const std::string &text, int32_t state, int32_t value,
                                                                int32_t printTrackIndex);
// Action 3: the layout's alla-breve sign (shown, kind) and the clef kind of
// the print track take the values given; the record keeps the others.
// nullptr for a missing layout or print track.
std::unique_ptr<TUndoPrintSectionObject> DoPrintSectionBarHead(TTapeSong &song, int32_t descriptionId,
                                                              int32_t layoutIndex, int32_t printTrackIndex,
                                                              bool allaBreve, uint8_t allaBreveKind,
                                                              uint8_t clefKind);
// Action 4: the print track shows its voices (voices 1) or one voice (0);
// the record keeps the other value.  nullptr when the flag has the value
// already or the print track is missing.
std::unique_ptr<TUndoPrintSectionObject> DoPrintTrackVoicesSet(TTapeSong &song, int32_t descriptionId,
                                                               int32_t layoutIndex, int32_t printTrackIndex,
                                                               uint8_t voices);
// Action 5: what the score options dialog replaces in a layout (its print
// section with the staves, its line list, its page size and margins) as
// they were before; undo and redo exchange them with the layout's.
class TUndoLayoutOptionsObject : public TUndoPrintSectionObject {
public:
    TUndoLayoutOptionsObject(int32_t descriptionId, int32_t layoutIndex, const TScoreData &layout);
    ~TUndoLayoutOptionsObject() override;
    std::unique_ptr<TPrintSectionData> Section;
    std::unique_ptr<TLineInfoList> Lines;
    TLayoutPageRecord Page;
};
// Note-ons below the velocity bound take voice 4 for the layout part.
void DoScoreVoicesFromVelocity(TTrackHeader &track, int32_t layoutPart, int32_t velocityBound);
// The score register goes, and with it the attributes its layout part (when
// it is not the default part 0) gave notes, lyrics and chords.  A step of
// one register record; nullptr when the index names no score register.
std::unique_ptr<TUndoBasisObject> DoScoreRegisterDelete(TTapeSong &song, int32_t registerIndex);

// ---- appliers (both directions unless undo is named)

uint32_t ApplyScoreRegisterRecord(TTapeSong &song, TUndoBasisObject &record, bool undo, int32_t &registerIndex);
uint32_t ApplyScoreMarginRecord(TTapeSong &song, TUndoBasisObject &record);
uint32_t ApplyLineMarginRecord(TTapeSong &song, TUndoBasisObject &record);
uint32_t ApplyLineBarsRecord(TTapeSong &song, TUndoBasisObject &record, bool undo);
uint32_t ApplyBarVisibilityRecord(TTapeSong &song, TUndoBasisObject &record, bool undo);
// Kind 14.
uint32_t ApplyPrintSectionUndo(TTapeSong &song, TUndoBasisObject &record, int32_t &registerIndex);
