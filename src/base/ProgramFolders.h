#pragma once
// The program's folders, fixed once at start before any window exists.
// Folder values end with '/'.  The user's folders come from the XDG base
// directories: documents from XDG_DOCUMENTS_DIR (user-dirs.dirs, or
// $HOME/Documents), configuration from $XDG_CONFIG_HOME (or
// $HOME/.config) + "Melvado/".

#include "base/QorErrors.h"

#include <cstdint>
#include <string>

// Folder of the program file.
extern std::string ProgramFolder;
// The program file's name without folder.
extern std::string ProgramFileName;
// The folder of the shipped data (language files, help pages): the program
// folder in an installation laid out flat, "../share/melvado/" beside it in
// a system installation, or the build tree's "data/" when run from there.
extern std::string ProgramDataFolder;
// Documents + "Melvado/", holding "Songs", "Songs_Midi", "Songs_Band" and
// "Styles/User".
extern std::string DocumentsFolder;
extern std::string DocumentsFolderBare; // without the trailing '/'
extern std::string UserStylesFolder;    // no trailing '/'
// Folder of the settings file.
extern std::string ConfigFolder;
extern std::string ProgramVersionText;
// Set by the main window's module from setting 3010.
extern std::string DefaultTextFontName;

struct TRGB {
    uint8_t Red, Green, Blue;
};
// Background of the program's windows and dialogs.
extern TRGB WindowColour;

// A documents or settings folder that can be neither found nor created:
// what() is the message of the start's log; the window words it in the
// interface language from Folder and Reason.
class EFolderError : public EFileError {
public:
    EFolderError(std::string folder, std::string reason)
        : EFileError("Verzeichnis " + folder + " kann nicht erstellt werden"), Folder(std::move(folder)),
          Reason(std::move(reason))
    {}
    std::string Folder;
    std::string Reason;
};

// Fixes the folders from the program file's path and the environment,
// creating the documents and configuration folders when missing.  Raises
// EFolderError "Verzeichnis <folder> kann nicht erstellt werden" when one of
// them can be neither found nor created; the start then stops.
// executablePath empty: /proc/self/exe.
void InitGlobalFolders(const std::string &executablePath = {});

// The user's documents folder without trailing '/', from the XDG settings;
// empty when no home folder is known.
std::string GetDocumentsPath();
// $XDG_CONFIG_HOME, else $HOME/.config; empty when neither is known.
std::string GetConfigHomePath();

void SetColourScheme();
