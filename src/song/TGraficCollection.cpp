/*
 * Keeps score symbols sorted by tick and looks them up by tick and code. New symbols are placed by
 * InsertPosition, a binary search that relies on the list being sorted already; CreateCopy appends
 * instead, because its source has that order. Reading inserts one symbol at a time, so input in
 * another order ends up sorted too. The lookups scan from the front and give the first match in
 * list order.
 */
#include "song/TGraficCollection.h"

#include "base/AnsiText.h"
#include "base/CheckedMath.h"

namespace {

// After every symbol whose tick is lower or equal.
int InsertPosition(const TGraficCollection &list, int32_t tick)
{
    // Equal ticks push lo past them. For tick 480 in 0, 480, 480, 960, mid 2 sets lo to 3, then
    // mid 3 sets hi to 3, so the new symbol goes behind its equals.
    int lo = 0, hi = list.Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (list[mid]->Tick <= tick)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

std::unique_ptr<TGraficCollection> TGraficCollection::CreateCopy(const TGraficCollection &src)
{
    auto l = std::make_unique<TGraficCollection>();
    for (const auto &g : src)
        l->Add(TGraficCharCounter::CreateCopy(*g));
    return l;
}

std::unique_ptr<TGraficCollection> TGraficCollection::CreateFromReader(TReader &reader)
{
    auto l = std::make_unique<TGraficCollection>();
    l->TQorList::CreateFromReader(reader);
    const int count = l->StreamCount;
    // Records can arrive out of order: WriteToStreamConverted turns bar options at 960 into a
    // record at 961, which may precede another symbol at 960.
    for (int i = 0; i < count; ++i)
        InsertGraficSortedByTick(*l, TGraficCharCounter::CreateFromReader(reader));
    return l;
}

void TGraficCollection::WriteToStream(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &g : *this)
        g->WriteToStream(writer);
}

void TGraficCollection::WriteToStreamConverted(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &g : *this)
        g->WriteConverted(writer);
}

void TGraficCollection::ReadText(const TTextLines &lines, std::size_t &cursor, bool dropEmpty,
                                 std::string_view endText)
{
    // The loop header has no increment because the symbol's ReadText already moves the cursor past
    // its block; the other path advances it itself.
    for (++cursor; cursor < lines.size();) {
        const std::string &l = lines[cursor];
        if (LineHas(l, endText)) {
            ++cursor;
            return;
        }
        if (LineHas(l, "<GraficMsg>")) {
            auto g = std::make_unique<TGraficCharCounter>();
            g->LayoutWork2 = 0;
            const bool keep = g->ReadText(lines, cursor, dropEmpty, "</GraficMsg>");
            if (keep && IsFreeForBarOptions(*this, *g))
                InsertGraficSortedByTick(*this, std::move(g));
            continue;
        }
        ++cursor;
    }
}

// The list owns the symbol; the returned pointer only refers to it. LayoutWork2 is no parameter
// and gets the default 10, also for PasteRepeated and CopyGraficRange, which insert through here.
TGraficCharCounter *TGraficCollection::InsertSorted(int32_t tick, int32_t yPos, uint32_t data, uint8_t code,
                                                    int32_t lengthT, int32_t xDelta, uint32_t val2,
                                                    const TAttributeList *attributes)
{
    auto g = TGraficCharCounter::Create(tick, yPos, data, code, lengthT, xDelta, val2);
    if (attributes)
        g->Attributes = TAttributeList::CreateCopy(attributes);
    return Insert(InsertPosition(*this, tick), std::move(g));
}

void TGraficCollection::ScaleTicks(double factor)
{
    ScaleCounterTicks(*this, factor);
}

void TGraficCollection::PasteRepeated(int32_t start, int32_t step, const TGraficCollection &source,
                                      uint16_t count)
{
    PasteCounterRepeats(*this, start, step, source, count, [this](const TGraficCharCounter &g, int32_t offset) {
        InsertSorted(CheckedAdd(g.Tick, offset), g.yPos, g.Data, g.Char, g.LengthT, g.GetXDelta(), g.Val2,
                     g.Attributes.get());
    });
}

