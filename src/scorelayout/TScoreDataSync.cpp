// Keeping a score layout in step with its song: the print tracks follow the
// tracks shown in the score, the bar fields follow the song's length, ticks
// follow a change of resolution, and the layout's note options travel with
// the song as two private meta texts.

#include "scorelayout/TScoreData.h"

#include "song/TMetaStrCounterColl.h"

#include <algorithm>

namespace {

// Track 1 records and is never shown in a score.
constexpr int FirstScoreTrack = 2;
constexpr uint8_t TextMetaType = 1;
constexpr std::string_view ScoreDataSyncTrackListPrefix = "$TS:";
constexpr std::string_view ScoreDataSyncOptionsPrefix = "$VS:";

TTrackHeader *TrackOf(TSongTrackSlots &tracks, int trackNr)
{
    return trackNr >= 1 && trackNr <= TrackSlotCount ? tracks[std::size_t(trackNr - 1)].get() : nullptr;
}

// A staff type the layout does not know shows as a plain staff.
uint8_t StaffTypeOf(const TTrackHeader &header) { return header.KeyTyp <= MaxKeyType ? header.KeyTyp : 0; }

void TakeStaffType(TPrintTrackObject &staff, const TTrackHeader &header)
{
    staff.KeyType = StaffTypeOf(header);
    staff.SplitKey = header.SplitKey;
}

void InsertText(TMetaStrCounterColl &metaTexts, const std::string &text)
{
    auto e = std::make_unique<TMetaStrCounter>();
    e->MetaType = TextMetaType;
    e->SetText(text);
    metaTexts.Insert(0, std::move(e));
}

} // namespace

bool TScoreData::SyncWithSong(TSongTrackSlots &tracks, bool syncTracks)
{
    bool changed = false;
    if (!PrintSection->PrintTrackList)
        PrintSection->PrintTrackList = std::make_unique<TPrintTrackList>();
    TPrintTrackList &list = *PrintSection->PrintTrackList;
    if (syncTracks) {
        for (int nr = FirstScoreTrack; nr <= TrackSlotCount; ++nr) {
            const TTrackHeader *header = TrackOf(tracks, nr);
            if (!header || !header->ShowInMainScore)
                continue;
            if (TPrintTrackObject *shown = list.FindTrack(nr)) {
                TakeStaffType(*shown, *header);
                continue;
            }
            auto track = TPrintTrackObject::CreateFromTrack(header, StaffTypeOf(*header), header->yFirst, header->yNext,
                                                            header->ySec, header->yText, header->yChord);
            track->TrackTitle = track->ShortTitle = header->TrackName;
            track->SecTrackNr = 0;
            track->Transpose = track->AbsTrans = 0;
            if (!list.Empty())
                track->Lyrics = track->Chords = false;
            list.Add(std::move(track));
            LineList->AddStaffToAllLines(nr);
            changed = true;
        }
        // A print track of a track that no longer exists goes as well.
        for (int i = list.Count() - 1; i >= 0; --i) {
            TTrackHeader *header = TrackOf(tracks, list.Items(i)->TrackNr);
            if (header && !header->IsUnusedSlot())
                continue;
            if (header)
                header->ShowInMainScore = false;
            LineList->RemoveStaffFromAllLines(i);
            list.DeleteAndFree(i);
            changed = true;
        }
    }
    int32_t lastEndBar = 0;
    for (const auto &t : list) {
        const TTrackHeader *header = TrackOf(tracks, t->TrackNr);
        if (header && header->PartList && !header->PartList->Empty())
            lastEndBar = std::max(lastEndBar, header->PartList->LastPartEndBar());
    }
    // Compared where the fields end in song bars, not by their bar count:
    // with hidden bars the count falls short of the song bar the fields
    // reach, and bars past a shortened song would stay shown.
    const int32_t fieldsEnd = FieldList->SongBarEnd();
    if (fieldsEnd < lastEndBar)
        FieldList->AddBarRange(fieldsEnd, lastEndBar);
    else if (fieldsEnd > lastEndBar)
        FieldList->HideBarRange(lastEndBar, fieldsEnd - 1);
    if (fieldsEnd != lastEndBar) {
        FieldList->RenumberRelativeStarts();
        changed = true;
    }
    return changed;
}

void TScoreData::TakeStaffTypesFromTracks(TSongTrackSlots &tracks)
{
    if (!PrintSection->PrintTrackList)
        return;
    for (const auto &staff : *PrintSection->PrintTrackList)
        if (const TTrackHeader *header = TrackOf(tracks, staff->TrackNr))
            TakeStaffType(*staff, *header);
}

void TScoreData::ScaleTicks(double factor)
{
    if (GlobalGraficList)
        GlobalGraficList->ScaleTicks(factor);
    if (PrintSection && PrintSection->PrintTrackList)
        PrintSection->PrintTrackList->ScaleTicks(factor);
}

void TScoreData::WriteLayoutMetaTexts(TMetaStrCounterColl &metaTexts) const
{
    if (!PrintSection)
        return;
    InsertText(metaTexts, LayoutTrackListText());
    InsertText(metaTexts, LayoutOptionsText());
}

bool TScoreData::ReadLayoutMetaTexts(const TMetaStrCounterColl &metaTexts, std::string &trackList)
{
    bool trackListFound = false;
    std::string options;
    trackList.clear();
    for (const auto &e : metaTexts) {
        if (e->Tick != 0 || e->MetaType != TextMetaType)
            continue;
        const std::string text = e->GetText();
        if (text.starts_with(ScoreDataSyncTrackListPrefix)) {
            trackList = text.substr(ScoreDataSyncTrackListPrefix.size());
            trackListFound = true;
        } else if (text.starts_with(ScoreDataSyncOptionsPrefix)) {
            options = text;
        }
    }
    if (!options.empty())
        ApplyLayoutOptionsText(options);
    return !trackListFound;
}
