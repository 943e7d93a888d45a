/*
 * Finds the bars an undo step touches by widening one tick range over the saved events of its
 * records. The record's kind decides which rule applies, and certain actions ask for the whole
 * score instead of adding ticks. The whole score outranks any ticks collected; otherwise the
 * lowest and highest tick become bar numbers. Events of a part are placed by the part's current
 * start in the song, so a part that cannot be found adds nothing.
 */
#include "actions/UndoTickRange.h"

#include "base/CheckedMath.h"
#include "base/Ticks.h"
#include "song/TNoteMsg.h"
#include "song/TTapeSong.h"

#include <algorithm>
#include <array>

namespace {

// Score symbol codes whose change moves the bars of a line.
constexpr std::array<uint8_t, 8> GlobalRangeCodes{110, 111, 126, 127, 130, 131, 153, 160};
constexpr std::array<uint8_t, 9> TrackRangeCodes{110, 111, 112, 113, 114, 157, 158, 180, 181};
constexpr uint8_t TrackRangeCodeLast = 183;
constexpr uint8_t ScoreItemsAction = 4;
constexpr int32_t FirstLineTextSubAction = 13;
constexpr int32_t LastLineTextSubAction = 16;

template <class A>
bool Contains(const A &codes, uint8_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

struct TRange {
    // Min starts at the top and Max at the bottom, so the first tick sets both: 480 gives 480 to
    // 480, and 960 after it gives 480 to 960.
    int32_t Min = NoTick;
    int32_t Max = 0;
    bool Whole = false;

    void Widen(int64_t tick)
    {
        // The sum arrives in 64 bits and is clamped before it is narrowed, so a start plus a long
        // length cannot overflow. Negative ticks count as 0.
        const int32_t t = int32_t(std::clamp<int64_t>(tick, 0, NoTick));
        Min = std::min(Min, t);
        Max = std::max(Max, t);
    }
};

int32_t EntryTick(const TOwnedObject &entry)
{
    if (auto *e = entry.Get<TStrCounter>())
        return e->Tick;
    if (auto *e = entry.Get<TChangeStrCounter>())
        return e->Tick;
    if (auto *e = entry.Get<TMetaStrCounter>())
        return e->Tick;
    if (auto *e = entry.Get<TTonartObj>())
        return e->Tick;
    if (auto *e = entry.Get<TGlobalObj>())
        return e->Tick;
    // Types without a known tick give -1, which the caller leaves out of the range.
    return -1;
}

void AddGlobal(TTapeSong &song, const TUndoBasisObject &record, TRange &range)
{
    const uint8_t a = record.Action;
    // Actions 0 to 4 redraw everything. The two bands below use the ticks of the entries; 15 lies
    // between them and adds nothing.
    if (a <= 4) {
        range.Whole = true;
    } else if ((a >= 10 && a <= 14) || (a >= 16 && a <= 20)) {
        if (auto *global = dynamic_cast<const TUndoGlobalObject *>(&record))
            for (const TOwnedObject &entry : global->Entries)
                if (const int32_t t = EntryTick(entry); t >= 0)
                    range.Widen(t);
    } else if (a >= 25 && a <= 27) {
        // These assignments replace what earlier records collected; later records can still widen
        // the result. A song end of 0 leaves Max at 0, which reads as nothing touched unless
        // another record adds ticks.
        range.Min = 0;
        range.Max = song.GetSongEnd();
    }
}

void AddParts(const TUndoBasisObject &record, TRange &range)
{
    auto *parts = dynamic_cast<const TUndoPartObject *>(&record);
    if (!parts)
        return;
    const uint8_t a = record.Action;
    // Part records add no ticks: they ask for the whole score or nothing. Without saved part infos
    // only actions 3, 13 and 14 count, so action 1 redraws the score only when infos are present.
    if (parts->PartInfos.Empty()) {
        if (a == 3 || a == 13 || a == 14)
            range.Whole = true;
        return;
    }
    if ((a >= 1 && a <= 5) || a == 10 || a == 11 || a == 13 || a == 14)
        range.Whole = true;
}

// The saved events of a part record at their absolute ticks; notes also
// at their ends.
void AddPartEvents(TTapeSong &song, const TUndoBasisObject &record, TRange &range)
{
    auto *events = dynamic_cast<const TUndoNotenObject *>(&record);
    const TPart *part = events ? song.GetPart(events->TrackNr, events->PartIndex) : nullptr;
    if (!part)
        return;
    const int64_t start = part->PartStart;
    for (const TUndoItem &item : record.Items) {
        if (auto *note = item.SavedAs<TNoteMsg>()) {
            range.Widen(start + note->Start);
            // The end counts too, so a note held over a bar line brings in the later bar. With the
            // part at 1920, a start of 480 and a length of 240, the ticks are 2400 and 2640.
            range.Widen(start + note->Start + note->Length);
        } else if (auto *text = item.SavedAs<TStrCounter>()) {
            range.Widen(start + text->Tick);
        } else if (auto *changed = item.SavedAs<TChangeStrCounter>()) {
            range.Widen(start + changed->Tick);
        }
    }
}

void AddNotes(TTapeSong &song, const TUndoBasisObject &record, TRange &range)
{
    // Action 0 marks a container whose items are records; with any other action the items are the
    // saved events themselves.
    if (record.Action != 0) {
        AddPartEvents(song, record, range);
        return;
    }
    for (const TUndoItem &item : record.Items)
        if (const TUndoBasisObject *inner = item.Record())
            AddPartEvents(song, *inner, range);
}

void AddScoreItems(const TUndoNotenObject &record, TRange &range)
{
    const bool global = record.TrackNr < 0;
    // Texts count only in records of a track, and only for the values 13 to 16. A negative track
    // number marks a global record, which has its own list of symbol codes.
    const bool lineTexts = !global && record.Value >= FirstLineTextSubAction && record.Value <= LastLineTextSubAction;
    for (const TUndoItem &item : record.Items) {
        int32_t tick = -1;
        if (auto *symbol = item.SavedAs<TGraficCharCounter>()) {
            const bool counts = global ? Contains(GlobalRangeCodes, symbol->Char)
                                       : Contains(TrackRangeCodes, symbol->Char) || symbol->Char == TrackRangeCodeLast;
            if (counts)
                tick = symbol->Tick;
        } else if (auto *text = item.SavedAs<TStrCounter>(); text && lineTexts) {
            tick = text->Tick;
        }
        if (tick >= 0) {
            range.Widen(tick);
            // The extra tick keeps an item at tick 0 from being lost: Max becomes 1, and the final
            // test takes a Max of 0 as nothing touched.
            range.Widen(int64_t(tick) + 1);
        }
    }
}

void AddScore(const TUndoBasisObject &record, TRange &range)
{
    if (record.Action == 1) {
        range.Whole = true;
        return;
    }
    auto addInner = [&](const TUndoBasisObject &inner) {
        if (inner.Action != ScoreItemsAction)
            return;
        if (auto *items = dynamic_cast<const TUndoNotenObject *>(&inner))
            AddScoreItems(*items, range);
    };
    // The record may hold score items itself or contain records that do, so both levels are tried.
    // Either way only ScoreItemsAction passes.
    addInner(record);
    for (const TUndoItem &item : record.Items)
        if (const TUndoBasisObject *inner = item.Record())
            addInner(*inner);
}

} // namespace

int GetUndoTickRange(TTapeSong &song, TUndoBasisObject &step, int32_t &firstBar, int32_t &lastBar)
{
    TRange range;
    for (const TUndoItem &item : step.Items) {
        const TUndoBasisObject *record = item.Record();
        if (!record)
            continue;
        switch (record->Kind) {
        case ukGlobal: AddGlobal(song, *record, range); break;
        case ukPart: AddParts(*record, range); break;
        case ukNotes: AddNotes(song, *record, range); break;
        case ukPartLyrics: AddPartEvents(song, *record, range); break;
        case ukScore: AddScore(*record, range); break;
        // Other kinds, such as controllers, add nothing to the range.
        default: break;
        }
    }
    if (range.Whole)
        return urWhole;
    // Here and for the whole score firstBar and lastBar keep the caller's values; they are set
    // only for urBars.
    if (range.Min == NoTick || range.Max == 0)
        return urNothing;
    int32_t barStart = 0;
    // barStart only receives a value the call gives back; the result needs just the bar numbers.
    song.TaktArtList->TickToBarStart(std::min(range.Min, range.Max), firstBar, barStart);
    song.TaktArtList->TickToBarStart(std::max(range.Min, range.Max), lastBar, barStart);
    return urBars;
}
