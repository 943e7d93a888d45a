#pragma once
// A song's persistent content written section by section with the song's own
// record writers, so that two states of a song can be compared byte for
// byte: the state before an edit with the state after its undo, the state
// after the edit with the state after its redo.
//
// What the user never sees as a difference is left out: tick entries that
// hold no event, the modified and selection flags, and the undo lists.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TTapeSong;
class TUndoBasisObject;
class TUndoAppliers;

struct TSongSnapshotSection {
    std::string Name; // "track 3", "track 3 part 0", "meters", ...
    std::vector<uint8_t> Bytes;
    bool operator==(const TSongSnapshotSection &) const = default;
};

struct TSongSnapshot {
    std::vector<TSongSnapshotSection> Sections;
    bool operator==(const TSongSnapshot &) const = default;
};

// The song is written, never changed.
TSongSnapshot SnapshotSong(TTapeSong &song);

// Empty when both are equal; otherwise the names of the sections that
// differ (or are missing on one side), one a line.
std::string SnapshotDifference(const TSongSnapshot &expected, const TSongSnapshot &actual);

// An edit action run on a song: it changes the song and returns its step
// (nullptr when it changed nothing).
using TSongEdit = std::function<std::unique_ptr<TUndoBasisObject>(TTapeSong &song)>;

// Runs the edit, pushes its step on the song's undo container, and then
// undo, redo, undo through the appliers.  Empty when after each undo the
// song equals the song before the edit and after the redo the song after
// it; otherwise what differed where.  A missing step is reported too.
std::string CheckUndoRedoCycle(TTapeSong &song, const TSongEdit &edit, const TUndoAppliers &appliers);
// The same with the undo and the redo repeated the given number of times
// before the last undo: records that change as they are applied (the
// places their events held) must give back the same song every time.
std::string CheckUndoRedoCycles(TTapeSong &song, const TSongEdit &edit, const TUndoAppliers &appliers, int cycles);
