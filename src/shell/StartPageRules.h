#pragma once
// The start page's rules that need no window: where its parts go for a
// page size, which recent files a search marks and how long paths are
// shortened.

#include <QRect>
#include <QString>

struct TStartPageGeometry {
    int SidePanel = 1;    // width of each side panel
    int ContentWidth = 0; // the middle panel
    QRect LastFileGroup, LastFileList, OpenSongGroup, OpenSongList, InfoGroup, InfoList;
    QRect CheckAllFiles, DeleteFiles, ScanForFiles;
};

// Inside the middle panel; width and height are the page's.
TStartPageGeometry StartPageGeometry(int width, int height);

// searchText is upper case; one or two letters mark names that begin with
// it, more mark names that contain it.  fileName is without its folder.
bool SearchMarks(const QString& fileName, const QString& searchText);

// A path longer than limit keeps its first six folder characters, "..." and
// the end of its folder, then the name; a folder too short to cut stays.
QString ShortenedPath(const QString& path, int limit);
