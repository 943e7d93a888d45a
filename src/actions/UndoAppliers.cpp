#include "actions/UndoAppliers.h"

namespace {

// Appliers without a score register to report.
using TPlainApplier = uint32_t (*)(TTapeSong &song, TUndoBasisObject &record, bool undo);

[[maybe_unused]] TUndoApplier Plain(TPlainApplier applier)
{
    return [applier](TTapeSong &song, TUndoBasisObject &record, bool undo, int32_t &) {
        return applier(song, record, undo);
    };
}

} // namespace

void RegisterUndoAppliers(TUndoAppliers &appliers)
{
    // Song-wide lists, controllers and system-exclusive events.

    // Notes, part texts and part symbols.
}
