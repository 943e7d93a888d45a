#include "songfiles/SongFile.h"

#include "songfiles/SongFileNames.h"
#include "base/QorErrors.h"
#include "base/IniFileLines.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongLayoutDefaults.h"
#include "songfiles/TextSong.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr const char *NoSongName = "NoName";
constexpr const char *UnknownVersionSongName = "Noname";
constexpr std::size_t TextMarkBytes = 10;
constexpr int32_t TextFormFormatVersion = 5;
// The fewest bytes a tick entry of one message takes in a song file: the
// most events a file of a size can hold, which sizes the event pools before
// a big song is read (an estimate too large costs address space only).
constexpr std::size_t SmallestEventRecordBytes = TMidiCounter::RecordHeadBytes + TMidiMsg::RecordHeadBytes;

// A load that fails leaves the program-wide resolution of the songs
// already open as it was, though readers and new songs set it.
class TResolutionKeeper {
public:
    TResolutionKeeper()
        : FResolution(TickerResolution().Resolution),
          FMinNoteTicks(TickerResolution().MinNoteTicks)
    {
    }
    ~TResolutionKeeper()
    {
        if (FKept)
            return;
        TickerResolution().SetResolution(FResolution);
        TickerResolution().MinNoteTicks = FMinNoteTicks;
    }
    TResolutionKeeper(const TResolutionKeeper &) = delete;
    TResolutionKeeper &operator=(const TResolutionKeeper &) = delete;
    void Keep() { FKept = true; }

private:
    uint16_t FResolution;
    decltype(TTickerResolution::MinNoteTicks) FMinNoteTicks;
    bool FKept = false;
};

std::string FolderOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void SetUpRecordTrack(TTapeSong &song)
{
    song.TrackList[0]->Setup("RECORD", 2, 0, 0, 100, 0, nullptr, true);
}

std::unique_ptr<TTapeSong> ReadBinarySong(TReader &reader, bool &known)
{
    const TFileHeader header = TFileHeader::CreateFromReader(reader);
    header.MakeCurrent(reader);
    known = true;
    switch (header.FormatVersion) {
    case 1:
    case 2: return CreateFromReaderV1(reader);
    case 3: return CreateFromReaderV3(reader);
    case 4: return CreateFromReaderV4(reader);
    default: known = false; return nullptr;
    }
}

bool IsTextSong(const TBytes &data)
{
    const std::size_t n = std::min(data.size(), TextMarkBytes);
    const std::string_view head(reinterpret_cast<const char *>(data.data()), n);
    return head.find(TextSongMark) != std::string_view::npos;
}

// The binary song of the reader's file; nullptr for an unknown version.
std::unique_ptr<TTapeSong> LoadBinarySong(TReader &reader, const std::string &path, bool keepStoredName)
{
    bool known = false;
    const std::size_t events = reader.Remaining() / SmallestEventRecordBytes;
    TMidiCounterColl::ReserveNodes(events, events);
    std::unique_ptr<TTapeSong> song = ReadBinarySong(reader, known);
    if (!known)
        return nullptr;
    ResolveAllSlurs(*song);
    // A stored name is only shown (the recovery of auto-saved songs); the
    // folder stays the one the file was found in.
    if (!keepStoredName)
        song->SongName = path;
    song->SongFolder = FolderOf(path);
    song->IsNew = false;
    if (reader.Format().Slot(csPart) < 5) {
        FixOldScoreSymbols(*song);
        FixOldScoreLayouts(*song);
    }
    return song;
}

std::unique_ptr<TTapeSong> LoadTextSong(const TBytes &data, const std::string &path)
{
    auto song = std::make_unique<TTapeSong>(path);
    ReadTextSongLines(*song, SplitIniLines(data), ProgramLayoutDefaults());
    // The song is the file it came from, whatever name its text holds: a
    // later save must not write to a path the file chose.
    song->SongName = path;
    song->SongFolder = FolderOf(path);
    song->IsNew = false;
    song->SourceFormat = TextFormFormatVersion;
    return song;
}

// Parts and events that lie at or past the last tick a song has: every
// bar, range and play computation past it overflows.  Such a file is refused
// as damaged where it is read, not when its window is made.
void CheckSongTicks(const TTapeSong &song)
{
    const auto last = [](const auto &list) { return list ? int64_t(list->LastTick()) : int64_t(0); };
    for (const auto &track : song.TrackList)
        for (const auto &part : *track->PartList) {
            const int64_t start = part->PartStart;
            const int64_t lastEvent = start + std::max({last(part->Notes), last(part->Ctrls), last(part->Sysex)});
            if (start < 0 || part->PartEnd >= NoSongEnd || start > int64_t(part->PartEnd) + 1 ||
                lastEvent >= NoSongEnd)
                throw EReadError("part \"" + part->PartName + "\" lies outside the song's ticks");
        }
}

} // namespace

bool LoadSongBytes(TBytes data, const std::string &path, std::unique_ptr<TTapeSong> &song,
                   bool keepStoredName)
{
    TResolutionKeeper resolution;
    std::unique_ptr<TTapeSong> loaded;
    const char *failedName = NoSongName;
    if (HasSongFileExt(path)) {
        TReader reader(std::move(data));
        if (IsFileHeaderAt(reader)) {
            loaded = LoadBinarySong(reader, path, keepStoredName);
            failedName = UnknownVersionSongName;
        } else {
            TBytes bytes = reader.ReadBytes(reader.Size());
            if (IsTextSong(bytes))
                loaded = LoadTextSong(bytes, path);
        }
    }
    if (!loaded) {
        song = std::make_unique<TTapeSong>(failedName);
        return false;
    }
    CheckSongTicks(*loaded);
    SetUpRecordTrack(*loaded);
    song = std::move(loaded);
    resolution.Keep();
    return true;
}

bool LoadSongFile(const std::string &path, std::unique_ptr<TTapeSong> &song, bool keepStoredName)
{
    if (!HasSongFileExt(path))
        return LoadSongBytes({}, path, song, keepStoredName);
    return LoadSongBytes(ReadWholeFile(path), path, song, keepStoredName);
}
