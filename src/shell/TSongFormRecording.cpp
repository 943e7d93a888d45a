// Taking a stopped recording into the song: the engine's buffers become a
// take, the views find (or make) the part it goes into, and the take is
// merged with the cleared record track as one undo step.
#include "shell/TSongForm.h"

#include "actions/PartActions.h"
#include "actions/RecordedTake.h"
#include "actions/TrackActions.h"
#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/TQORMessageDlg.h"
#include "devices/TInstrLib.h"
#include "engine/TMidiEngine.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TScoreForm.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"

namespace {

constexpr int SongFormRecordingRecordingStepText = 13330;
constexpr int SongFormRecordingRecordTrack = 1;
const char* const RecordPartName = "Rec";
constexpr int QuestionCaption = 12152;
constexpr int OverwriteRangeQuestion = 12222;
constexpr int YesNoTapeBox = 255;
constexpr int SongFormRecordingInformBox = 0;
constexpr int SongFormRecordingRecordCaptionText = 14200;
constexpr int NoFreeTrackText = 14202;
constexpr int TakeCutText = 14203;

TTakeOptions RecordingOptions()
{
    TTakeOptions o;
    if (!ProgramSettings)
        return o;
    TConfigFile& s = *ProgramSettings;
    o.Latency = GetSetting(s, Setting::RecordLatencyOn);
    o.LatencyMs = GetSetting(s, Setting::RecordLatencyMs);
    o.Quantize = GetSetting(s, Setting::RecordQuantize);
    o.RemoveShortNotes = GetSetting(s, Setting::RecordRemoveShortNotes);
    o.Short64ths = GetSetting(s, Setting::RecordShortNoteValue) != 0;
    TQuantizeOptions& q = o.QuantizeOptions;
    q.Grid = GetSetting(s, Setting::RecordQuantizeGrid);
    q.AutoTriplets = GetSetting(s, Setting::RecordQuantizeAutoTriplets);
    q.QuantizeLengths = GetSetting(s, Setting::RecordQuantizeLengths);
    q.FineLengthGrid = GetSetting(s, Setting::RecordQuantizeFineLengths);
    q.Staccato = GetSetting(s, Setting::RecordQuantizeStaccato);
    q.CloseGaps = GetSetting(s, Setting::RecordQuantizeCloseGaps);
    return o;
}

// The record filter of the current input device, none without one.
const TStatusSet* RecordFilter()
{
    const TInstrLib* library = DeviceLibrary();
    const TInDevice* in = library ? library->FindInDevice(InputDeviceName) : nullptr;
    return in ? &in->InSet : nullptr;
}

std::vector<TRecordedBytes> OtherEvents(std::vector<TRecordedOther> events)
{
    std::vector<TRecordedBytes> out;
    out.reserve(events.size());
    for (TRecordedOther& e : events)
        out.push_back({e.Tick, std::move(e.Bytes)});
    return out;
}

QString Lang(int id, const char* fallback) { return QString::fromStdString(GetLangText(id, fallback)); }

} // namespace

TPart* TSongForm::FindTakeTarget(TUndoBasisObject& step, const TRecordedTake& take, int& trackNr)
{
    TTapeSong& song = *FSong;
    TPart* part = nullptr;
    trackNr = -1;
    if (FTapeView) {
        if (FTapeView->FindRecordTarget(step, song, take.EndBar(), take.StartBar(), take.EndTick(), take.StartTick(),
                                        trackNr, part))
            FTapeView->StoreKeyEditorPaneState();
    } else if (FScoreView) {
        TRecordTarget target;
        if (FScoreView->FindRecordTarget(step, song, take.EndBar(), take.StartBar(), take.EndTick(), take.StartTick(),
                                         RecordStartTrack, target)) {
            trackNr = target.TrackNr;
            part = target.Part;
        }
    }
    if (part)
        return part;
    // Every track from the chosen one on is taken: the record track, emptied
    // when the recording started, takes the recording rather than losing it.
    TTrackHeader* track = song.Track(SongFormRecordingRecordTrack);
    if (!track || !track->IsRangeFreeOfParts(take.StartTick(), take.EndTick() - 1))
        return nullptr;
    trackNr = SongFormRecordingRecordTrack;
    return DoNewPartInTrack(step, song, take.StartTick(), RecordPartName, take.EndBar() - take.StartBar(),
                            take.StartBar(), SongFormRecordingRecordTrack, take.EndTick() - 1);
}

void TSongForm::TakeRecording()
{
    if (!FTakePending || RecordState != 0)
        return;
    FTakePending = false;
    std::unique_ptr<TUndoBasisObject> step = std::move(FRecordStep);
    if (!FSong)
        return;
    if (!step)
        step = TUndoBasisObject::CreateStep(SongFormRecordingRecordingStepText);
    TMidiEngine& engine = TheEngine();
    TRecordedTake take;
    const TStatusSet* filter = RecordFilter();
    take.AddNotes(engine.EngineFetchRecordedNotes(), filter);
    take.AddControllers(engine.EngineFetchRecordedControllers(), filter);
    take.AddOther(OtherEvents(engine.EngineFetchRecordedOther()));
    const bool cut = engine.EngineRecordingWasCut();
    bool lost = false;
    int trackNr = -1;
    if (!take.Empty()) {
        const TTakeOptions options = RecordingOptions();
        take.Prepare(*FSong, FSong->ViewBlock.PlayStart + 1, options);
        if (TPart* part = FindTakeTarget(*step, take, trackNr)) {
            bool clear = false;
            if (take.OverlapsContent(*part))
                clear = ShowMessageBoxIds(this, QuestionCaption, OverwriteRangeQuestion, YesNoTapeBox) == mrMsgOk;
            take.MergeInto(*step, *FSong, trackNr, *part, clear, options, DeviceLibrary());
        } else {
            lost = true;
        }
    }
    if (step->Count() > 0) {
        // Whether the record track and the take's track are listed depends on
        // their parts: the headers as they stand now (the record applies
        // first on undo and changes nothing) make undo and redo refresh the
        // track list.
        AddTrackHeaderUndo(step.get(), *FSong, SongFormRecordingRecordTrack);
        if (trackNr != SongFormRecordingRecordTrack && TTapeSong::ValidTrack(trackNr))
            AddTrackHeaderUndo(step.get(), *FSong, trackNr);
        FSong->Modified = true;
        AddUndo(FSong, std::move(step));
    }
    // The record track was emptied too: the schedule takes every track anew.
    TrackChanged(-1);
    RefreshAfterTake();
    if (lost)
        ShowMessageBox(this, Lang(SongFormRecordingRecordCaptionText, "Record"),
                       Lang(NoFreeTrackText, "No track is free for the recording; it was not taken."),
                       SongFormRecordingInformBox);
    else if (cut)
        ShowMessageBox(this, Lang(SongFormRecordingRecordCaptionText, "Record"),
                       Lang(TakeCutText, "The recording was too long: its end was not taken."),
                       SongFormRecordingInformBox);
}

void TSongForm::RefreshAfterTake()
{
    if (FTapeView) {
        // A take may set a new track up: the track list follows.
        FTapeView->RefreshAll();
        FTapeView->RefreshEditors();
        FTapeView->RefreshScore();
    } else if (FScoreView) {
        FScoreView->RefreshAll();
    }
}
