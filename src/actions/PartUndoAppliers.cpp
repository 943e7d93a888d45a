#include "actions/PartUndoAppliers.h"

#include "actions/GlobalActions.h"
#include "actions/PartRangeActions.h"
#include "actions/TrackActions.h"
#include "base/CheckedMath.h"
#include "engine/TrackConditions.h"
#include "scorelayout/ChordNames.h"
#include "song/TPulledTicks.h"
#include "songfiles/ChordTextTranspose.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t PartsFlags = rfPartArea; // 0x800
constexpr uint32_t PartInfosFlags = 0x85E;
constexpr uint32_t PartItemsFlags = rfBarRulers | rfScorePane | rfSelectionList | rfParts; // 0x4E
constexpr uint32_t TrackFlagsFull = 0xC68;
constexpr uint32_t TrackFlags = 0xC28;

TPart *FoundPart(TTapeSong &song, const TPartInfos &info) { return PartStartingAt(song, info.TrackNr, info.StartTick); }

void TakePartOut(TTapeSong &song, TPartInfos &info)
{
    if (TPart *part = FoundPart(song, info))
        info.PartCopy = SongRemovePartFromTrack(song, info.TrackNr, part);
}

void PutPartBack(TTapeSong &song, TPartInfos &info)
{
    if (info.PartCopy && song.Track(info.TrackNr))
        SongInsertPart(song, info.TrackNr, std::move(info.PartCopy));
}

void Lengthen(TTapeSong &song, TPartInfos &info, bool grow)
{
    TPart *part = FoundPart(song, info);
    if (!part)
        return;
    if (info.Spare == PartInfoExplicitTicks) {
        // The end the part had is in ValueB; each application exchanges it.
        part->TaktNum = CheckedAdd(part->TaktNum, grow ? info.TickA : -info.TickA);
        std::swap(part->PartEnd, info.ValueB);
        song.Modified = true;
    } else if (grow) {
        SongResizePart(song, *part, info.TickA);
    } else {
        SongShrinkPart(song, *part, info.TickA);
    }
}

// Moves the part by minus the track delta and minus the bar shift, then
// turns the info round for the next application.
void MoveBack(TTapeSong &song, TPartInfos &info)
{
    TPart *part = FoundPart(song, info);
    if (!part)
        return;
    const int target = info.TrackNr - info.TickA;
    if (!song.Track(target))
        return;
    if (info.Spare == PartInfoExplicitTicks) {
        const int32_t start = part->PartStart;
        auto owned = SongRemovePartFromTrack(song, info.TrackNr, part);
        owned->StartTaktNr = CheckedSub(owned->StartTaktNr, info.ValueB);
        owned->SetLoopEndBar(owned->StartTaktNr + 1);
        owned->PartStart = info.StartOffset;
        owned->PartEnd = CheckedAdd(info.StartOffset, info.PartIndex);
        info.StartOffset = start;
        part = SongInsertPart(song, target, std::move(owned));
    } else {
        part->PartEnd = CheckedAdd(part->PartStart, info.PartIndex);
        SongMovePart(song, info.TrackNr, -info.TickA, *part, -info.ValueB);
    }
    info.StartTick = part->PartStart;
    info.TickA = -info.TickA;
    info.ValueB = -info.ValueB;
    info.TrackNr = target;
}

void ShiftAgain(TTapeSong &song, TPartInfos &info, bool undo)
{
    const int32_t at = undo ? info.StartTick : info.StartOffset;
    TPart *part = PartStartingAt(song, info.TrackNr, at);
    if (!part)
        return;
    if (undo)
        SongShiftPart(song, info.TrackNr, -info.ValueB, *part, -info.TickA);
    else
        SongShiftPart(song, info.TrackNr, info.ValueB, *part, info.TickA);
}

