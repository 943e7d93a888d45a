#pragma once
// What the song window and the score tools remember per open song, so that
// switching songs brings each one back as it was left.  The song document
// only keeps the values; their meaning belongs to the windows.

#include <array>
#include <cstdint>

class TPart;

struct TViewPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TViewPoint &) const = default;
};

struct TSongViewState {
    // Song window.
    int32_t OpenView = 3;            // the view a song opens in (2 tape, 3 score)
    bool EventListOpen = true;
    bool LowerPanelOpen = true;
    int32_t LowerPanelKind = 1;      // 0 global pane, 1 key editor, 3 score panel, 5 band form
    int32_t GlobalPaneView = 0;
    int32_t ScorePanelPosition = 0;
    int32_t CurrentTrack = -1;
    TPart *CurrentPart = nullptr;    // not owned
    int32_t ControllerPaneKind = 144;
    int32_t ScorePanelLayout = 0;    // -1 the sequencer notation layout
    TViewPoint StoredPoint;          // tool-palette placement of the tape view
    // Arrangement window.
    int32_t ArrangementRow = 1;      // the track in its top row
    bool PartToolShown = false;
    TViewPoint PartToolPlace;
    bool TrackToolShown = false;
    TViewPoint TrackToolPlace;
    // The band window's mark palette.
    bool BandToolShown = false;
    TViewPoint BandToolPlace;
    bool ArrangementViewSaved = false;
    // Score editor tools.
    int32_t WorkMode = 3;
    int32_t NoteValueButton = 8;
    int32_t NoteHeadButton = 1;
    int32_t VoiceButton = 1;
    int32_t SymbolPalette = 1;
    std::array<int32_t, 9> SymbolButtons{1, 1, 1, 1, 1, 1, 1, 1, 1};
    int32_t AccordionTool1 = 1;
    int32_t AccordionTool2 = 1;
    double PageZoom = 3.0;
    int32_t TextToolLeft = 0;
    int32_t TextToolTop = 0;
    int32_t LineViewTopRow = 0;
    int32_t ArrangeIndex1 = 0;       // the score layout the score view shows (register index)
    int32_t ArrangeIndex2 = 0;
    bool ScoreViewFlag = false;      // the song window's score view shows the song
    // Key editor: the controller pane below the grid, its single-volume
    // button, and the editors' zoom in ticks per pixel.
    bool ControllerPaneOpen = false;
    bool ControllerPaneSingleVolume = false;
    double EditorZoom = 3.0;
};
