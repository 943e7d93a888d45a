/*
 * Holds timed events in tick order and reads, writes, copies and searches them. Both readers build
 * the list through InsertSorted, which keeps the order that HasTrackNameBefore relies on when it
 * stops early. The resolution travels as a text event at tick 0: SetResolution puts it in,
 * GetResolution parses it back and RemovePrivateTexts takes it out again. The free functions below
 * walk the list from the front, so where several events fit, the earlier one wins.
 */
#include "song/TMetaStrCounterColl.h"

#include "base/CheckedMath.h"
#include "base/QorErrors.h"
#include "base/TextHelpers.h"

#include <cctype>

std::unique_ptr<TMetaStrCounterColl> TMetaStrCounterColl::CreateCopy(const TMetaStrCounterColl &src)
{
    auto l = std::make_unique<TMetaStrCounterColl>();
    for (const auto &e : src)
        l->Add(TMetaStrCounter::CreateCopy(*e));
    return l;
}

std::unique_ptr<TMetaStrCounterColl> TMetaStrCounterColl::CreateFromReader(TReader &reader)
{
    auto l = std::make_unique<TMetaStrCounterColl>();
    l->TQorList::CreateFromReader(reader);
    const int count = l->StreamCount;
    for (int i = 0; i < count; ++i) {
        // Set anew in each round: InsertSorted writes the found position into it, and a valid
        // position passed in would be used as it stands, without regard to the tick.
        int index = -1;
        l->InsertSorted(TMetaStrCounter::CreateFromReader(reader), index);
    }
    return l;
}

void TMetaStrCounterColl::WriteToStream(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &e : *this)
        e->WriteToStream(writer);
}

void TMetaStrCounterColl::ReadText(const TTextLines &lines, std::size_t &cursor, std::string_view endTag)
{
    for (++cursor; cursor < lines.size();) {
        const std::string &l = lines[cursor];
        if (LineHas(l, endTag)) {
            ++cursor;
            return;
        }
        if (LineHas(l, "<MetaMsg>")) {
            auto e = std::make_unique<TMetaStrCounter>();
            // Moves the cursor past the block's closing line, which is why the loop continues
            // without a step of its own.
            e->ReadText(lines, cursor);
            int index = -1;
            InsertSorted(std::move(e), index);
            continue;
        }
        ++cursor;
    }
}

void TMetaStrCounterColl::ScaleTicks(double factor)
{
    ScaleCounterTicks(*this, factor);
}

int TMetaStrCounterColl::FindTick(int32_t tick, TMetaStrCounter **event, int &index)
{
    return FindCounterByTick(*this, tick, event, index);
}

TMetaStrCounter *TMetaStrCounterColl::InsertSorted(std::unique_ptr<TMetaStrCounter> event, int &index)
{
    // A valid index wins over the tick, so the caller then answers for the order. An index equal
    // to Count falls through to the search.
    if (index >= 0 && index < Count())
        return Insert(index, std::move(event));
    // After the events of the same tick, so that file order is kept.
    int lo = 0, hi = Count();
    // Finds the first event later than the new one. With ticks 0, 10, 10, 20 and a new 10, lo goes
    // 0, 3 and ends at 3, behind both tens.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Items(mid)->Tick <= event->Tick)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return Insert(lo, std::move(event));
}

void TMetaStrCounterColl::PasteRepeated(int32_t start, int32_t step, const TMetaStrCounterColl &source,
                                        uint16_t count)
{
    PasteCounterRepeats(*this, start, step, source, count, [this](const TMetaStrCounter &e, int32_t offset) {
        auto c = TMetaStrCounter::CreateCopy(e);
        c->Tick = CheckedAdd(c->Tick, offset);
        int index = -1;
        InsertSorted(std::move(c), index);
    });
}

int32_t TMetaStrCounterColl::GetResolution() const
{
    const TMetaStrCounter *last = nullptr;
    // No early exit: with several such texts at tick 0 the last one in the list counts.
    for (const auto &e : *this)
        if (e->MetaType == 1 && e->Tick == 0 && e->GetText().rfind("$TR:", 0) == 0)
            last = e.get();
    if (!last)
        return 96;
    const std::string text = last->GetText();
    // Six characters leave at most two digits after the prefix, so "$TR:96" ends here with the
    // default, while "$TR:480" is parsed.
    if (text.size() <= 6)
        return 96;
    int32_t v = 96;
    try {
        v = FilteredTextToInt(FilterIntegerText(text.substr(4)));
    } catch (const EConvertError &) {
        return 96;
    }
    // A value out of range is replaced and not clamped: 2000 gives 96, not 1920.
    return v < 96 || v > 1920 ? 96 : v;
}