// A part whose info keeps a copy had keys the transposition left in place:
// its notes change places with the copy's instead.
void TransposeAgain(TTapeSong &song, TUndoPartObject &record)
{
    for (int i = record.PartInfos.Count() - 1; i >= 0; --i) {
        TPartInfos &info = *record.PartInfos.Items(i);
        TPart *part = FoundPart(song, info);
        if (!part)
            continue;
        if (info.PartCopy) {
            std::swap(*part->Notes, *info.PartCopy->Notes);
            song.Modified = true;
        } else {
            SongTransposePart(song, *part, -record.Value2);
        }
    }
}

void MoveContent(TTapeSong &song, TPartInfos &info, bool later)
{
    TPart *part = FoundPart(song, info);
    if (!part)
        return;
    if (later)
        SongShiftPartContent(song, info.TrackNr, *part, info.ValueB, info.TickA);
    else
        SongPullPartContent(song, info.TrackNr, *part, info.ValueB, info.TickA);
}

// Undo puts the removed range in again, and the entries the removal
// pulled onto or before its start take the ticks they had.
void MoveRangeContent(TTapeSong &song, const TUndoPartObject &record, TPartInfos &info, bool undo)
{
    MoveContent(song, info, undo);
    const TPulledTicks *pulled = PulledTicksOf(record);
    if (TPart *part = FoundPart(song, info); part && pulled && undo)
        RestorePulledPartContent(song, info.TrackNr, *part, *pulled);
}

// The part and the info exchange bar range and ticks, so that undo and redo
// alternate whatever the meter list holds when they run.
void ExchangeBarRange(TTapeSong &song, TPartInfos &info)
{
    TPart *part = FoundPart(song, info);
    if (!part)
        return;
    std::swap(part->StartTaktNr, info.TickA);
    std::swap(part->TaktNum, info.ValueB);
    std::swap(part->PartStart, info.PartIndex);
    std::swap(part->PartEnd, info.StartOffset);
    part->SetLoopEndBar(part->StartTaktNr + 1);
    info.StartTick = part->PartStart;
    song.Modified = true;
}

void SplitAgain(TTapeSong &song, const TUndoPartObject &record, TPartInfos &info)
{
    if (TPart *part = FoundPart(song, info))
        if (part->PartStart < info.ValueB && info.ValueB <= part->PartEnd)
            SongSplitPart(song, info.TrackNr, *part, record.PartName, info.ValueB);
}

void JoinAgain(TTapeSong &song, TPartInfos &info, TTapeSong::TJoinNotes notes)
{
    TPart *part = FoundPart(song, info);
    if (!part || part->PartEnd == INT32_MAX)
        return;
    if (TPart *next = PartStartingAt(song, info.TrackNr, part->PartEnd + 1))
        SongJoinParts(song, info.TrackNr, *part, *next, notes);
}

bool PartIsInSong(const TTapeSong &song, const TPart *part)
{
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        if (song.TrackHasPart(nr, part))
            return true;
    return false;
}

void ApplyPartInfo(TTapeSong &song, TUndoPartObject &record, TPartInfos &info, bool undo)
{
    switch (record.Action) {
    case prCreated:
    case prRemoved:
        if (undo == (record.Action == prCreated))
            TakePartOut(song, info);
        else
            PutPartBack(song, info);
        break;
    case prMoved: MoveBack(song, info); break;
    case prShifted: ShiftAgain(song, info, undo); break;
    case prTrackCopy:
        // The copy stays in the info between undo and redo.  It may start
        // where a part the track kept starts, so it is found as itself.
        if (!undo)
            PutPartBack(song, info);
        else if (record.Value1 && song.TrackHasPart(info.TrackNr, record.Value1))
            info.PartCopy = SongRemovePartFromTrack(song, info.TrackNr, record.Value1);
        else
            TakePartOut(song, info);
        break;
    case prLengthened:
    case prShortened: Lengthen(song, info, undo == (record.Action == prShortened)); break;
    case prJoined:
    case prSplit:
        if (undo == (record.Action == prJoined))
            SplitAgain(song, record, info);
        else
            JoinAgain(song, info,
                      record.Action == prJoined ? TTapeSong::TJoinNotes::Repaired : TTapeSong::TJoinNotes::AsTheyStand);
        break;
    case prContentLater: MoveContent(song, info, !undo); break;
    case prRangeRemoved: MoveRangeContent(song, record, info, undo); break;
    case prBarRangeReset: ExchangeBarRange(song, info); break;
    default: break;
    }
}

