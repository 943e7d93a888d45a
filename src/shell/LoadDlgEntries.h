#pragma once
// The entries of the file browser's list: reading a folder, the sort of
// each column, what OK accepts, and the names a rename or a new folder may
// take.  Plain file-system code, so the browser, its tests and the
// benchmark share it.

#include <cstdint>
#include <string>
#include <vector>

// The list's groups; the group is also the row's picture.
enum TShellGroup : int { sgFolder = 0, sgBandSong = 1, sgMidi = 2, sgSong = 3 };

struct TMyShellItem {
    int64_t Time = 0;        // modification time, nanoseconds since 1970 (UTC)
    uint64_t Size = 0;       // bytes
    uint32_t Attributes = 0; // permission bits
    std::string Name;        // as found in the folder
    std::string Path;        // folder + name
    std::string Extension;   // first four characters of the upper-cased extension, dot included
    int Group = sgFolder;
    std::string NameKey; // the case-folded name the sorts compare
};

// The group of a file name: ".TSN" (so "tsnv" too) songs, ".BSN" band
// songs, ".MID", ".KAR" and ".STY" MIDI files; -1 for other files.
int ShellGroupOfName(const std::string& name);

// Every song, band song, MIDI file and style of the folder and its
// sub-folders (not their contents), in the folder's own order.  Names
// starting with "." are hidden; an unreadable folder lists nothing.
std::vector<TMyShellItem> ListShellFolder(const std::string& folder);

// The name as the sorts compare it: case folded.
std::string FoldedName(const std::string& name);

// The names of the folder's sub-folders (links to folders too), by name
// ascending, case folded; names starting with "." are hidden, and an
// unreadable folder has none.
std::vector<std::string> ListSubfolders(const std::string& folder);

// Folders first, by name ascending whatever the column; then the files by
// column 1 name, 2 size, 4 date (stable, descending when the flag is set),
// 3 kind (each file goes before the first placed one of a higher group or
// a greater name, in listing order), 5 and others in the folder's order.
void SortShellItems(std::vector<TMyShellItem>& items, int column, bool descending);

// The kind OK reports: the name's file kind, 19 for a style holding a
// Standard MIDI File (11 for one that does not).
int ChosenKindOfFile(const std::string& path);
// Kinds OK closes the browser with: songs, band songs, MIDI and karaoke
// files, and styles that are MIDI files.
bool IsLoadableKind(int kind);

// A name typed for a file or a folder in this folder: empty, "." and "..",
// and names holding "/" (or a zero byte) are refused.
bool IsAcceptableEntryName(const std::string& name);
// The name a file renamed to the typed name gets: the typed name's own
// known extension in the program's spelling, else the file's extension
// kept, so a song stays a song.  Empty for a refused name.
std::string RenamedFileName(const std::string& oldName, const std::string& typed);

// "12'345 KB" (kilobytes rounded up, so a small file is not 0 KB).
std::string SizeColumnText(uint64_t bytes);
// The permission bits as "rwxr-x---".
std::string PermissionText(uint32_t attributes);
