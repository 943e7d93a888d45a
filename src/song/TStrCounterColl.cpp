/*
 * Builds, reads, writes and searches a list of text events that is kept in ascending tick order.
 * Events from the binary stream, the text form and the Add routines all go through InsertSorted,
 * which asks FindLastAtOrBefore for the place by a halving search. The plain routines walk the
 * list from the front, and several stop at the first later tick. Both ways rely on the order, so
 * code that changes a Tick in place must leave the list sorted.
 */
#include "song/TStrCounterColl.h"

#include "base/CheckedMath.h"

#include <set>

std::unique_ptr<TStrCounterColl> TStrCounterColl::CreateCopy(const TStrCounterColl &src)
{
    auto l = std::make_unique<TStrCounterColl>();
    // Empty slots are skipped here, so the copy can be shorter than the source. The order carries
    // over, which is why a plain Add is enough.
    for (const auto &e : src)
        if (e)
            l->Add(TStrCounter::CreateCopy(*e));
    return l;
}

std::unique_ptr<TStrCounterColl> TStrCounterColl::CreateFromReader(TReader &reader, bool readEvents)
{
    auto l = std::make_unique<TStrCounterColl>();
    l->TQorList::CreateFromReader(reader);
    if (!readEvents)
        return l;
    // StreamCount is the number of event records that follow the header. InsertSorted puts a
    // record with too early a tick in its place, while records of equal tick keep their stream
    // order.
    const int count = l->StreamCount;
    for (int i = 0; i < count; ++i)
        l->InsertSorted(TStrCounter::CreateFromReader(reader));
    return l;
}

void TStrCounterColl::WriteToStream(TWriter &writer, bool writeEvents)
{
    WriteHeader(writer);
    if (!writeEvents)
        return;
    for (const auto &e : *this)
        e->WriteToStream(writer);
}

void TStrCounterColl::ReadText(const TTextLines &lines, std::size_t &cursor, std::string_view endTag)
{
    // The cursor comes in on the opening line and is stepped past it first. The loop header has no
    // step of its own because a block moves the cursor itself.
    for (++cursor; cursor < lines.size();) {
        const std::string &l = lines[cursor];
        if (LineHas(l, endTag)) {
            ++cursor;
            return;
        }
        if (LineHas(l, "<StrMsg>")) {
            auto e = TStrCounter::CreateAt(0);
            e->ReadText(lines, cursor);
            InsertSorted(std::move(e));
            // The event has already consumed its block, so another step here would skip the line
            // after it.
            continue;
        }
        if (LineHas(l, "<StrMsg=")) {
            auto e = TStrCounter::CreateAt(0);
            // The one-line form starts from verse 0 instead of the 1 that CreateAt gives. This
            // must come before the parse, or it would overwrite what the line sets.
            e->Verse = 0;
            e->ParseStrMsgLine(l);
            InsertSorted(std::move(e));
        }
        ++cursor;
    }
}

int TStrCounterColl::FindLastAtOrBefore(int32_t tick, TStrCounter **event, int &index) const
{
    *event = nullptr;
    index = 0;
    if (Empty())
        return -1;
    // The first event after the tick, by halving.
    int lo = 0, hi = Count();
    // Events before lo are at or before the tick, and events from hi on are after it. With ticks
    // 0, 480, 480, 960 and tick 480, mid 2 moves lo to 3, mid 3 moves hi to 3, and the result is
    // index 2, the last of the equal ticks.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Items(mid)->Tick <= tick)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0)
        return 1;
    index = lo - 1;
    *event = Items(index);
    return 2;
}

TStrCounter *TStrCounterColl::InsertSorted(std::unique_ptr<TStrCounter> event)
{
    TStrCounter *found = nullptr;
    int index = 0;
    // Index + 1 puts the new event behind the others of its tick. Result 1 means every event is
    // later, so it goes to the front; only the empty list reaches the default. The list owns the
    // event afterwards, and the returned pointer only refers to it.
    switch (FindLastAtOrBefore(event->Tick, &found, index)) {
    case 2: return Insert(index + 1, std::move(event));
    case 1: return Insert(0, std::move(event));
    default: return Add(std::move(event));
    }
}

TStrCounter *TStrCounterColl::AddText(int32_t tick, int32_t verse, bool pressChg, std::string_view text)
{
    auto e = TStrCounter::Create(tick, pressChg, 0, 0, text);
    e->Verse = verse;
    e->UpdateMacro();
    return InsertSorted(std::move(e));
}

