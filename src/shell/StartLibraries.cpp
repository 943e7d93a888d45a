/*
 * Installs the program-wide libraries at start from the user's files, and at the end writes back
 * changed free-text styles and the macro library's path. Where a shipped copy exists, the user's
 * file is seeded from it before it is parsed. An EQorError caught on the way becomes a line in the
 * start log, and a loader then installs an empty or null library so that the start goes on. File
 * names are appended to documentsFolder as they are, with no separator added.
 */
#include "shell/StartLibraries.h"

#include "base/DefaultStylesIni.h"
#include "base/FileIO.h"
#include "base/ProgramFolders.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/StyleLinkFiles.h"
#include "base/ShippedFiles.h"
#include "scorelayout/THelpLineLibrary.h"
#include "song/ProgramGlobals.h"
#include "song/TFreeTextStyles.h"
#include "song/TGraficLibrary.h"

#include <filesystem>

namespace {

constexpr const char *NewStyleName = "Fine";

// Only writes the log line; installing the empty library is left to the caller.
void LogEmpty(TStartLog &log, const std::string &path, const std::string &why)
{
    log.push_back(path + ": " + why + "; the library stays empty");
}

// The user's copy, seeded from the shipped one; false (and a log line) when
// neither exists or the copy fails.
bool SeededFile(const std::string &path, const std::string &shippedName, TStartLog &log)
{
    try {
        if (SeedFromShippedFile(path, shippedName))
            return true;
        LogEmpty(log, path, "missing, and no shipped copy");
    } catch (const EQorError &e) {
        LogEmpty(log, path, e.what());
    }
    return false;
}

} // namespace

void LoadStartFreeTextStyles(const std::string &documentsFolder, TStartLog &log)
{
    // Cleared before loading, because SaveEndFreeTextStyles writes the file only when this flag is
    // set.
    ProgramGlobals().FreeTrackTextsModified = false;
    const std::string path = documentsFolder + FreeTextStylesFileName;
    if (!SeededFile(path, FreeTextStylesFileName, log)) {
        // Without a file the list starts with one style, "Fine", rather than none.
        auto styles = std::make_unique<TFreeTextStyleList>();
        styles->AddNew<TFreeTextObject>(NewStyleName);
        SetProgramFreeTextStyles(std::move(styles));
        std::error_code ec;
        // The empty file is written only when the path is known to be absent; if the check itself
        // fails, a file may be there and must not be overwritten. SaveEndFreeTextStyles skips a
        // missing file, so without this one later edits would be lost.
        if (std::filesystem::exists(path, ec) || ec)
            return;
        try {
            WriteFileAtomically(path, {});
        } catch (const EQorError &e) {
            log.push_back(path + ": " + e.what());
        }
        return;
    }
    try {
        SetProgramFreeTextStyles(LoadFreeTextStylesFile(path));
    } catch (const EQorError &e) {
        SetProgramFreeTextStyles(std::make_unique<TFreeTextStyleList>());
        LogEmpty(log, path, e.what());
    }
}

void LoadStartMacroLibrary(TConfigFile &settings, const std::string &documentsFolder, TStartLog &log)
{
    const std::string path = MacroLibraryFileName(settings, documentsFolder);
    // Only the default file has a shipped copy; a file the user chose stays
    // as the user left it.
    if (GetSetting(settings, Setting::MacroLibraryFile).empty())
        SeededFile(path, std::string(MacroLibraryDefaultName), log);
    else if (!FileExists(path))
        LogEmpty(log, path, "missing");
    if (LoadProgramMacroLibrary(settings, documentsFolder))
        return;
    // A missing file was already logged above, so this reports only one that is there but did not
    // load.
    if (FileExists(path))
        LogEmpty(log, path, "not a symbol macro library");
    // Bound to its file all the same, so the end keeps the user's choice.
    auto library = std::make_unique<TGraficLibrary>();
    library->Load(path);
    ProgramGlobals().GraficLibrary = TOwnedObject::Own(std::move(library));
}

void LoadStartHelpLines(const std::string &documentsFolder, TStartLog &log)
{
    const std::string path = documentsFolder + HelpLinesFileName;
    auto library = std::make_unique<THelpLineLibrary>(path);
    if (SeededFile(path, HelpLinesFileName, log)) {
        if (!IsHelpLineFile(path)) {
            LogEmpty(log, path, "not a help-line library");
        } else {
            try {
                library->LoadFromFile(path);
            } catch (const EQorError &e) {
                // Built afresh, since a load that threw midway may have left part of its layouts
                // in the first object.
                library = std::make_unique<THelpLineLibrary>(path);
                LogEmpty(log, path, e.what());
            }
        }
    }
    SetProgramHelpLineLibrary(std::move(library));
    // Has to come after the library is installed, because it fetches it through
    // ProgramHelpLineLibrary.
    FollowLanguageInHelpLineNames();
}

