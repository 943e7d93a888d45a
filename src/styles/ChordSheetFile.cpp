/*
 * Reads and writes chord-sheet files and puts a loaded sheet into a song. Loading checks the file
 * name, then reads the sheet, then compares meters if the song already exists, and only after that
 * hands the sheet over, so a refusal at any step leaves the song as it was. Refusals come back as
 * false with a status, while unreadable or damaged files leave as exceptions. Saving first brings
 * the sheet in line with the song's meter and then writes it.
 */
#include "styles/ChordSheetFile.h"

#include "base/QorErrors.h"
#include "base/TFileHeader.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "styles/ChordSheetFileName.h"
#include "styles/ChordSheetMeter.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandSong.h"

namespace {

// Only the meter of bar 1 counts; later changes of meter don't keep a sheet out. A song without a
// meter list is compared as DefaultMeter.
bool SheetFitsSong(const TBandSong &sheet, const TTapeSong &song)
{
    uint16_t meter = DefaultMeter;
    int32_t tick = 0;
    if (song.TaktArtList)
        song.TaktArtList->GetBarMeterAndTick(1, meter, tick);
    return meter == MeterOfSheetKind(sheet.SheetKind);
}

std::unique_ptr<TTapeSong> NewSongForSheet(const std::string &path, uint8_t sheetKind)
{
    // The constructor already sets track 1 up as the record track.
    auto song = std::make_unique<TTapeSong>(path);
    const uint16_t meter = MeterOfSheetKind(sheetKind);
    if (meter != MakeMeter(4, 4))
        song->TaktArtList = std::make_unique<TTaktArtListe>(meter);
    return song;
}

} // namespace

TBytes WriteChordSheetFileBytes(TBandSong &sheet)
{
    TWriter writer(ChordSheetWriteVersion);
    TFileHeader(ChordSheetFileKind, ChordSheetWriteVersion).WriteTo(writer);
    sheet.WriteToStream(writer);
    return writer.TakeData();
}

std::unique_ptr<TBandSong> ReadChordSheetFileBytes(const TBytes &data)
{
    TReader reader(data);
    // Bytes without a header throw, whereas an unknown format version returns nullptr below, which
    // the loader reports as clsUnknownVersion.
    if (!IsFileHeaderAt(reader))
        throw ENotOwnFileError("not a file of the program");
    const TFileHeader header = TFileHeader::CreateFromReader(reader);
    header.MakeCurrent(reader);
    // Versions 3 and 4 have a record reader of their own. Files written here carry version 2 and
    // so come back through the first one.
    switch (header.FormatVersion) {
    case 1:
    case 2: return TBandSong::CreateFromReader(reader);
    case 3:
    case 4: return TBandSong::CreateFromReaderV3(reader);
    default: return nullptr;
    }
}

bool SaveChordSheetFile(const std::string &path, TTapeSong &song)
{
    TBandSong *sheet = song.ChordSheet.Get<TBandSong>();
    if (!sheet)
        return false;
    // The meter the song has now, also after an undone change of meter.
    SyncChordSheetMeter(song);
    WriteFileAtomically(path, WriteChordSheetFileBytes(*sheet));
    // Reached only when the write did not throw, so a failed save leaves the sheet marked as
    // changed.
    song.ChordSheetModified = false;
    return true;
}

namespace {

// The sheet of the file, or nullptr with the status saying why.
std::unique_ptr<TBandSong> ReadSheetOfFile(const std::string &path, TChordSheetLoadStatus &status)
{
    // The name is tested before the file is opened, so a path with another extension gives a
    // status and no file error. On success the status stays untouched, and the callers set
    // clsLoaded once the sheet is in place.
    if (!IsChordSheetFileName(path)) {
        status = clsNotChordSheetName;
        return nullptr;
    }
    std::unique_ptr<TBandSong> sheet = ReadChordSheetFileBytes(ReadWholeFile(path));
    if (!sheet)
        status = clsUnknownVersion;
    return sheet;
}

void TakeSheet(TTapeSong &song, std::unique_ptr<TBandSong> sheet, const std::string &path)
{
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
    song.ChordSheetFromFile = true;
    song.ChordSheetName = path;
    song.ChordSheetModified = false;
}

} // namespace

bool LoadChordSheetFile(const std::string &path, std::unique_ptr<TTapeSong> &song, TChordSheetLoadStatus &status)
{
    if (song)
        return LoadChordSheetFileInto(path, *song, status);
    std::unique_ptr<TBandSong> sheet = ReadSheetOfFile(path, status);
    if (!sheet)
        return false;
    // The song is created only once the sheet has been read, so a failure leaves the caller's
    // pointer empty. Its meter comes from the sheet, which is why no meter comparison follows.
    song = NewSongForSheet(path, sheet->SheetKind);
    TakeSheet(*song, std::move(sheet), path);
    status = clsLoaded;
    return true;
}

bool LoadChordSheetFileInto(const std::string &path, TTapeSong &song, TChordSheetLoadStatus &status)
{
    std::unique_ptr<TBandSong> sheet = ReadSheetOfFile(path, status);
    if (!sheet)
        return false;
    // Must stand before TakeSheet, which replaces the song's present sheet. A sheet refused here
    // is freed with the local pointer.
    if (!SheetFitsSong(*sheet, song)) {
        status = clsMeterDoesNotFit;
        return false;
    }
    TakeSheet(song, std::move(sheet), path);
    // The song's steps were recorded against the sheet just replaced: undone
    // on the new one they would write the old sheet's chords and marks into
    // it, so they go with it.
    if (song.Undo)
        song.Undo->Clear();
    status = clsLoaded;
    return true;
}

std::string ChordSheetFileVersionOfPath(const std::string &path)
{
    if (!IsChordSheetFileName(path))
        return {};
    // Opening the file is inside the try as well, so a file that is missing or too short gives an
    // empty text instead of an exception.
    try {
        TReader reader = TReader::FromFile(path);
        if (!IsFileHeaderAt(reader))
            return {};
        return FileVersionText(TFileHeader::CreateFromReader(reader));
    } catch (const EQorError &) {
        return {};
    }
}
