#pragma once
// What the grid editor window (TMultiGridForm) asks of the frame that holds
// it.  The frame is the window's only link to its host (the song window's
// tape view or the style maker): every edit, selection, position, loop and
// track command of the grids, the ruler and the window's own buttons leaves
// through here, and the frame hands it to the matching operation of its
// host, or drops it when the host has none.  The frame also owns the
// controller pane below the window, so the requests that keep the pane in
// step with the grid come here too.  Tests install a recording frame.

#include "sequencer/TGridHost.h"

#include <cstdint>

class TMarkedList;
class TPart;

class TGridFrame {
public:
    virtual ~TGridFrame() = default;

    // ---- which host the frame serves
    // True in the style maker: the window then hides its step-record button
    // and shows its pattern panel; track commands reach no host.
    virtual bool HostIsStyleMaker() const = 0;
    // The engine's play position, 0 without an engine.
    virtual int32_t EnginePosition() const = 0;

    // ---- edits: the host applies each as one undo step
    // kind GridEditInsert or GridEditDelete; sourcePane EditKindKeyGrid or
    // EditKindDrumGrid.  Notes have part-relative ticks.
    virtual void EditEvents(int kind, int sourcePane, TNoteMsgList notes, TPart *part, int32_t trackNo) = 0;
    // The removed notes are deleted, then the added ones inserted.
    virtual void ReplaceEvents(int sourcePane, int32_t trackNo, TNoteMsgList added, TNoteMsgList removed,
                               TPart *part) = 0;

    // ---- selection
    virtual void SelectionChanged(TMarkedList &marks) = 0;
    virtual void SelectionCleared() = 0;

    // ---- position, loop, transport
    // Moves the song position to the tick; the frame then lets the window
    // (and the controller pane) follow it, paging ahead when asked.
    virtual void SetSongPosition(int32_t tick, bool page) = 0;
    // A range dragged on the window's ruler; (-1, -1) clears it.
    virtual void SetLoopFromRuler(int32_t startTick, int32_t endTick) = 0;
    // Playback continues from the current position when nothing plays.
    virtual void ContinueIfStopped() = 0;

    // ---- the window as a pane of the host
    // The key editor becomes the host's active editor.
    virtual void ActivateKeyEditor() = 0;
    // The host takes the part out of the arrangement's selection.
    virtual void DeselectPart(int32_t trackNo, TPart *part) = 0;
    // Track commands of the Solo, Mute and Boost buttons (the tape view's
    // codes); the host first moves the player to the engine's position.
    virtual void TrackCommand(int command, int32_t trackNo) = 0;
    virtual void SetStepInput(bool on) = 0;
    // A right-button release in the key grid, in the window's pixels.
    virtual void ShowGridMenu(int32_t x, int32_t y) = 0;

    // ---- the controller pane below the window
    // The window's current part and track changed (a tab, a quantise): the
    // frame makes them the song's and binds the pane to them.
    virtual void RebindControllerPane() = 0;
    virtual void SetControllerZoom(double ticksPerPixel) = 0;
    virtual void SetPaneFirstBar(int32_t bar) = 0;
    virtual void OpenControllerPane() = 0;
    virtual void CloseControllerPane() = 0;
    // The drum key chosen in the drum list.
    virtual void TellDrumKey(int key) = 0;
};
