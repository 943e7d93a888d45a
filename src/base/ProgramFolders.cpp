/*
 * Works out where the program, its data, the user's documents and the settings lie, and creates
 * the user's folders. InitGlobalFolders is the entry: it derives the program folder from the
 * executable, searches for the data from there, then asks the environment for documents and
 * configuration. The results go into the global strings, which are empty before that call. Failing
 * to make the main documents or configuration folder raises EFolderError, while the subfolders are
 * only attempted.
 */
#include "base/ProgramFolders.h"

#include "base/QorErrors.h"
#include "base/SettingIds.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

std::string ProgramFolder;
std::string ProgramFileName;
std::string ProgramDataFolder;
std::string DocumentsFolder;
std::string DocumentsFolderBare;
std::string UserStylesFolder;
std::string ConfigFolder;
std::string ProgramVersionText;
std::string DefaultTextFontName(Setting::DefaultTextFont.Default);
TRGB WindowColour{224, 222, 216};

namespace {

std::string Env(const char *name)
{
    // getenv gives null for an unset variable, from which no std::string may be built; unset and
    // empty therefore look the same to the callers.
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string WithoutSlash(std::string folder)
{
    // The size test keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in user-dirs.dirs; only "$HOME/..."
// and absolute values are valid there.
std::string DocumentsFromUserDirs(const std::string &home, const std::string &configHome)
{
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.rfind(key, 0) != 0)
            continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        // Only the five characters of "$HOME" are cut, so the slash after it joins the parts:
        // "$HOME/Texte" becomes home + "/Texte".
        if (v.rfind("$HOME", 0) == 0)
            v = home + v.substr(5);
        if (!v.empty() && v.front() == '/')
            return WithoutSlash(v);
    }
    return {};
}

void CreateOrFail(const std::string &folder)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return;
    fs::create_directories(folder, ec);
    // Kept apart because the next is_directory call overwrites ec. That call decides the outcome,
    // so a folder that exists by now counts as success whatever create_directories reported.
    const std::error_code made = ec;
    if (!fs::is_directory(folder, ec))
        throw EFolderError(folder, made ? made.message() : std::string("not a folder"));
}

void CreateQuietly(const std::string &folder)
{
    // The error is dropped on purpose: a missing subfolder does not stop the start.
    // create_directory makes one level only, so the parent must exist.
    std::error_code ec;
    fs::create_directory(folder, ec);
}

std::string FindDataFolder(const std::string &programFolder)
{
    std::error_code ec;
    // The error_code form of exists returns false on an unreadable path instead of throwing.
    auto holdsData = [&](const fs::path &p) { return fs::exists(p / "lang" / "s_mv_d.cfd", ec); };
    if (fs::exists(fs::path(programFolder) / "s_mv_d.cfd", ec))
        return programFolder;
    for (const fs::path &p : {fs::path(programFolder) / "data", fs::path(programFolder) / ".." / "share" / "melvado"})
        if (holdsData(p))
            return WithSlash(fs::weakly_canonical(p, ec).string());
    // Run from the build tree: the executable lies some levels below the
    // tree's data folder.
    fs::path up = fs::path(WithoutSlash(programFolder));
    // Looks for "data" beside up to four parent folders: from /src/build/bin it tries
    // /src/build/data, then /src/data. The root is its own parent, which ends the climb.
    for (int level = 0; level < 4 && up.has_parent_path() && up != up.parent_path(); ++level) {
        up = up.parent_path();
        if (holdsData(up / "data"))
            return WithSlash((up / "data").string());
    }
    // Nothing was found; the program folder is returned without an error.
    return programFolder;
}

} // namespace

std::string GetConfigHomePath()
{
    std::string v = Env("XDG_CONFIG_HOME");
    if (!v.empty() && v.front() == '/')
        return WithoutSlash(v);
    const std::string home = Env("HOME");
    return home.empty() ? std::string() : WithoutSlash(home) + "/.config";
}

std::string GetDocumentsPath()
{
    const std::string home = WithoutSlash(Env("HOME"));
    std::string v = Env("XDG_DOCUMENTS_DIR");
    // The environment variable wins over user-dirs.dirs, and that over $HOME/Documents. Relative
    // values are passed over.
    if (!v.empty() && v.front() == '/')
        return WithoutSlash(v);
    const std::string configHome = GetConfigHomePath();
    if (!configHome.empty()) {
        v = DocumentsFromUserDirs(home, configHome);
        if (!v.empty())
            return v;
    }
    return home.empty() ? std::string() : home + "/Documents";
}

void SetColourScheme() { WindowColour = {224, 222, 216}; }

void InitGlobalFolders(const std::string &executablePath)
{
    std::error_code ec;
    fs::path exe = executablePath.empty() ? fs::read_symlink("/proc/self/exe", ec) : fs::path(executablePath);
    // A relative path such as "melvado" would otherwise have an empty parent folder.
    exe = fs::absolute(exe, ec);
    ProgramFolder = WithSlash(exe.parent_path().string());
    ProgramFileName = exe.filename().string();
    ProgramDataFolder = FindDataFolder(ProgramFolder);

    const std::string documents = GetDocumentsPath();
    if (documents.empty())
        throw EFolderError("Melvado", "HOME is not set");
    DocumentsFolderBare = documents + "/Melvado";
    CreateOrFail(DocumentsFolderBare);
    DocumentsFolder = DocumentsFolderBare + "/";
    for (const char *sub : {"Songs", "Songs_Midi", "Songs_Band", "Styles"})
        CreateQuietly(DocumentsFolder + sub);
    UserStylesFolder = DocumentsFolder + "Styles/User";
    // Needs "Styles" from the loop above.
    CreateQuietly(UserStylesFolder);

    const std::string configHome = GetConfigHomePath();
    if (configHome.empty())
        throw EFolderError("Melvado", "HOME is not set");
    ConfigFolder = configHome + "/Melvado";
    CreateOrFail(ConfigFolder);
    // The slash is added after the creation, so an EFolderError names the folder without it.
    ConfigFolder += "/";

    ProgramVersionText = "6.4.6a 16.05.21";
    SetColourScheme();
}
