#pragma once
// A line (system) of a score page: a run of layout bars with one staff per
// shown print track stacked below each other.  The notation engine fills
// the staves and bars; the page keeps the lines until the next layout.
// Lengths are layout units; canvas values are layout units times the zoom,
// cut toward zero.

#include "base/TQorList.h"
#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPrintBaseObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TGraficCollection;
struct TGlobalSymbolPlace;
class TLineInfoObject;
class TMidiMsg;
class TNoteItem;
class TPrintTrackList;

// Codes of the handle hit tests of the line views.
enum TLineHandleCode : int {
    lhNone = 0,
    lhLineBottom = 8,
    lhFirstLine = 9,
    lhSecondStaff = 10,
    lhStaffBottom = 11,
    lhChordLine = 12,
    lhTextLine = 13,
    lhLineStart = 14,
    lhBarEnd = 15,
    lhLineEnd = 16,
};

// Where in a bar a point lies: over its header, its notes or its end.
enum TBarZone : int { bzNone = 0, bzHeader = 1, bzInside = 2, bzEnd = 3 };

// Where a search finds the bars a line's staff was drawn with: the
// notation engine's record of the line in the views; without one, the
// staff's own voices.
using TDrawnVoicesOf = std::function<TStaffVoiceBars(const TPageLineObject &, const TPageLineTrackObject &)>;

class TPageLineObject : public TPrintBaseObject {
public:
    // A bare line of the given rectangle without staves.
    TPageLineObject(int32_t firstBar, int32_t left, int32_t top, int32_t height);
    // One staff per print track whose line-info entry shows it, placed from
    // the print tracks' offsets and spacings and the entry's corrections.
    TPageLineObject(int32_t firstBar, int32_t clefTick, std::unique_ptr<TBarInfoColl> barInfos,
                    TPrintTrackList *printTracks, const TLineInfoObject *lineInfo, int32_t left, int32_t top,
                    int32_t height, double zoom);

    int32_t BarCount() const { return BarInfos ? BarInfos->Count() : 0; }
    bool HoldsLayoutBar(int32_t n) const { return n >= FirstBar && n <= FirstBar + BarCount() - 1; }

    // Stacking and placing.  A staff's distances on the line are its print
    // track's, the line-info entry's corrections and the room the line's
    // notes need.
    TStaffCorrection StaffCorrection(const TLineInfoObject *lineInfo, int printIndex) const;
    // The height a line's room adds to the system, layout units.
    static int32_t RoomHeight(const std::vector<TStaffCorrection> &room);
    // Shrinks the room between the staves to at most the height given,
    // layout units, each staff's share alike.
    static void LimitRoom(std::vector<TStaffCorrection> &room, int32_t height);
    void ApplyLineInfoSpacing(const TLineInfoObject *lineInfo);
    void RestackStaves(const TLineInfoObject *lineInfo, int32_t gap);
    void SetVerticalPosition(int32_t top, int32_t height, double zoom);

    // The bar-info collection with this line's origin and extent.
    int32_t PlaceBar(int n, int32_t &change, int32_t &nextX, double zoom);
    void JustifyLine(int32_t targetX, double zoom);
    void CopyHiddenGeometry();
    void UpdateRight();

    void RemoveBarFromStaves(int index);
    // The drawn notes the staves keep; the staves themselves stay.
    void ClearStaffContents();
    // Refills every visible staff's open slurs from the slurs of voice 1
    // that run to or past the line's end.
    void CollectOpenSlurs();

    // Queries.
    void FindBarInfoAtTick(int32_t tick, TBarInfoObject *&barInfo, TPageLineTrackObject *&staff) const;
    bool FindBarTrack(int32_t songBar, int staffIndex, TBarInfoObject *&barInfo,
                      TPageLineTrackObject *&staff) const;
    // x on the canvas; 0 when no bar holds it.
    int32_t XToTick(int32_t x, int32_t grid, double zoom) const;
    bool AllStavesSingleLine() const;
    TNoteItem *FindDrawnObject(int trackNr, int staffIndex, const TMidiMsg &event, int32_t tick, int32_t noteTick,
                               TPrintTrackObject *&printTrack, const TDrawnVoicesOf &drawn = {}) const;
    // The staff of another line that shows the same print track.
    TPageLineTrackObject *FindSameStaff(const TPageLineTrackObject &staff) const;

    // Handle and position hit tests of the score editor.
    TBarInfoObject *HitTestBarLineHandles(double zoom, int32_t x, int &code) const;
    TPageLineTrackObject *HitTestHandles(double zoom, int32_t y, int &code) const;
    // mode 1 reaches past the first and last bars and staves; true when
    // both a bar and a staff were found.
    bool HitTestBarAndStaff(int32_t x, int32_t y, TBarInfoObject *&barInfo, TPageLineTrackObject *&staff, int &zone,
                            double zoom, int mode, bool isFirst, bool isLast) const;
    // y limited to the line; the bar, staff and zone only for a y inside.
    int32_t HitTestBarAndStaffClamped(int32_t x, int32_t y, TBarInfoObject *&barInfo, TPageLineTrackObject *&staff,
                                      int &zone, double zoom) const;
    // The layout's global symbols of the bar, placed at the staff.
    TSubSelectMode HitTestGlobalSymbols(TBarInfoObject &bar, int32_t x, int32_t y, int staffIndex,
                                        const TGraficCollection &globals, double zoom, TSymbolMsgInfos &info) const;
    // The record a hit on a global symbol of the list gives when its tick
    // lies in the bar; false when it lies elsewhere or is not in the list.
    bool GlobalSymbolRecordAt(TBarInfoObject &bar, int staffIndex, const TGraficCollection &globals,
                              const TGraficCharCounter &symbol, double zoom, TSymbolMsgInfos &info) const;

    int32_t FirstBar = 0;
    int32_t StartTick = 0, EndTick = 0;
    int32_t Spare = 0;
    // What the notes of the line need beyond the staves' distances, by
    // print track; how far its last staff reaches into the next line's room.
    std::vector<TStaffCorrection> Room;
    int32_t RoomOverhang = 0;
    TQorList<TPageLineTrackObject> Staves;
    std::unique_ptr<TBarInfoColl> BarInfos;

private:
    TSymbolMsgInfos GlobalSymbolRecord(int staffIndex, TGraficCharCounter &symbol, int index,
                                       const TGlobalSymbolPlace &place) const;
    TPageLineTrackObject *FirstStaffHolding(int32_t y) const;
    int BarZone(const TBarInfoObject &bar, int32_t x, double zoom) const;
};
