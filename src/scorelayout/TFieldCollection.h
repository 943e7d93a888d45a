#pragma once
// The bar fields of a score layout: runs of consecutive song bars that the
// layout shows.  Layout bars number the shown bars 1, 2, 3 ... without gaps;
// the fields map between layout bars and song bars and follow the song's
// bar edits.

#include "base/QorStream.h"
#include "base/TQorList.h"
#include "song/TextForm.h"

#include <cstdint>
#include <memory>
#include <string_view>

constexpr uint16_t PrintFieldTag = 259;

class TPrintFieldObject {
public:
    TPrintFieldObject() = default;
    TPrintFieldObject(int32_t barStart, int32_t barNum) : BarStart(barStart), BarNum(barNum) {}

    // A field outside 0..MaxSongBars is a read error: the bar edits walk
    // once per bar.
    static std::unique_ptr<TPrintFieldObject> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    // Steps past the opening line, then takes keys up to the closing text.
    void ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag);

    int32_t BarEnd() const { return BarStart + BarNum; }
    bool Holds(int32_t songBar) const { return songBar >= BarStart && songBar < BarEnd(); }

    int32_t RelStartBar = 0; // layout bars before this field
    int32_t BarStart = 0;    // 0-based index of the field's first song bar
    int32_t BarNum = 0;      // song bars in the field
};

class TFieldCollection : public TQorList<TPrintFieldObject> {
public:
    TFieldCollection() = default;
    static std::unique_ptr<TFieldCollection> CreateCopy(const TFieldCollection &list);
    static std::unique_ptr<TFieldCollection> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    void ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag);

    void SetSingleRange(int32_t barStart, int32_t barNum);

    // Mappings between 1-based layout bars and 1-based song bars; -1 when
    // no field lies at or before the bar.
    int32_t LayoutBarToSongBar(int32_t n) const;
    int32_t SongBarToLayoutBar(int32_t n) const;
    bool IsRangeStartBar(int32_t n) const;
    int32_t GapBeforeLayoutBar(int32_t n) const;
    // bar: 1-based song bar in; the 0-based index of the bar before it out.
    // found: the nearest shown song bar index at or below it (-1 if none).
    bool PreviousShownSongBar(int32_t &found, int32_t &bar) const;

    int32_t FirstSongBar() const;
    int32_t SongBarEnd() const;
    int32_t LayoutBarEnd() const;
    int32_t TotalBarCount() const;

    // Edits on 0-based song bar indexes.
    void AddBarRange(int32_t a, int32_t b);
    void HideBarRange(int32_t a, int32_t b);
    void InsertSongBars(int32_t a, int32_t b);
    void DeleteSongBars(int32_t a, int32_t b);
    void RenumberRelativeStarts();

private:
    const TPrintFieldObject *FieldOfLayoutBar(int32_t n) const;
    int FieldIndexOfSongBar(int32_t songBar) const;
    void HideOneBar(int32_t x);
    void InsertOneBar(int32_t a);
    void DeleteOneBar(int32_t a);
};
