/*
 * Converts between player section numbers and CASM section indexes by way of the marker name, so
 * the order of the two tables need not agree.
 */
#include "styles/StyleSectionNumbers.h"

#include "song/CasmData.h"

namespace {

// Indexed by player section, so the order is fixed; the extra last entry is SetupSection.
constexpr const char *Markers[PlayerSectionCount + 1] = {
    "Intro A", "Main A", "Fill In AA", "Ending A", "Intro B",    "Main B", "Fill In BB", "Ending B",
    "Intro C", "Main C", "Fill In CC", "Ending C", "Fill In BA", "Main D", "Fill In DD", "SETUP"};

} // namespace

const char *PlayerSectionMarker(int section)
{
    if (section < 0 || section > SetupSection)
        return "";
    return Markers[section];
}

int PlayerSectionOfMarker(const std::string &text)
{
    for (int i = 0; i <= SetupSection; ++i)
        if (text == Markers[i])
            return i;
    return -1;
}

int CtabIndexOfPlayerSection(int section)
{
    // SETUP has no CASM index: 15 gives StyleSectionCount here, whereas the way back reports
    // failure as -1.
    if (section < 0 || section >= PlayerSectionCount)
        return StyleSectionCount;
    return StyleSectionIndex(Markers[section]);
}

int PlayerSectionOfCtabIndex(int ctabIndex)
{
    if (ctabIndex < 0 || ctabIndex >= StyleSectionCount)
        return -1;
    return PlayerSectionOfMarker(StyleSectionNames[ctabIndex]);
}
