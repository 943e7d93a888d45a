/*
 * Updates the duration table, clears an existing undo history, and returns the refresh flags for
 * the caller.
 */
#include "actions/ResolutionRefresh.h"

#include "actions/UndoCycle.h"
#include "scorelayout/NoteTables.h"
#include "song/TTapeSong.h"

uint32_t RefreshAfterResolutionChange(TTapeSong &song)
{
    UpdateDurationTable();
    if (song.Undo)
        song.Undo->Clear();
    return rfBarRulers | rfGlobalPane | rfTrackList | rfParts | rfGridPanes | rfScoreRebuild;
}
