/*
 * Works out from plain numbers and strings where the start page's parts go, which names a search
 * marks and how a long path is cut. The functions share no state, so the page can call them at
 * each resize and each row painted.
 */
#include "shell/StartPageRules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int NarrowPage = 1024;
constexpr int MaxContent = 1248;
constexpr int Margin = 8;
constexpr int GroupTop = 182;
constexpr int OpenSongHeight = 120;
constexpr int ListTop = 30;
constexpr int ButtonWidth = 150;
constexpr int ButtonHeight = 25;

} // namespace

TStartPageGeometry StartPageGeometry(int width, int height)
{
    TStartPageGeometry g;
    int a = width - 2;
    // A page 1600 wide gets 1248 of content and side panels of 176; one 1000 wide gets 998 and
    // keeps side panels of 1.
    if (width >= NarrowPage) {
        a = std::min(a, MaxContent);
        g.SidePanel = (width - a) / 2;
    }
    g.ContentWidth = a;
    a -= 23;
    const int lastWidth = int(std::nearbyint(a * 0.52));
    g.LastFileGroup = QRect(Margin, GroupTop, lastWidth, height - 227);
    g.LastFileList = QRect(Margin, ListTop, lastWidth - 16, g.LastFileGroup.height() - 38);
    g.OpenSongGroup = QRect(lastWidth + 15, GroupTop, a - lastWidth, OpenSongHeight);
    g.OpenSongList = QRect(Margin, ListTop, g.OpenSongGroup.width() - 16, OpenSongHeight - 38);
    const int infoTop = GroupTop + OpenSongHeight + Margin;
    // Both columns must end at height - 45: 182 + height - 227 on the left, 310 + height - 355
    // here.
    g.InfoGroup = QRect(g.OpenSongGroup.left(), infoTop, g.OpenSongGroup.width(), height - 355);
    g.InfoList = QRect(Margin, ListTop, g.OpenSongList.width(), g.InfoGroup.height() - 38);
    g.CheckAllFiles = QRect(Margin, height - 33, ButtonWidth, ButtonHeight);
    g.DeleteFiles = QRect(lastWidth - ButtonWidth + 8, height - 33, ButtonWidth, ButtonHeight);
    g.ScanForFiles = QRect(g.OpenSongGroup.left(), height - 33, ButtonWidth + 50, ButtonHeight);
    return g;
}

bool SearchMarks(const QString& fileName, const QString& searchText)
{
    if (searchText.isEmpty())
        return false;
    const QString name = fileName.toUpper();
    return searchText.size() > 2 ? name.contains(searchText) : name.startsWith(searchText);
}

QString ShortenedPath(const QString& path, int limit)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    if (path.size() <= limit || folder.size() <= 4)
        return path;
    // The folder characters dropped after the sixth: folder 40, name 10 and limit 30 give 17.
    // Dropping three or fewer gains nothing, since the dots take three.
    const qsizetype cut = name.size() + folder.size() - limit - 3;
    if (cut <= 3 || cut >= folder.size() - 4)
        return path;
    return folder.left(6) + QStringLiteral("...") + folder.mid(cut + 6) + name;
}
