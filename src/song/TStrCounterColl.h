#pragma once
// A tick-sorted list of text events; several events may share a tick.

#include "base/TQorList.h"
#include "song/TStrCounter.h"

#include <functional>

class TStrCounterColl : public TQorList<TStrCounter> {
public:
    static std::unique_ptr<TStrCounterColl> CreateCopy(const TStrCounterColl &src);
    // The header, then the events only when readEvents is set (both sides of
    // a file use the same flag).  EReadError on a damaged record.
    static std::unique_ptr<TStrCounterColl> CreateFromReader(TReader &reader, bool readEvents = true);
    void WriteToStream(TWriter &writer, bool writeEvents = true);
    // Reads "<StrMsg=" lines and "<StrMsg>" blocks after the cursor up to the
    // line holding endTag; the cursor ends after that line.
    void ReadText(const TTextLines &lines, std::size_t &cursor, std::string_view endTag);

    // Inserted after every event at or before its tick.
    TStrCounter *AddText(int32_t tick, int32_t verse, bool pressChg, std::string_view text);
    TStrCounter *AddTextEx(int32_t tick, std::string_view text, const TMacroObject *macro, int32_t verse,
                           int32_t pos, int32_t xDelta);
    // 2 with the last event at or before the tick; else index 0 and 1 (the
    // list is not empty) or -1 (empty).
    int FindLastAtOrBefore(int32_t tick, TStrCounter **event, int &index) const;
    // Inserts in tick order after the events of the same tick.
    TStrCounter *InsertSorted(std::unique_ptr<TStrCounter> event);

    void ScaleTicks(double factor);
    void ShiftTicksFrom(int32_t from, int32_t delta);
    void PullTicksAfter(int32_t after, int32_t delta);
    void PasteRepeated(int32_t start, int32_t step, const TStrCounterColl &source, uint16_t count);
};

int CountLyricVerses(const TStrCounterColl &list);
TStrCounter *FindVerseTextAtOrBefore(const TStrCounterColl &list, int32_t tick, int32_t verse);
TStrCounter *FindVerseTextFrom(const TStrCounterColl &list, int32_t tick, int32_t verse);
// Selection 0 takes every verse; else verse selection - 2 (0 = any).
void CopyTextRangeTo(const TStrCounterColl &list, int32_t from, int32_t to, int32_t verseSelection,
                     TStrCounterColl &dest);
int FindTextAtOrBefore(const TStrCounterColl &list, int32_t tick, TStrCounter **event, bool lineBreaks,
                       int &index);
int FindTextEventByPos(const TStrCounterColl &list, int32_t tick, std::string_view text, int &index,
                       TStrCounter **event, int32_t xDelta, int32_t pos);
int FindTextEventByVerse(const TStrCounterColl &list, int32_t tick, std::string_view text, int &index,
                         TStrCounter **event, int32_t verse, int32_t xDelta);
std::string TextAtTick(const TStrCounterColl &list, int32_t tick);
std::string TextExactlyAtTick(const TStrCounterColl &list, int32_t tick);
TStrCounter *FindLyricAtTextPos(const TStrCounterColl &list, int32_t position);
bool NextTextEvent(const TStrCounterColl &list, TStrCounter **event, int &index, bool lineBreaks);

void ApplyToTextAttributes(TStrCounterColl &list, const std::function<void(TAttributeList &)> &op);
void RemoveTextAttributesOfPart(TStrCounterColl &list, int32_t part);
void RenumberTextAttributesPart(TStrCounterColl &list, int32_t from, int32_t to);
void ShiftTextAttributesPart(TStrCounterColl &list, int32_t offset);
