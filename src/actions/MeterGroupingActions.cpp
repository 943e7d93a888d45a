/*
 * Changes the grouping of the meter field covering a tick and keeps the old value for undo. The
 * exchange finds the field again by the start tick in the record and swaps the values, so a second
 * run brings the change back.
 */
#include "actions/MeterGroupingActions.h"

#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"

#include <utility>

namespace {

TTaktArtFeld *FieldAt(TTapeSong &song, int32_t tick)
{
    if (!song.TaktArtList)
        return nullptr;
    // The end is exclusive: a tick on a border belongs to the field starting there.
    for (const auto &field : *song.TaktArtList)
        if (tick >= field->beginC && tick < field->endC)
            return field.get();
    return nullptr;
}

} // namespace

std::unique_ptr<TUndoGlobalObject> DoMeterGroupingSet(TTapeSong &song, int32_t descriptionId, int32_t tick,
                                                      int32_t grouping)
{
    TTaktArtFeld *field = FieldAt(song, tick);
    if (!field || field->Aufteilung == grouping)
        return nullptr;
    auto record = std::make_unique<TUndoGlobalObject>(descriptionId, gaMeterGrouping);
    record->AddTickValue(field->beginC, field->Aufteilung);
    field->Aufteilung = grouping;
    song.Modified = true;
    return record;
}

void SongExchangeMeterGrouping(TTapeSong &song, TUndoGlobalObject &record)
{
    for (auto &entry : record.Entries)
        if (TGlobalObj *e = entry.Get<TGlobalObj>())
            if (TTaktArtFeld *field = FieldAt(song, e->Tick))
                std::swap(field->Aufteilung, e->Value);
    song.Modified = true;
}
