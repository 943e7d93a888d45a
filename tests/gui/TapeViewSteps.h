#pragma once
// The tape view's windows as a GUI test reaches them from a song window.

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
