#pragma once
// The editing half of the score views: the work mode with its sub-modes,
// the tools chosen in the palettes, what lies under the mouse, the marked
// objects and selected bars, the insert ghost and the bar cursor, note
// audition, and the path by which an edit becomes an undo step handed up
// to the window.  The page view and the line view derive from it and fill
// in layout and geometry.  Feedback that follows the mouse (ghost, bar
// cursor, selected bars, rubber band, play cursor) is overlay state that
// the views paint over their page after every repaint.

#include "engraving/TScoreBase.h"
#include "scoreeditor/TMemoList.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TSelectedBarList.h"
#include "scorelayout/TSymbolMsgInfos.h"
#include "song/TMacroObject.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class IScoreEditorHost;
class IScoreViewHost;
class TMarkBoxMeasurer;
class QPainter;
class TMarkBoxMeasurer;
struct TLineTextFonts;
class TAttributeList;
class TBarInfoObject;
class TGraficCharCounter;
class TGraficCollection;
class THarmonicaLayout;
class TMainAttribut;
class TMidiMsg;
class TNoteMsg;
class TPrintTrackObject;
class TTrackHeader;
class TPageLineObject;
class TPageLineTrackObject;
class TPart;
class TPrintTrackObject;
class TQOR_Canvas;
class TScoreData;
class TTapeSong;
class TUndoBasisObject;
class TInPlaceTextEdit;
class TMarkedStringObj;
class TStrCounter;
class TStrCounterColl;

// The note being placed, auditioned or dragged.
struct TPlayMIDIMsgInfos {
    static constexpr uint8_t NoKey = 255;
    uint8_t Key = NoKey;
    int32_t Tick = 0;
    int32_t Track = -1; // none
    int32_t Length = 0;
    uint8_t Velocity = 0;
    uint8_t OffVelocity = 0;
    int32_t Voice = 0;
    bool PushPull = false;
    uint8_t Tab = 0;
};

// The song ticks of notes taken out of their parts: the notation of their
// bars shows them until those bars are laid out again, and must not be read
// before.  Empty while First > Last.
struct TTickSpan {
    int32_t First = INT32_MAX;
    int32_t Last = INT32_MIN;

    bool Empty() const { return First > Last; }
    void Add(int32_t from, int32_t to)
    {
        First = std::min({First, from, to});
        Last = std::max({Last, from, to});
    }
    void Add(const TTickSpan &other)
    {
        if (!other.Empty())
            Add(other.First, other.Last);
    }
};

// A key held in MIDI step entry: the note as it will be written (its tick
// the song position of its note-on), the length it will be written with (0:
// none, it was not advanced past a thirty-second), and the note put into
// the part for the time it is held, so that the notation shows it.
struct TStepNote {
    TPlayMIDIMsgInfos Note;
    int32_t WriteLength = 0;
    TPart *ShownIn = nullptr;
    int32_t ShownOnTick = 0, ShownOffTick = 0; // ticks in that part
    // Held by reference: an undo or another window may delete them
    // meanwhile, and a note of the song that takes their place is never
    // taken out for them.
    TMidiMsgRef ShownOn;
    TMidiMsgRef ShownOff;

    // The song ticks the shown note covers; empty when it is not shown.
    TTickSpan ShownSpan() const;
};

// What GetBarProperties reports for the bar under the mouse.
struct TBarProperties {
    TBarInfoObject *Bar = nullptr;
    int PlaceInLine = 2; // 0 first, 1 last, 2 other
    int PrintTrackIndex = -1;
    uint8_t KeyType = 0;
    bool AllaBreve = false;
    uint8_t AllaBreveKind = 0;
    TGraficCharCounter *BarOption = nullptr; // code 138 in the bar, or none
    uint8_t Numerator = 4;
    uint8_t Denominator = 4;
    int Grouping = 0;
    uint8_t Key = 0;             // at the bar, transposed for the staff
    bool PartLabel = false;      // the staff labels sections by markers
    bool ChangePending = false;  // the next bar brings another meter or key
};

// The staff symbols drawn as bar lines: they stand at their bar's start and
// keep their height on another staff.
inline bool IsStaffBarLineSymbol(uint8_t code) { return code >= 112 && code <= 114; }

class TScoreEditorBase : public QWidget, public TScoreBaseView {
    Q_OBJECT
public:
    // The host is the window's: the song position, step input and the
    // audition go through it.
    TScoreEditorBase(QWidget *parent, IScoreEditorHost &host);
    ~TScoreEditorBase() override;

    // ---- published state
    TScreenWorkMode ScreenWorkMode() const { return FWorkMode; }
    TSubMarginMode ScreenMarginMode() const { return FMarginMode; }
    TSubInsertMode ScreenSubInsertMode() const { return FSubInsertMode; }
    TSubSelectMode ScreenSubSelectMode() const { return FSubSelectMode; }
    uint8_t ScreenGraficSymbol() const { return FGraficSymbol; }
    TSubTextMode CurrentTextMode() const { return FTextMode; }
    uint8_t EditLayer() const { return FEditLayer; }
    uint8_t LayerColours() const { return FLayerColours; }

    // ---- the host window
    void SetViewHost(IScoreViewHost *host) { FViewHost = host; }
    IScoreViewHost *ViewHost() const { return FViewHost; }

    // ---- modes and tools
    void SetWorkMode(TScreenWorkMode mode);
    void SetEditLayer(uint8_t layer);
    void SetLayerColours(uint8_t layer, bool repaint);
    void UnmarkAll(bool repaint);
    virtual void SetNoteValue(int type, bool stepEntry);
    virtual void SetMarginMode(TSubMarginMode kind, bool on);
    void SelectNoteHeadTool(int index);
    void SelectVorTool(int index);
    void SelectArticulationTool(int index);
    void SelectStaffSymbolTool(int index);
    void SelectArrangeTool(int index);
    void SelectDynamicsTool(int index);
    void SelectFingeringTool(int index);
    void SelectLineSymbolTool(int index);
    void SelectMarkTool(int index);
    void SelectBassSymbolTool(int index);
    void SelectVoiceTool(int index);
    void SetPushPull(int value);
    void SetTabMark(int value);
    // The two accordion flags alone, the armed tool staying: the bass
    // palette takes them from the settings and keeps its bass symbol.
    void SetAccordionFlags(int pushPull, int tabMark);
    void SelectFreeObjectTool();
    void SetTextMode(TSubTextMode mode, const std::string &syllable);
    // ---- the syllables of the text being placed
    void SetLyricText(const std::string &text, int32_t position);
    const std::string &LyricText() const { return FLyricText; }
    const std::string &CurrentSyllable() const { return FSyllable; }
    // False at the end, where no syllable is left.
    bool NextSyllable();
    bool HasPreviousSyllable() const { return FSyllables.CurrentIndex() > 0; }
    std::string PreviousSyllable();
    void GetSyllablePos(int32_t &start, int32_t &length) const { FSyllables.CurrentPos(start, length); }

