#pragma once
// The program settings store, "ZE6.cfd" in the configuration folder.  It is
// opened by the main window's module after the folders are fixed and saved
// when the main window goes.

#include "base/TConfigFile.h"

#include <memory>
#include <string>

constexpr const char* ProgramSettingsFileName = "ZE6.cfd";

extern std::unique_ptr<TConfigFile> ProgramSettings;

// Opens ProgramSettings from ConfigFolder.  A damaged file does not stop the
// start: the store begins again with defaults (the file is replaced at the
// next save) and the returned text tells the user why; empty when all went
// well.
std::string OpenProgramSettings();
// Saves ProgramSettings when it is open; EFileError when the write fails
// (the previous file then stays).
void SaveProgramSettings();