TGraficCharCounter *TGraficCollection::FindCode138InRange(int32_t from, int32_t count, int32_t &barNumber) const
{
    barNumber = 0;
    // Summed in 64 bits, since from + count can exceed the 32-bit range.
    const int64_t end = int64_t(from) + count;
    for (const auto &g : *this) {
        if (g->Char != TGraficCharCounter::BarOptionsCode)
            continue;
        // Later restarts overwrite earlier ones, and barNumber stays set even when null is
        // returned. With a restart at number 5 on tick 0 and plain bar options at 1920, a search
        // from 1920 returns the latter with barNumber 5.
        if (g->Tick < from) {
            if (g->GetRestartBarNumber())
                barNumber = g->GetStartBarNumber();
        } else if (g->Tick < end) {
            if (g->GetRestartBarNumber())
                barNumber = g->GetStartBarNumber();
            return g.get();
        }
    }
    return nullptr;
}

int InsertGraficSortedByTick(TGraficCollection &list, std::unique_ptr<TGraficCharCounter> symbol)
{
    // The tick is read in its own statement because symbol is null after the move.
    const int index = InsertPosition(list, symbol->Tick);
    list.Insert(index, std::move(symbol));
    return index;
}

TGraficCharCounter *InsertGraficCopySorted(TGraficCollection &list, const TGraficCharCounter &symbol)
{
    auto c = TGraficCharCounter::CreateCopy(symbol);
    const int index = InsertPosition(list, c->Tick);
    return list.Insert(index, std::move(c));
}

// The end is exclusive and ticks become relative to from: for 1920 to 3840, tick 2400 becomes 480
// and tick 3840 stays out.
void CopyGraficRange(const TGraficCollection &source, int32_t from, int32_t to, TGraficCollection &target)
{
    for (const auto &g : source)
        if (g->Tick >= from && g->Tick < to)
            target.InsertSorted(CheckedSub(g->Tick, from), g->yPos, g->Data, g->Char, g->LengthT,
                                g->GetXDelta(), g->Val2, g->Attributes.get());
}

TGraficCharCounter *FindMarginGraficAtTick(const TGraficCollection &list, int32_t tick, int &index)
{
    for (int i = 0; i < list.Count(); ++i) {
        TGraficCharCounter *g = list[i];
        if (g->Tick == tick && (g->Char == 137 || g->Char == 138)) {
            index = i;
            return g;
        }
    }
    index = -1;
    return nullptr;
}

bool FindBarSymbolAtTick(const TGraficCollection &list, int32_t tick)
{
    for (const auto &g : list)
        if (g->Tick == tick && g->Char >= 132 && g->Char <= 134)
            return true;
    return false;
}

bool HasGraficCodeAtTick(const TGraficCollection &list, int32_t tick, uint8_t code)
{
    for (const auto &g : list)
        if (g->Tick == tick && g->Char == code)
            return true;
    return false;
}

bool HasGraficCode242AtTick(const TGraficCollection &list, int32_t tick)
{
    return HasGraficCodeAtTick(list, tick, 242);
}

// Returns 1 or -1, so callers must compare the result and not test it for truth. Text that does
// not convert to exactly one byte matches nothing.
int FindGraficByTickAndSymbol(const TGraficCollection &list, int32_t tick, std::string_view codeText,
                              int32_t yPos, int &index)
{
    const std::string code = Utf8ToAnsi(codeText);
    for (int i = 0; i < list.Count(); ++i) {
        const TGraficCharCounter *g = list[i];
        if (g->Tick == tick && code.size() == 1 && uint8_t(code[0]) == g->Char && g->yPos == yPos) {
            index = i;
            return 1;
        }
    }
    index = -1;
    return -1;
}

// Only ticks are compared; the symbol's own Char plays no part. The search spans 10 ticks, but the
// last test narrows it to one: options at 965 leave 960 free.
bool IsFreeForBarOptions(const TGraficCollection &list, const TGraficCharCounter &symbol)
{
    int32_t bar = 0;
    const TGraficCharCounter *g = list.FindCode138InRange(symbol.Tick, 10, bar);
    return !(g && g->Tick == symbol.Tick);
}
