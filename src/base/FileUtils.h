#pragma once
// File and path helpers shared by the program's windows: wildcard matching,
// recursive folder scans, path pieces, the drag-start test and the list of
// MIDI output ports.  The dialogs, shell file operations and window
// placement that need Qt live in base/ui (FileDialogs.h).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The whole name matches the mask: "?" any one character, "*" any run
// (also an empty one); characters are compared exactly.
bool MatchesWildcard(std::string_view name, std::string_view mask);

struct TFoundFile {
    std::string Path;
    bool IsFolder = false; // the list's object value: 0 file, 1 folder
};

// Adds folder + name of every file whose lower-cased name matches the
// lower-cased mask; with listFolders also the sub-folders (all of them with
// allFolders, else those matching the mask); with recursive every
// sub-folder is scanned the same way, depth first, after it is listed.
// A folder reached a second time (a symbolic link loop) is not scanned
// again.  Entries are taken in name order.
void FindFilesInFolder(std::vector<TFoundFile> &list, const std::string &folder, std::string_view mask,
                       bool recursive, bool listFolders, bool allFolders);

bool IsDirectory(const std::string &path);
// The name without its last extension (dot included); a dot in a folder
// name is no extension.
std::string StripFileExt(std::string_view name);
// The part after the last '/'.
std::string NameAfterLastBackslash(std::string_view path);
// Returns the part after the last '/' and cuts the path to the part before
// it; a path without '/' stays whole and is also returned.
std::string SplitPathAtLastBackslash(std::string &path);

// 0 the folder (or mount point) is ready, 1 it does not exist or is not
// ready, 2 any other error (no access).
int GetDriveState(const std::string &folder);

// x or y lies more than the tolerance away from the start point.
bool PointMovedBeyond(int tolerance, int x, int y, int startX, int startY);

// The MIDI output ports of the system, as the engine lists them.
struct TMidiOutPortInfo {
    std::string Name; // at most 31 characters
    bool External = false; // a hardware port rather than a synthesizer
};
using TMidiOutPortLister = std::function<std::vector<TMidiOutPortInfo>()>;
// The engine installs its lister at start; until then there are no ports.
void SetMidiOutPortLister(TMidiOutPortLister lister);
std::vector<TMidiOutPortInfo> GetMidiOutPorts();
int GetMidiOutPortCount();
