/*
 * Exchanges the song's style section list with the one an undo record holds. An edit puts the new
 * list into the record's single entry and then runs the plain exchange, so the record ends up
 * holding the former list.
 */
#include "actions/StyleSectionActions.h"

#include "actions/ActionCodes.h"
#include "song/CasmData.h"
#include "song/TTapeSong.h"

#include <utility>

namespace {

bool SameLists(const TCASM_CtabList *a, const TCASM_CtabList *b)
{
    // Two missing lists are equal; a missing one and an empty one are not.
    if (!a || !b)
        return a == b;
    if (a->Kind != b->Kind || a->Count() != b->Count())
        return false;
    for (int i = 0; i < a->Count(); ++i) {
        const TCtab_Data &x = *a->Items(i);
        const TCtab_Data &y = *b->Items(i);
        if (x.SectionIndex != y.SectionIndex || !CtabDataEqual(x, y))
            return false;
    }
    return true;
}

} // namespace

bool SongHasStyleSection(const TTapeSong &song)
{
    const auto *list = song.StyleSection.Get<TCASM_CtabList>();
    return list && !list->Empty();
}

std::unique_ptr<TUndoBasisObject> DoReplaceStyleSection(TTapeSong &song, std::unique_ptr<TCASM_CtabList> list)
{
    // Compared first, because the list is moved into the record below.
    if (SameLists(song.StyleSection.Get<TCASM_CtabList>(), list.get()))
        return nullptr;
    auto record = std::make_unique<TUndoGlobalObject>(acStyleSectionEdit, gaStyleSectionReplaced);
    record->Entries.push_back(TOwnedObject::Own(std::move(list)));
    SongExchangeStyleSection(song, *record);
    auto step = TUndoBasisObject::CreateStep(acStyleSectionEdit);
    step->AddRecord(std::move(record));
    return step;
}

void SongExchangeStyleSection(TTapeSong &song, TUndoGlobalObject &record)
{
    // Exactly one entry is expected; otherwise the song stays untouched and unmarked.
    if (record.Entries.size() != 1)
        return;
    std::swap(song.StyleSection, record.Entries[0]);
    song.Modified = true;
}