void TMetaStrCounterColl::SetResolution(int32_t resolution)
{
    auto e = std::make_unique<TMetaStrCounter>();
    e->MetaType = 1;
    e->SetText("$TR:" + std::to_string(resolution));
    // Goes to the front without a search, as tick 0 is the default. A "$TR:" text already at tick
    // 0 stays behind it and is the one GetResolution picks, so remove the old texts first.
    Insert(0, std::move(e));
}

void TMetaStrCounterColl::RemovePrivateTexts()
{
    // Backwards, so that a deletion does not shift the events still to be tested.
    for (int i = Count() - 1; i >= 0; --i)
        if (IsPrivateMetaText(*Items(i)))
            DeleteAndFree(i);
}

void CopyMetaRangeTo(const TMetaStrCounterColl &list, int32_t from, int32_t to, TMetaStrCounterColl &dest)
{
    // The range is half open and the copies count from its start: with 100 to 200, an event at 150
    // arrives at 50 and one at 200 is left out. Add does not sort, so the order in dest depends on
    // what it already holds.
    for (const auto &e : list)
        if (e->Tick >= from && e->Tick < to) {
            auto c = TMetaStrCounter::CreateCopy(*e);
            c->Tick = CheckedSub(e->Tick, from);
            dest.Add(std::move(c));
        }
}

int FindEqualMetaEvent(const TMetaStrCounterColl &list, const TMetaStrCounter &event, TMetaStrCounter **found,
                       int &index)
{
    auto same = [&](const TMetaStrCounter &e) {
        return e.Tick == event.Tick && e.MetaType == event.MetaType && e.SameData(event);
    };
    *found = nullptr;
    // A non-negative index asks about that one event and does not search on; a negative index
    // scans the list and receives the position.
    if (index >= 0) {
        if (index < list.Count() && same(*list[index])) {
            *found = list[index];
            return 1;
        }
        return -1;
    }
    for (int i = 0; i < list.Count(); ++i)
        if (same(*list[i])) {
            *found = list[i];
            index = i;
            return 1;
        }
    return -1;
}

namespace {

std::string Upper(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

} // namespace

int FindMetaTextContaining(const TMetaStrCounterColl &list, std::string_view text, TMetaStrCounter **found,
                           int &index)
{
    // An empty text is contained in every string, so it finds the first event of a list that has
    // one.
    const std::string wanted = Upper(text);
    for (int i = 0; i < list.Count(); ++i)
        if (Upper(list[i]->GetText()).find(wanted) != std::string::npos) {
            *found = list[i];
            index = i;
            return 1;
        }
    *found = nullptr;
    index = -1;
    return -1;
}

std::string MarkerTextInRange(const TMetaStrCounterColl &list, int32_t from, int32_t to)
{
    for (const auto &e : list)
        if (e->MetaType == 6 && e->Tick >= from && e->Tick < to)
            return e->GetTextAfterAt();
    return {};
}

bool FindNearestMarker(const TMetaStrCounterColl &list, int32_t tick, TMetaStrCounter **found)
{
    *found = nullptr;
    int64_t best = NoTick;
    for (const auto &e : list) {
        if (e->MetaType != 6)
            continue;
        // Taken in 64 bits, because the distance between two 32-bit ticks may not fit in 32. The
        // strict comparison keeps the earlier marker on a tie: 100 and 200 asked at 150 gives 100.
        const int64_t d = std::abs(int64_t(e->Tick) - tick);
        if (d < best) {
            best = d;
            *found = e.get();
        }
    }
    return *found != nullptr;
}

bool HasTrackNameBefore(const TMetaStrCounterColl &list, int32_t tick, std::string_view text)
{
    for (const auto &e : list) {
        // Relies on ascending ticks. An event exactly at the tick still counts.
        if (e->Tick > tick)
            break;
        if (e->MetaType == 3 && e->GetText() == text)
            return true;
    }
    return false;
}
