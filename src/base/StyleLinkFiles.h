#pragma once
// "Styles.ini" and "Favoriten.ini": one "[group]" line per group followed by
// its "name=path" lines and an empty line.  The favourites also keep single
// links, as "name=path" lines before the first group; they are written
// first, because a link written after a group would come back inside it.
// Windows-1252 on disk; CR LF, LF or a lone CR end a line.

#include "base/FileIO.h"
#include "base/TStyleDir.h"

#include <memory>
#include <string>
#include <vector>

constexpr const char *StylesIniFileName = "Styles.ini";
constexpr const char *FavouritesFileName = "Favoriten.ini";

enum class TLinkFileKind { Styles, Favourites };

// Any text reads.  A line without "=" becomes an entry named "-error-" and
// the line, with the path of the entry before it (the documents folder for
// the first).  In "Styles.ini" lines before the first group are ignored.
std::unique_ptr<TStyleLinkList> ReadStyleLinkLines(const std::vector<std::string> &lines, TLinkFileKind kind,
                                                   const std::string &documentsFolder);
std::vector<std::string> StyleLinkLines(const TStyleLinkList &list);

// A missing file gives an empty list; EFileError when it cannot be read.
std::unique_ptr<TStyleLinkList> LoadStylesIni(const std::string &path, const std::string &documentsFolder);
// Rewrites an existing "Styles.ini" safely; a missing one stays missing,
// since only the start makes it.  EFileError on failure.
void SaveStylesIni(const std::string &path, const TStyleLinkList &list);
// Writes the file whether it exists or not: the start's default list.
void WriteStylesIni(const std::string &path, const TStyleLinkList &list);

// The documents folder's file, else the configuration folder's; with
// neither an empty file is made in the documents folder.
std::unique_ptr<TStyleLinkList> LoadFavourites(const std::string &documentsFolder, const std::string &configFolder);
// Always into the documents folder; EFileError on failure.
void SaveFavourites(const std::string &documentsFolder, const TStyleLinkList &list);