TStrCounter *TStrCounterColl::AddTextEx(int32_t tick, std::string_view text, const TMacroObject *macro,
                                        int32_t verse, int32_t pos, int32_t xDelta)
{
    TStrCounter *e = AddText(tick, verse, false, text);
    // These fields can be set after the insertion because the order depends on Tick alone.
    e->Pos = pos;
    e->xDelta = xDelta;
    e->Verse = verse;
    // A given macro replaces the one UpdateMacro may have built from the text, as a copy that this
    // event owns. With null the built one stays.
    if (macro)
        e->Macro = TMacroObject::CreateCopy(*macro);
    return e;
}

void TStrCounterColl::ScaleTicks(double factor)
{
    ScaleCounterTicks(*this, factor);
}

void TStrCounterColl::ShiftTicksFrom(int32_t from, int32_t delta)
{
    ShiftCounterTicksFrom(*this, from, delta);
}

void TStrCounterColl::PullTicksAfter(int32_t after, int32_t delta)
{
    PullCounterTicksAfter(*this, after, delta);
}

void TStrCounterColl::PasteRepeated(int32_t start, int32_t step, const TStrCounterColl &source, uint16_t count)
{
    // Each pasted event is made anew from its text, macro, verse, Pos and xDelta. AddTextEx passes
    // pressChg as false, and Attributes and the Work fields are not handed on.
    PasteCounterRepeats(*this, start, step, source, count, [this](const TStrCounter &e, int32_t offset) {
        AddTextEx(CheckedAdd(e.Tick, offset), e.Text, e.Macro.get(), e.Verse, e.Pos, e.xDelta);
    });
}

// ---- plain routines

int CountLyricVerses(const TStrCounterColl &list)
{
    // Verses 0 to 5 count once each when used, and all other verse numbers together count as one
    // more. Verses 1, 1, 2, 7 and 9 give 2 + 1 = 3.
    std::set<int32_t> used;
    bool outside = false;
    for (const auto &e : list) {
        if (e->Verse >= 0 && e->Verse <= 5)
            used.insert(e->Verse);
        else
            outside = true;
    }
    return int(used.size()) + (outside ? 1 : 0);
}

TStrCounter *FindVerseTextAtOrBefore(const TStrCounterColl &list, int32_t tick, int32_t verse)
{
    // Later matches overwrite earlier ones, so among equal ticks the last event wins. Events with
    // empty text never match.
    TStrCounter *best = nullptr;
    for (const auto &e : list) {
        if (e->Tick > tick)
            break;
        if (!e->Text.empty() && e->Verse == verse)
            best = e.get();
    }
    return best;
}

TStrCounter *FindVerseTextFrom(const TStrCounterColl &list, int32_t tick, int32_t verse)
{
    for (const auto &e : list)
        if (e->Tick >= tick && !e->Text.empty() && e->Verse == verse)
            return e.get();
    return nullptr;
}

void CopyTextRangeTo(const TStrCounterColl &list, int32_t from, int32_t to, int32_t verseSelection,
                     TStrCounterColl &dest)
{
    // Selection 3 copies verse 1 only. Selection 2 gives 0, which takes every verse just as
    // selection 0 does, so verse 0 cannot be picked alone.
    const int32_t wanted = verseSelection - 2;
    for (const auto &e : list) {
        // The range includes from and excludes to, so adjoining ranges never copy an event twice.
        if (e->Tick < from || e->Tick >= to)
            continue;
        if (verseSelection != 0 && wanted != 0 && wanted != e->Verse)
            continue;
        auto c = TStrCounter::CreateCopy(*e);
        // Ticks become relative to the start of the range: from 960, an event at 1000 lands at 40.
        // Add does no sorting, so dest stays in order only if it holds nothing later than the
        // copies.
        c->Tick = CheckedSub(e->Tick, from);
        dest.Add(std::move(c));
    }
}

namespace {

bool IsLineBreak(const TStrCounter &e)
{
    // Only the first character decides; text after the carriage return makes no difference.
    return !e.Text.empty() && e.Text.front() == '\r';
}

bool Wanted(const TStrCounter &e, bool lineBreaks)
{
    // An empty text is refused for both values of lineBreaks.
    return !e.Text.empty() && IsLineBreak(e) == lineBreaks;
}

// The first event the test accepts: 1 with its index, else -1 with index -1.
template <typename P>
int FindTextEventWhere(const TStrCounterColl &list, int &index, TStrCounter **event, P accepts)
{
    for (int i = 0; i < list.Count(); ++i) {
        TStrCounter *e = list[i];
        if (accepts(*e)) {
            index = i;
            *event = e;
            return 1;
        }
    }
    index = -1;
    *event = nullptr;
    return -1;
}

} // namespace