    // ---- lyrics, karaoke and chords placed one syllable a click, and the
    // in-place editing of one marked text (TScoreEditorText.cpp,
    // TScoreEditorInPlaceEdit.cpp).  Page units.
    // Kind 1 karaoke, 2-6 lyric verses 1-5, 8 chords; value 1 places
    // karaoke in the harmonica font.  Other kinds only clear the text.
    void SelectTextTool(int kind, int value);
    int TextToolValue() const { return FTextToolValue; }
    // One staff that is an accordion tablature or shows its texts in the
    // harmonica font: karaoke goes there in that font.
    bool IsSingleTabStaff() const;
    // The current syllable, provisionally in its list at the pointer's
    // tick on the current staff (LocateStaffAt); without a syllable the
    // view goes back to select mode.
    void TextMouseDown(int32_t x, bool snapToGrid, bool snapToNote);
    void TextMouseMove(int32_t x, bool snapToNote);
    // The provisional syllable becomes an undo step handed up; false when
    // none was placed.
    bool TextMouseUp();
    // The tick of the part's nearest note start within one snap step (the
    // later on a tie), else the tick; -1 without a part.
    int32_t SnapToNote(const TPart *part, int32_t tick) const;
    const TStrCounter *ProvisionalText() const { return FPlacedText; }
    // A borderless field over the mark's text (pixels), in the score's font.
    bool OpenInPlaceEdit(const TMarkedStringObj &mark, int left, int top);
    // The field over the one marked chord, lyric or karaoke syllable, in
    // either view; false when the marks are not just one such text.
    bool EditMarkedTextInPlace();
    void PlaceInPlaceEdit();
    void CloseInPlaceEdit(bool focusWindow);
    // Closes an open field without taking its text over: the marks are
    // cleared, the layer changes, a bar selection starts or the page turns.
    void DiscardInPlaceEdit();
    bool IsInPlaceEditOpen() const;
    // The typed text as one undo step (no step when unchanged); an empty
    // text deletes the marked text.
    void CommitInPlaceEdit();
    TInPlaceTextEdit *InPlaceEdit() const { return FInPlaceEdit; }
    // The event of the mark with the text at the tick: mode change at the
    // same tick, replace at another; nullptr when neither changed, or for a
    // lyric whose new tick lies outside its part.
    std::unique_ptr<TUndoBasisObject> ChangeTextEvent(uint8_t kind, const TMarkedStringObj &mark,
                                                      const std::string &text, int32_t tick);
    // The text palette's free text: insert mode with the text symbol; the
    // release asks for the text (AskFreeText, the text dialog) and puts it
    // on the staff as one undo step.
    static constexpr uint8_t FreeTextSymbolCode = 85;
    void SelectFreeTextTool();
    // A free track text style of the window's list: its coded text goes on
    // the staff where clicked, without asking.
    void SelectFreeTrackText(const std::string &styleCode);
    bool FinishFreeTextInsert();
    static std::unique_ptr<TUndoBasisObject> ChangeTextEventOf(TTapeSong &song, uint8_t kind, int32_t oldTick,
                                                               const std::string &text, int32_t newTick,
                                                               int partIndex, int track, const TStrCounter &event);
    // The first mark's staff text (kind 8) in the text dialog: its text and
    // font changed as one undo step; Cancel or no change records nothing.
    // False when the first mark is no staff text.
    bool EditMarkedTrackText();

    int NoteValue() const { return FNoteValue; }
    int32_t NoteLength() const { return FNoteLength; }
    int32_t SnapTicks() const { return FSnapTicks; }
    uint8_t NoteHeadKind() const { return FNoteHeadKind; }
    uint8_t VorValue() const { return FVorValue; }
    uint8_t ArticulationCode() const { return FArticulationCode; }
    uint8_t VoiceValue() const { return FVoiceValue; }
    bool PushPull() const { return FPushPull; }
    bool TabMark() const { return FTabMark; }
    uint8_t SymbolSubCode() const { return FSymbolSubCode; }
    const TPlayMIDIMsgInfos &PlayInfo() const { return FPlayInfo; }

    // The note attribute for a new note of the layout (none when every tool
    // value is 0) and its articulation attribute (none without one).
    std::unique_ptr<TMainAttribut> MakeNoteAttribute(int32_t layoutIndex, const TPlayMIDIMsgInfos &play) const;
    std::unique_ptr<TMainAttribut> MakeArticulationAttribute(int32_t layoutIndex) const;
    std::unique_ptr<TAttributeList> MakeNoteAttributes(int32_t layoutIndex, const TPlayMIDIMsgInfos &play) const;

    // ---- what lies under the mouse
    // 1 when a line, staff and bar were found at the page point; with
    // insertHit a staff without a part in the bar gets one, whose records
    // join the step of what the press places (JoinMadePart).
    int LocateStaffAt(int32_t x, int32_t y, bool selecting, bool insertHit, int hitMode, TPageLineObject *line);
    // Between the staves of a line, where no staff is located: the line,
    // its staff nearest the point and the bar under x become current, so a
    // symbol or text drawn there can be searched (SelectAt).  False
    // outside every line's bars.
    bool LocateLineAt(int32_t x, int32_t y);
    // The views hand every step up through here: a part made for the
    // placement goes into the same step.
    void JoinMadePart(TUndoBasisObject &step);
    // At the release: a part made for a press that placed nothing becomes
    // a step of its own.
    void HandUpMadePart();
    bool HoldsMadePart() const { return FMadePart != nullptr; }
    // True once after a press made or lengthened a part: the views that
    // draw parts are to show it.
    bool TakePartMadeNotice() { return std::exchange(FPartMadeNotice, false); }
    // The insert tool puts what it places into the part under the pointer
    // (a staff without one gets one); arrangement-wide symbols do not.
    bool ToolPlacesInPart() const;
    TPageLineObject *CurLine() const { return FCurLine; }
    TPageLineTrackObject *CurStaff() const { return FCurStaff; }
    TBarInfoObject *CurBar() const { return FCurBar; }
    TPart *CurPart() const { return FCurPart; }
    void SetCurrent(TPageLineObject *line, TPageLineTrackObject *staff, TBarInfoObject *bar);
    TSymbolMsgInfos &EditRecord() { return FEditRecord; }
    void ResetEditRecord();

    // ---- undo and redraw
    // Hands the step up (handUp) and redraws the bars it touched.
    void CommitUndo(std::unique_ptr<TUndoBasisObject> step, bool handUp);
    void RedrawUndoRange(TUndoBasisObject &step);
    // The bars of a range GetUndoTickRange gave, laid out again.
    void RedrawRangeOfKind(int kind, int32_t firstSongBar, int32_t lastSongBar);
    // A staff of the layout labels the parts of the track made a part for
    // the placement (its label shows at the part's first bar).
    bool MadePartLabelled() const;
    void RefreshMarks();
    void ResetMarks();
    // Song bar numbers into the layout's bar numbers, in place (unchanged
    // without a layout).
    void SongBarsToLayoutBars(int32_t &first, int32_t &last) const;

