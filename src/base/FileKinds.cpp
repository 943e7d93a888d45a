/*
 * Maps file names to kinds through one extension table and recognises MIDI files by their first
 * bytes. The name helpers split off the folder first, so a dot in a folder name is neither matched
 * nor edited. The file probe reads a short head, lets the byte probe parse it and then fills in
 * the real file size.
 */
#include "base/FileKinds.h"

#include "base/FileIO.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// Indexed by TFileKind, so the order must match the enum. "sty" stands at both 11 and 19.
const std::array<std::string_view, FileKindCount> FileKindExt = {
    "xxx", "bsn", "ust", "stp", "tsn", "trk", "prt", "pat", "lbr", "dev", "mid", "sty",
    "glb", "kar", "wav", "avi", "mdi", "pdf", "svg", "sty", "tsnv", "lot", "xml", "xxx",
};

namespace {

std::string Upper(std::string_view s)
{
    // toupper is undefined for negative values, which bytes above 127 can be where char is signed;
    // hence the unsigned cast.
    std::string r(s);
    for (char &c : r)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

bool ContainsExt(const std::string &upperName, std::string_view ext)
{
    return upperName.find("." + Upper(ext)) != std::string::npos;
}

// Splits off the folder part so that only the file name is edited.
struct TPathParts {
    std::string_view Folder; // up to and including the last '/'
    std::string_view Name;
};

TPathParts SplitPath(std::string_view path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {{}, path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

} // namespace

std::string_view FileNamePart(std::string_view path)
{
    return SplitPath(path).Name;
}

uint8_t FileKindOfName(std::string_view name)
{
    // The first match wins, so fkTsnv must precede fkSong: ".TSN" is also found inside ".TSNV".
    static constexpr uint8_t order[] = {fkTsnv, fkSong,   fkBandSong, fkMidi, fkBandStyle,
                                        fkKaraoke, fkLibrary, fkStyle, fkTemplate, fkXml};
    const std::string upper = Upper(FileNamePart(name));
    for (uint8_t kind : order)
        if (ContainsExt(upper, FileKindExt[kind]))
            return kind;
    return fkNone;
}

bool NameHasKindExt(std::string_view name, uint8_t kind)
{
    if (kind >= FileKindCount)
        return false;
    return ContainsExt(Upper(FileNamePart(name)), FileKindExt[kind]);
}

std::string RemoveShortExtension(std::string_view name)
{
    const auto [folder, file] = SplitPath(name);
    const auto dot = file.rfind('.');
    if (dot != std::string_view::npos) {
        const std::size_t tail = file.size() - dot - 1;
        if (tail == 3 || tail == 4)
            return std::string(folder) + std::string(file.substr(0, dot));
    }
    return std::string(name);
}

std::string ChangeExtToKind(std::string_view name, uint8_t kind)
{
    const std::string_view ext = kind < FileKindCount ? FileKindExt[kind] : FileKindExt[0];
    const auto [folder, file] = SplitPath(name);
    const auto dot = file.rfind('.');
    // Changing "a.mid" to fkKaraoke gives "a.kar", but "a.tsn" to fkTsnv gives "a.tsn.tsnv", as
    // the lengths differ.
    if (dot != std::string_view::npos && file.size() - dot - 1 == ext.size())
        return std::string(folder) + std::string(file.substr(0, dot + 1)) + std::string(ext);
    return std::string(name) + "." + std::string(ext);
}

int FileExistsFlag(const std::string &name)
{
    return FileExists(name) ? 1 : 0;
}

TMidiProbe ProbeMidiBytes(const uint8_t *data, std::size_t size)
{
    TMidiProbe r;
    std::size_t pos = 0;
    // Testing pos first keeps the unsigned subtraction from wrapping.
    auto has = [&](std::size_t n) { return pos <= size && size - pos >= n; };
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) {
        pos = 8; // "RIFF" and its size
        if (size >= 16 && std::memcmp(data + 8, "RMIDdata", 8) == 0)
            pos = 20; // the data chunk's size too: the wrapped file follows
        else
            pos = 0;
    }
    // Any other RIFF content reaches this with pos 0 and fails here, since it does not begin with
    // "MThd".
    if (!has(8) || std::memcmp(data + pos, "MThd", 4) != 0)
        return r;
    pos += 8;
    if (!has(6))
        return r;
    // MIDI numbers are big-endian: bytes 01 E0 give 480.
    auto be16 = [&](std::size_t at) { return uint16_t((data[at] << 8) | data[at + 1]); };
    const uint16_t format = be16(pos);
    // The format is kept in one byte, so a larger value counts as not found instead of being cut.
    if (format > 255)
        return r;
    r.Found = true;
    r.Format = uint8_t(format);
    r.TrackCount = be16(pos + 2);
    r.Division = be16(pos + 4);
    r.FileSize = uint32_t(std::min<std::size_t>(size, UINT32_MAX));
    return r;
}

TMidiProbe ProbeMidiFile(const std::string &name)
{
    // Only the head of the file is needed; the size comes from the file.
    FILE *f = std::fopen(name.c_str(), "rb");
    if (!f)
        return {};
    // Enough for the longest case: 20 bytes of wrapper, 8 of chunk header and 6 of fields.
    uint8_t head[34];
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    std::fclose(f);
    TMidiProbe r = ProbeMidiBytes(head, n);
    // The byte probe saw at most 34 bytes, so its size is replaced, unless the seek or tell
    // failed.
    if (r.Found && size >= 0)
        r.FileSize = uint32_t(std::min<long>(size, long(UINT32_MAX)));
    return r;
}
