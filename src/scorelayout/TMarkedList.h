#pragma once
// What the user has marked in one editing view: the notes, texts, symbols
// and page objects of a score view, or the MIDI events of a grid or the
// event list.  Entries other than page objects stay in ascending order of
// their ticks, so that copying, deleting, moving and playing the selection
// meet the objects in time order; page-object marks are appended.  One
// object has at most one mark: every marking operation looks for it first.
//
// The list is touched from the view's handlers on the main thread only.

#include "base/TQorList.h"
#include "scorelayout/MarkGeometry.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TSymbolMsgInfos.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMarkBoxMeasurer;
class TNoteItem;
class TNoteMsg;
class TPart;
class TStrCounter;

// What the rubber-band search of a score view finds: the kind of object
// (a TSubSelectMode code) and its hit record.
struct TSymbolObject {
    uint8_t SubSelect = ssm_None;
    TSymbolMsgInfos Info;
};

class TMarkedList : public TQorList<TMarkedObjBase> {
public:
    // Result codes of the marking operations.
    static constexpr int MarkRemoved = 1;
    static constexpr int MarkUnchanged = -1;
    // Only the first sizing handle exists until the marks are measured.
    static constexpr uint16_t DefaultHandleFlags = 1;

    // ---- marking and unmarking
    // A new mark: MarkUnchanged with its index; an existing one: removed
    // with toggle (MarkRemoved), else kept (MarkUnchanged); index -1 both.
    int MarkMidiEvent(int32_t position, TMidiMsg *event, TMidiMsg *partner, bool toggle, int &index);
    // The note mark of the record: new, kept, or none once toggled off.
    // A record without an event list marks nothing.
    TMarkedNotenObj *ToggleNoteMark(TSymbolMsgInfos &info, bool toggle);
    // Marks a text (kind 3, 4, 5, 8 or 9) and measures its box; MarkRemoved
    // when toggled off.  A track text carries its own font; the other kinds
    // are measured in the font given (size in points at 96 dots per inch,
    // style bits 1 bold, 2 italic, 4 underline).
    int MarkTextObject(TMarkBoxMeasurer &measurer, const TSymbolMsgInfos &info, int32_t layoutNumber, double zoom,
                       bool toggle, int32_t fontSize, uint8_t fontStyle, const std::string &fontName, uint8_t kind);
    // Marks a symbol (kind 6, 7 or 10) by its sub-select code and measures
    // its box; the index of a new mark, else MarkUnchanged.  A single
    // stretchable symbol gets its handles.
    int MarkSymbolObject(const TSymbolMsgInfos &info, uint8_t subSelect, double zoom, bool toggle, uint8_t kind);
    // Marks or unmarks a page object; the group bounds follow.
    int ToggleFreeObject(TFreeDrawMainObject *object, bool toggle);

    bool UnmarkAll();
    void UnmarkKind(uint8_t kind);
    void UnmarkAllExceptKind(uint8_t kind);
    void UnmarkAt(int index);
    void UnmarkObjectOfKind(const TSymbolMsgInfos &info, uint8_t kind);
    void UnmarkNoteByInfo(const TSymbolMsgInfos &info);
    // Keeps a widened selection to one staff: note marks of another track or
    // page line, and symbol and track-text marks of another track, go.
    void UnmarkOtherTracks(int32_t track, int32_t pageLine);
    // Forgets the note items of the note marks, before the notation that
    // holds them is rebuilt.
    void ResetMidiMarkFlags();
    void SetNoteEventFlags();
    void ClearNoteEventFlags();

    // ---- finding
    bool FindMarkedMidiEvent(int32_t position, TMidiMsg *event, TMidiMsg *partner, TMarkedMidiObj *&found) const;
    bool FindTextMarkByInfo(const TSymbolMsgInfos &info, uint8_t subSelect, TMarkedObjBase *&found) const;
    bool FindTextMarkByObject(const TSymbolMsgInfos &info, TMarkedObjBase *&found) const;
    bool FindNoteMarkByInfo(const TSymbolMsgInfos &info, TMarkedNotenObj *&found) const;
    TMarkedNotenObj *FindNoteMarkByKey(int32_t tick, uint8_t key, const TNoteCounterColl *eventList) const;
    bool FindFreeObjectMark(const TFreeDrawMainObject *object, TMarkedFreeGlobalObj *&found) const;
    TMarkedObjBase *SingleMarkedNote() const;
    TMarkedObjBase *LastMarkedMidi() const;
    TMarkedObjBase *EarliestMarkedMidi() const;
    TMarkedObjBase *LatestMarkedMidi() const;
    // The first page-object mark when the leading page-object marks are all
    // of one drawing kind (not kind 0).
    TMarkedFreeGlobalObj *UniformPageObjectMark() const;