    // ---- audition (tracks 1-64 with an output only)
    void PreviewNote(int key, int velocity, int track);
    void PreviewChordAt(int32_t tick, int track, int key, TPart *part);
    // MIDI thru plays the instrument the current staff's track has at the
    // tick (its program change in force there); tracks past 64 are left
    // alone.
    void SelectThruInstrument(int32_t tick);

    // ---- bar selection and cursor
    TSelectedBarList &SelectedBars() { return FSelectedBars; }
    TMarkedList &MarkedObjects() { return FMarked; }
    // A click at page x on the bar under the mouse; the hit test set
    // ssm_Bars or ssm_SystemBars.  A double click on the header of a line's
    // first bar picks the header instead.
    void SetSubSelectMode(TSubSelectMode mode) { FSubSelectMode = mode; }
    void ClickBar(int32_t x, bool shift, bool doubleClick);
    // The selected bars found again after a new layout (their bars and
    // rectangles); the selection goes when its bars are gone.
    void RefreshSelectedBars();
    void SelectBarAtCursor();
    void DrawSelectedBars();
    bool SelectedBarsShown() const { return FBarsShown; }
    void ShowBarCursor();
    bool HideBarCursor(bool keepSame);
    // The pointer moved: the bar cursor follows it over a staff (located)
    // in the modes that show it and goes elsewhere.
    void FollowBarCursor(bool located);
    bool ShowsBarCursor() const;
    // The pointer moved without a button at the page point: the bar cursor
    // follows, and in select mode the cursor shows the handle of the marks
    // under it (the resize or the size-all cursor).
    void HoverAt(int32_t x, int32_t y, bool located);
    uint8_t HoverHandle() const { return FHoverHandle; }
    QRect BarCursor() const { return FBarCursor; }
    // The highlight of a selected bar in client pixels.
    QRect SelectedBarRect(const TSelBarObj &bar) const;
    // A drag frame or rubber band in page units: overlay until drawn again.
    void XorBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    QRect XorBoxRect() const { return FXorBox; }

    // ---- bar properties
    bool GetBarProperties(TBarProperties &out) const;
    // The current bar's meter field takes the beat grouping; the record for
    // the bar options' step, none when nothing changed.
    std::unique_ptr<TUndoBasisObject> SetBarGrouping(int index);
    void SetAllaBreve(bool shown, uint8_t kind);
    // The undo step of a bar-option change: a record of the symbol's tick
    // with its former values a (LengthT), b (Data), c (Val2) (0 for a new
    // symbol, a copy of which goes into the layout's global symbols here).
    // None without a bar, line, staff or symbol list.
    std::unique_ptr<TUndoBasisObject> MakeBarOptionUndo(const TGraficCharCounter &symbol, bool isNew, int32_t a,
                                                        int32_t b, int32_t c);

    // ---- rubber band (page units): the page's drawings inside the frame,
    // or else the score objects it overlaps, join the marks; true when any
    // were found.
    bool SelectInFrame(const QRect &frame);

    // ---- note entry (page units)
    // The tick and key of a note placed at the point on the current staff
    // (LocateStaffAt); true when no note can be placed there.  Fills
    // PlayInfo's tick, DragKey and PointerTick.
    bool PointToNote(int32_t x, int32_t y, bool snapToNotes);
    // The position value (10 a step, 70 an octave) of y below the staff's
    // top line at the tick.
    int32_t StaffPosition(int32_t y, int32_t tick, const TPrintTrackObject &track);
    int PositionToKey(int32_t position, const TPrintTrackObject &track) const;
    // -1 where the staff's drum map has no key.
    int PositionToDrumKey(int32_t position, const TPrintTrackObject &track) const;
    // Accordion tablature: the key of the button written at the position,
    // in the row its staff step and the tab tool choose, on the bellows
    // direction of the tool (PlayInfo takes direction and row); -1 where
    // the staff's buttons have none.
    int PositionToTabKey(int32_t position, const TPrintTrackObject &track);
    // The note being placed follows the pointer with the button down;
    // false (and no note) where none can be placed.
    bool DragInsertNote(int32_t x, int32_t y, bool shift);
    // After a press of an insert tool on a staff: MIDI thru points at the
    // staff's instrument at the note being placed (the bar's start for the
    // other tools), the pointer jumps onto that note, and the bar cursor
    // frames its bar.
    void FinishInsertPress();
    // A staff that shows one voice turns its voices on for a note placed in
    // another voice, as a record of the placement's step; true when it did.
    bool ShowStaffVoices(TUndoBasisObject &step);
    // The mouse pointer moved horizontally onto the note being placed.
    void JumpPointerToPlacedNote();
    // The view's x the pointer last jumped to; -1 before any jump.
    int PointerJumpX() const { return FPointerJumpX; }
    // True for the first move with the button held after a jump when it
    // comes to the jumped-to x: the pointer's own move onto the note, which
    // keeps the note where the press put it (a pixel may cover several
    // grid ticks, and the note being placed is one of the notes a move
    // snaps to).
    bool IsPointerJumpMove(int pixelX);
    void StopPreview();
    // The released Shift raises, Ctrl lowers the note being placed by a
    // semitone, which sounds.
    void ShiftPreviewKey(int qtKey);
    // The placed note into its part (an undo step), marked; false when no
    // note was being placed.
    bool InsertNoteAtPointer();
    // How PlaceMergedNote went: nothing placed, a plain insert, or notes
    // of the key it overlapped replaced by the merged note.
    enum TNotePlacement { npNone, npInserted, npMerged };
    // The views' InsertNote: the note of play, length ticks long less a
    // sixty-fourth, merged with the notes of its key that it overlaps, as
    // one undo step handed up; play takes the placed note's tick (relative
    // to the part) and length.
    TNotePlacement PlaceMergedNote(TPlayMIDIMsgInfos &play, int32_t length, TPart &part, int track,
                                   int32_t layoutIndex);
    int DragKey() const { return FDragKey; }
    // Pitch drag of the marked notes (select mode): a grabbed marked note
    // turns the drag into a pitch drag of the notes of its track and line;
    // the pointer's pitch on that staff sounds, and the drop moves (or with
    // copy, copies) the notes by the key difference in one undo step.
    bool StartNotePitchDrag();
    bool PitchDragging() const;
    void DragNotePitch(int32_t x, int32_t y, bool shift, bool ctrl, int lineIndex);
    bool DropNotePitch(bool copy);
    // A drag of a grabbed marked chord, syllable, symbol or text: located
    // tells whether the pointer is over a staff (elsewhere nothing can be
    // dropped), ctrl whether the drop copies.
    bool MovesMarks() const;
    void DragMarkedObjects(bool located, bool ctrl);
    // The marks travelling with the grabbed kind moved (copied) by the
    // ticks and height between the press and the point, onto the staff
    // under the point; one undo step.  Marks whose copy has no track, part
    // or print track to go to stay where they are.
    bool DropMarkedObjects(int32_t x, int32_t y, bool copy);
    // Where a drop at the page point lands: the tick of the bar's snap
    // point, the point's offsets from it and below the staff's reference
    // line (layout units), the staff's track, its print-track index and
    // the index of the part there (-1 for none).  False off every staff.
    struct TDropTarget {
        int32_t Tick = 0;
        int32_t XOffset = 0;
        int32_t YOffset = 0;
        int Track = -1;
        int PrintTrack = -1;
        int PartIndex = -1;
    };
    bool FindDropTarget(int32_t x, int32_t y, TDropTarget &target);
    int32_t PointerTick() const { return FPointerTick; }

