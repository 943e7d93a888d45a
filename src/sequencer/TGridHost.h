#pragma once
// What a grid (key grid, drum grid, controller lane) asks of the window
// that hosts it: the grid editor window in the song window and in the
// style maker.  The host turns every edit into one undoable step of the
// song and scrolls the grid's neighbours with it.  Tests install fakes.

#include "song/TNoteMsg.h"

#include <cstdint>
#include <memory>
#include <vector>

class TMarkedList;
class TOutDevice;
class TPart;

// Notes handed to the host: copies with part-relative start ticks.  The
// host owns them from the call on.
using TNoteMsgList = std::vector<std::unique_ptr<TNoteMsg>>;

// Edit kinds name the grid that made an edit, so the song window refreshes
// every other view.
constexpr int EditKindKeyGrid = 7;
constexpr int EditKindDrumGrid = 8;
// The operations of GridEditEvents.
constexpr int GridEditInsert = 1;
constexpr int GridEditDelete = 2;

class TGridHost {
public:
    virtual ~TGridHost() = default;
    // One undo step: the removed notes are deleted, then the added ones
    // inserted.
    virtual void GridReplaceEvents(int editKind, int32_t trackNo, TNoteMsgList added, TNoteMsgList removed,
                                   TPart *part) = 0;
    virtual void GridEditEvents(int operation, int editKind, TOutDevice *device, TNoteMsgList notes, TPart *part,
                                int32_t trackNo) = 0;
    virtual void GridSelectionChanged(TMarkedList &marks) = 0;
    virtual void GridSelectionCleared() = 0;
    virtual void GridScrollToBar(int32_t bar) = 0;
    virtual void GridScrollToRow(int32_t row) = 0;
    // A right-button release in the grid, in the grid's pixels.
    virtual void GridRightClick(int32_t x, int32_t y) = 0;
    // A key of the MIDI keyboard let go during step recording.
    virtual void StepKeyReleased(int key) = 0;
    // Every press in a grid makes its pane the active one.
    virtual void QORFarbverlaufClick() = 0;
};
