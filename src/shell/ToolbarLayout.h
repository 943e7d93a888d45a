#pragma once
// Geometry of the main window's toolbar in its two sizes: 58 x 52 buttons
// with captions (setting 1115 on) or 42 x 42 without.  Pure arithmetic, so
// the left edges are tested as a table.

#include <QRect>
#include <QSize>

#include <array>

enum TToolbarItem : int {
    tbNew, tbLoad, tbSave, tbShowTape, tbShowScore, tbShowPrint, tbUndo, tbRedo,
    tbRecord, tbStop, tbPlay, tbContinue, tbTempo, tbTempoPanel, tbZoomOut, tbZoomIn,
    tbLibrary, tbTaktLabel, tbTimeLabel, tbBarPosLabel, tbTimePosLabel, tbStart, tbClose,
    tbSeparator1, tbSeparator2, tbSeparator3, tbSeparator4, tbSeparator5, tbSeparator6, tbSeparator7,
    tbItemCount
};

struct TToolbarMetrics {
    int ButtonWidth = 58;
    int ButtonHeight = 52;
    int PanelWidth = 1250;
    QSize TempoPanel{48, 24};
    QSize Label{40, 16};    // TaktLabel and TimeLabel
    QSize PosLabel{90, 16}; // BarPosLabel and TimePosLabel
};

constexpr TToolbarMetrics LargeToolbar{58, 52};
constexpr TToolbarMetrics SmallToolbar{42, 42};

struct TToolbarLayout {
    int PanelHeight = 0;
    std::array<QRect, tbItemCount> Items{};
};

TToolbarLayout ComputeToolbarLayout(const TToolbarMetrics& m);
// The tempo panel drag: start value minus half the distance dragged to the
// left (truncated toward zero), kept within 30..240.
int TempoDragTempo(int startValue, int startX, int x);
constexpr int MinTempo = 30;
constexpr int MaxTempo = 240;
