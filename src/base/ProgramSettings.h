#pragma once
// The program settings store, "ZE6.cfd" in the configuration folder.  It is
// opened by the main window's module after the folders are fixed and saved
// when the main window goes.

#include "base/TConfigFile.h"

#include <exception>
#include <memory>
#include <string>

constexpr const char* ProgramSettingsFileName = "ZE6.cfd";

extern std::unique_ptr<TConfigFile> ProgramSettings;

// Opens ProgramSettings from ConfigFolder.  A damaged file does not stop the
// start: the store begins again with defaults (the file is replaced at the
// next save) and the error is returned (null when all went well).  The
// language is one of the settings: the notice is made once its texts are
// read (SettingsFailureNotice).
std::exception_ptr OpenProgramSettings();
// What the user is told of that error in the interface's language: the
// file, why it was not read, and that the defaults apply.
std::string SettingsFailureNotice(const std::exception_ptr &failure);
constexpr int SettingsDefaultsApplyText = 16916;
// Saves ProgramSettings when it is open; EFileError when the write fails
// (the previous file then stays).
void SaveProgramSettings();
