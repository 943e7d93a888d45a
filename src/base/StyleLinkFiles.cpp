/*
 * Converts between the lines of the two link files and a TStyleLinkList, whose top level holds
 * groups and, for favourites, single links marked by IsLink. ReadStyleLinkLines and StyleLinkLines
 * do the conversion in memory; the load and save functions add the file access and choose the
 * path. Paths are kept as text, with no check that they exist.
 */
#include "base/StyleLinkFiles.h"

#include "base/AnsiText.h"
#include "base/IniFileLines.h"

namespace {

constexpr const char *ErrorEntryPrefix = "-error-";

// The line without its first and last character (the brackets); the text
// is UTF-8, so the last character may take several bytes.
std::string SectionName(const std::string &line)
{
    // The line must not be empty, or size() - 1 would wrap; the caller skips empty lines first.
    // For "[Pop]" last is 4 and the name is "Pop"; a lone "[" gives last 0 and an empty name. A
    // last character other than "]" is cut off all the same.
    std::size_t last = line.size() - 1;
    while (last > 0 && (uint8_t(line[last]) & 0xC0) == 0x80)
        --last;
    return last < 1 ? std::string() : line.substr(1, last - 1);
}

} // namespace

std::unique_ptr<TStyleLinkList> ReadStyleLinkLines(const std::vector<std::string> &lines, TLinkFileKind kind,
                                                   const std::string &documentsFolder)
{
    auto list = std::make_unique<TStyleLinkList>();
    TStyleDir *group = nullptr;
    std::string lastPath = documentsFolder;
    for (const std::string &line : lines) {
        if (line.empty())
            continue;
        if (line.front() == '[') {
            group = list->AddNew<TStyleDir>(SectionName(line));
            continue;
        }
        // Skipped before the path is parsed, so such a line does not change lastPath either.
        if (!group && kind == TLinkFileKind::Styles)
            continue;
        std::string name;
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            // Saving writes this entry as "-error-", the line, "=" and the path, so the next read
            // finds an ordinary entry of that name.
            name = ErrorEntryPrefix + line;
        } else {
            // The first "=" splits the line: "a=b=c" gives the name "a" and the path "b=c".
            name = line.substr(0, eq);
            lastPath = line.substr(eq + 1);
        }
        if (group)
            group->AddNew<TStyleFile>(std::move(name), lastPath);
        else
            list->Add(TStyleDir::Link(std::move(name), lastPath));
    }
    return list;
}

std::vector<std::string> StyleLinkLines(const TStyleLinkList &list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        if (const TStyleDir *link = list.Items(i); link->IsLink)
            lines.push_back(link->Name + "=" + link->Path);
    for (int i = 0; i < list.Count(); ++i) {
        const TStyleDir *group = list.Items(i);
        if (group->IsLink)
            continue;
        lines.push_back("[" + group->Name + "]");
        for (int j = 0; j < group->Count(); ++j)
            lines.push_back(group->Items(j)->Name + "=" + group->Items(j)->Path);
        lines.emplace_back();
    }
    return lines;
}

std::unique_ptr<TStyleLinkList> LoadStylesIni(const std::string &path, const std::string &documentsFolder)
{
    if (!FileExists(path))
        return std::make_unique<TStyleLinkList>();
    return ReadStyleLinkLines(ReadIniFileLines(path), TLinkFileKind::Styles, documentsFolder);
}

void SaveStylesIni(const std::string &path, const TStyleLinkList &list)
{
    if (FileExists(path))
        WriteStylesIni(path, list);
}

void WriteStylesIni(const std::string &path, const TStyleLinkList &list)
{
    WriteIniFileLines(path, StyleLinkLines(list));
}

std::unique_ptr<TStyleLinkList> LoadFavourites(const std::string &documentsFolder, const std::string &configFolder)
{
    std::string path = documentsFolder + FavouritesFileName;
    if (!FileExists(path)) {
        const std::string shared = configFolder + FavouritesFileName;
        if (!FileExists(shared)) {
            WriteFileAtomically(path, {});
            return std::make_unique<TStyleLinkList>();
        }
        // The shared file is just read; SaveFavourites writes to the documents folder, and from
        // then on that file is found first.
        path = shared;
    }
    return ReadStyleLinkLines(ReadIniFileLines(path), TLinkFileKind::Favourites, documentsFolder);
}

void SaveFavourites(const std::string &documentsFolder, const TStyleLinkList &list)
{
    WriteIniFileLines(documentsFolder + FavouritesFileName, StyleLinkLines(list));
}
