/*
 * Tells the version and stored name of song files without building a song. The path-based queries
 * first drop files too short for a song and then read the whole content. Read errors never reach
 * the caller: they become an empty text or, in the list, a left-out entry.
 */
#include "songfiles/SongFile.h"

#include "base/FileFields.h"
#include "songfiles/SongFileNames.h"
#include "base/QorErrors.h"
#include "songfiles/TextSong.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

constexpr std::size_t TextMarkBytes = 10;

// Folders, missing files and failed queries all count as size 0, so the callers' minimum-size test
// also covers existence.
std::uintmax_t FileSizeOrZero(const std::string &path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return 0;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

std::string FileDateTimeText(const std::string &path)
{
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    if (ec)
        return {};
    // The file clock may count from another epoch than the system clock, so the age is carried
    // over: a file written 60 seconds ago becomes system time now minus 60 seconds.
    const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        written - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
    const std::time_t t = std::chrono::system_clock::to_time_t(system);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The name a song file stores; empty when the file is no readable song file.
std::string StoredSongName(const TBytes &data)
{
    try {
        TReader reader(data);
        if (!IsFileHeaderAt(reader))
            return {};
        const TFileHeader header = TFileHeader::CreateFromReader(reader);
        // The header must be current before body fields are read. The word and name that follow
        // match the start of the body in the song readers.
        header.MakeCurrent(reader);
        reader.ReadWord();
        return ReadStringFieldFixed(reader, SongNameFieldSize);
    } catch (const EQorError &) {
        return {};
    }
}

} // namespace

std::string SongFileVersionText(const TFileHeader &header) { return FileVersionText(header); }

std::string SongFileVersionOfPath(const std::string &path)
{
    if (!HasSongFileExt(path) || FileSizeOrZero(path) < MinSongFileSize)
        return {};
    try {
        const TBytes data = ReadWholeFile(path);
        TReader reader(data);
        if (IsFileHeaderAt(reader))
            return SongFileVersionText(TFileHeader::CreateFromReader(reader));
        // Without a binary header only the first ten bytes are searched for the text mark, as when
        // loading.
        const std::string_view head(reinterpret_cast<const char *>(data.data()), TextMarkBytes);
        return head.find(TextSongMark) != std::string_view::npos ? "Version 7" : std::string();
    } catch (const EQorError &) {
        return {};
    }
}

std::string SongFileStoredName(const std::string &path)
{
    if (FileSizeOrZero(path) < MinSongFileSize)
        return {};
    try {
        return StoredSongName(ReadWholeFile(path));
    } catch (const EQorError &) {
        return {};
    }
}

// Two files are involved: the one at path gives the name, and the one that name points to must
// exist and gives the date. A song never saved usually stores no such path and is left out.
std::optional<std::vector<std::string>> ListSongNamesWithDates(const std::vector<std::string> &paths)
{
    std::optional<std::vector<std::string>> result;
    for (const std::string &path : paths) {
        if (FileSizeOrZero(path) < MinSongFileSize)
            continue;
        std::string name;
        try {
            name = StoredSongName(ReadWholeFile(path));
        } catch (const EQorError &) {
            // One unreadable file costs only its own entry.
            continue;
        }
        if (name.empty() || !FileExists(name))
            continue;
        // Made with the first entry, so a result that is present is never an empty list.
        if (!result)
            result.emplace();
        result->push_back(FileDateTimeText(name) + "%" + name);
    }
    return result;
}
