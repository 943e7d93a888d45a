#pragma once
// Where the controller pane and its dialogs keep their choices: the store
// they were given (tests), else the program settings, else a store that
// only answers defaults.

#include "base/ProgramSettings.h"
#include "base/TConfigFile.h"

inline TConfigFile &PaneStore(TConfigFile *given)
{
    if (given)
        return *given;
    if (ProgramSettings)
        return *ProgramSettings;
    static TConfigFile defaults("unused", 1);
    return defaults;
}
