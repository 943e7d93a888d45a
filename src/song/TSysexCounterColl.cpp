/*
 * Keeps system-exclusive events in ascending tick order and offers reading, pasting, shifting and
 * searching on them. InsertAt does the ordered placing with the help of FindTick, while whole
 * copies and stream records already in order are appended with Add. Insertion needs a sorted list,
 * since FindTick stops at the first event that is not earlier.
 */
#include "song/TSysexCounterColl.h"

#include "base/CheckedMath.h"
#include "song/TTickerResolution.h"

std::unique_ptr<TSysexCounterColl> TSysexCounterColl::CreateCopy(const TSysexCounterColl &src)
{
    auto l = std::make_unique<TSysexCounterColl>();
    for (const auto &e : src)
        l->Add(TSysexCounter::CreateCopy(*e));
    return l;
}

std::unique_ptr<TSysexCounterColl> TSysexCounterColl::CreateFromReader(TReader &reader)
{
    auto l = std::make_unique<TSysexCounterColl>();
    l->TQorList::CreateFromReader(reader);
    const int count = l->StreamCount;
    for (int i = 0; i < count; ++i) {
        auto e = TSysexCounter::CreateFromReader(reader);
        // Comparing with the last event alone is enough, because the list is sorted after each
        // step. An equal tick is appended and keeps its stream order.
        if (!l->Empty() && l->Last()->Tick > e->Tick) {
            // Out of order in a damaged file: put in place.
            const int32_t t = e->Tick;
            l->InsertAt(t, std::move(e->Msg), false);
        } else {
            l->Add(std::move(e));
        }
    }
    return l;
}

void TSysexCounterColl::WriteToStream(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &e : *this)
        e->WriteToStream(writer);
}

void TSysexCounterColl::ReadText(const TTextLines &lines, std::size_t &cursor, std::string_view endTag)
{
    for (++cursor; cursor < lines.size();) {
        const std::string &l = lines[cursor];
        if (LineHas(l, endTag)) {
            ++cursor;
            return;
        }
        if (LineHas(l, "<SysexMsg>")) {
            auto e = TSysexCounter::CreateEmpty();
            e->ReadText(lines, cursor);
            const int32_t t = e->Tick;
            InsertAt(t, std::move(e->Msg), false);
            // The block reader has left the cursor behind the closing line, so the step below must
            // not run.
            continue;
        }
        ++cursor;
    }
}

int TSysexCounterColl::FindTick(int32_t tick, TSysexCounter **event, int &index)
{
    // Among equal ticks the first is reported. With ticks 0, 480, 480, 960, tick 480 gives 1 with
    // index 1, tick 500 gives 2 with index 3, and tick 1000 gives -1.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Tick >= tick) {
            *event = Items(i);
            index = i;
            return Items(i)->Tick == tick ? 1 : 2;
        }
    *event = nullptr;
    index = -1;
    return -1;
}

TSysexCounter *TSysexCounterColl::InsertAt(int32_t tick, TSysexMsg msg, bool before)
{
    auto e = TSysexCounter::Create(tick, std::move(msg));
    TSysexCounter *found = nullptr;
    int index = 0;
    switch (FindTick(tick, &found, index)) {
    case -1:
        return Add(std::move(e));
    case 2:
        return Insert(index, std::move(e));
    default:
        // FindTick gave the first event of this tick, so inserting there puts the new one ahead of
        // its equals. Otherwise the index passes them all: with 0, 480, 480, 960 it goes from 1 to
        // 3.
        if (!before)
            while (index < Count() && Items(index)->Tick == tick)
                ++index;
        return Insert(index, std::move(e));
    }
}

void TSysexCounterColl::DeleteEqualAt(int32_t tick, const TSysexMsg &msg)
{
    // Only the first match goes. SamePrefix leaves out the final byte of each message, so the
    // messages need not be identical.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Tick == tick && Items(i)->Msg.SamePrefix(msg)) {
            DeleteAndFree(i);
            return;
        }
}

int32_t TSysexCounterColl::FirstTick() const
{
    // An empty list gives NoTick here but 0 from LastTick.
    return Empty() ? NoTick : First()->Tick;
}

int32_t TSysexCounterColl::LastTick() const
{
    return Empty() ? 0 : Last()->Tick;
}

void TSysexCounterColl::ScaleTicks(double factor)
{
    ScaleCounterTicks(*this, factor);
}

void TSysexCounterColl::ShiftTicksFrom(int32_t from, int32_t delta)
{
    ShiftCounterTicksFrom(*this, from, delta);
}

void TSysexCounterColl::PullTicksAfter(int32_t after, int32_t delta)
{
    PullCounterTicksAfter(*this, after, delta);
}

void TSysexCounterColl::SubtractTicks(int32_t n)
{
    // The difference is formed in 64 bits so that it cannot overflow. Events that would fall below
    // 0 gather at tick 0 and keep their order.
    for (const auto &e : *this)
        e->Tick = int32_t(std::max<int64_t>(int64_t(e->Tick) - n, 0));
}

void TSysexCounterColl::AdvanceByMs(int32_t milliseconds, int32_t tempo)
{
    if (milliseconds <= 0)
        return;
    // One distance is worked out for the whole list, so the spacing holds except where ticks stop
    // at 0. With d = 50, ticks 30, 50 and 80 become 0, 0 and 30.
    const int32_t d = RoundHalfEven(TickerResolution().TicksPerMs(tempo) * milliseconds);
    for (const auto &e : *this)
        e->Tick = e->Tick > d ? e->Tick - d : 0;
}

void TSysexCounterColl::PasteRepeated(int32_t start, int32_t step, const TSysexCounterColl &source,
                                      uint16_t count)
{
    PasteCounterRepeats(*this, start, step, source, count, [this](const TSysexCounter &e, int32_t offset) {
        InsertAt(CheckedAdd(e.Tick, offset), e.Msg, false);
    });
}

int FindSysexByTickAndMsg(const TSysexCounterColl &list, int32_t tick, const TSysexMsg *msg)
{
    for (const auto &e : list)
        if (e->Tick == tick && &e->Msg == msg)
            return 1;
    return -1;
}

int FirstSysexFrom(const TSysexCounterColl &list, int32_t &tick, int &index)
{
    // The tick is input and output: it holds the earliest allowed tick and receives that of the
    // event found, or NoTick.
    for (int i = 0; i < list.Count(); ++i)
        if (list[i]->Tick >= tick) {
            tick = list[i]->Tick;
            index = i;
            return 1;
        }
    tick = NoTick;
    index = -1;
    return -1;
}

void CopySysexRangeTo(const TSysexCounterColl &list, int32_t from, int32_t to, TSysexCounterColl &dest)
{
    for (const auto &e : list)
        if (e->Tick >= from && e->Tick < to) {
            auto c = TSysexCounter::CreateCopy(*e);
            // Ticks count from the start of the range, whose end is excluded. The copies are
            // appended, so dest must not already hold later events.
            c->Tick = CheckedSub(e->Tick, from);
            dest.Add(std::move(c));
        }
}
