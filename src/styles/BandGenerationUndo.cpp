/*
 * Keeps what a generation overwrites and trades it with the song, so one object serves both undo
 * and redo. DoBandGenerateArrangement must build the state before it runs the generator, because
 * the constructor copies the song as it stands at that moment. Each Exchange then reverses the
 * roles: after the first the state holds the generated song, after the second the earlier one
 * again.
 */
#include "styles/BandGenerationUndo.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "base/TStyleDir.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "styles/BandBarActions.h"
#include "styles/BandGenerator.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <algorithm>
#include <utility>

namespace {

// Must equal the track to which the generator writes its first instrument, or the state would keep
// other tracks than those the run replaces.
constexpr int FirstStyleTrack = 2;

// A track's settings and its parts, without touching the song's object.
std::unique_ptr<TTrackHeader> TrackCopy(const TTrackHeader &track, int trackNr)
{
    auto copy = TTrackHeader::Create(uint8_t(trackNr));
    copy->AssignSettings(track);
    copy->PartList = TPartList::CreateCopy(*track.PartList);
    return copy;
}

// The band window's style choice (settings 5001 and 5002) goes to the
// style file, when the style list holds it.
void ChooseStyleFile(const std::string &path)
{
    if (path.empty() || !ProgramSettings)
        return;
    const TStyleLinkList &links = StyleLinkList();
    for (int folder = 0; folder < links.Count(); ++folder)
        for (int row = 0; row < links[folder]->Count(); ++row)
            if ((*links[folder])[row]->Path == path) {
                ProgramSettings->SetInteger(Setting::BandStyleFolder.Id, folder);
                ProgramSettings->SetInteger(Setting::BandStyleIndex.Id, row);
                return;
            }
}

} // namespace

TBandGenerationState::TBandGenerationState(TTapeSong &song, int instruments)
    : FFirstTrack(FirstStyleTrack), FChords(TStrCounterColl::CreateCopy(*song.ChordList)),
      FStruct(std::make_unique<TBandStructCollection>()), FBeatStyle(song.BeatStyle),
      FLoopStart(song.ViewBlock.LoopStart), FLoopEnd(song.ViewBlock.LoopEnd), FLoopMode(song.ViewBlock.LoopMode),
      FStartTempo(song.TempoAtTick(0)), FStyleFile(song.BandStyleFile)
{
    // Stops at the first invalid track number, so FTracks can be shorter than the instrument
    // count; Exchange goes by the size of FTracks.
    for (int nr = FFirstTrack; nr < FFirstTrack + instruments && TTapeSong::ValidTrack(nr); ++nr)
        FTracks.push_back(TrackCopy(*song.Track(nr), nr));
    if (song.BandStruct)
        for (const auto &item : *song.BandStruct)
            FStruct->InsertSorted(item->Tick, item->Value);
    // A run writes section numbers, and on the first bar a part start mark, into the sheet itself;
    // the end marks it only reads.
    if (const TBandSong *sheet = ChordSheetOf(song))
        for (const auto &bar : sheet->Bars)
            FSheetMarks.emplace_back(bar->StartMarks, bar->SectionNumber);
}

TBandGenerationState::~TBandGenerationState() = default;

void TBandGenerationState::Exchange(TTapeSong &song)
{
    for (std::size_t i = 0; i < FTracks.size(); ++i) {
        const int nr = FFirstTrack + int(i);
        TTrackHeader &current = *song.Track(nr);
        auto kept = TTrackHeader::Create(uint8_t(nr));
        // The song's settings must be saved in kept before current is overwritten below. The part
        // lists are swapped rather than copied, so the parts themselves move between song and
        // state.
        kept->AssignSettings(current);
        std::swap(kept->PartList, current.PartList);
        current.AssignSettings(*FTracks[i]);
        std::swap(current.PartList, FTracks[i]->PartList);
        FTracks[i] = std::move(kept);
    }
    std::swap(song.ChordList, FChords);
    // With an empty structure put in first, the state receives a list and not null, and can hand
    // one back on the next Exchange.
    if (!song.BandStruct)
        song.BandStruct = std::make_unique<TBandStructCollection>();
    std::swap(song.BandStruct, FStruct);
    std::swap(song.BeatStyle, FBeatStyle);
    std::swap(song.ViewBlock.LoopStart, FLoopStart);
    std::swap(song.ViewBlock.LoopEnd, FLoopEnd);
    std::swap(song.ViewBlock.LoopMode, FLoopMode);
    // Read before the call that overwrites it.
    const int32_t tempo = song.TempoAtTick(0);
    SetSongStartTempo(song, FStartTempo);
    FStartTempo = tempo;
    std::swap(song.BandStyleFile, FStyleFile);
    ChooseStyleFile(song.BandStyleFile);
    if (TBandSong *sheet = ChordSheetOf(song))
        for (int i = 0; i < std::min(sheet->Bars.Count(), int(FSheetMarks.size())); ++i) {
            TBandBar &bar = *sheet->Bars.Items(i);
            std::swap(bar.StartMarks, FSheetMarks[std::size_t(i)].first);
            std::swap(bar.SectionNumber, FSheetMarks[std::size_t(i)].second);
        }
}

std::unique_ptr<TUndoBasisObject> DoBandGenerateArrangement(TTapeSong &song, const TStyleObject &style, int form,
                                                            const TBandRandom &random, TBandGenerateResult &result)
{
    auto state = std::make_unique<TBandGenerationState>(song, style.Instruments.Count());
    // A run that ends in an error has already cleared tracks and chords, so the step is built and
    // returned in that case too.
    result = BandGenerateArrangement(song, style, form, random);
    song.BandStyleFile = style.FileName;
    auto step = TUndoBasisObject::CreateStep(BandGenerateText);
    auto record = std::make_unique<TUndoBasisObject>(BandGenerateText, 0, ukBand);
    record->AddRecord(TUndoBandObject::CreateWithObject(0, biGeneration, form, TOwnedObject::Own(std::move(state))));
    step->AddRecord(std::move(record));
    return step;
}