int FindTextAtOrBefore(const TStrCounterColl &list, int32_t tick, TStrCounter **event, bool lineBreaks,
                       int &index)
{
    *event = nullptr;
    index = -1;
    for (int i = 0; i < list.Count(); ++i) {
        const TStrCounter *e = list[i];
        if (e->Tick > tick)
            break;
        // The search goes on after a match, so the last wanted event at or before the tick is
        // reported.
        if (Wanted(*e, lineBreaks)) {
            *event = list[i];
            index = i;
        }
    }
    return *event ? 1 : -1;
}

int FindTextEventByPos(const TStrCounterColl &list, int32_t tick, std::string_view text, int &index,
                       TStrCounter **event, int32_t xDelta, int32_t pos)
{
    return FindTextEventWhere(list, index, event, [&](const TStrCounter &e) {
        return e.Tick == tick && e.Pos == pos && e.Text == text && e.xDelta == xDelta;
    });
}

int FindTextEventByVerse(const TStrCounterColl &list, int32_t tick, std::string_view text, int &index,
                         TStrCounter **event, int32_t verse, int32_t xDelta)
{
    return FindTextEventWhere(list, index, event, [&](const TStrCounter &e) {
        return e.Tick == tick && e.Verse == verse && e.Text == text && e.xDelta == xDelta;
    });
}

std::string TextAtTick(const TStrCounterColl &list, int32_t tick)
{
    const TStrCounter *before = nullptr;
    for (const auto &e : list) {
        // At the exact tick the first event wins, but the fallback is the last one before it. With
        // "a" at 0 and "b", "c" at 480, tick 480 gives "b" and tick 500 gives "c".
        if (e->Tick == tick)
            return e->Text;
        if (e->Tick > tick)
            break;
        before = e.get();
    }
    return before ? before->Text : std::string();
}

std::string TextExactlyAtTick(const TStrCounterColl &list, int32_t tick)
{
    for (const auto &e : list)
        if (e->Tick == tick)
            return e->Text;
    return {};
}

TStrCounter *FindLyricAtTextPos(const TStrCounterColl &list, int32_t position)
{
    // The list is sorted by Tick, not by Pos, so this walks back from the end and takes the last
    // event in list order whose Pos fits, without assuming that Pos ascends.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list[i]->Pos <= position)
            return list[i];
    return nullptr;
}

bool NextTextEvent(const TStrCounterColl &list, TStrCounter **event, int &index, bool lineBreaks)
{
    *event = nullptr;
    // The index is both the starting point and the result: -1 starts at the first event, and a
    // found index continues after it. A finished search leaves 0x7FFFFFFF, which this test catches
    // before index + 1 could overflow.
    if (index > 1658879999)
        return false;
    for (int i = std::max(index + 1, 0); i < list.Count(); ++i)
        if (Wanted(*list[i], lineBreaks)) {
            index = i;
            *event = list[i];
            return true;
        }
    index = 0x7FFFFFFF;
    return false;
}

void ApplyToTextAttributes(TStrCounterColl &list, const std::function<void(TAttributeList &)> &op)
{
    for (const auto &e : list)
        if (e->Attributes)
            op(*e->Attributes);
}

void RemoveTextAttributesOfPart(TStrCounterColl &list, int32_t part)
{
    // ApplyToTextAttributes does not serve here, since its operation sees only the attribute list
    // and could not release the event's pointer. A list left empty is freed, so the event then has
    // a null Attributes.
    for (const auto &e : list)
        if (e->Attributes) {
            e->Attributes->RemovePart(part);
            if (e->Attributes->Empty())
                e->Attributes.reset();
        }
}

void RenumberTextAttributesPart(TStrCounterColl &list, int32_t from, int32_t to)
{
    ApplyToTextAttributes(list, [&](TAttributeList &a) { a.RenumberPart(from, to); });
}

void ShiftTextAttributesPart(TStrCounterColl &list, int32_t offset)
{
    ApplyToTextAttributes(list, [&](TAttributeList &a) { a.ShiftParts(offset); });
}
