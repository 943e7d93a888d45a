#pragma once
// The names of track files: their extension, whether a name has it, and
// the name an export suggests ("<song>_<track>.trk").

#include <string>

std::string TrackFileExt();
bool IsTrackFileName(const std::string& name);
std::string TrackExportName(const std::string& songName, int trackNr);
