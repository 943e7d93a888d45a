/*
 * Runs one undo or redo: takes the newest step from the container, applies its records from last
 * to first through the table of appliers, and merges their refresh flags for the window. The
 * records are then reversed, so the same loop serves the opposite direction next time. Container
 * records follow the same rule one level down. The table must be filled before a run, because
 * kinds without an entry change nothing.
 */
#include "actions/UndoCycle.h"

uint32_t CombineRefreshFlags(uint32_t combined, uint32_t result)
{
    // Starting at 0x1, the results 0x4E, 0x1 and 0x80 give 0x4E, 0x4E and 0xCE.
    if (result & rfNothing)
        return combined;
    // The start value is replaced, not OR-ed in: a leftover rfNothing bit would make
    // RefreshSequence return an empty list.
    if (combined & rfNothing)
        return result;
    return combined | result;
}

std::vector<uint32_t> RefreshSequence(uint32_t combined)
{
    std::vector<uint32_t> out;
    if (combined & rfNothing)
        return out;
    // The order of the refreshes is set by this list, not by the bit values. A bit that is neither
    // listed nor added to a mask below, such as rfUnused200, yields nothing.
    static constexpr uint32_t order[] = {rfBarRulers,   rfScorePane,  rfSelectionList, rfGlobalPane,
                                         rfTrackList,   rfParts,      rfGridPanes,     rfTempoAtPlay,
                                         rfPartArea,    rfBandWindow, rfScoreMargins,  rfScoreEditor,
                                         rfLayoutMenu,  rfScoreRebuild};
    for (uint32_t bit : order) {
        // A second bit counts for its partner: 0x8100 gives 0x80 and then 0x4000.
        uint32_t mask = bit;
        if (bit == rfGridPanes)
            mask |= rfGridPanes2;
        if (bit == rfScoreMargins)
            mask |= rfScoreSpacing;
        if (combined & mask)
            out.push_back(bit);
    }
    return out;
}

void TUndoAppliers::Set(uint8_t kind, TUndoApplier applier)
{
    // A kind of 17 or more throws std::out_of_range here, while Find answers it with null.
    FByKind.at(kind) = std::move(applier);
}

const TUndoApplier *TUndoAppliers::Find(uint8_t kind) const
{
    // An empty slot counts as missing, so a non-null result can be called. It points into the
    // table and follows later calls of Set.
    if (kind >= FByKind.size() || !FByKind[kind])
        return nullptr;
    return &FByKind[kind];
}

TUndoAppliers &ProgramUndoAppliers()
{
    static TUndoAppliers appliers;
    return appliers;
}

namespace {

bool IsContainerRecord(const TUndoBasisObject &record)
{
    return (record.Kind == ukPart || record.Kind == ukNotes) && record.Action == 0;
}

} // namespace

uint32_t ApplyUndoRecord(TTapeSong &song, TUndoBasisObject &record, bool undo, const TUndoAppliers &appliers,
                         int32_t &registerIndex)
{
    if (IsContainerRecord(record)) {
        uint32_t combined = RefreshStart;
        for (int i = record.Count() - 1; i >= 0; --i) {
            if (TUndoBasisObject *inner = record.RecordAt(i))
                combined = CombineRefreshFlags(combined,
                                               ApplyUndoRecord(song, *inner, undo, appliers, registerIndex));
        }
        // Like a step, the container runs the other way round next time:
        // a split's pieces can only go in after the note they replace left.
        record.ReverseItems();
        return combined;
    }
    if (record.Kind == ukNone)
        return rfNothing;
    const TUndoApplier *applier = appliers.Find(record.Kind);
    if (!applier)
        return rfNothing;
    // A fresh index per record keeps a register reported earlier from being erased by a record
    // that reports none. If several report one, the last applied wins.
    int32_t index = -1;
    const uint32_t flags = (*applier)(song, record, undo, index);
    if (index != -1)
        registerIndex = index;
    return flags;
}

TUndoCaptions MakeUndoCaptions(const TUndoContainer &container, const std::string &undoCaption,
                               const std::string &redoCaption)
{
    TUndoCaptions c;
    c.UndoEnabled = !container.UndoList.Empty();
    c.RedoEnabled = !container.RedoList.Empty();
    c.Undo = undoCaption + container.UndoCaptionTail();
    c.Redo = redoCaption + container.RedoCaptionTail();
    return c;
}

void PushUndoStep(TUndoContainer &container, std::unique_ptr<TUndoBasisObject> step)
{
    if (step)
        container.Push(std::move(step));
}

TUndoRunResult RunUndoRedo(TTapeSong &windowSong, TUndoContainer &container, bool undo,
                           const TUndoAppliers &appliers, bool playing)
{
    TUndoRunResult r;
    if (playing)
        return r;
    TUndoBasisObject *step = undo ? container.PopUndo() : container.PopRedo();
    if (!step)
        return r;
    r.Ran = true;
    r.Step = step;
    r.AppliedTo = step->Song ? step->Song : &windowSong;
    // Measured before the records run, because saved event ticks are relative to parts as they
    // stand in the song now.
    if (step->Count() > 0 && appliers.TickRange)
        r.TickRangeKind = appliers.TickRange(windowSong, *step, r.FirstBar, r.LastBar);
    for (int i = step->Count() - 1; i >= 0; --i) {
        TUndoBasisObject *record = step->RecordAt(i);
        if (!record)
            continue;
        r.Flags = CombineRefreshFlags(r.Flags, ApplyUndoRecord(*r.AppliedTo, *record, undo, appliers,
                                                               r.RegisterIndex));
    }
    // Records A, B, C were applied as C, B, A; stored reversed, they are applied as A, B, C next
    // time.
    step->ReverseItems();
    return r;
}
