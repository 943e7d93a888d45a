/*
 * Fills the table through which undo and redo find the function for a record's kind. Functions
 * that report no score register are adapted to the table's signature, and print-section records
 * are split between two functions by their action. Nothing is applied here; ApplyUndoRecord calls
 * the entries later.
 */
#include "actions/UndoAppliers.h"

#include "actions/ControllerActions.h"
#include "actions/EventUndoAppliers.h"
#include "actions/GlobalUndoApplier.h"
#include "actions/NoteMessageActions.h"
#include "actions/NotePitchActions.h"
#include "actions/ScoreLayoutActions.h"
#include "actions/SysexActions.h"
#include "actions/TrackTextActions.h"
#include "actions/UndoTickRange.h"

namespace {

// Appliers without a score register to report.
using TPlainApplier = uint32_t (*)(TTapeSong &song, TUndoBasisObject &record, bool undo);

// The lambda holds the function pointer by value, so it stays usable after this call. It leaves
// the register index alone, which ApplyUndoRecord reads as -1, none reported.
TUndoApplier Plain(TPlainApplier applier)
{
    return [applier](TTapeSong &song, TUndoBasisObject &record, bool undo, int32_t &) {
        return applier(song, record, undo);
    };
}

} // namespace

void RegisterUndoAppliers(TUndoAppliers &appliers)
{
    // Song-wide lists, controllers and system-exclusive events.
    appliers.Set(ukGlobal, Plain(ApplyGlobalUndoRecord));
    appliers.Set(ukControllers, Plain(UndoApplyControllers));
    appliers.Set(ukSysex, Plain(UndoApplySysex));
    appliers.Set(ukNotePitch, Plain(UndoApplyNotePitch));
    appliers.Set(ukNoteMessage, Plain(UndoApplyNoteMessage));
    appliers.TickRange = GetUndoTickRange;

    // Notes, part texts and part symbols, parts and tracks, score layouts.
    RegisterEventUndoAppliers(appliers);
    // Set replaces an earlier entry, so this one holds even if the call above registered the same
    // kind.
    appliers.Set(ukPrintSection, [](TTapeSong &song, TUndoBasisObject &record, bool, int32_t &registerIndex) {
        if (record.Action == NoteMapStaffAction)
            return ApplyNoteMapStaffRecord(song, record, registerIndex);
        return ApplyPrintSectionUndo(song, record, registerIndex);
    });
}
