/*
 * Reads the binary song bodies of formats 1 to 4 into a new song. Formats 3 and 4 share one body
 * routine and differ in register clean-up, the sysex list and the fields at the end; formats 1 and
 * 2 have their own field order, steered by the body version. The file header must be current in
 * the reader beforehand, because the version slots come from it. The reads follow the order of the
 * file, so moving or dropping one shifts all that come after. Every reader ends in
 * FinishLoadedSong, which sets the resolution and resets the state a file does not carry.
 */
#include "songfiles/SongFile.h"

#include "base/FileFields.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"

namespace {

constexpr uint8_t DroppedTrackType = 4;
constexpr int OldTrackRecordCount = 18;
constexpr int SkippedBytesOfBody8 = 24;
constexpr uint8_t HighestBeatStyle = 12;
constexpr uint8_t DefaultBeatStyle = 2;
constexpr const char *DefaultRegisterName = "Arrange";
constexpr const char *OldMainRegisterName = "Main";
// Files before format 4 carry no resolution text.
constexpr int32_t OldFileResolution = 96;

std::unique_ptr<TTapeSong> NewSongForReading()
{
    return std::make_unique<TTapeSong>("");
}

// The records of a file; record n goes to track firstTrack + n.  Records
// beyond track 64 are read and dropped; a record of type 4 leaves an empty
// unused track.
void ReadTrackRecords(TReader &reader, TTapeSong &song, int32_t count, int firstTrack)
{
    for (int32_t n = 0; n < count; ++n) {
        // Read before the range test, so that a surplus record still moves the reader on to the
        // next field.
        auto record = TTrackHeader::CreateFromReader(reader, true);
        // Summed in 64 bits, since a count from the file near the int32_t limit would overflow
        // when firstTrack is added.
        const int64_t trackNr = int64_t(firstTrack) + n;
        if (trackNr > TrackSlotCount)
            continue;
        if (record->TrackType == DroppedTrackType)
            record = TTrackHeader::Create(uint8_t(trackNr));
        // The position decides the number, whatever the record held: with firstTrack 2, record 0
        // becomes track 2 in slot 1.
        record->TrackNr = uint8_t(trackNr);
        song.TrackList[std::size_t(trackNr - 1)] = std::move(record);
    }
}

void ReadRegisters(TReader &reader, TTapeSong &song)
{
    song.ArrangeList = TOwnedObject::Own(TRegisterCollection::CreateFromReader(reader));
}

// Format 4: the tape view goes, the name carrier at index 2 names register 0.
void SettleRegistersV4(TRegisterCollection &registers)
{
    std::string carriedName;
    // Going backwards, deletions touch only indexes already passed, so i is still the position in
    // the file and the test for index 2 holds even after later registers have gone.
    for (int i = registers.Count() - 1; i >= 0; --i) {
        const TRegisterObject &r = *registers.Items(i);
        if (r.RegTyp == rtTapeView)
            registers.DeleteAndFree(i);
        else if (r.RegTyp == rtNameCarrier && !r.ScoreData && i == 2) {
            carriedName = r.Name;
            registers.DeleteAndFree(i);
        }
    }
    if (!registers.Empty() && registers.First()->RegTyp == rtScoreLayout)
        registers.First()->Name = carriedName;
}

// Lists of one or two registers stay untouched. From layout, tape view, name carrier, the tape
// view goes first, which moves the carrier to index 1; its name then passes to the layout and it
// goes too. Without a carrier there the first register is called "Main".
void SettleRegistersV3(TRegisterCollection &registers)
{
    if (registers.Count() <= 2)
        return;
    if (registers.Items(1)->RegTyp == rtTapeView)
        registers.DeleteAndFree(1);
    std::string name = OldMainRegisterName;
    if (registers.Count() > 1 && registers.Items(1)->RegTyp == rtNameCarrier) {
        name = registers.Items(1)->Name;
        registers.DeleteAndFree(1);
    }
    registers.First()->Name = name;
}

// Removes at most two registers from the front and stops at the first of another type. Index 0 is
// right each time because the list moves up after a deletion.
void SettleRegistersV1(TRegisterCollection &registers)
{
    for (int n = 0; n < 2 && !registers.Empty(); ++n) {
        const uint8_t type = registers.First()->RegTyp;
        if (type != rtTapeView && type != rtNameCarrier)
            break;
        registers.DeleteAndFree(0);
    }
}

void ReadSongLists(TReader &reader, TTapeSong &song)
{
    song.SwingOne = reader.ReadByte();
    song.NotenMin = reader.ReadByte();
    song.NotenIdeal = reader.ReadByte();
    song.TuneList = TTonartListe::CreateFromReader(reader);
    song.GlobalCtrlColl = TGlobalCtrlColl::CreateFromReader(reader);
}

// The common end of every binary reader.
void FinishLoadedSong(TTapeSong &song, int32_t resolution, int32_t sourceFormat)
{
    BuildScoreLayout(song, true);
    song.ppQTickerRes = resolution;
    song.TaktArtList->RecalcForResolution(uint16_t(resolution));
    // This resolution is program-wide, not the song's own; LoadSongBytes puts the old one back if
    // the load fails later.
    TickerResolution().SetResolution(uint16_t(resolution));
    song.ApplyNotenMin();
    // The resolution text may be among those removed, so a caller must fetch the resolution
    // beforehand, as the format 4 reader does in its argument.
    song.MetaEvents->RemovePrivateTexts();
    song.BarCount = DefaultSongBars;
    song.BarCount = song.GetBarCount();
    song.SelectedParts = std::make_unique<TSelectedPartList>();
    // Cleared here because the steps above have themselves altered the song.
    song.Modified = false;
    song.ChordSheetModified = false;
    song.KuveloSong = false;
    song.StyleExport = false;
    song.AutoSaveEnabled = true;
    song.SourceFormat = sourceFormat;
    song.MixerExtraCtrl = 255;
    song.StyleSection.Reset();
    song.Undo = std::make_unique<TUndoContainer>(UndoDepthFromSettings());
}

// Format 3 and 4 share everything up to the tempo list.
std::unique_ptr<TTapeSong> ReadBodyV3V4(TReader &reader, bool withSysex, void (*settle)(TRegisterCollection &))
{
    // The settle function runs as soon as the registers are read, as each format stores its extra
    // registers differently.
    auto song = NewSongForReading();
    reader.ReadWord();
    song->SongName = ReadStringFieldFixed(reader, SongNameFieldSize);
    song->MasterTempo = ReadIntField(reader);
    song->TaktArtList = TTaktArtListe::CreateFromReader(reader);
    song->BeatStyle = DefaultBeatStyle;
    ReadRegisters(reader, *song);
    settle(EnsureArrangeList(*song));
    ReadTrackRecords(reader, *song, ReadIntField(reader), 1);
    song->KaraokeList = TStrCounterColl::CreateFromReader(reader, true);
    song->ChordList = TStrCounterColl::CreateFromReader(reader, true);
    song->MetaEvents = TMetaStrCounterColl::CreateFromReader(reader);
    // Format 3 has no such list; reading one would swallow the bytes of the song lists that
    // follow.
    if (withSysex)
        song->SysExColl = TSysexCounterColl::CreateFromReader(reader);
    ReadSongLists(reader, *song);
    // Must come after ReadSongLists, which replaces GlobalCtrlColl and would lose the tempo.
    song->GlobalCtrlColl->DefaultTempo = song->MasterTempo;
    return song;
}

} // namespace

