#pragma once
// Score symbols in tick order; symbols of one tick keep the order in which
// they were inserted.

#include "base/TQorList.h"
#include "song/TGraficCharCounter.h"

class TGraficCollection : public TQorList<TGraficCharCounter> {
public:
    static std::unique_ptr<TGraficCollection> CreateCopy(const TGraficCollection &src);
    // EReadError on a damaged record.
    static std::unique_ptr<TGraficCollection> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    // A part's list: bar options as code-101 records (WriteConverted).
    void WriteToStreamConverted(TWriter &writer);
    // "<GraficMsg>" blocks after the cursor up to the line holding endText.
    void ReadText(const TTextLines &lines, std::size_t &cursor, bool dropEmpty, std::string_view endText);

    TGraficCharCounter *InsertSorted(int32_t tick, int32_t yPos, uint32_t data, uint8_t code, int32_t lengthT,
                                     int32_t xDelta, uint32_t val2, const TAttributeList *attributes = nullptr);
    void ScaleTicks(double factor);
    void PasteRepeated(int32_t start, int32_t step, const TGraficCollection &source, uint16_t count);
    // The first bar options with from <= tick < from + count, and the start
    // bar number of the last restart before from (or of the one found).
    TGraficCharCounter *FindCode138InRange(int32_t from, int32_t count, int32_t &barNumber) const;
};

int InsertGraficSortedByTick(TGraficCollection &list, std::unique_ptr<TGraficCharCounter> symbol);
TGraficCharCounter *InsertGraficCopySorted(TGraficCollection &list, const TGraficCharCounter &symbol);
void CopyGraficRange(const TGraficCollection &source, int32_t from, int32_t to, TGraficCollection &target);
TGraficCharCounter *FindMarginGraficAtTick(const TGraficCollection &list, int32_t tick, int &index);
bool FindBarSymbolAtTick(const TGraficCollection &list, int32_t tick);
bool HasGraficCode242AtTick(const TGraficCollection &list, int32_t tick);
bool HasGraficCodeAtTick(const TGraficCollection &list, int32_t tick, uint8_t code);
int FindGraficByTickAndSymbol(const TGraficCollection &list, int32_t tick, std::string_view codeText,
                              int32_t yPos, int &index);
bool IsFreeForBarOptions(const TGraficCollection &list, const TGraficCharCounter &symbol);

// Moves every tick after after back by delta on any list of timed items
// (Count(), Items(i)->Tick); unlike PullCounterTicksAfter it does not stop at
// tick 0.  The matching forward shift is ShiftCounterTicksFrom (TCounter.h).
template <typename L>
void PullEventTicksAfter(L &list, int32_t after, int32_t delta)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Tick > after)
            list.Items(i)->Tick = CheckedSub(list.Items(i)->Tick, delta);
}
