/*
 * Applies one recorded change of the song-wide lists to the song, in either direction, and returns
 * the flags of the views that must be redrawn. ApplyGlobalUndoRecord picks a handler by the
 * record's class and then by its action code; the handlers walk the entries and call the song
 * operations. Insertions and deletions share one path, with the direction worked out from the undo
 * flag and the action. Changes are mostly exchanges: the record takes up what it replaced, so the
 * same record serves the next application. For those records undo and redo have to alternate,
 * since applying one rewrites it.
 */
#include "actions/GlobalUndoApplier.h"

#include "actions/ChordListActions.h"
#include "actions/GlobalActions.h"
#include "actions/SongTextActions.h"
#include "actions/SongTimeShift.h"
#include "actions/MeterGroupingActions.h"
#include "actions/StyleSectionActions.h"
#include "actions/UndoCycle.h"
#include "song/TPulledTicks.h"
#include "song/TTapeSong.h"
#include "song/TTonartListe.h"

#include <utility>

namespace {

constexpr uint32_t TextListFlags = rfScorePane | rfSelectionList | rfGlobalPane;               // 0x1C
constexpr uint32_t MetaListFlags = rfBarRulers | rfScorePane | rfSelectionList | rfGlobalPane; // 0x1E

// Undo walks the entries from the last to the first, redo from the first:
// each application takes the entries back in the reverse order of the
// previous one, so events of one tick return to their places.
template <class T, class F>
void ForEachEntry(TUndoGlobalObject &record, bool undo, F &&apply)
{
    const int n = int(record.Entries.size());
    for (int k = 0; k < n; ++k) {
        const int i = undo ? n - 1 - k : k;
        // Entries that do not hold a T are passed over, so a handler sees just the type it asked
        // for.
        if (T *entry = record.Entries[std::size_t(i)].Get<T>())
            apply(*entry);
    }
}

// Chords and lyrics inserted (inserting true) or deleted by the record.
template <class InsertF, class DeleteF>
void ApplyTextEntries(TUndoGlobalObject &record, bool undo, bool recordInserted, InsertF insert, DeleteF remove)
{
    // True when the entries must go into the song: undoing a deletion or redoing an insertion.
    // Undoing an insertion gives true != true, so false, and the entries are removed.
    const bool putBack = undo != recordInserted;
    ForEachEntry<TStrCounter>(record, undo, [&](TStrCounter &e) { putBack ? insert(e) : remove(e); });
}

// A changed chord or lyric: the entry carrying the saved new text and Pos
// takes back the saved old text, Pos, flag and attributes; the record then
// holds the values it replaced, for the next application.
template <class ChangeF>
void ApplyTextChange(TUndoGlobalObject &record, bool undo, ChangeF change)
{
    ForEachEntry<TChangeStrCounter>(record, undo, [&](TChangeStrCounter &c) {
        // Two copies of the entry are needed: located carries the old values that go into the
        // song, while other starts with the current ones, by which the entry is found, and brings
        // values back from the call.
        TStrCounter located = std::move(*TStrCounter::CreateCopy(c));
        located.Text = c.OldText;
        located.Pos = c.OldPos;
        located.PressChg = uint8_t(c.OldValue);
        auto other = TStrCounter::CreateCopy(c);
        // When the change reports failure the record keeps its values untouched.
        if (!change(located, *other))
            return;
        // Each exchange moves the record's former current value into its Old field and fills the
        // current field from other. The attributes have no Old counterpart and are simply taken
        // over.
        c.OldText = std::exchange(c.Text, other->Text);
        c.OldPos = std::exchange(c.Pos, other->Pos);
        c.OldValue = std::exchange(c.PressChg, other->PressChg);
        c.Attributes = std::move(other->Attributes);
    });
}

// All entries of one record share record.Value, which is handed to the song operations with each
// of them.
void ApplyMetaEntries(TTapeSong &song, TUndoGlobalObject &record, bool undo, bool recordInserted)
{
    const bool putBack = undo != recordInserted;
    ForEachEntry<TMetaStrCounter>(record, undo, [&](TMetaStrCounter &m) {
        if (putBack)
            SongInsertMetaText(song, m, record.Value);
        else
            SongDeleteMetaText(song, m, record.Value);
    });
}

// Needs no undo flag: the order of the two entries carries the direction. Swapping them after the
// change makes the next application run the opposite way. A record without exactly two meta
// entries changes nothing.
void ApplyMetaChange(TTapeSong &song, TUndoGlobalObject &record)
{
    if (record.Entries.size() != 2)
        return;
    auto *first = record.Entries[0].Get<TMetaStrCounter>();
    auto *second = record.Entries[1].Get<TMetaStrCounter>();
    if (!first || !second)
        return;
    SongChangeMetaText(song, *second, *first, record.Value);
    std::swap(record.Entries[0], record.Entries[1]);
}

// The flags depend on the action alone, so they are returned even when no entry was found or
// changed. An action not listed here leaves the song alone and gives rfNothing.
uint32_t ApplyTextRecord(TTapeSong &song, TUndoGlobalObject &record, bool undo)
{
    auto insertChord = [&](const TStrCounter &e) { SongInsertChordSymbol(song, e); };
    auto deleteChord = [&](const TStrCounter &e) { SongDeleteChordSymbol(song, e); };
    auto insertLyric = [&](const TStrCounter &e) { SongInsertLyric(song, e); };
    auto deleteLyric = [&](const TStrCounter &e) { SongDeleteLyric(song, e); };
    switch (record.Action) {
    case gaChordListReplaced: SongExchangeChordList(song, record); return TextListFlags;
    case gaChordsInserted:
    case gaChordsDeleted:
        ApplyTextEntries(record, undo, record.Action == gaChordsInserted, insertChord, deleteChord);
        return TextListFlags;
    case gaChordChanged:
        ApplyTextChange(record, undo,
                        [&](const TStrCounter &e, TStrCounter &o) { return SongChangeChordSymbol(song, e, o); });
        return TextListFlags;
    case gaLyricsInserted:
    case gaLyricsDeleted:
        ApplyTextEntries(record, undo, record.Action == gaLyricsInserted, insertLyric, deleteLyric);
        return TextListFlags;
    case gaLyricChanged:
        ApplyTextChange(record, undo,
                        [&](const TStrCounter &e, TStrCounter &o) { return SongChangeLyric(song, e, o); });
        return TextListFlags;
    case gaMetaInserted:
    case gaMetaDeleted: ApplyMetaEntries(song, record, undo, record.Action == gaMetaInserted); return MetaListFlags;
    case gaMetaChanged: ApplyMetaChange(song, record); return MetaListFlags;
    default: return rfNothing;
    }
}

constexpr uint32_t KeyListFlags = rfBarRulers | rfScorePane | rfSelectionList | rfGlobalPane | rfBandWindow; // 0x101E
constexpr uint32_t KeyChangeFlags = rfScorePane | rfSelectionList | rfBandWindow;                            // 0x100C
constexpr uint32_t KeyTransposeFlags = rfScorePane | rfBandWindow;                                           // 0x1004
constexpr uint32_t TempoFlags = rfBarRulers | rfScorePane | rfSelectionList | rfGlobalPane;                  // 0x1E
constexpr uint32_t MeterFlags = rfBarRulers | rfScorePane | rfParts | rfPartArea;                            // 0x846
constexpr uint32_t TimeFlags = rfBarRulers | rfScorePane | rfSelectionList | rfGlobalPane | rfParts;         // 0x5E
constexpr uint32_t MasterFlags = rfBarRulers | rfScorePane | rfSelectionList | rfParts;                      // 0x4E

uint32_t ApplyKeyRecord(TTapeSong &song, TUndoGlobalObject &record, bool undo)
{
    switch (record.Action) {
    case gaKeysInserted:
    case gaKeysDeleted: {
        // Same rule as for the text entries: undo of a deletion and redo of an insertion put the
        // keys back.
        const bool putBack = undo != (record.Action == gaKeysInserted);
        ForEachEntry<TTonartObj>(record, undo, [&](TTonartObj &e) {
            if (putBack)
                SongRestoreKey(song, e);
            else
                SongDeleteKey(song, e);
        });
        return KeyListFlags;
    }
    case gaKeyChanged:
        ForEachEntry<TTonartObj>(record, undo, [&](TTonartObj &e) {
            // The key in force is read before the swap, because SongSwapKeyAt does not hand back
            // the former key when the tick names the song key. Reading it afterwards would store
            // the new key in the record and lose the old one.
            const uint8_t inForce =
                e.Tick == SongKeyTick ? song.TuneList->GetSongKey() : song.TuneList->KeyAtBar(e.BarNr);
            uint8_t key = e.Tonart;
            SongSwapKeyAt(song, e.BarNr, e.Tick, key);
            e.Tonart = inForce;
        });
        return KeyChangeFlags;
    // Reached for gaKeysTransposed. The value holds the interval applied last, so its negative
    // reverses it: 3 transposes by -3 and is stored as -3, and the next application then
    // transposes by 3. The list is changed directly, hence the song is marked modified here.
    default:
        ForEachEntry<TGlobalObj>(record, undo, [&](TGlobalObj &e) {
            song.TuneList->TransposeKeysInRange(-e.Value, e.Tick, e.EndTick);
            song.Modified = true;
            e.Value = -e.Value;
        });
        return KeyTransposeFlags;
    }
}

// Setting a tempo and swapping the master delta take e.Value by reference and return the former
// value in it, so they work alike for undo and redo. Inserting and deleting leave the record as it
// is and need the direction.
uint32_t ApplyTempoRecord(TTapeSong &song, TUndoGlobalObject &record, bool undo)
{
    ForEachEntry<TGlobalObj>(record, undo, [&](TGlobalObj &e) {
        switch (record.Action) {
        case gaTempoInserted:
        case gaTempoDeleted:
            if (undo != (record.Action == gaTempoInserted))
                SongInsertTempo(song, e.Tick, e.Value);
            else
                SongDeleteTempoAt(song, e.Tick);
            break;
        case gaTempoSet: SongSetTempoAt(song, e.Tick, e.Value); break;
        // ApplyGlobalUndoRecord lets only gaMasterDelta get this far.
        default: SongSwapMasterDelta(song, e.Value); break;
        }
    });
    return record.Action == gaMasterDelta ? MasterFlags : TempoFlags;
}

uint32_t ApplyMeterRecord(TTapeSong &song, TUndoTaktartObject &record, bool undo)
{
    const uint16_t meter = MakeMeter(record.Numerator, record.Denominator);
    switch (record.Action) {
    case gaMeterInserted:
    case gaMeterDeleted:
        if (undo != (record.Action == gaMeterInserted))
            SongInsertMeterAt(song, record.StartTick, meter);
        else
            SongDeleteMeterAt(song, record.StartTick);
        break;
    // A move keeps the old start in StartTick and the new one in SecondTick; undo goes from the
    // second to the first, redo the other way. The record itself is not changed.
    default:
        if (undo)
            SongMoveMeterField(song, record.SecondTick, record.StartTick);
        else
            SongMoveMeterField(song, record.StartTick, record.SecondTick);
        break;
    }
    // Must follow each of the three operations: they neither renumber the bars nor mark the song
    // modified, and this call does both.
    SongRenumberMeters(song);
    return MeterFlags;
}

uint32_t ApplyBarsRecord(TTapeSong &song, TUndoTaktObject &record, bool undo)
{
    const bool insert = undo != (record.Action == gaBarsInserted);
    TUndoBasisObject before(0, 0, 0);
    // The layout fields are saved before the bars move, since the time change may alter them; the
    // exchange at the end needs their state from before it.
    SaveLayoutBarFields(song, before);
    if (record.Tick >= 0) {
        // Placed when the action ran: the meter records of the step may
        // have renumbered the bars since.
        const TBarsTime time{record.Bar, record.Tick, record.Ticks, record.WholeBars, record.LayoutBars};
        if (insert)
            SongInsertBarsTime(song, time);
        else
            SongRemoveBarsTime(song, time);
    } else if (insert) {
        // A record with a negative tick has no stored placement, so the position comes from the
        // bar number and the meter word is looked up in the song as it stands before the
        // insertion.
        SongInsertTime(song, record.Bar, record.Ticks, TTimeMode::Bars, InsertedBarsMeterWord(song, record.Bar));
    } else {
        SongRemoveTime(song, record.Bar, record.Ticks, TTimeMode::Bars);
    }
    ExchangeLayoutBarFields(song, record, before);
    return TimeFlags;
}

uint32_t ApplyTimeRecord(TTapeSong &song, TUndoGlobalObject &record, bool undo)
{
    ForEachEntry<TGlobalObj>(record, undo, [&](TGlobalObj &e) {
        // A removal record's value is negated to get the length: -480 gives a count of 480 ticks,
        // while an insertion record's 480 is used as it is.
        const int32_t count = record.Action == gaTimeInserted ? e.Value : -e.Value;
        if (undo == (record.Action == gaTimeInserted))
            SongRemoveTime(song, e.Tick, count, TTimeMode::Ticks);
        else
            SongInsertTime(song, e.Tick, count, TTimeMode::Ticks, DefaultMeter);
    });
    // The time is in again: the entries the removal pulled onto or before
    // its tick take the ticks they had.
    if (const TPulledTicks *pulled = PulledTicksOf(record); pulled && undo && record.Action == gaTimeRemoved)
        RestorePulledTicks(song, *pulled);
    return TimeFlags;
}

} // namespace