// The chord texts a transposition saved change places with the song's, so
// each comes back spelt as it was.  False when the record saved none, or
// the list no longer matches it.
bool ExchangeChordTexts(TTapeSong &song, TUndoPartObject &record)
{
    TStrCounterColl *saved = nullptr;
    for (TUndoItem &item : record.Items)
        if (auto *list = item.SavedAs<TStrCounterColl>())
            saved = list;
    TStrCounterColl &chords = *song.ChordList;
    if (!saved || saved->Count() != chords.Count())
        return false;
    for (int i = 0; i < chords.Count(); ++i)
        if (saved->Items(i)->Tick != chords.Items(i)->Tick)
            return false;
    for (int i = 0; i < chords.Count(); ++i)
        std::swap(saved->Items(i)->Text, chords.Items(i)->Text);
    song.Modified = true;
    return true;
}

void ApplyPartRecordInfos(TTapeSong &song, TUndoPartObject &record, bool undo)
{
    if (record.Action == prTransposed) {
        if (record.ChordFlag && !ExchangeChordTexts(song, record))
            TransposeChordTexts(song, ChordKeyRowCode(-record.Value2), 0, true, ProgramUsesGermanChordNames(),
                                NoTick);
        TransposeAgain(song, record);
        record.Value2 = -record.Value2;
        return;
    }
    if (record.Action == prRenamed) {
        if (record.Value1 && PartIsInSong(song, record.Value1)) {
            std::string former = record.Value1->PartName;
            SongRenamePart(song, *record.Value1, record.PartName);
            record.PartName = std::move(former);
        }
        return;
    }
    for (int i = record.PartInfos.Count() - 1; i >= 0; --i)
        ApplyPartInfo(song, record, *record.PartInfos.Items(i), undo);
    // The next application walks the infos the other way round, so parts
    // of one track meet each other in the order they were changed.
    for (int a = 0, b = record.PartInfos.Count() - 1; a < b; ++a, --b)
        record.PartInfos.Exchange(a, b);
}

// The full header a record keeps beside its infos, when it keeps one.
TTrackHeader *SavedHeader(TUndoBasisObject &record)
{
    for (TUndoItem &item : record.Items)
        if (TTrackHeader *header = item.SavedAs<TTrackHeader>())
            return header;
    return nullptr;
}

// The track and the saved header exchange their settings.
void ExchangeSavedHeader(TTapeSong &song, TUndoBasisObject &record, int trackNr)
{
    TTrackHeader *saved = SavedHeader(record);
    TTrackHeader *track = song.Track(trackNr);
    if (!saved || !track)
        return;
    auto current = TTrackHeader::Create(uint8_t(trackNr));
    current->AssignSettings(*track);
    track->AssignSettings(*saved);
    saved->AssignSettings(*current);
    if (track->Condition & NTC_None)
        for (TMixerValue &v : track->MixerValues)
            v.Value = 255;
    song.Modified = true;
}

void ExchangeHeader(TTapeSong &song, TTrackInfos &info)
{
    TTrackHeader *track = song.Track(info.TrackNr);
    if (!track)
        return;
    auto snapshot = SnapshotTrackInfo(*track);
    snapshot->TrackNr = info.TrackNr;
    snapshot->Index = info.Index;
    SongRestoreTrackInfo(song, info);
    if (info.Condition & NTC_None)
        for (TMixerValue &v : track->MixerValues)
            v.Value = 255;
    info = std::move(*snapshot);
}

} // namespace

