#pragma once
// What the part area asks of the arrangement window above it.  The part
// area only measures gestures (track and bar offsets between rounded bar
// lines); every edit they ask for is the host's.  Tests install fakes.

#include <cstdint>

class TPart;

class TPartRollHost {
public:
    virtual ~TPartRollHost() = default;
    virtual void MoveCopySelectedParts(int trackOffset, int32_t barOffset, bool copy) = 0;
    virtual void ChangeSelectedPartsLength(int32_t barOffset) = 0;
    // Pastes the part clipboard at the bar (counted from 1) of the track.
    virtual void PastePartClip(int trackNr, int32_t bar) = 0;
    // Opens the part palette at the screen point.
    virtual void ShowPartTool(int32_t screenX, int32_t screenY) = 0;
    virtual void NewPart(int32_t startTick, int32_t endTick, int32_t barCount, int32_t firstBar, int trackNr) = 0;
    // The selection changed; toolOnly when only the part palette follows.
    virtual void PartSelectionChanged(bool hasSelection, bool toolOnly, TPart* part) = 0;
    // The track's selected flag changed from the part area.
    virtual void TrackMarkChanged(int trackNr, bool selected) = 0;
    virtual void OpenPartInKeyEditor(int trackNr, TPart* part) = 0;
    virtual void ScrollScoreTo(int trackNr, int32_t bar) = 0;
    // Auto-scroll during a drag: the new first bar.
    virtual void SetFirstBar(int32_t bar) = 0;
    virtual void ActivateIfInactive() = 0;
};
