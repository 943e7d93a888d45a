/*
 * Keeps the list of opened files in memory and moves it to and from a small text file. Loading
 * parses the text line by line into blocks, checks the first ones against the disk and adds those
 * whose name is new; opening a file puts its name at the front. Names are compared as exact text,
 * so two spellings of one path are two entries. An empty result from FileModificationText is what
 * marks a file as missing.
 */
#include "base/RecentFiles.h"

#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "base/LanguageLocale.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/QorErrors.h"

#include <ctime>
#include <sys/stat.h>

std::unique_ptr<TFileList> RecentFiles;

namespace {

std::string FormatTime(std::time_t t, const std::string &format)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[128];
    const std::size_t n = std::strftime(buf, sizeof buf, format.c_str(), &tm);
    return std::string(buf, n);
}

bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte tells how many bytes follow: top bits 110 mean one, 1110 two, 11110 three.
        // A stray continuation byte gives -1.
        const int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // C0 and C1 could only encode ASCII in two bytes, and lead bytes above F4 lie beyond
        // Unicode. The last test catches a sequence cut off by the end of the line.
        if (extra < 0 || c < 0xC2 || c > 0xF4 || i + std::size_t(extra) >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + std::size_t(k)]) & 0xC0) != 0x80)
                return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

std::string LineText(std::string_view raw)
{
    return IsValidUtf8(raw) ? std::string(raw) : AnsiToUtf8(raw);
}

void CheckItem(TFileItem &item)
{
    const std::string modified = FileModificationText(item.FileName);
    if (!modified.empty()) {
        item.StatusText = modified;
        item.Status = fsExists;
    } else {
        item.StatusText = FileMissingText;
        item.Status = fsMissing;
    }
}

} // namespace

std::string TodayShortDate() { return FormatTime(std::time(nullptr), ShortDateFormat()); }

std::string FileModificationText(const std::string &path)
{
    struct stat st {};
    // Only a regular file counts; a folder of that name gives the empty text too.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return FormatTime(st.st_mtime, ShortDateFormat() + " %H:%M:%S");
}

int TFileList::IndexOfName(const std::string &fileName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i) && Items(i)->FileName == fileName)
            return i;
    return -1;
}

void TFileList::AddRecentFile(const std::string &fileName)
{
    // Runs backwards, because deleting an entry shifts those after it.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i) && Items(i)->FileName == fileName)
            DeleteAndFree(i);
    auto item = std::make_unique<TFileItem>();
    item->FileName = fileName;
    item->LastOpenDate = TodayShortDate();
    const std::string modified = FileModificationText(fileName);
    item->StatusText = modified.empty() ? item->LastOpenDate : modified;
    item->Status = fsNotSet;
    Insert(0, std::move(item));
}

void TFileList::RefreshStates()
{
    for (const auto &item : *this)
        if (item)
            CheckItem(*item);
}

std::string TFileList::GetFileName(int index) const
{
    if (index < 0 || index >= Count() || !Items(index))
        return {};
    return Items(index)->FileName;
}

void TFileList::LoadHistory()
{
    const std::string docs = DocumentsFolder + RecentFilesFileName;
    const std::string config = ConfigFolder + RecentFilesFileName;
    // SaveHistory writes to the documents folder alone, so the copy there is preferred and the
    // other is a fallback.
    if (FileExists(docs))
        LoadHistoryFrom(docs);
    else if (FileExists(config))
        LoadHistoryFrom(config);
}

void TFileList::LoadHistoryFrom(const std::string &path)
{
    const TBytes data = ReadWholeFile(path);
    LoadHistoryText(std::string_view(reinterpret_cast<const char *>(data.data()), data.size()));
}

void TFileList::LoadHistoryText(std::string_view text)
{
    // Entries are appended to what the list already holds. A block reaches the list at its closing
    // line; one still open at the end of the text is dropped.
    std::unique_ptr<TFileItem> open;
    int closed = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        if (line.find("[Items]") != std::string_view::npos) {
            if (!open)
                open = std::make_unique<TFileItem>();
        } else if (line.find("[/Items]") != std::string_view::npos) {
            if (!open)
                continue;
            // Each closed block counts, even one dropped below as a duplicate. The limit bounds
            // the disk queries when a long list is loaded.
            if (closed++ < CheckedOnLoad) {
                CheckItem(*open);
            } else {
                open->StatusText = FileNotCheckedText;
                open->Status = fsNotChecked;
            }
            // The earlier entry wins, which is the newer one as the file runs newest first.
            if (IndexOfName(open->FileName) < 0)
                Add(std::move(open));
            open.reset();
        } else if (open && line.find("  LastOpenDate=") != std::string_view::npos) {
            open->LastOpenDate = LineText(line.substr(line.find('=') + 1));
        } else if (open && line.find("  FileName=") != std::string_view::npos) {
            // The cut is at the first equals sign, so a later one inside the path stays.
            open->FileName = LineText(line.substr(line.find('=') + 1));
        }
    }
}

void TFileList::SaveHistory() const
{
    SaveHistoryTo(DocumentsFolder + RecentFilesFileName);
}

bool TFileList::TrySaveHistory() const
{
    try {
        SaveHistory();
        return true;
    } catch (const EQorError &) {
        // A failed write raises EFileError, which is an EQorError; other exceptions, such as
        // running out of memory, pass through.
        return false;
    }
}

void TFileList::SaveHistoryTo(const std::string &path) const
{
    std::string out;
    for (const auto &item : *this) {
        // A line break inside a name would split the entry.
        if (!item || item->FileName.find_first_of("\r\n") != std::string::npos)
            continue;
        out += "[Items]\r\n  LastOpenDate=" + item->LastOpenDate + "\r\n  FileName=" + item->FileName +
               "\r\n[/Items]\r\n";
    }
    WriteFileAtomically(path, TBytes(out.begin(), out.end()));
}