    // ---- what both views do with a grab and with the insert tools (page
    // units; TScoreEditorDragMarks.cpp)
    // The insert tools that place something other than notes on a staff:
    // symbols, free texts, stretched, arrangement and macro symbols.
    bool PlacesSymbols() const;
    // A move with the button held in move mode: the outline of a dragged
    // frame handle, the pitch drag of a grabbed note, or the marks that
    // travel with the grabbed object; false for a grab none of these take.
    bool DragGrabbedTo(QPoint at, Qt::KeyboardModifiers shift);
    // The release of such a drag, each kind finished as one undo step (Ctrl
    // copies); false when the grab was none of them.
    bool DropGrabbedAt(QPoint at, Qt::KeyboardModifiers shift);
    // The release of an insert tool: the note into its part, the symbol,
    // free text or macro placed as one undo step; false when none was.
    bool FinishStaffInsert();

    // ---- symbols of the palette (page units)
    // The tool's symbol put into the current staff's part at the point
    // (LocateStaffAt), shown at once; false where none can go.
    bool BeginSymbolInsert(int32_t x, int32_t y, int32_t length);
    // The symbol of EditRecord becomes an undo step and is marked.
    bool FinishSymbolInsert();

    // ---- stretched, arrangement-wide and macro symbols placed with the
    // mouse (TScoreEditorSymbolInsert.cpp, TScoreEditorGlobalSymbols.cpp,
    // TScoreEditorMacroInsert.cpp), page units.  The press of an insert tool
    // that places a symbol, text or macro at the point (LocateStaffAt):
    // pixelX is the pointer's x in the view, the mark tool's first length.
    bool InsertMouseDown(int32_t x, int32_t y, int pixelX);
    // The tool's object put at the located point, with its anchor line;
    // the press point stays.
    bool BeginInsertAt(int32_t x, int32_t y, int pixelX);
    // With the button held: a stretched symbol stretches to the point, any
    // other placed object follows it.
    void InsertMouseMove(int32_t x, int32_t y, bool located);
    // The release of the stretched, arrangement and macro tools: the placed
    // object becomes one undo step handed up and is marked.  False for the
    // other tools, whose release the view finishes itself.
    bool InsertMouseUp();
    // The placed two-point symbol's second point at the page point; length
    // (page units) stretches the others.
    void ResizeEditObject(int32_t x, int32_t y, int32_t length);
    // The arrangement tool's symbol at the bar under x, into the layout's
    // global symbols: bar lines and repeats at the nearer bar edge, endings
    // at the bar's start.
    bool BeginGlobalSymbolInsert(int32_t x);
    // The current line drawn anew after a symbol of the code came or went.
    void RedrawLineOfSymbol(uint8_t code);
    // The chosen macro as a text of the staff's print track at the point.
    bool BeginTrackTextInsert(int32_t x, int32_t y);
    // The provisional object out of its list again.
    void DiscardEditObject();
    // The release of a handle drag on the first marked symbol: a two-point
    // symbol takes the pointer's tick as its end or the drag's height as
    // its second point, one undo step handed up.  False when nothing changed.
    bool FinishMarkedSymbolDrag(int32_t x, int32_t y);
    // The macro at group and index of the program's macro library as the
    // tool; without one the tool stays as it was.
    void SelectMacro(int group, int index);
    const TMacroObject *MacroToPlace() const { return FMacroToPlace.get(); }
    // The marked global symbols moved (or copied) by whole layout bars to
    // the bar under the point, as the grabbed symbol's code rules: one undo
    // step handed up.  False when nothing was dropped.
    bool DropMarkedGlobalSymbols(int32_t x, int32_t y, bool copy);
    // Where a global symbol of the code dropped (or placed) in a bar lands:
    // the bar's start and length, the previous bar's start (-1: none), and
    // whether the point lies nearer the bar's start.  -1 when nowhere.
    static int32_t GlobalSymbolTick(uint8_t code, int32_t barStart, int32_t barLength, int32_t previousStart,
                                    bool nearerStart);

    // ---- commands on the marks
    // The marked objects deleted (the page drawings when the first mark is
    // one), one undo step handed up; after a deleted note the mark goes on
    // to the next note of its track (the previous one at the end).
    void DeleteMarked();
    // The marked objects deleted from the last mark to the first into one
    // step (none when nothing went); layoutChanged when bars must be laid
    // out anew.  Marks whose object was not found stay.
    std::unique_ptr<TUndoBasisObject> DeleteMarkedObjects(int32_t layoutIndex, bool &layoutChanged);
    // The track's first note from the tick on, or the last before it,
    // marked; false when the track has none on the page.
    bool MarkNextNote(int32_t tick, int track, int staff);

    // ---- the palettes' commands on the marks (TScoreEditorNoteCommands.cpp);
    // each is one undo step handed up, none when nothing changed
    bool HasMarkedKind(uint8_t kind) const;
    // The voice of the first marked note in this layout; 0 without one.
    int MarkedNoteVoice() const;
    // A note attribute command (TNoteCommand) with its value on every
    // marked note.  A voice on a staff that shows one voice turns its
    // voices on after the step.
    void ApplyNoteCommand(int command, int value);
    // The marked notes of the first marked grand staff to its other staff.
    void ApplyTwoSystemStaffCommand();
    // A graphic attribute command on the marked chords or karaoke syllables.
    void ApplyChordCommand(int command, int32_t a, int32_t b);
    void ApplyKaraokeCommand(int command, int32_t a, int32_t b);
    // Ties where marked notes of one key follow each other, else a slur of
    // the shape from the first to the last marked note, per track.
    void SlurOrTie(int shape);
    // The slur style and removal keys (TSlurKeyCode) on the first marked note.
    void SlurKeyCommand(int code);
    // The accordion tools on the marked notes (a DoMarkedNotesMove mode) or
    // on marked karaoke syllables.
    void ApplyMarkedNotesAction(int value, int mode);
    // The text of the message the last command showed (0: none).
    int LastCommandMessage() const { return FLastCommandMessage; }

