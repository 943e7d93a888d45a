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
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TSymbolMsgInfos.h"

#include <cstdint>
#include <memory>
#include <vector>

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
    // Marks a text (kind 3, 4, 5, 8 or 9); MarkRemoved when toggled off.
    int MarkTextObject(const TSymbolMsgInfos &info, bool toggle, uint8_t kind);
    // Marks a symbol (kind 6, 7 or 10) by its sub-select code; the index of
    // a new mark, else MarkUnchanged.
    int MarkSymbolObject(const TSymbolMsgInfos &info, uint8_t subSelect, bool toggle, uint8_t kind);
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
};
