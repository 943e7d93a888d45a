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

    void PrepareForLayout() { Prepare(0); }
    // Leaves page 0 as it is.
    void PrepareForRelayout() { Prepare(1); }
    void RemoveTrailingEmptyPages();
    void WrapAllFreeTexts(const TTextMetrics &metrics);
    bool HoldsFreeDrawing(const TFreeDrawMainObject *drawing) const;
    bool FindPageRange(int32_t a, int32_t b, int &firstPage, int &lastPage) const;

private:
    void Prepare(int firstPage);
};