    // ---- keyboard nudging of the marked objects (the arrow keys); each
    // is one undo step handed up
    void NudgeUpDown(int direction, bool shift);
    void NudgeLeftRight(int direction, bool shift);
    void ShiftMarkedNotes(bool copy, int32_t tickDifference, int keySteps);
    // The key difference the steps give the marked note: button steps on an
    // accordion tablature staff, else semitones.
    int AccordionKeyDelta(const TMarkedNotenObj &mark, int steps) const;
    // The buttons of the marked note's accordion tablature staff, with the
    // note's bellows direction and row; none on other staves.
    const THarmonicaLayout *AccordionButtonOf(const TMarkedNotenObj &mark, bool &push, int &row) const;
    void NudgeMarkedSymbols(bool coarse, int32_t yDifference, int32_t xDifference, int32_t step);
    void NudgeMarkedTexts(bool later, uint8_t kind);
    // A key pressed in the view: in select mode the arrows nudge what is
    // marked and Delete deletes it; false when nothing is marked.
    bool MarksKeyDown(int qtKey, Qt::KeyboardModifiers modifiers);

    // ---- the insert ghost (client pixels)
    void DrawGhost(int x, int y);
    void MoveGhost(int x, int y, bool show);
    void DrawGhostAtPointer();
    QPoint GhostPos() const { return FGhostPos; }
    bool GhostShown() const { return FGhostShown; }
    // The ghost of the tool state at (x, y) onto a surface.
    void PaintGhost(TQOR_Canvas &canvas, int x, int y);
    void PaintGhostOn(QPainter &painter);

    // ---- MIDI step entry (TScoreEditorStep.cpp)
    // The note palette's step button: on, a click on a staff chooses where
    // MIDI keys write and step input goes on with it; off, the view places
    // notes with the mouse again.
    void SetStepMode(bool on);
    // A MIDI message while step input is on: the program's remote keys
    // (settings 7083, 7084) step forward and back by the note value, other
    // keys are held and written as notes.
    void StepInputMidi(uint32_t packed, bool stepInput);
    // Moves the song position by ticks (back with Shift, never below 0),
    // takes the note value of noteButton unless it is -1, and stretches the
    // held keys to the new position.
    void StepAdvance(int32_t ticks, int noteButton, Qt::KeyboardModifiers modifiers);
    // In step mode a click on a staff chooses where notes go: its track and
    // its print track (the view moves the song position).  No staff
    // forgets them.
    void ChooseStepStaff(TPageLineTrackObject *staff);
    // A key pressed or let go at the song position.  Pressed keys are shown
    // at once; a key is written into the part at its release, with undo,
    // when an advance stretched it beyond a thirty-second.
    void StepNoteEvent(bool noteOn, int32_t position, uint8_t velocity, uint8_t key);
    // The song position moved to position: the held keys reach up to it.
    void StepAdvanceNotes(int32_t position);
    // Lets the held keys go without writing them, and forgets the staff.
    void ForgetStepNotes();
    // Lets the held keys go without writing them; the staff stays chosen.
    // An edit of marked notes does so first: the notes shown for held keys
    // are no notes of the song, to be deleted, moved or brought back by an
    // undo as if they were.
    void LetHeldKeysGo();
    // The note being placed and the held keys leave the song before an undo
    // or redo (which finds notes by their place and key); the note being
    // placed shows again at the next move of the mouse.
    void TakeShownNotesOut();
    int32_t GetStepLength() const { return FNoteLength; }
    const std::vector<TStepNote> &StepNotes() const { return FStepNotes; }
    // The note being placed as the part shows it meanwhile.
    const TStepNote &PreviewNote() const { return FPreviewNote; }
    // The copies a pitch drag shows at the new pitch meanwhile.
    std::vector<const TStepNote *> DraggedNoteCopies() const;
    TTrackHeader *StepTrack() const { return FStepTrack; }
    TPrintTrackObject *StepStaff() const { return FStepStaff; }
    TPart *StepPart() const { return FStepPart; }
    // The layout bar holding the song position; 1 without song or layout.
    int32_t PlayPositionBar(int32_t position) const;
    // After a scan found guitar chords: track -1 shows them on the first
    // staff that shows chords; a track number turns chords on for the first
    // staff of that track that does not show them yet.
    void EnableChordDisplay(int track);

    // ---- the page's drawings (TScoreEditorFreeObjects.cpp): the marked
    // page objects deleted (erase) or moved by the offsets in print units,
    // one undo step handed up; false when no page object is marked.  z is
    // the page objects' layer and is kept for the callers' sake.
    bool EditFreeObjects(bool erase, int z, int32_t dy, int32_t dx);
    // A graphic tool of the page: insert mode with the sub-mode.
    void SelectGraphicTool(TSubInsertMode mode);

    // ---- what the views supply
    // The layout number the notes' attributes are kept under.
    virtual int32_t LayoutIndex() const = 0;
    // The index by which the edit actions find the layout the view shows
    // (its symbols, staff texts and macros).
    virtual int32_t EditLayoutIndex() const { return LayoutIndex(); }
    virtual void InsertNote(TPlayMIDIMsgInfos &play, int32_t length, TPart &part, int track) = 0;
    virtual void FillBarRepeats(int32_t tick) = 0;
    // The symbol of EditRecord, just put into its part, becomes an undo
    // step handed up.
    virtual void CommitSymbolInsert() = 0;
    virtual void RebuildLayout() = 0;
    virtual void RelayoutLine(bool force) = 0;
    virtual void RedrawBars(int32_t first, int32_t last) = 0;
    virtual void DrawCurrentLine() = 0;
    // The current line laid out anew from the song over the bars it shows,
    // with new drawn items: what a change of the part's events needs before
    // the line is drawn again.
    virtual void RelayoutCurrentLineInPlace() = 0;
    virtual void ClearBarSelection(bool clear);
    // Forwards the point to the page's or the line's hit test.
    virtual bool HitTestLine(int32_t x, int32_t y, bool insertHit, int hitMode, TPageLineObject *&line,
                             TBarInfoObject *&bar, TPageLineTrackObject *&staff) = 0;
    // Pixels per print unit, and the page point at the view's top left.
    virtual double ZoomFactor() const = 0;
    virtual QPoint ScrollUnits() const = 0;
    // Note size times zoom factor: glyph sizes and offsets.
    double NotationScale() const { return FZoom * ZoomFactor(); }
    double NoteSizeZoom() const { return FZoom; }

