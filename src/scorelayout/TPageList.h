#pragma once
// The pages of a score layout's last page layout.  A page covers a run of
// layout bars and ticks, owns the lines laid out on it and the free drawings
// the user placed on it; only the free drawings survive a re-layout.

#include "base/TQorList.h"
#include "scorelayout/TFreeDrawList.h"
#include "scorelayout/TPageLineList.h"
#include "scorelayout/TPrintBaseObject.h"

#include <memory>
#include <string_view>

constexpr uint16_t PageTag = 450;
constexpr int32_t PageEndOfSongTick = 1658880000;

class TTextMetrics;

// The select hit test's modes: 1 reaches past a line's first and last bars
// and staves, 3 takes only what lies under the point.
constexpr int TrackHitReaching = 1;
constexpr int TrackHitExact = 3;

// The line buttons of the page view: the block left of a line's first
// staff with three buttons (1 top left, 2 middle right, 3 bottom left).
struct TLineButtonHit {
    bool Found = false;
    int32_t Left = 0, Top = 0; // the block's corner
    int LineIndex = -1;
    int Button = -1;
};

class TPageObject : public TPrintBaseObject {
public:
    TPageObject();
    TPageObject(int32_t firstBar, int32_t lastBar, int32_t left, int32_t top, int32_t startTick, int32_t endTick);
    // Bars, ticks, left and top and the free drawings; no lines, Empty false.
    static std::unique_ptr<TPageObject> CreateCopy(const TPageObject &page);
    static std::unique_ptr<TPageObject> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    void ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag);

    void AddLine(std::unique_ptr<TPageLineObject> line);
    TPageLineObject *GetLine(int index) const;
    void GetLineBounds(int index, int32_t &firstBar, int32_t &barCount, int32_t &left, int32_t &top) const;
    TPageLineObject *FindLineOfLayoutBar(int32_t n) const;
    int FindLineIndexOfLayoutBar(int32_t n, int32_t &offset) const;
    void ClearLineContents();
    bool HasFreeDrawings() const { return FreeDrawList && !FreeDrawList->Empty(); }
    bool HasLines() const { return Lines && !Lines->Empty(); }

    TPageLineObject *FindLineAtY(bool withX, int32_t x, int32_t y) const;
    // 5 on a free drawing, 4 left of a line's first bar (staffIndex the
    // staff there), 3 below the last line, else 0.
    int HitTestLines(int32_t x, int32_t y, int &staffIndex) const;
    // The line buttons of every line at the left edge; sizes are divided
    // by scale, the staff offsets multiplied by zoom.  The last line whose
    // block holds a button under the point wins.
    void HitTestLineButtons(int32_t x, int32_t y, int32_t left, double scale, double zoom, TLineButtonHit &hit) const;
    // The line, bar and staff that hold the song bar; true when found.
    bool FindBarByNumber(int32_t songBar, int staffIndex, TBarInfoObject *&barInfo, TPageLineTrackObject *&staff,
                         TPageLineObject *&line) const;
    // The first line that finds both a bar and a staff under the point;
    // line is the last line asked (nullptr on a page without lines).  flag
    // is handed on unused, as the line's test has no use for it.
    bool FindTrackAt(int32_t x, int32_t y, TPageLineObject *&line, TBarInfoObject *&barInfo,
                     TPageLineTrackObject *&staff, int &code, double zoom, int flag, int mode) const;
    // While the mouse moves with a staff held: a staff of another line or
    // the neighbouring staff takes over only once the point is well inside
    // it, so a point between two staves keeps the held one.
    void FindTrackAtRefined(int32_t x, int32_t y, TPageLineObject *&line, TBarInfoObject *&barInfo,
                            TPageLineTrackObject *&staff, int &code, double zoom, bool exact) const;

    int32_t FirstBar = 0, LastBar = 0;
    int32_t StartTick = 0, EndTick = PageEndOfSongTick;
    std::unique_ptr<TPageLineList> Lines;
    std::unique_ptr<TFreeDrawList> FreeDrawList;
    bool Empty = false;
};

class TPageList : public TQorList<TPageObject> {
public:
    TPageList() = default;
    static std::unique_ptr<TPageList> CreateCopy(const TPageList &list);
    static std::unique_ptr<TPageList> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    void ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag);

    // Pages from firstPage on lose their lines, and those after the last
    // holding free drawings go.
    void PrepareForLayout(int firstPage = 0) { Prepare(firstPage); }
    // Leaves page 0 as it is.
    void PrepareForRelayout() { Prepare(1); }
    void RemoveTrailingEmptyPages();
    void WrapAllFreeTexts(const TTextMetrics &metrics);
    bool HoldsFreeDrawing(const TFreeDrawMainObject *drawing) const;
    bool FindPageRange(int32_t a, int32_t b, int &firstPage, int &lastPage) const;

private:
    void Prepare(int firstPage);
};
