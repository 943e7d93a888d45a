#include "base/ShippedFiles.h"

#include "base/FileIO.h"
#include "base/ProgramFolders.h"

std::string ShippedLibraryFile(std::string_view fileName) { return ProgramDataFolder + "ini/" + std::string(fileName); }

bool SeedFromShippedFile(const std::string &userPath, std::string_view fileName)
{
    if (FileExists(userPath))
        return true;
    const std::string shipped = ShippedLibraryFile(fileName);
    if (userPath.empty() || !FileExists(shipped))
        return false;
    WriteFileAtomically(userPath, ReadWholeFile(shipped));
    return true;
}
