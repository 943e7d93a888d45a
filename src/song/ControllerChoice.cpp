/*
 * Finds the controller family that applies to a track and turns its controllers into plain rows
 * for the picker. ListedFamily returns nullptr at whatever step fails, and the caller then gets no
 * rows and Chosen -1.
 */
#include "song/ControllerChoice.h"

#include "devices/TInstrLib.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

namespace {

// The family the picker lists: nullptr lists nothing.
const TInstrFamily *ListedFamily(const TInstrLib &library, const TTapeSong *song, int trackNr)
{
    constexpr int FirstFamily = 0;
    if (!song) {
        const TOutDevice *device = library.GetDefaultOutDevice();
        return device ? device->GetFamilyOfKind(FirstFamily, fkControllers) : nullptr;
    }
    const TTrackHeader *track = song->Track(trackNr);
    if (!track || !track->Instrument)
        return nullptr;
    ResolvedInstrument resolved;
    // Results ordered after rrWave count as not resolved, so this test depends on the order of the
    // enumerators.
    if (library.ResolveInstrDef(*track->Instrument, resolved) > rrWave || !resolved.Device)
        return nullptr;
    return resolved.Device->GetFamilyOfKind(FirstFamily, fkControllers);
}

} // namespace

TControllerRows ControllerRowsForTrack(const TInstrLib &library, const TTapeSong *song, int trackNr, int currentNumber)
{
    TControllerRows result;
    const TInstrFamily *family = ListedFamily(library, song, trackNr);
    if (!family)
        return result;
    for (int i = 0; i < family->Count(); ++i) {
        const TController *c = family->Controller(i);
        if (!c || !c->IsFlagBit0Clear())
            continue;
        // The size before the push is the index of the row about to be added. It counts listed
        // rows only: if controller 0 is left out and controller 1 matches, Chosen is 0.
        if (c->CtrlNr == currentNumber)
            result.Chosen = int(result.Rows.size());
        result.Rows.push_back({c->Name, c->CtrlNr, c->CtrlRange});
    }
    return result;
}
