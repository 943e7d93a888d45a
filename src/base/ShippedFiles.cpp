/*
 * Looks up default library files in the program's data folder and hands them to users who have
 * none. ShippedLibraryFile picks one path by language, SeedFromShippedFile takes its source from
 * there, and ShippedLibraryCopies lists the copies on disk without regard to the settings.
 */
#include "base/ShippedFiles.h"

#include "base/FileIO.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"

#include <algorithm>
#include <filesystem>

std::string ShippedLibraryFile(std::string_view fileName)
{
    const std::string general = ProgramDataFolder + "ini/" + std::string(fileName);
    if (!ProgramSettings)
        return general;
    const std::string letter = GetSetting(*ProgramSettings, Setting::LanguageLetter).substr(0, 1);
    const std::string own = ProgramDataFolder + "ini/" + letter + "/" + std::string(fileName);
    // The general path is returned without a check that it exists, so callers test it themselves,
    // as SeedFromShippedFile does.
    return !letter.empty() && FileExists(own) ? own : general;
}

std::vector<std::string> ShippedLibraryCopies(std::string_view fileName)
{
    namespace fs = std::filesystem;
    std::vector<std::string> copies;
    const std::string folder = ProgramDataFolder + "ini/";
    if (FileExists(folder + std::string(fileName)))
        copies.push_back(folder + std::string(fileName));
    std::vector<std::string> languages;
    std::error_code ec;
    // With the error code passed in, a missing folder yields an empty range instead of an
    // exception.
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, ec))
        if (entry.is_directory(ec))
            languages.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(languages.begin(), languages.end());
    for (const std::string &language : languages) {
        const std::string path = folder + language + "/" + std::string(fileName);
        if (FileExists(path))
            copies.push_back(path);
    }
    return copies;
}

bool SeedFromShippedFile(const std::string &userPath, std::string_view fileName)
{
    // An existing file is left untouched, so the user's changes survive.
    if (FileExists(userPath))
        return true;
    const std::string shipped = ShippedLibraryFile(fileName);
    if (userPath.empty() || !FileExists(shipped))
        return false;
    WriteFileAtomically(userPath, ReadWholeFile(shipped));
    return true;
}
