#include "actions/GlobalUndoApplier.h"

#include "actions/ChordListActions.h"
#include "actions/SongTextActions.h"
#include "actions/UndoCycle.h"
#include "song/TTapeSong.h"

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
        if (T *entry = record.Entries[std::size_t(i)].Get<T>())
            apply(*entry);
    }
}

// Chords and lyrics inserted (inserting true) or deleted by the record.
template <class InsertF, class DeleteF>
void ApplyTextEntries(TUndoGlobalObject &record, bool undo, bool recordInserted, InsertF insert, DeleteF remove)
{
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
        TStrCounter located = std::move(*TStrCounter::CreateCopy(c));
        located.Text = c.OldText;
        located.Pos = c.OldPos;
        located.PressChg = uint8_t(c.OldValue);
        auto other = TStrCounter::CreateCopy(c);
        if (!change(located, *other))
            return;
        c.OldText = std::exchange(c.Text, other->Text);
        c.OldPos = std::exchange(c.Pos, other->Pos);
        c.OldValue = std::exchange(c.PressChg, other->PressChg);
        c.Attributes = std::move(other->Attributes);
    });
}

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

} // namespace

uint32_t ApplyGlobalUndoRecord(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    auto *global = dynamic_cast<TUndoGlobalObject *>(&record);
    if (!global)
        return rfNothing;
    return ApplyTextRecord(song, *global, undo);
}
