#pragma once
// Valve and fingering maps ("Ventil.ini" in the documents folder): for every
// MIDI key a short text printed with a note, such as the valves of a trumpet,
// the slide position of a trombone, a note name or a harmonica symbol.

#include "base/TQorList.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TVentilMap {
public:
    explicit TVentilMap(std::string name);

    std::string Name;
    std::array<std::string, 128> Texts; // index = MIDI key, "-" when made
};

using TVentilMapList = TQorList<TVentilMap>;

constexpr const char *ValveMapsFileName = "Ventil.ini";

std::unique_ptr<TVentilMapList> ReadValveMaps(const std::vector<std::string> &lines);
// The lines of the default file.
std::vector<std::string> DefaultValveMapLines();
void WriteDefaultValveMapFile(const std::string &fileName);
// Replaces the list by the maps of "Ventil.ini" in the folder (a folder ends
// with "/"); a missing file is written with the default maps first.
void LoadValveMapsFile(const std::string &documentsFolder, std::unique_ptr<TVentilMapList> &list);
// The same for DocumentsFolder.
void LoadValveMapsFile(std::unique_ptr<TVentilMapList> &list);
