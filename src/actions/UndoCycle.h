#pragma once
// The undo cycle: how the song window pushes a step, and how Undo and Redo
// take one back and apply its records by kind.  The appliers of the record
// kinds are added one by one by the edit-action units; a kind without an
// applier leaves the song unchanged and refreshes nothing.

#include "actions/ActionCodes.h"
#include "song/TUndoContainer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Refresh flags: what an applier asks the song window to refresh.
enum TRefreshFlag : uint32_t {
    rfNothing = 0x1,          // ignored when results are combined
    rfBarRulers = 0x2,        // bar rulers of the arrangement and grid editor
    rfScorePane = 0x4,        // tape view's score pane; the score by tick range
    rfSelectionList = 0x8,    // selected parts rebuilt, event list refreshed
    rfGlobalPane = 0x10,      // mixer, tempo, karaoke and chords reloaded
    rfTrackList = 0x20,       // track list; current track and part made current
    rfParts = 0x40,           // parts, grid panes (new width), score pane
    rfGridPanes = 0x80,       // grid panes reloaded, part area repainted
    rfGridPanes2 = 0x100,     // as 0x80
    rfUnused200 = 0x200,      // nothing
    rfTempoAtPlay = 0x400,    // global pane takes the tempo at the play position
    rfPartArea = 0x800,       // selected parts rebuilt, part area repainted
    rfBandWindow = 0x1000,    // band edit window and band tool
    rfScoreMargins = 0x4000,  // score pane; margins to the score editor
    rfScoreSpacing = 0x8000,  // score pane; spacing to the score editor
    rfScoreEditor = 0x10000,  // flags go to the score editor
    rfLayoutMenu = 0x20000,   // menu of score layouts rebuilt, register selected
    rfScoreRebuild = 0x40000, // the score editor rebuilds
};

// Combining the results of a step's records: the combined value starts at
// rfNothing; a result holding rfNothing is ignored; any other result
// replaces the value while it still holds rfNothing and is OR-ed in after.
constexpr uint32_t RefreshStart = rfNothing;
uint32_t CombineRefreshFlags(uint32_t combined, uint32_t result);

// The single bits of a combined value in the order the song window acts on
// them; empty when the value still holds rfNothing.  0x80 and 0x100, and
// 0x4000 and 0x8000, are one refresh each and come as their first bit.
std::vector<uint32_t> RefreshSequence(uint32_t combined);

// An applier: (song, record, undo flag) → refresh flags.  The score and
// print-track appliers also give back a score register index (-1 none).
using TUndoApplier =
    std::function<uint32_t(TTapeSong &song, TUndoBasisObject &record, bool undo, int32_t &registerIndex)>;
// GetUndoTickRange (song, step, first bar, last bar) → 0, 1 or 2.
using TUndoTickRange = std::function<int(TTapeSong &song, TUndoBasisObject &step, int32_t &firstBar, int32_t &lastBar)>;

class TUndoAppliers {
public:
    void Set(uint8_t kind, TUndoApplier applier);
    const TUndoApplier *Find(uint8_t kind) const;
    TUndoTickRange TickRange;

private:
    // Room for the record kinds of TUndoKind and ukNoteMessage.
    std::array<TUndoApplier, 17> FByKind;
};

// The program's table, filled by the edit-action units at start.
TUndoAppliers &ProgramUndoAppliers();

// Applies one record: a container record (kind 3 or 4 with action 0)
// applies its own records from the last to the first, in both directions;
// kind 10 and kinds without an applier give rfNothing.
uint32_t ApplyUndoRecord(TTapeSong &song, TUndoBasisObject &record, bool undo, const TUndoAppliers &appliers,
                         int32_t &registerIndex);

struct TUndoCaptions {
    std::string Undo;
    std::string Redo;
    bool UndoEnabled = false;
    bool RedoEnabled = false;
};
// The fixed captions followed by the description of the newest step of
// each list.
TUndoCaptions MakeUndoCaptions(const TUndoContainer &container, const std::string &undoCaption,
                               const std::string &redoCaption);

// Pushing: the step (when there is one) goes onto the container.
void PushUndoStep(TUndoContainer &container, std::unique_ptr<TUndoBasisObject> step);

struct TUndoRunResult {
    bool Ran = false;                  // a step was taken
    TUndoBasisObject *Step = nullptr;  // the step, now on the other list
    TTapeSong *AppliedTo = nullptr;    // the step's own song, or the window's
    uint32_t Flags = RefreshStart;     // combined refresh flags
    int TickRangeKind = 0;             // GetUndoTickRange: 0, 1 or 2
    // Song bar numbers (from 1) of the earliest and the latest tick the
    // step touches, for kind 2; the score view lays these bars out again.
    int32_t FirstBar = 0;
    int32_t LastBar = 0;
    int32_t RegisterIndex = -1;        // from the score and print-track appliers
    // True when nothing is to be refreshed.
    bool NothingToRefresh() const { return (Flags & rfNothing) != 0; }
};

// Undo (undo = true) or Redo of the newest step of the window song's
// container.  Refused (Ran false) while the song plays.  The records are
// applied from the last to the first, each with the undo flag, their
// results combined, and then the step's records are reversed so that the
// next application runs the other way round.
TUndoRunResult RunUndoRedo(TTapeSong &windowSong, TUndoContainer &container, bool undo,
                           const TUndoAppliers &appliers, bool playing);
