#pragma once
// The paper texture of the score views (setting 1311).  The options page and
// the page view read it here so they agree: an empty setting is the texture
// that ships with the program.

#include "base/ProgramFolders.h"
#include "base/SettingIds.h"

#include <string>

inline std::string DefaultPaperTextureFile() { return ProgramDataFolder + "Layout/Papier-Light.png"; }

inline std::string GetPaperTextureFile(TConfigFile &store)
{
    const std::string file = GetSetting(store, Setting::PaperBackgroundPicture);
    return file.empty() ? DefaultPaperTextureFile() : file;
}
