/*
 * Opens, reports on and saves the program's settings store. A failed opening leaves a usable store
 * and returns the exception, which SettingsFailureNotice can word later, once the language texts
 * are loaded.
 */
#include "base/ProgramSettings.h"

#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"

std::unique_ptr<TConfigFile> ProgramSettings;

std::exception_ptr OpenProgramSettings()
{
    try {
        OpenConfigFile(ProgramSettings, ProgramSettingsVersion, ConfigFolder, "ZE6", ".cfd");
    } catch (const EQorError &) {
        // The failure can come before a store was assigned, and the reset below needs one.
        if (!ProgramSettings)
            ProgramSettings =
                std::make_unique<TConfigFile>(ConfigFolder + ProgramSettingsFileName, ProgramSettingsVersion);
        ProgramSettings->ResetToHeader();
        return std::current_exception();
    }
    return nullptr;
}

std::string SettingsFailureNotice(const std::exception_ptr &failure)
{
    if (!failure)
        return {};
    std::string cause;
    try {
        // Rethrowing is the way to reach the exception object behind an exception_ptr.
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        cause = FileFailureCause(e);
    }
    return FileFailureMessage(ffOpenFile, ConfigFolder + ProgramSettingsFileName,
                              cause + " " + GetLangText(SettingsDefaultsApplyText, "The settings' defaults apply."));
}

void SaveProgramSettings()
{
    SaveConfigIfAssigned(ProgramSettings);
}