namespace {

// Reads the names through a throwaway library, so the installed one is untouched; an unreadable
// file gives an empty list and no log line.
std::vector<std::string> LayoutNames(const std::string &path)
{
    std::vector<std::string> names;
    THelpLineLibrary copy(path);
    try {
        copy.LoadFromFile(path);
    } catch (const EQorError &) {
        return names;
    }
    for (int i = 0; i < copy.Count(); ++i)
        names.push_back(copy.Items(i)->Name);
    return names;
}

} // namespace

void FollowLanguageInHelpLineNames()
{
    THelpLineLibrary *library = ProgramHelpLineLibrary();
    if (!library)
        return;
    // One list of names per shipped copy; an unreadable copy still takes its place, as an empty
    // list.
    std::vector<std::vector<std::string>> shipped;
    for (const std::string &path : ShippedLibraryCopies(HelpLinesFileName))
        shipped.push_back(LayoutNames(path));
    FollowShippedLayoutNames(*library, shipped, LayoutNames(ShippedLibraryFile(HelpLinesFileName)));
}

namespace {

// A first start: the default "Styles.ini" and copies of the shipped
// styles it names; a file the user already has is never replaced.
void WriteDefaultStyleLinks(const std::string &documentsFolder, const std::string &path, TStartLog &log)
{
    namespace fs = std::filesystem;
    for (const TShippedStyle &style : ShippedStyles()) {
        const fs::path target = fs::path(documentsFolder) / style.RelativePath;
        const fs::path shipped = fs::path(ProgramDataFolder) / style.RelativePath;
        std::error_code ec;
        if (fs::exists(target, ec) || !fs::exists(shipped, ec))
            continue;
        // A failure here is not logged by itself: the copy below then fails too and reports its
        // own error.
        fs::create_directories(target.parent_path(), ec);
        // copy_file also returns false when it skips an existing target, but then leaves ec clear,
        // so only a false result with an error is logged.
        if (!fs::copy_file(shipped, target, fs::copy_options::skip_existing, ec) && ec)
            log.push_back(target.string() + ": " + ec.message());
    }
    WriteStylesIni(path, *DefaultStyleLinkList(documentsFolder));
}

} // namespace

void LoadStartStyleLinks(const std::string &documentsFolder, TStartLog &log)
{
    const std::string path = documentsFolder + StylesIniFileName;
    try {
        // Only a missing list brings the shipped styles in; while the list exists, a style file
        // the user deleted is not copied again.
        if (!FileExists(path))
            WriteDefaultStyleLinks(documentsFolder, path, log);
        SetStyleLinkList(LoadStylesIni(path, documentsFolder));
    } catch (const EQorError &e) {
        SetStyleLinkList(nullptr);
        LogEmpty(log, path, e.what());
    }
}

void LoadStartFavourites(const std::string &documentsFolder, const std::string &configFolder, TStartLog &log)
{
    try {
        SetFavouriteList(LoadFavourites(documentsFolder, configFolder));
    } catch (const EQorError &e) {
        // On failure the list is null, not an empty object as for the free-text styles.
        SetFavouriteList(nullptr);
        LogEmpty(log, documentsFolder + FavouritesFileName, e.what());
    }
}

void SaveEndFreeTextStyles(const std::string &documentsFolder, TStartLog &log)
{
    const TFreeTextStyleList *styles = ProgramFreeTextStyles();
    const std::string path = documentsFolder + FreeTextStylesFileName;
    // A file removed while the program ran is not created again.
    if (!styles || !ProgramGlobals().FreeTrackTextsModified || !FileExists(path))
        return;
    try {
        SaveFreeTextStylesFile(path, *styles);
        // Reached only when the save did not throw, so after a failure the changes still count as
        // unsaved.
        ProgramGlobals().FreeTrackTextsModified = false;
    } catch (const EQorError &e) {
        log.push_back(path + ": " + e.what());
    }
}

void StoreEndMacroLibraryPath(TConfigFile &settings)
{
    // A library without a file name leaves the stored setting as it was.
    if (const TGraficLibrary *library = ProgramMacroLibrary(); library && !library->FileName().empty())
        settings.SetString(Setting::MacroLibraryFile.Id, library->FileName());
}
