#pragma once
// The libraries the main window loads at start from the documents folder:
// the free-text styles ("FreeTrackText.ini"), the symbol macros (setting
// 1446, else "Macros.ini") and the help-line layouts ("helplines.ini").  A
// user without a copy gets the shipped file.  A missing or damaged file
// never stops the start: the library is empty and one line goes to the log.

#include <string>
#include <vector>

class TConfigFile;

using TStartLog = std::vector<std::string>;

// Clears the modified flag.  With no file anywhere an empty file is written
// and the list holds the one style "Fine".
void LoadStartFreeTextStyles(const std::string &documentsFolder, TStartLog &log);
void LoadStartMacroLibrary(TConfigFile &settings, const std::string &documentsFolder, TStartLog &log);
void LoadStartHelpLines(const std::string &documentsFolder, TStartLog &log);
// The program-wide help-line layouts that still bear a shipped name take
// that name in the interface language (at start and after a switch).
void FollowLanguageInHelpLineNames();
// "Styles.ini" into StyleLinkList (written with the shipped styles when it
// is missing) and the favourites into FavouriteList; an unreadable file
// leaves its list empty.
void LoadStartStyleLinks(const std::string &documentsFolder, TStartLog &log);
void LoadStartFavourites(const std::string &documentsFolder, const std::string &configFolder, TStartLog &log);

// The end: modified styles are written back to their file when it exists;
// the macro library's file goes into setting 1446.
void SaveEndFreeTextStyles(const std::string &documentsFolder, TStartLog &log);
void StoreEndMacroLibraryPath(TConfigFile &settings);
