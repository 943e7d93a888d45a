#pragma once
// The rules of the track commands (switch on and off, mute, solo, boost)
// on a song's track conditions, kept in one place for every window that
// offers them: the arrangement's track list, the mixer and the key editor
// all reach them through the tape view.

#include <cstdint>

class TInstrLib;
class TTapeSong;

// What a command asks the windows to show afterwards.
struct TTrackCommandEffect {
    bool ConditionsChanged = false; // the engine takes the conditions
    bool Redraw = false;            // row, event list, mixer strip, key editor panes
    bool AllStrips = false;         // the mixer redraws every strip
    bool Buttons = false;           // track list and key editor solo, mute and boost buttons
    bool KeyEditorButtons = false;  // the key editor's buttons only
    bool Volumes = false;           // the arrangement recomputes and sends boost volumes
    bool operator==(const TTrackCommandEffect&) const = default;
};

// A slot that holds no track (NTC_None) takes part in no command.
bool IsUsedTrackSlot(uint8_t condition);
// Switched off is exactly NTC_Hide.
bool IsSwitchedOff(uint8_t condition);

// Commands 0 and 2-7 on the track's conditions.  Silencing goes through the
// tracks' devices (TTrackHeader::SilenceDevice); solo takes every used
// track's volume at the play position.  Other commands change nothing.
TTrackCommandEffect ApplyTrackCommand(TTapeSong& song, const TInstrLib& library, int command, int trackNr,
                                      int32_t playPosition);
