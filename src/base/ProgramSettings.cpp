#include "base/ProgramSettings.h"

#include "base/ProgramFolders.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"

std::unique_ptr<TConfigFile> ProgramSettings;

std::string OpenProgramSettings()
{
    try {
        OpenConfigFile(ProgramSettings, ProgramSettingsVersion, ConfigFolder, "ZE6", ".cfd");
    } catch (const EQorError &e) {
        if (!ProgramSettings)
            ProgramSettings =
                std::make_unique<TConfigFile>(ConfigFolder + ProgramSettingsFileName, ProgramSettingsVersion);
        ProgramSettings->ResetToHeader();
        return std::string("Die Einstellungen konnten nicht gelesen werden; es gelten die Vorgaben.\n") + e.what();
    }
    return {};
}

void SaveProgramSettings()
{
    SaveConfigIfAssigned(ProgramSettings);
}
