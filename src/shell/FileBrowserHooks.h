#pragma once
// What the file browser and the disk search take from the windows above
// the shell, installed at program start.

#include <functional>
#include <string>

// The version text of a band song file ("Version 1" ...), empty for any
// other file; unset until the band windows are part of the program.
extern std::function<std::string(const std::string& path)> BandSongVersionOfPath;
