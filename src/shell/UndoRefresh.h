#pragma once
// After Undo or Redo the song window refreshes what the applied records
// name in their combined refresh flags.  The two views take the flags in
// their own order; these interfaces are what the dispatch calls, so the
// order is kept in one place and tested with a recording view.

#include <cstdint>

class TTapeRefreshTarget {
public:
    virtual ~TTapeRefreshTarget() = default;
    virtual void RefreshArrangementAndKeyEditor() = 0; // 0x2
    virtual void RefreshPartSelection() = 0;           // 0x800
    virtual void RebuildEventList() = 0;               // 0x8
    virtual void RefreshGlobalPane() = 0;              // 0x10
    virtual void RefreshTrackListAndKeyEditor() = 0;   // 0x20
    virtual void RefreshAfterPartChange() = 0;         // 0x40
    virtual void RefreshKeyEditorAndPartArea() = 0;    // 0x80, 0x100
    virtual void UpdateMixerAtPosition() = 0;          // 0x400
    virtual void RefreshBandEditor() = 0;              // 0x1000
    virtual void RefreshScore() = 0;                   // 0x4, 0x4000, 0x8000
};

class TScoreRefreshTarget {
public:
    virtual ~TScoreRefreshTarget() = default;
    virtual void RefreshByMask(uint32_t mask) = 0; // 0x4000, 0x8000, 0x10000
    virtual void RefreshAll() = 0;                 // 0x40000
    virtual void Repaint() = 0;                    // 0x4 or 0x40, redraw kind 0
    virtual void Relayout() = 0;                   // redraw kind 1
    // Redraw kind 2: the song bars firstBar to lastBar (numbers from 1).
    virtual void RelayoutBars(int32_t firstBar, int32_t lastBar) = 0;
};

// Nothing happens for a mask that still holds bit 0 (nothing to refresh).
void DispatchTapeRefresh(uint32_t mask, TTapeRefreshTarget& view);
// redrawKind: 0, 1 or 2 from the step's tick range; firstBar and lastBar
// are the bars GetUndoTickRange gave for kind 2.
void DispatchScoreRefresh(uint32_t mask, int redrawKind, int32_t firstBar, int32_t lastBar, TScoreRefreshTarget& view);
