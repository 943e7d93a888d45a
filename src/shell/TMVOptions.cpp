// The main window's program-options commands: the options dialog at its
// start pages, what it refreshes afterwards, the file associations and the
// data file list.
#include "shell/TMV.h"

#include "shell/ProgramStart.h"

#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "scorelayout/ChordNames.h"
#include "shell/StartLibraries.h"
#include "shell/TAuswahlForm.h"
#include "shell/TMidiSession.h"
#include "shell/TSongForm.h"
#include "song/ProgramGlobals.h"
#include "song/TNotenMap.h"

#include <QAction>

namespace {

// Start pages of the options dialog.
constexpr int GeneralPage = 1;
constexpr int FreeTextPage = 21;
constexpr int DrumMapPage = 28;
constexpr int NoteSpacingPage = 29;
constexpr int AreaPage = 30;
constexpr int HelpLinePage = 31;

} // namespace

TOptionsDialogHooks& OptionsDialogHooks()
{
    static TOptionsDialogHooks hooks;
    return hooks;
}

bool TMV::OptionenClick(int startPage)
{
    if (!OptionsDialogHooks().Options)
        return false;
    bool languageChanged = false;
    const bool ok = OptionsDialogHooks().Options(this, FSession->Engine(), startPage, languageChanged);
    // The general page is in the tree whichever page the dialog opened on,
    // and its language switch already holds for the texts: the windows follow.
    if (ok && languageChanged)
        ApplyChangedLanguage();
    if (startPage == HelpLinePage) {
        BuildHelpLineMenu();
        if (FSongWindow)
            FSongWindow->RefreshAfterOptions();
        return ok;
    }
    if (!ok)
        return false;
    if (startPage == GeneralPage)
        AfterOptions();
    SaveNoteMaps();
    return true;
}

void TMV::ApplyChangedLanguage()
{
    SetHelpFileForLanguage();
    FollowLanguageInHelpLineNames();
    BuildHelpLineMenu();
    ReadUndoCaptions();
    ApplyLanguageTexts();
    if (FStartPage)
        FStartPage->ApplyLanguageTexts();
    if (FSongWindow)
        FSongWindow->ApplyLanguage();
}

void TMV::AfterOptions()
{
    TConfigFile& settings = *ProgramSettings;
    LoadChordNameStyle();
    LayoutToolbar(GetSetting(settings, Setting::LargeToolbar));
    ApplyAutoSaveSettings();
    BuildHelpLineMenu();
    if (FSongWindow)
        FSongWindow->RefreshAfterOptions();
    else if (FStartPage)
        FStartPage->FillLists();
}

void TMV::SaveNoteMaps()
{
    const std::string path = DocumentsFolder + NoteMapFileName;
    try {
        SaveNoteMapFile(path, ProgramGlobals().NoteMapList.get());
    } catch (const EQorError& e) {
        ReportNotSaved(path, e);
    }
}

void TMV::HelpLineSubEditHelpLineClick() { OptionenClick(HelpLinePage); }

void TMV::DateiVerknpfungClick()
{
    if (OptionsDialogHooks().FileAssociations)
        OptionsDialogHooks().FileAssociations(this);
}

void TMV::SaveLibMenuClick()
{
    if (OptionsDialogHooks().DataFiles)
        OptionsDialogHooks().DataFiles(this);
}

void TMV::ConnectOptionCommands()
{
    auto onItem = [this](const char* name, auto&& slot) {
        connect(MenuItem(QLatin1String(name)), &QAction::triggered, this, slot);
    };
    onItem("Optionen", [this] { OptionenClick(GeneralPage); });
    // The note maps have no command of their own: their page of the options.
    onItem("NotenMap", [this] { OptionenClick(DrumMapPage); });
    onItem("FreierText", [this] { OptionenClick(FreeTextPage); });
    onItem("GrafikRechteck", [this] { OptionenClick(AreaPage); });
    onItem("NoteSpacesMenu", [this] { OptionenClick(NoteSpacingPage); });
    onItem("HelpLineSubEditHelpLine", [this] { HelpLineSubEditHelpLineClick(); });
    onItem("DateiVerknpfung", [this] { DateiVerknpfungClick(); });
    onItem("SaveLibMenu", [this] { SaveLibMenuClick(); });
}
