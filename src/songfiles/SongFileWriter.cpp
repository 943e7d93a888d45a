#include "songfiles/SongFile.h"

#include "base/FileFields.h"
#include "songfiles/SongFileNames.h"
#include "scorelayout/TScoreData.h"
#include "song/OverfullParts.h"
#include "song/TTapeSong.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"

namespace {

constexpr const char *TapeViewRegisterName = "Zaze";
constexpr uint16_t QorListHeaderMark = 8;
// A saved song goes to its file in pieces of this size.
constexpr std::size_t SavePieceBytes = std::size_t(512) << 10;

void WriteListHeader(TWriter &writer, int count)
{
    if (count > 0xFFFF)
        throw ERangeError("too many registers for a song file");
    writer.WriteWord(uint16_t(count));
    writer.WriteWord(uint16_t(count));
    writer.WriteWord(QorListHeaderMark);
}

// Older program versions expect the tape view at index 1 and a carrier of
// register 0's name at index 2; they are written, never kept in the song.
void WriteRegistersForFile(const TRegisterCollection *registers, TWriter &writer)
{
    if (!registers || registers->Empty()) {
        WriteListHeader(writer, 0);
        return;
    }
    WriteListHeader(writer, registers->Count() + 2);
    registers->First()->WriteToStream(writer);
    TRegisterObject(TapeViewRegisterName, nullptr, rtTapeView).WriteToStream(writer);
    TRegisterObject(registers->First()->Name, nullptr, rtNameCarrier).WriteToStream(writer);
    for (int i = 1; i < registers->Count(); ++i)
        registers->Items(i)->WriteToStream(writer);
}

// The meta events as the file holds them: the song's own, with the
// sequencer layout's texts and the resolution added at tick 0.
void WriteMetaEventsForFile(const TTapeSong &song, TWriter &writer)
{
    auto list = TMetaStrCounterColl::CreateCopy(*song.MetaEvents);
    list->RemovePrivateTexts();
    if (const TScoreData *sequencer = SequencerScoreOf(song))
        sequencer->WriteLayoutMetaTexts(*list);
    list->SetResolution(song.ppQTickerRes);
    list->WriteToStream(writer);
}

// A part that an edit filled past what the file's counts hold goes to the
// file in the pieces an import makes of such a part; the song in memory
// keeps it as it is, and the pieces come back when the file is opened.
void WriteTrackForFile(TTapeSong &song, TTrackHeader &track, TWriter &writer)
{
    if (!HasOverfullPart(*track.PartList)) {
        track.WriteToStream(writer, true);
        return;
    }
    std::unique_ptr<TPartList> pieces = TPartList::CreateCopy(*track.PartList);
    SplitOverfullParts(song, *pieces);
    std::swap(track.PartList, pieces);
    try {
        track.WriteToStream(writer, true);
    } catch (...) {
        std::swap(track.PartList, pieces);
        throw;
    }
    std::swap(track.PartList, pieces);
}

// Room for the whole file at once: a large song is otherwise copied over
// and over while its buffer grows.
std::size_t EstimatedFileSize(const TTapeSong &song)
{
    constexpr std::size_t BytesPerEntry = 40;
    constexpr std::size_t BytesBesideEvents = 64 * 1024;
    std::size_t entries = 0;
    for (const auto &track : song.TrackList)
        for (const auto &part : *track->PartList)
            entries += std::size_t(part->Notes->Count() + part->Ctrls->Count() + part->Lyrics->Count() +
                                   part->Strings->Count() + part->Grafics->Count());
    return BytesBesideEvents + entries * BytesPerEntry;
}

} // namespace

void WriteToStream(TTapeSong &song, TWriter &writer)
{
    const TRegisterCollection *registers = ArrangeListOf(song);
    if (!registers || registers->Empty()) {
        BuildScoreLayout(song, false);
        registers = ArrangeListOf(song);
    }
    CopyLayoutSettingsToTracks(song);

    writer.WriteWord(SongBodyTag);
    WriteStringFieldFixed(writer, song.SongName, SongNameFieldSize);
    WriteIntField(writer, song.MasterTempo);
    song.TaktArtList->WriteToStream(writer);
    WriteRegistersForFile(registers, writer);
    WriteIntField(writer, SongFileTrackCount);
    for (const auto &track : song.TrackList)
        WriteTrackForFile(song, *track, writer);
    song.KaraokeList->WriteToStream(writer);
    song.ChordList->WriteToStream(writer);
    WriteMetaEventsForFile(song, writer);
    song.SysExColl->WriteToStream(writer);
    writer.WriteByte(song.SwingOne);
    writer.WriteByte(song.NotenMin);
    writer.WriteByte(song.NotenIdeal);
    song.TuneList->WriteToStream(writer);
    song.GlobalCtrlColl->WriteToStream(writer);
    writer.WriteByte(song.SwingType);
    writer.WriteInt32(song.MasterDelta);
}

TBytes SongFileBytes(TTapeSong &song)
{
    TWriter writer(SongFileFormatVersion);
    writer.Reserve(EstimatedFileSize(song));
    TFileHeader(SongFileKind, SongFileFormatVersion).WriteTo(writer);
    WriteToStream(song, writer);
    return writer.TakeData();
}

void SaveSongFile(const std::string &path, TTapeSong &song)
{
    // Written piece by piece into the temporary file: the same bytes as
    // SongFileBytes, without the whole document in memory.  Flags change
    // only once the file is safely in place.
    TAtomicFile file(path);
    TWriter writer(SongFileFormatVersion);
    writer.SetSink([&file](const uint8_t *data, std::size_t size) { file.Write(data, size); }, SavePieceBytes);
    TFileHeader(SongFileKind, SongFileFormatVersion).WriteTo(writer);
    WriteToStream(song, writer);
    writer.Finish();
    file.Commit();
    song.SourceFormat = SongFileFormatVersion;
    song.Modified = false;
}
