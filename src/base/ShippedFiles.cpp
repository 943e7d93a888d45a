#include "base/ShippedFiles.h"

#include "base/FileIO.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"

std::string ShippedLibraryFile(std::string_view fileName)
{
    const std::string general = ProgramDataFolder + "ini/" + std::string(fileName);
    if (!ProgramSettings)
        return general;
    const std::string letter = GetSetting(*ProgramSettings, Setting::LanguageLetter).substr(0, 1);
    const std::string own = ProgramDataFolder + "ini/" + letter + "/" + std::string(fileName);
    return !letter.empty() && FileExists(own) ? own : general;
}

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
