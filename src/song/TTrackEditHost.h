#pragma once
// Track edits that a dialog's changed track settings go through.  The song
// window fills them so that the edits land as its own track and mixer
// commands do, each adding its records to the given undo step; the step
// then goes to the song's undo list through AddUndo.

#include <functional>
#include <memory>

class TUndoBasisObject;

struct TTrackEditHost {
    std::function<void(TUndoBasisObject &step, int trackNr)> RecordTrack;
    std::function<void(TUndoBasisObject &step, int trackNr)> DeleteTrack;
    std::function<void(TUndoBasisObject &step, int trackNr, int value, int controller)> SetControllerValue;
    std::function<void(std::unique_ptr<TUndoBasisObject> step)> AddUndo;
};
