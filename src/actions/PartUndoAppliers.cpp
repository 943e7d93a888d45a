#include "actions/PartUndoAppliers.h"

#include "actions/PartActions.h"
#include "actions/TrackActions.h"
#include "engine/TrackConditions.h"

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
    if (TPart *part = FoundPart(song, info)) {
        if (grow)
            SongResizePart(song, *part, info.TickA);
        else
            SongShrinkPart(song, *part, info.TickA);
    }
}

void SplitAgain(TTapeSong &song, const TUndoPartObject &record, TPartInfos &info)
{
    if (TPart *part = FoundPart(song, info))
        if (part->PartStart < info.ValueB && info.ValueB <= part->PartEnd)
            SongSplitPart(song, info.TrackNr, *part, record.PartName, info.ValueB);
}

void JoinAgain(TTapeSong &song, TPartInfos &info)
{
    TPart *part = FoundPart(song, info);
    if (!part || part->PartEnd == INT32_MAX)
        return;
    if (TPart *next = PartStartingAt(song, info.TrackNr, part->PartEnd + 1))
        SongJoinParts(song, info.TrackNr, *part, *next);
}

void ApplyPartInfo(TTapeSong &song, TUndoPartObject &record, TPartInfos &info, bool undo)
{
    switch (record.Action) {
    case 1:
    case 2:
        if (undo == (record.Action == 1))
            TakePartOut(song, info);
        else
            PutPartBack(song, info);
        break;
    case 8:
    case 9: Lengthen(song, info, undo == (record.Action == 9)); break;
    case 11:
    case 12:
        if (undo == (record.Action == 11))
            SplitAgain(song, record, info);
        else
            JoinAgain(song, info);
        break;
    default: break;
    }
}

void ApplyPartRecordInfos(TTapeSong &song, TUndoPartObject &record, bool undo)
{
    for (int i = record.PartInfos.Count() - 1; i >= 0; --i)
        ApplyPartInfo(song, record, *record.PartInfos.Items(i), undo);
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
    bool inner = false;
    for (int i = record.Count() - 1; i >= 0; --i)
        if (auto *child = dynamic_cast<TUndoPartObject *>(record.RecordAt(i))) {
            ApplyPartRecordInfos(song, *child, undo);
            inner = true;
        }
    return inner ? flags | PartItemsFlags : flags;
}

uint32_t UndoApplyTracks(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    (void)undo;
    auto *tracks = dynamic_cast<TUndoTrackObject *>(&record);
    if (tracks && record.Action == 4)
        for (int i = tracks->TrackInfos.Count() - 1; i >= 0; --i)
            ExchangeHeader(song, *tracks->TrackInfos.Items(i));
    const bool full = record.Action == 1 || record.Action == 4 || record.Action == 6;
    return full ? TrackFlagsFull : TrackFlags;
}