uint32_t ApplyGlobalUndoRecord(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    if (auto *meter = dynamic_cast<TUndoTaktartObject *>(&record)) {
        // The range test relies on the three meter actions having consecutive codes, 25 to 27.
        if (record.Action < gaMeterInserted || record.Action > gaMeterMoved)
            return rfNothing;
        return ApplyMeterRecord(song, *meter, undo);
    }
    if (auto *bars = dynamic_cast<TUndoTaktObject *>(&record)) {
        if (record.Action != gaBarsInserted && record.Action != gaBarsDeleted)
            return rfNothing;
        return ApplyBarsRecord(song, *bars, undo);
    }
    auto *global = dynamic_cast<TUndoGlobalObject *>(&record);
    if (!global)
        return rfNothing;
    // The default branches of the key and tempo handlers count on this selection: an action newly
    // routed to one of them without its own case would be treated as a key transposition or a
    // master delta.
    switch (record.Action) {
    case gaKeysInserted:
    case gaKeysDeleted:
    case gaKeyChanged:
    case gaKeysTransposed: return ApplyKeyRecord(song, *global, undo);
    case gaTempoInserted:
    case gaTempoDeleted:
    case gaTempoSet:
    case gaMasterDelta: return ApplyTempoRecord(song, *global, undo);
    case gaTimeInserted:
    case gaTimeRemoved: return ApplyTimeRecord(song, *global, undo);
    // An exchange between song and record, so the undo flag is not passed on.
    case gaMeterGrouping:
        SongExchangeMeterGrouping(song, *global);
        return MeterFlags;
    case gaStyleSectionReplaced:
        // Only the CASM editor shows the tables: no view to refresh.
        SongExchangeStyleSection(song, *global);
        return rfNothing;
    default: return ApplyTextRecord(song, *global, undo);
    }
}
