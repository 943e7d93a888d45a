/*
 * Turns the combined refresh flags into calls on the two views. The flags are tested one after
 * another, not as alternatives, so one mask can cause several calls, and bit 0 suppresses them
 * all.
 */
#include "shell/UndoRefresh.h"

#include "actions/UndoCycle.h"

void DispatchTapeRefresh(uint32_t mask, TTapeRefreshTarget& view)
{
    if (mask & rfNothing)
        return;
    if (mask & rfBarRulers)
        view.RefreshArrangementAndKeyEditor();
    if (mask & rfPartArea)
        view.RefreshPartSelection();
    if (mask & rfSelectionList)
        view.RebuildEventList();
    if (mask & rfGlobalPane)
        view.RefreshGlobalPane();
    if (mask & rfTrackList)
        view.RefreshTrackListAndKeyEditor();
    if (mask & rfParts)
        view.RefreshAfterPartChange();
    if (mask & rfGridPanes)
        view.RefreshKeyEditorAndPartArea();
    // Both grid flags lead to the same call, so a mask of 0x180 makes it twice.
    if (mask & rfGridPanes2)
        view.RefreshKeyEditorAndPartArea();
    if (mask & rfTempoAtPlay)
        view.UpdateMixerAtPosition();
    if (mask & rfBandWindow)
        view.RefreshBandEditor();
    if (mask & rfScorePane)
        view.RefreshScore();
    if (mask & rfScoreMargins)
        view.RefreshScore();
    if (mask & rfScoreSpacing)
        view.RefreshScore();
}

void DispatchScoreRefresh(uint32_t mask, int redrawKind, int32_t firstBar, int32_t lastBar, TScoreRefreshTarget& view)
{
    if (mask & rfNothing)
        return;
    // The view gets the whole mask, once per matching bit: 0x18000 calls RefreshByMask(0x18000)
    // twice and then ends at the test for 0x4 and 0x40 below.
    for (uint32_t bit : {rfScoreMargins, rfScoreSpacing, rfScoreEditor})
        if (mask & bit)
            view.RefreshByMask(mask);
    if (mask & rfScoreRebuild)
        view.RefreshAll();
    if (!(mask & (rfScorePane | rfParts)))
        return;
    switch (redrawKind) {
    case 1: view.Relayout(); break;
    case 2: view.RelayoutBars(firstBar, lastBar); break;
    default: view.Repaint(); break;
    }
}