    // ---- hit testing, marking and drags (page units; TScoreEditorHitTest.cpp)
    // The object under the page point: marks it, grabs a marked one for a
    // move, or starts a bar selection (ssm_Bars, ssm_SystemBars).  Needs the
    // line, staff and bar under the point (LocateStaffAt) for the object
    // search; startMode ssm_Bars or ssm_SystemBars skips the search.
    TSubSelectMode SelectAt(int32_t x, int32_t y, Qt::KeyboardModifiers shift, TSubSelectMode startMode);
    // One staff of one bar: the staff's objects, the bar's global symbols,
    // chords and karaoke, then notes; the first hit fills EditRecord.
    TSubSelectMode HitTestStaffAt(TPageLineObject &line, int lineIndex, TBarInfoObject &bar,
                                  TPageLineTrackObject &staff, TPart *part, int32_t x, int32_t y);
    // The drawn item of the track's note whose note-on matches event, drawn
    // at noteTick in the bar holding tick, as the view drew it (page view).
    TNoteItem *FindDrawnObjectAtTick(int track, int staffIndex, const TMidiMsg &event, int32_t tick,
                                     int32_t noteTick) const;
    // Marks the object of EditRecord as ScreenSubSelectMode says.
    void MarkEditObject(bool unmarkFirst);
    // Handles of the marks within HandleTolerance of the point; a hit
    // grabs it (DragKind 1-16, move mode).  0 for none.
    uint8_t GrabHandleAt(int32_t x, int32_t y);
    int32_t HandleTolerance() const;
    // Where the button went down; every threshold counts from here.
    void SetPressPoint(int32_t x, int32_t y);
    QPoint PressPoint() const { return FPressPoint; }
    // Rubber band: starts past FrameStartUnits with the left button held.
    bool CheckFrameStart(bool leftDown, int32_t x, int32_t y);
    void DragFrame(int32_t x, int32_t y);
    // Takes the band away and gives the work mode back; the frame in page
    // units (normalised) for the collector.
    QRect EndFrame();
    bool FrameShown() const { return FFrameShown; }
    // A pending drag starts once the point leaves its threshold square
    // (pitch drags 7 units, other moves 15); true from then on.
    bool DragThresholdPassed(int32_t x, int32_t y);
    // The point is back where the press was (within a pixel's units).
    bool BackAtPress(int32_t x, int32_t y) const;
    // The cursor for the state (program cursor ids, negative for the
    // system's); it is set on the view.
    int UpdateCursor(bool buttonDown);
    int CursorId() const { return FCursorId; }
    // Ctrl turns a move into a copy while it is held.
    void KeyDownInView(int key, Qt::KeyboardModifiers shift);
    void KeyUpInView(int key, Qt::KeyboardModifiers shift);
    void EndDrag();
    uint8_t DragKind() const { return FDragKind; }
    bool DragPending() const { return FDragPending; }
    bool DragStarted() const { return FDragStarted; }
    bool DropValid() const { return FDropValid; }
    QPoint GrabOffset() const { return FGrabOffset; }
    // Slur control points of the single marked note (page view).
    void DragSlurHandle(bool first, int32_t x, int32_t y, bool viaPolygon);
    bool CommitSlurHandleDrag(bool viaPolygon);
    // A slur point dragged goes back where the press found it.
    void RestoreSlurHandle();
    TSlurPoint SlurPointStart() const { return FSlurPointStart; }
    // Marks a note just inserted: the track's note at part start + tick.
    bool MarkNoteAt(int track, TPart &part, uint8_t key, int32_t length, int32_t tick);
    // The bar selection for the window's bar commands.
    int SelectedStaffCount() const;
    int SelectedStaffTrack(int n) const;
    TBarRange GetSelectedBarRange() const { return FSelectedBars.GetRange(); }

signals:
    // The work mode changed (or the margin mode): the window shows the
    // tool in use.
    void WorkModeChanged();
    // Page Up or Page Down typed in the in-place field: the window turns
    // the page as the keys do elsewhere, and the field closes.
    void PageKeyInField(bool down);

public:
    // TScoreBaseView.
    void RegisterHitPolygon(TNoteItem *item, int32_t x, bool flag1, bool flag2, const std::array<TPoint, 4> &points,
                            int32_t weight, int64_t tick) override;

protected:
    // What the text hit tests and text marks measure with; the views bind
    // them to the surface they lay out on.  None: texts are not hit.
    virtual const TLineTextFonts *TextFonts() { return nullptr; }
    virtual TMarkBoxMeasurer *MarkMeasurer() { return nullptr; }
    // The notation in one colour ($BBGGRR) on the screen only.
    virtual void ApplyNotationColour(uint32_t) {}
    // The drawn bars of a staff's voices: the notation keeps them in its
    // own record of the line in the page view.
    virtual TStaffVoiceBars DrawnVoiceBars(const TPageLineObject &line, const TPageLineTrackObject &staff) const;
    // The page drawn again (the notation changed in place).
    virtual void RepaintPage() { update(); }
    // What follows the pointer goes when it leaves the view: the ghost and
    // the bar cursor.
    void leaveEvent(QEvent *e) override;
    // The play cursor to the tick (step entry wrote its notes there).
    virtual void FollowPlayPosition(int32_t, bool) {}
    void BindBase(TTapeSong *song, TScoreData *layout);
    // The line view's snap menu sets the grid; a note value sets it only
    // where NoteValueSetsSnap says so (the page view).
    void SetSnapTicks(int32_t ticks) { FSnapTicks = ticks; }
    virtual bool NoteValueSetsSnap() const { return true; }
    TTapeSong *BaseSong() const { return FSong; }
    TScoreData *BaseLayout() const { return FLayout; }
    void SetNoteSize(double zoom) { FZoom = zoom; }
    // Selected bars, ghost and bar cursor over the painted page.
    void PaintOverlays(QPainter &painter);
    // Frames of the marked texts, symbols and page objects and the handles
    // of their bounds, over the page; marked notes are drawn marked by the
    // notation itself.
    void PaintMarks(QPainter &painter);
    int32_t PixelX(int32_t x) const;
    int32_t PixelY(int32_t y) const;
    // A bar's x (as its line keeps it) on the page: lines that place bars
    // from their own origin map it.
    virtual int32_t LineToPageX(const TPageLineObject &, int32_t x) const { return x; }
    TBarRect BarPageRect(const TPageLineObject &line, const TBarInfoObject &bar, int32_t top, int32_t bottom) const;
    int32_t BarCursorTop(const TPageLineTrackObject &staff) const;

private:
    void MakePartAtCurrentBar();
    bool SearchObjects(int32_t x, int32_t y);
    TBarInfoObject *BarAtPageX(const TPageLineObject &line, int32_t x) const;
    // The drawn item of the track's note; with tied, its tie's pieces on
    // the line go into tied's TiedNotes.
    TNoteItem *FindDrawnNote(int track, uint8_t key, int32_t tick, TSymbolMsgInfos *tied = nullptr) const;
    void RelinkDrawnNotes();
    int32_t SnapToNoteNear(int32_t tick) const;
    // A marked object's copy for another staff, with where it goes.
    struct TStaffCopy {
        uint8_t Kind = 0;
        std::unique_ptr<TStrCounter> Text;
        std::unique_ptr<TGraficCharCounter> Symbol;
        int Track = -1;
        int PartIndex = -1;
        int32_t PartStart = 0;
    };
    std::optional<TStaffCopy> StaffCopyOf(const TMarkedObjBase &mark, const TDropTarget &to, int32_t tickDifference,
                                          int32_t heightDifference) const;
    bool DropOnOtherStaff(const TDropTarget &to, int32_t tickDifference, int32_t heightDifference, bool copy);
    void InsertStaffCopy(TUndoBasisObject &step, TStaffCopy &c, const TDropTarget &to, int32_t layout);
    // An offset of n pixels at the note size in layout units.
    int32_t Px(int32_t pixels) const;
    bool BeginStaffSymbolInsert(int32_t x, int32_t y);
    void CommitLayoutSymbolInsert();
    bool FinishArrangeSymbol();
    bool CommitTrackTextInsert();
    int32_t PreviousBarStart(const TBarInfoObject &bar) const;
    int CurrentPrintTrackIndex() const;
    bool TickAtPointer(int32_t x, int32_t y, int32_t &tick);
    std::unique_ptr<TUndoBasisObject> SymbolRecord(const TMarkedSymbolObj &mark, const TGraficCharCounter &symbol,
                                                   int action) const;
    void DeleteMark(TMarkedObjBase &mark, int32_t layoutIndex, TUndoBasisObject &step, bool &layoutChanged);
    bool DeleteMarkedNote(const TMarkedNotenObj &mark, TUndoBasisObject &step);
    bool DeleteMarkedText(const TMarkedStringObj &mark, TUndoBasisObject &step);
    bool DeleteMarkedSymbol(const TMarkedSymbolObj &mark, int32_t layoutIndex, TUndoBasisObject &step);
    bool SearchLine(TPageLineObject &line, int lineIndex, int32_t x, int32_t y);
    TPart *PartOf(const TPageLineTrackObject &staff, const TBarInfoObject &bar, int &partIndex) const;
    void CompleteNoteHit(TPageLineObject &line, int lineIndex, TPageLineTrackObject &staff, TPart *part);
    bool ToggleHitMark();
    const TMarkedObjBase *FindHitMark() const;
    void GrabMarked(const TMarkedObjBase &mark);
    TNoteItem *SlurNoteItem(bool viaPolygon, TSymbolMsgInfos *&info) const;
    void SelectInsertTool(TSubInsertMode mode, uint8_t symbol);
    void MarkFoundObject(TSymbolObject &found, TMarkBoxMeasurer &measurer);
    bool TieMarkedNotes(TUndoBasisObject &step, int track, int partIndex, TPart &part,
                        std::vector<std::unique_ptr<TNoteMsg>> &notes);
    void FollowJoinedNote(int track, const TPart &part, const TNoteMsg &joined,
                          const std::vector<std::unique_ptr<TNoteMsg>> &pieces);
    void SlurMarkedNotes(TUndoBasisObject &step, int track, int partIndex, TPart &part,
                         std::vector<std::unique_ptr<TNoteMsg>> &notes, int shape);
    bool SlurKeyOnNote(TUndoBasisObject &step, int track, int partIndex, TPart &part, std::unique_ptr<TNoteMsg> note,
                       int code);
    void ApplyTextAttributeCommand(uint8_t kind, int command, int32_t a, int32_t b);
    void RelayoutKeepingNoteMarks();
    bool OnAccordionStaves(const std::vector<TMarkedObjBase *> &notes) const;
    void CommandMessage(int textId);
    void NudgeFreeObjects(int32_t dy, int32_t dx);
    int32_t SingleLyricToSpacing(int32_t difference) const;
    int32_t KaraokeSpacingCandidate(int32_t tick, int32_t grid, bool later, int32_t candidate) const;
    void EraseGhost();
    int32_t TextTickAt(int32_t x, int32_t grid, bool snapToNote) const;
    void CreateTextEvent(int32_t tick);
    void RemovePlacedText();
    void SwitchOnTextRow();
    void EnsureInPlaceEdit();
    // The coded text and font from the text dialog; false on Cancel.
    virtual bool AskFreeText(std::string &codedText);
    // The line text just put on the print track becomes the only mark.
    void MarkPlacedLineText(const TSymbolMsgInfos &placedAt, const TStrCounter &text, int printIndex);
    std::unique_ptr<TSelBarObj> LookupSelBar(int32_t barIndex) const;
    void UpdateBarCursorArea();
    void PaintNoteGhost(TQOR_Canvas &canvas, int x, int y, double s);
    void PaintSymbolGhost(TQOR_Canvas &canvas, int x, int y, double s);
    void PaintLinedSymbol(TQOR_Canvas &canvas, int x, int y, double s);
    void PaintTwoPointGhost(TQOR_Canvas &canvas, int x, int y, double s);
    void PaintTrackTextGhost(TQOR_Canvas &canvas, int x, int y, double s);
    void ShowStepNote(TStepNote &held, int32_t length);
    TTickSpan HideStepNote(TStepNote &held);
    // A note shown in the part for the time a key is held or a note is
    // being placed; hidden again only from a part that is still there.
    // A note shown with attributes of its own (a copy of them) instead of
    // those of the tools.
    void ShowNoteInPart(TStepNote &held, TPart &part, int32_t length, uint8_t velocity,
                        const TAttributeList *attributes = nullptr);
    // The ticks the note was taken out at: the caller lays their bars out
    // again before anything reads their notation.
    TTickSpan HideNoteInPart(TStepNote &held, bool partThere);
    void ShowPreviewNote(TPart &part);
    // Shows the note being placed again after it was taken out of the
    // ticks given; the bars of other lines than the current one are laid
    // out again at once.
    void ShowPreviewNoteAgain(TPart &part, TTickSpan hidden);
    TTickSpan HidePreviewNote();
    // A pitch drag on an accordion tablature staff counts button steps.
    void DragTablaturePitch();
    // The dragged notes shown at their keys before the drag again.
    void ReturnDraggedPitch();
    // The marked notes shown at the difference (semitones, or button steps
    // on a tablature): copies in their parts, the line laid out with them,
    // the marked notes drawn faint.
    void ShowDraggedNotesAt(int difference);
    void CollectDraggedNotes();
    void TransposeDraggedNotes(int difference);
    // The copies out of their parts; the first tick one stood on, -1 for none.
    int32_t RemoveDraggedNotes();
    // The copies out of their parts for good, their bars laid out again.
    void EndDraggedNotes();
    void FlagDraggedNotes();
    bool DraggedPartThere(const TPart *part) const;
    bool StepPartThere(const TPart *part) const;
    void RedrawStepBar(int32_t position);
    void RedrawTickSpan(const TTickSpan &span);
    // Whether the current line's bars hold the whole span (a remeasuring of
    // the line then reads it anew).
    bool CurLineHolds(const TTickSpan &span) const;

