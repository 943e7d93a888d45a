/*
 * Carries out edits on selected parts, the part clipboard and whole tracks, each returned as one
 * undo step. The functions check their input first, then create a step, pass it to helpers that
 * change the song and add their records, and return it. Edits of the selection work from a list
 * taken beforehand, so changes to the tracks don't disturb the loop. Several give nullptr when
 * there is nothing to do, and the caller then has no step to keep. Folding the master delta into
 * the stored volumes also switches the track output off while it runs.
 */
#include "sequencer/PartOperations.h"

#include "actions/ActionCodes.h"
#include "actions/ControllerActions.h"
#include "actions/PartActions.h"
#include "actions/PartPasteActions.h"
#include "actions/PartRangeActions.h"
#include "actions/TrackActions.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeClip.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "songfiles/SongTrackSettings.h"
#include "devices/TInstrLib.h"

#include <string>

namespace {

// A shortened part's record keeps its end, so undo gives back the end it had
// even where a meter change left it off its bars.
void ShortenRecorded(TUndoBasisObject& step, TTapeSong& song, int trackNr, TPart& part, int32_t bars)
{
    auto record = std::make_unique<TUndoPartObject>(acPartLengthBars, prShortened);
    // The record must read the part's end before SongShrinkPart changes it.
    TPartInfos* info = record->AddPartInfo(trackNr, bars, part.PartName, nullptr, part.PartStart, -1, part.PartEnd);
    info->Spare = PartInfoExplicitTicks;
    step.AddRecord(std::move(record));
    SongShrinkPart(song, part, bars);
}

// Grows the part into the free bars first and, with full, joins the next part when they don't
// suffice. Asked for 4 bars with 2 free, the part grows by 2 and then swallows its neighbour.
void Lengthen(TUndoBasisObject& step, TTapeSong& song, const TTrackPart& s, int32_t bars, bool full)
{
    const int32_t free = song.FreeBarsAfterPart(s.TrackNr, *s.Part, bars);
    if (free > 0)
        DoPartResize(step, song, s.TrackNr, free, *s.Part);
    if (free >= bars || !full)
        return;
    const TTrackHeader& track = *song.Track(s.TrackNr);
    const int index = track.PartList->IndexOf(s.Part);
    // There may be no next part. A selected one is left alone: the caller's list still holds a
    // pointer to it and treats it as a part of its own.
    if (index < 0 || index + 1 >= track.PartList->Count() || track.PartList->Items(index + 1)->Selected)
        return;
    DoPartJoinNext(step, song, s.TrackNr, index + 1, index);
}

// Here bars is negative, and so is possible when the part can shrink at all. The part first loses
// the bars it can give up without losing events; with full, the rest is cut off by a split.
void Shorten(TUndoBasisObject& step, TTapeSong& song, const TTrackPart& s, int32_t bars, bool full)
{
    const int32_t possible = song.BarsNeededForPartEvents(*s.Part, bars);
    if (possible < 0)
        ShortenRecorded(step, song, s.TrackNr, *s.Part, -possible);
    if (possible == bars || !full)
        return;
    TPart& part = *s.Part;
    // TaktNum is read after the shrink, so only the remaining bars are taken off. Take a part of 8
    // bars from StartTaktNr 0, with bars -4 and possible -1: 7 bars are left, 7 - 3 + 1 asks for
    // bar 5, and the first 4 bars stay in front of the split.
    const int32_t at = song.TaktArtList->BarToTick(part.StartTaktNr + part.TaktNum + (bars - possible) + 1);
    // A request for as many bars as the part has, or more, puts the tick at or before its start,
    // and there is no split.
    if (at > part.PartStart && at <= part.PartEnd)
        DoTrackPartsSplitAt(step, song, s.TrackNr, at);
}

// Nothing reaches the ports while it lives: stored events change without a
// sound.
class TSilentTrackOutput {
public:
    // SetTrackOutput returns the output it replaces, which the destructor puts back on every way
    // out of the scope.
    TSilentTrackOutput() : FOutput(SetTrackOutput(nullptr)) {}
    ~TSilentTrackOutput() { SetTrackOutput(FOutput); }
    // A copy would put the output back a second time, perhaps too early.
    TSilentTrackOutput(const TSilentTrackOutput&) = delete;
    TSilentTrackOutput& operator=(const TSilentTrackOutput&) = delete;

private:
    TTrackOutput* FOutput;
};

// Controller 7 is channel volume in the MIDI standard; it serves when there is no device library,
// and as the default of the lookup by name.
constexpr uint8_t DefaultVolumeController = 7;

// Holds values, not pointers into the controller list, so an entry stays usable while that list is
// being changed.
struct TVolumeEvent {
    TPart* Part;
    int32_t Tick;
    uint8_t Value;
};

// Gathers the events before any is changed, since the caller's inserts work on the same controller
// lists this loop walks through.
std::vector<TVolumeEvent> VolumeEvents(TTrackHeader& track, uint8_t controller)
{
    std::vector<TVolumeEvent> events;
    for (const auto& part : *track.PartList)
        for (int i = 0; i < part->Ctrls->Count(); ++i) {
            const TMidiCounter& entry = *part->Ctrls->Items(i);
            for (const TMidiMsg& m : entry.Messages)
                if (m.Status == ControlChangeStatus && m.Data1 == controller)
                    events.push_back({part.get(), entry.Tick, m.Data2});
        }
    return events;
}

} // namespace