    // ---- queries
    bool HasMarks() const { return Count() >= 1; }
    bool HasKind(uint8_t kind) const;
    // The kind of every entry; 0 when empty or mixed.
    uint8_t CommonKind() const;
    // Exactly two lyric marks of the verse and nothing else.
    bool IsTextMarkPair(int32_t verse) const;
    int CountMarkedTracks() const;
    int NextMarkedTrack(int32_t after) const;
    int CountMarkedPartsOfTrack(int32_t track) const;
    int NextMarkedPartOfTrack(int32_t track, int32_t after) const;

    // ---- geometry: boxes, group bounds, handles and hit tests (page units)
    // The group bounds around every entry that has a box, with the handles
    // of a group of page objects; none when no entry has a box.
    void UpdateBounds();
    // The bounds and the handles a single stretchable symbol (codes 161,
    // 162, 180-209) offers; none for anything else.
    void UpdateSingleSymbolHandles();
    // After a zoom change: the boxes of symbols and track symbols anew.
    void RemeasureSymbols(double zoom);
    // The first entry whose box holds the point, or none.
    TMarkedObjBase *FindHitEntry(int32_t x, int32_t y) const;
    // The handle (codes 1-8) or slur control point (9-16) under the point;
    // 0 for none.  tolerance is the handle size in page units.  With
    // keepOnly, a hit slur point leaves its note the only mark.
    uint8_t HitTestHandles(int32_t x, int32_t y, int32_t tolerance, bool keepOnly);
    // The scales and fixed point of a drag of a handle by dx, dy (press
    // minus current position, page units); an axis the handle cannot
    // stretch gets scale 1 and its distance 0.
    TResizeScale ComputeResizeScale(uint8_t code, int32_t &dx, int32_t &dy) const;
    // The same for a drag measured in view pixels.
    TResizeScale ResizePreviewScale(uint8_t code, double zoom, int32_t pixelDx, int32_t pixelDy) const;
    // The group bounds in view pixels, one pixel around them, for the
    // handles; kept in ScreenX .. ScreenHeight.
    void UpdateScreenBounds(int32_t scrollX, double zoom, int32_t scrollY);
    // The notation reports the control points of a slur or tie it drew from
    // a marked note (page units).  With useItem the note is found by the
    // item's own tick and key, else by the tick and key given.
    void StoreBowPoints(const TNoteItem *item, int32_t tick, int32_t value1, int32_t value2, uint8_t key,
                        const std::array<TSlurPoint, 4> &points, bool useItem, bool secondSlur);

    static void MeasureText(TMarkedStringObj &mark, TMarkBoxMeasurer &measurer, int32_t layoutNumber, double zoom);
    static void MeasureSymbol(TMarkedSymbolObj &mark, double zoom);
    // A symbol's box under a resize: edges (left, top, right, bottom).
    static TMarkEdges ScaledRect(const TMarkedSymbolObj &mark, const TResizeScale &scale);

    // ---- copies for the edit actions; empty when nothing qualifies
    // The marked notes of one part of a track, with ticks from the part's start.
    std::vector<std::unique_ptr<TNoteMsg>> CopyMarkedNotesOfPart(int32_t track, int32_t partIndex, const TPart &part);
    // The karaoke texts (true) or the chords (false).
    std::vector<std::unique_ptr<TStrCounter>> CopyMarkedTextEvents(bool karaoke) const;
    std::vector<std::unique_ptr<TMarkedStringObj>> CopyMarkedLyricsOfVerse(int32_t verse) const;
    // The entries of kind 2-9, from the last to the first; other kinds
    // give nothing.  The list does not own them.
    std::vector<TMarkedObjBase *> CollectObjectsOfKind(uint8_t kind) const;
    // The marked page objects, from the last mark to the first.
    std::vector<TFreeDrawMainObject *> CollectMarkedPageObjects() const;

    // Group bounds in page units and as last drawn in view pixels; measured
    // and drawn with the marks.
    int32_t BoundsLeft = 0;
    int32_t BoundsTop = 0;
    int32_t BoundsRight = 0;
    int32_t BoundsBottom = 0;
    int32_t ScreenX = 0;
    int32_t ScreenY = 0;
    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;
    bool BoundsActive = false;
    uint16_t HandleFlags = DefaultHandleFlags;

private:
    // Inserts before the first later mark that is not a page object.
    int InsertInOrder(std::unique_ptr<TMarkedObjBase> mark);
    // Clears the entry's flags and frees it.
    void RemoveAt(int index);
    template <class Pred>
    void RemoveWhere(Pred pred);
    template <class Fn>
    void ForEachNoteMark(Fn fn) const;
    // True while the list holds only the MIDI marks MarkMidiEvent appended
    // in tick order: a later mark then can have no duplicate and goes last,
    // without a walk through the list.  Any other change of the list shows
    // in its count or its last entry.
    bool MidiMarksInOrder() const;

    int FInOrderCount = 0;
    const TMarkedObjBase *FInOrderLast = nullptr;
};