    IScoreViewHost *FViewHost = nullptr;
    IScoreEditorHost &FEditorHost;
    TTapeSong *FSong = nullptr;
    TScoreData *FLayout = nullptr;

    TScreenWorkMode FWorkMode = swm_SelectMode;
    TSubMarginMode FMarginMode = smm_None;
    TSubInsertMode FSubInsertMode = sum_None;
    TSubSelectMode FSubSelectMode = ssm_None;
    uint8_t FGraficSymbol = 144;
    TSubTextMode FTextMode = stm_None;
    std::string FSyllable;
    std::string FLyricText;
    TMemoList FSyllables;
    // The syllable being placed and where it went; the edited text mark.
    int FTextToolValue = 0;
    TStrCounter *FPlacedText = nullptr;
    TStrCounterColl *FPlacedList = nullptr;
    int FPlacedTrack = -1;
    int FPlacedPartIndex = -1;
    TInPlaceTextEdit *FInPlaceEdit = nullptr;
    std::unique_ptr<TMarkedStringObj> FEditedMark;
    bool FShiftedDigits = false;
    std::string FTrackTextStyle;
    uint8_t FEditLayer = 0;
    uint8_t FLayerColours = 0;

    int FNoteValue = 8;
    int32_t FNoteLength = 0;
    int32_t FSnapTicks = 0;
    uint8_t FNoteHeadKind = 0;
    uint8_t FVorValue = 0;
    uint8_t FArticulationCode = 0;
    uint8_t FVoiceValue = 0;
    bool FPushPull = true;
    bool FTabMark = false;
    uint8_t FSymbolSubCode = 113;
    double FZoom = 2.0;
    TPlayMIDIMsgInfos FPlayInfo;
    int FDragKey = -1;
    int FPitchKeyBefore = 0;
    int32_t FPitchLine = -1;
    // The written note of the last tablature position, the one under the
    // grab, and the button steps a tablature pitch drag has gone.
    int FDragWritten = -1;
    int FPitchWrittenBefore = -1;
    int FPitchSteps = 0;
    bool FPitchOnTablature = false;
    // The note being placed, shown in its part while the button is held.
    TStepNote FPreviewNote;
    // A marked note's copy at its new pitch while a pitch drag runs.
    struct TDraggedNote {
        TStepNote Shown;
        uint8_t KeyBefore = 0;
        TPart *Part = nullptr;
        std::unique_ptr<TAttributeList> Attributes;
        // The buttons of its accordion tablature staff, none elsewhere.
        const THarmonicaLayout *Buttons = nullptr;
        bool Push = false;
        int Row = 0;
    };
    std::vector<TDraggedNote> FDraggedNotes;
    int32_t FPointerTick = 0;