std::unique_ptr<TUndoBasisObject> DoMasterDeltaIntoEvents(TTapeSong& song)
{
    // The delta is kept here because the step's first edit sets the song's own to 0, and the
    // volumes below still need it.
    const int32_t delta = song.MasterDelta;
    auto step = TUndoBasisObject::CreateStep(acMasterDelta);
    DoSongMasterDeltaSet(song, *step, 0);
    // Each stored volume takes the delta without being sent: sending them
    // all would play a burst and leave the device at the last part's value.
    const TSilentTrackOutput silent;
    const TInstrLib* library = DeviceLibrary();
    for (int nr = 1; nr <= TrackSlotCount; ++nr) {
        TTrackHeader& track = *song.Track(nr);
        if (track.IsUnusedSlot())
            continue;
        const uint8_t controller = library ? track.ControllerNumberByName(*library, "Volume", DefaultVolumeController)
                                           : DefaultVolumeController;
        // Each event is written at its own tick with the scaled value, and the old value is passed
        // along with it.
        for (const TVolumeEvent& e : VolumeEvents(track, controller))
            DoControllerInsertAndSend(*step, song, nr, ScaleVolumeByPercent(e.Value, delta, 0), e.Value, controller,
                                      ControlChangeStatus, e.Tick, -1, e.Part);
    }
    return step;
}

std::vector<TTrackPart> SelectedTrackParts(TTapeSong& song)
{
    TPart* current = nullptr;
    int currentTrack = -1;
    const int count = song.CollectSelectedParts(current, currentTrack);
    std::vector<TTrackPart> parts;
    for (int n = 1; n <= count; ++n) {
        int nr = 0;
        if (TPart* p = song.GetSelectedPart(n, nr))
            parts.push_back({nr, p});
    }
    return parts;
}

// Lengthening asks whether there is room after the parts, shortening whether events would be cut.
// The count is set even when 0 bars give NoChange.
TLengthCheck CheckSelectedPartsLength(const TTapeSong& song, int32_t bars, int& count)
{
    count = song.CountSelectedParts();
    if (count == 0 || bars == 0)
        return TLengthCheck::NoChange;
    int lacking = 0;
    const bool lacks =
        bars > 0 ? song.SelectedPartsLackRoom(bars, lacking) : song.ShorteningCutsSelectedParts(bars, lacking);
    if (!lacks)
        return TLengthCheck::Free;
    return count == 1 ? TLengthCheck::OneLacks : TLengthCheck::SomeLack;
}

std::unique_ptr<TUndoBasisObject> DoSelectedPartsLength(TTapeSong& song, int32_t bars, bool full,
                                                        std::vector<std::pair<int, TPart*>>* changed)
{
    const std::vector<TTrackPart> parts = SelectedTrackParts(song);
    if (parts.empty() || bars == 0)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(bars > 0 ? acPartLengthBars : acPartShorten);
    for (const TTrackPart& s : parts) {
        if (bars > 0)
            Lengthen(*step, song, s, bars, full);
        else
            Shorten(*step, song, s, bars, full);
        if (changed)
            changed->emplace_back(s.TrackNr, s.Part);
    }
    // Parts that could neither grow nor shrink add no record, and a step without records is
    // dropped.
    if (step->Count() == 0)
        return nullptr;
    return step;
}

