#pragma once
// The system-exclusive events of a song or part in ascending tick order;
// events of one tick keep the order in which they were placed.

#include "base/TQorList.h"
#include "song/TSysexCounter.h"

class TSysexCounterColl : public TQorList<TSysexCounter> {
public:
    static std::unique_ptr<TSysexCounterColl> CreateCopy(const TSysexCounterColl &src);
    static std::unique_ptr<TSysexCounterColl> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    // "<SysexMsg>" blocks after the cursor up to the line holding endTag.
    void ReadText(const TTextLines &lines, std::size_t &cursor, std::string_view endTag);

    // A linear walk to the first event at or after the tick: 1 equal, 2
    // later, -1 none.
    int FindTick(int32_t tick, TSysexCounter **event, int &index);
    TSysexCounter *InsertAt(int32_t tick, TSysexMsg msg, bool before);
    void DeleteEqualAt(int32_t tick, const TSysexMsg &msg);
    int32_t FirstTick() const;
    int32_t LastTick() const;
    void ScaleTicks(double factor);
    void ShiftTicksFrom(int32_t from, int32_t delta);
    void PullTicksAfter(int32_t after, int32_t delta);
    void SubtractTicks(int32_t n);
    // Moves every event earlier by the ticks of the time at the tempo, at
    // the program-wide resolution.
    void AdvanceByMs(int32_t milliseconds, int32_t tempo);
    // Copies of the source's events, each at its tick + start + i x step,
    // put in tick order behind the events already at that tick.
    void PasteRepeated(int32_t start, int32_t step, const TSysexCounterColl &source, uint16_t count);
};

int FindSysexByTickAndMsg(const TSysexCounterColl &list, int32_t tick, const TSysexMsg *msg);
int FirstSysexFrom(const TSysexCounterColl &list, int32_t &tick, int &index);
void CopySysexRangeTo(const TSysexCounterColl &list, int32_t from, int32_t to, TSysexCounterColl &dest);