    TPageLineObject *FCurLine = nullptr;
    TPageLineTrackObject *FCurStaff = nullptr;
    TBarInfoObject *FCurBar = nullptr;
    TPart *FCurPart = nullptr;
    // The records of parts made for the placement under way, and their
    // track.
    std::unique_ptr<TUndoBasisObject> FMadePart;
    int FMadePartTrack = 0;
    bool FPartMadeNotice = false;
    TSymbolMsgInfos FEditRecord;
    // The list the provisional object of EditRecord went into, and the
    // print track's index for staff symbols and macros.
    TGraficCollection *FEditSymbols = nullptr;
    TStrCounterColl *FEditTexts = nullptr;
    int FEditPrintTrack = -1;
    std::unique_ptr<TMacroObject> FMacroToPlace;

    QPoint FGhostPos{-1, -1};
    bool FGhostShown = false;
    QRect FBarCursor{-1, 0, 0, 0};
    bool FBarCursorShown = false;
    uint8_t FHoverHandle = 0;
    int FPointerJumpX = -1;
    bool FPointerJumpPending = false;
    bool FBarsShown = false;
    QRect FXorBox;
    bool FXorBoxShown = false;
    TSelectedBarList FSelectedBars;
    TMarkedList FMarked;

    // Drags and the rubber band.
    QPoint FPressPoint{0, 0};
    uint8_t FDragKind = 0;
    bool FDragPending = false;
    bool FDragStarted = false;
    bool FDropValid = false;
    QPoint FGrabOffset{0, 0};
    bool FFrameShown = false;
    TScreenWorkMode FModeBeforeFrame = swm_SelectMode;
    QPoint FFrameCorner{0, 0};
    TSlurPoint FSlurPointStart;
    int FSlurHandle = 0;
    int FCursorId = 0;

    int FLastCommandMessage = 0;

    // MIDI step entry.
    std::vector<TStepNote> FStepNotes;
    TTrackHeader *FStepTrack = nullptr;
    TPrintTrackObject *FStepStaff = nullptr;
    TPart *FStepPart = nullptr;

    // ---- feedback while placing and stretching (TScoreEditorDragFeedback.cpp),
    // overlay state the views paint over their page
public:
    // The line from the snap point of the object being placed to the
    // object itself (view pixels, from and to), while the button holds
    // it; none for arrangement-wide symbols and notes.
    std::optional<std::pair<QPoint, QPoint>> AnchorLine() const;
    void DrawAnchorLine(QPainter &painter) const;
    // A handle of the marks dragged to the page point: their outline
    // stretched as the release would stretch them, in place of the marks.
    void ShowResizePreview(int32_t x, int32_t y);
    // The marks while the button drags them: kind 1-8 a frame handle
    // (their outline stretched), MarksMovedKind the marks moved; offset is
    // the press minus the pointer in view pixels.
    static constexpr uint8_t MarksMovedKind = ssm_Global;
    void ShowMarksDrag(uint8_t kind, QPoint offset);
    void HideResizePreview();
    bool ResizePreviewShown() const { return FResizeShown; }
    // Press minus pointer, view pixels.
    QPoint ResizePreviewOffset() const { return FResizeOffset; }
    // Escape while the button is held: the note being placed and a move,
    // pitch, slur or handle drag are taken back, and the rest of the press,
    // to its release, places, moves and stretches nothing.
    bool CancelPress();
    bool PressCancelled() const { return FPressCancelled; }
    // Every press starts uncancelled.
    void BeginPress() { FPressCancelled = false; }
    // The release of a press taken back: only what the press itself made
    // (a part for the note) is handed up.
    void EndCancelledPress();

private:
    void KeepAnchor();
    void PaintResizePreview(QPainter &painter);
    // Where the mark of a staff-bound arrangement symbol placed in the
    // current bar lies, as the hit test would find it.
    void PlaceArrangeMark(const TGraficCharCounter &symbol);
    // The mark a relayout took away given back to the staff-bound
    // arrangement symbol placed (its record) in the layout bar, on the
    // staff of the record's staff index.
    void RemarkStaffArrangeSymbol(const TSymbolMsgInfos &placed, int32_t barNumber);
    // The placed global symbol marked as a click on it marks it: in the
    // bar of the current page that holds its tick, on the staff of the
    // index; unmarked when no line of the page shows it.
    void MarkPlacedGlobalSymbol(const TGraficCharCounter &symbol, int staffIndex);
    bool FAnchorShown = false;
    bool FResizeShown = false;
    uint8_t FPreviewKind = 0;
    QPoint FResizeOffset;
    bool FPressCancelled = false;
};