uint32_t UndoApplyParts(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    uint32_t flags = PartsFlags;
    if (auto *parts = dynamic_cast<TUndoPartObject *>(&record); parts && parts->PartInfos.Count() > 0) {
        ApplyPartRecordInfos(song, *parts, undo);
        flags = PartInfosFlags;
    }
    if (auto *parts = dynamic_cast<TUndoPartObject *>(&record);
        parts && parts->PartInfos.Count() == 0 && (record.Action == prTransposed || record.Action == prRenamed))
        ApplyPartRecordInfos(song, *parts, undo);
    bool inner = false;
    for (int i = record.Count() - 1; i >= 0; --i)
        if (TUndoBasisObject *child = record.RecordAt(i)) {
            UndoApplyParts(song, *child, undo);
            inner = true;
        }
    if (inner)
        record.ReverseItems();
    return inner ? flags | PartItemsFlags : flags;
}

namespace {

// A deleted track comes back from its info and goes again as a free slot.
void ApplyTrackDeleted(TTapeSong &song, TUndoBasisObject &record, TTrackInfos &info, bool undo)
{
    if (!undo) {
        if (TTrackHeader *saved = SavedHeader(record); saved && song.Track(info.TrackNr))
            saved->AssignSettings(*song.Track(info.TrackNr));
        SongResetTrack(song, info.TrackNr);
        return;
    }
    const TInstrDef instrument(info.DeviceName, info.FamilyName, info.InstrumentName);
    SongSetupTrack(song, info.TrackNr, info.TrackName, info.ShowInMainScore != 0, &instrument,
                   uint8_t(info.MidiChannel), uint8_t(info.HdrVolume), info.Condition, info.TrackType);
    // The key type is in the info too; a track set up without it would
    // show another staff than before.
    song.Track(info.TrackNr)->KeyTyp = info.KeyTyp;
}

// An imported track: the header and the parts change places with the
// record's, so redo brings the import back as undo took it.
void ApplyTrackImported(TTapeSong &song, TUndoTrackObject &record, TTrackInfos &info)
{
    TTrackHeader *track = song.Track(info.TrackNr);
    if (!track)
        return;
    std::vector<std::unique_ptr<TPart>> heldParts;
    for (TUndoItem &item : record.Items)
        if (auto part = item.Saved().Take<TPart>())
            heldParts.push_back(std::move(part));
    std::erase_if(record.Items, [](const TUndoItem &item) { return !item.Record() && item.Saved().Empty(); });
    auto snapshot = SnapshotTrackInfo(*track);
    snapshot->TrackNr = info.TrackNr;
    snapshot->Index = info.Index;
    for (auto &part : track->PartList->ExtractAll())
        record.AddSaved(std::move(part));
    song.Modified = true;
    if (info.Condition & NTC_None)
        SongResetTrack(song, info.TrackNr);
    else
        SongRestoreTrackInfo(song, info);
    for (auto &part : heldParts)
        SongInsertPart(song, info.TrackNr, std::move(part));
    info = std::move(*snapshot);
}

} // namespace

uint32_t UndoApplyTracks(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    auto *tracks = dynamic_cast<TUndoTrackObject *>(&record);
    if (tracks)
        for (int i = tracks->TrackInfos.Count() - 1; i >= 0; --i) {
            TTrackInfos &info = *tracks->TrackInfos.Items(i);
            switch (record.Action) {
            case trDeleted:
                ApplyTrackDeleted(song, record, info, undo);
                if (undo)
                    ExchangeSavedHeader(song, record, info.TrackNr);
                break;
            case trHeaderSaved:
                // A full header saved beside the info holds everything the
                // info does and more.
                if (SavedHeader(record))
                    ExchangeSavedHeader(song, record, info.TrackNr);
                else
                    ExchangeHeader(song, info);
                break;
            case trImported: ApplyTrackImported(song, *tracks, info); break;
            default: break;
            }
        }
    const bool full = record.Action == 1 || record.Action == 4 || record.Action == 6;
    return full ? TrackFlagsFull : TrackFlags;
}
