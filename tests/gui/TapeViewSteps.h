#pragma once
// The tape view's windows as a GUI test reaches them from a song window.

#include "GuiDriver.h"

#include "sequencer/TEventForm.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"

inline TTapeForm* Tape(TSongForm* song) { return song ? song->TapeView() : nullptr; }

// The arrangement window, once the tape view shows it (not its placeholder).
inline TSequenzerForm* Arrangement(TSongForm* song)
{
    TTapeForm* tape = Tape(song);
    return tape ? dynamic_cast<TSequenzerForm*>(tape->Arrangement()) : nullptr;
}

// The event list, opened with the arrangement's button when the tape view
// does not show it yet; nullptr while only its placeholder shows.
inline TEventForm* OpenEventList(TSongForm* song)
{
    TTapeForm* tape = Tape(song);
    TSequenzerForm* arrangement = Arrangement(song);
    if (!tape || !arrangement)
        return nullptr;
    if (!tape->EventList())
        ClickButton(arrangement->OpenEventBtn);
    return dynamic_cast<TEventForm*>(tape->EventList());
}