std::unique_ptr<TTapeSong> CreateFromReaderV4(TReader &reader)
{
    auto song = ReadBodyV3V4(reader, true, SettleRegistersV4);
    const uint8_t bodyVersion = reader.Format().Slot(csSong);
    // Body 8 has the swing type and 24 bytes that are passed over, body 9 and later the swing type
    // and MasterDelta. Below 8 nothing is read and both keep the new song's values.
    if (bodyVersion == 8) {
        song->SwingType = reader.ReadByte();
        reader.Skip(SkippedBytesOfBody8);
    } else if (bodyVersion >= 9) {
        song->SwingType = reader.ReadByte();
        song->MasterDelta = reader.ReadInt32();
    }
    FinishLoadedSong(*song, song->MetaEvents->GetResolution(), 4);
    return song;
}

std::unique_ptr<TTapeSong> CreateFromReaderV3(TReader &reader)
{
    auto song = ReadBodyV3V4(reader, false, SettleRegistersV3);
    FinishLoadedSong(*song, OldFileResolution, 3);
    return song;
}

std::unique_ptr<TTapeSong> CreateFromReaderV1(TReader &reader)
{
    auto song = NewSongForReading();
    const uint8_t bodyVersion = reader.Format().Slot(csSong);
    reader.ReadWord();
    song->SongName = ReadStringFieldFixed(reader, SongNameFieldSize);
    const uint8_t oldKey = reader.ReadByte();
    // Old keys 1 to 12 move up by one, so 1 gives 2 and 12 gives 13; anything else, such as 0 or
    // 13, gives 0.
    const uint8_t songKey = oldKey >= 1 && oldKey <= 12 ? uint8_t(oldKey + 1) : 0;
    if (bodyVersion < 3)
        reader.Skip(1);
    // The tempo is a single byte before body version 5, so the width read here decides where all
    // later fields are found.
    song->MasterTempo = bodyVersion < 5 ? reader.ReadByte() : ReadIntField(reader);
    reader.Skip(2);
    song->BeatStyle = reader.ReadByte();
    if (song->BeatStyle > HighestBeatStyle)
        song->BeatStyle = DefaultBeatStyle;
    song->TaktArtList = TTaktArtListe::CreateFromReader(reader);

    // Bodies before 4 have no registers and no track count. Version 3 holds one record per track
    // slot; versions 1 and 2 hold 18 records, which go to tracks 2 to 19 behind a newly made track
    // 1.
    if (bodyVersion < 4) {
        if (bodyVersion == 3) {
            ReadTrackRecords(reader, *song, TrackSlotCount, 1);
        } else {
            song->TrackList[0] = TTrackHeader::Create(1);
            ReadTrackRecords(reader, *song, OldTrackRecordCount, 2);
        }
    } else {
        ReadRegisters(reader, *song);
        SettleRegistersV1(EnsureArrangeList(*song));
        ReadTrackRecords(reader, *song, ReadIntField(reader), 1);
    }
    // Body version 1 has neither list, and the song keeps those it was created with.
    if (bodyVersion > 1) {
        song->KaraokeList = TStrCounterColl::CreateFromReader(reader, true);
        song->ChordList = TStrCounterColl::CreateFromReader(reader, true);
    }
    // The song lists start with body version 5; older songs get fixed values and a new key list.
    // The key from the start of the body is set in both cases, over any key the list brought
    // along.
    if (bodyVersion < 5) {
        song->SwingOne = 0;
        song->NotenMin = 2;
        song->NotenIdeal = 1;
        song->TuneList = std::make_unique<TTonartListe>();
        song->TuneList->SetSongKey(songKey);
    } else {
        ReadSongLists(reader, *song);
        song->TuneList->SetSongKey(songKey);
    }
    song->GlobalCtrlColl->DefaultTempo = song->MasterTempo;
    TRegisterCollection &settled = EnsureArrangeList(*song);
    if (settled.Empty())
        BuildScoreLayout(*song, false);
    else
        settled.First()->Name = DefaultRegisterName;
    song->SwingType = 0;
    // Formats 1 and 2 both come through this reader and are both recorded as 2.
    FinishLoadedSong(*song, OldFileResolution, 2);
    return song;
}