std::unique_ptr<TUndoBasisObject> DoSelectedPartsDelete(TTapeSong& song, std::vector<std::pair<int, TPart*>>* removed)
{
    const std::vector<TTrackPart> parts = SelectedTrackParts(song);
    if (parts.empty())
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acPartsDelete);
    auto record = std::make_unique<TUndoPartObject>(acPartsDelete, prRemoved);
    for (const TTrackPart& s : parts) {
        // These pointers stay valid only as long as the record that takes over the parts.
        if (removed)
            removed->emplace_back(s.TrackNr, s.Part);
        // The removal is itself an argument of the call below, and C++ doesn't fix the order in
        // which arguments are evaluated, so name and start are copied first.
        const std::string name = s.Part->PartName;
        const int32_t start = s.Part->PartStart;
        record->AddPartInfoOwned(s.TrackNr, 0, name, SongRemovePartFromTrack(song, s.TrackNr, s.Part), start, -1, 0);
    }
    step->AddRecord(std::move(record));
    return step;
}

bool CanPastePartClip(const TTapeSong& song, const TInPartClip& clip, int trackNr, int32_t bar)
{
    // The part is tested before it is dereferenced. The shift is an offset while bar counts from
    // 1, so bar 5 asks for a shift of 4.
    return clip.Part && bar >= 1 && song.CanShiftPartByBars(*clip.Part, trackNr, true, bar - 1);
}

std::unique_ptr<TUndoBasisObject> DoPartClipPaste(TTapeSong& song, const TInPartClip& clip, int trackNr, int32_t bar,
                                                  TPart** made)
{
    if (!CanPastePartClip(song, clip, trackNr, bar))
        return nullptr;
    TPartTemplate model;
    model.TrackName = clip.TrackName; // the set-up appends the track number
    model.TrackType = clip.TrackType;
    model.Condition = clip.Condition;
    model.HdrVolume = clip.HdrVolume;
    model.MidiChannel = clip.MidiChannel;
    // The template only borrows the instrument and the part; the clip keeps them and must outlive
    // the call.
    model.Instrument = clip.Instrument.get();
    model.Part = clip.Part.get();
    auto step = TUndoBasisObject::CreateStep(acPartsCopyMove);
    TPart* part = DoNewPartFromTemplate(*step, song, trackNr, model, bar);
    if (!part)
        return nullptr;
    part->Selected = 1;
    if (made)
        *made = part;
    return step;
}

std::unique_ptr<TUndoBasisObject> DoTrackPartsTranspose(TTapeSong& song, int trackNr, int semitones)
{
    if (semitones == 0)
        return nullptr;
    auto record = TransposePartsRecorded(song, PartsOfTracks(song, {trackNr}), semitones, false, acPartsTranspose);
    // A track without parts to transpose gives an empty record, and no step is made.
    if (record->PartInfos.Count() == 0)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acTrackToolTranspose);
    step->AddRecord(std::move(record));
    return step;
}

std::unique_ptr<TUndoBasisObject> DoTrackMoveCopy(TTapeSong& song, int source, int target, bool copy)
{
    TTrackHeader* from = song.Track(source);
    TTrackHeader* to = song.Track(target);
    if (!from || !to || from == to || !to->IsUnusedSlot())
        return nullptr;
    if (copy) {
        auto step = DoTrackCopyFrom(song, target, source);
        if (step) {
            // The copy arrives as a step under its own name, which is changed here to the track
            // tool's.
            step->DescriptionId = acTrackTool3;
            step->Description = UndoDescriptionText(acTrackTool3);
        }
        return step;
    }
    // The order matters: each track's snapshot precedes its change, and the settings are copied
    // before the source is reset, as they would be gone afterwards.
    auto step = TUndoBasisObject::CreateStep(acTrackTool2);
    AddFullTrackHeaderUndo(*step, acTrackSnapshot, song, target);
    to->AssignSettings(*from);
    to->Selected = false;
    AddFullTrackHeaderUndo(*step, acTrackSnapshot, song, source);
    SongResetTrack(song, source);
    auto record = std::make_unique<TUndoPartObject>(acPartsShift, prMoved);
    const int offset = target - source;
    // Backwards, because each move takes a part out of the list being walked; going forwards would
    // skip the part that slides into its place. Moving track 5 to 9 gives an offset of 4.
    for (int i = from->PartList->Count() - 1; i >= 0; --i) {
        TPart& part = *from->PartList->Items(i);
        if (!song.CanShiftPartByBars(part, target, false, 0))
            continue;
        const int32_t length = part.PartEnd - part.PartStart;
        SongMovePart(song, source, offset, part, 0);
        record->AddPartInfo(target, offset, part.PartName, nullptr, part.PartStart, length, 0);
    }
    if (record->PartInfos.Count() > 0)
        step->AddRecord(std::move(record));
    song.Modified = true;
    return step;
}
