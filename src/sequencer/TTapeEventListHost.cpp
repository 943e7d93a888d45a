/*
 * Passes the event list's requests on to the song window's form. Note, controller and SysEx edits
 * are built here as undo steps on the current song and end in Finish, which stores the step and
 * then refreshes. The other kinds of edit go to edit methods of the form itself, tagged with
 * CallerEventList. The host keeps only a reference to the form, so the form must outlive it, and
 * the song is asked for anew at each request.
 */
#include "sequencer/TTapeEventListHost.h"

#include "actions/ControllerActions.h"
#include "actions/SysexActions.h"
#include "devices/TInstrLib.h"
#include "engine/TMidiEngine.h"
#include "shell/TTapeForm.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"

namespace {

constexpr int CallerEventList = edEventList;
constexpr int PreviewMs = 100;
constexpr uint8_t PreviewOffVelocity = 64;
// The view kind the controller actions name for a list edit.
constexpr int ListViewKind = 3;

} // namespace

TTapeSong* TTapeEventListHost::Song() const { return FTape.Song(); }

// Takes over the step. It is stored before the refresh, so the windows redraw when the edit has
// already been handed to the undo list.
void TTapeEventListHost::Finish(std::unique_ptr<TUndoBasisObject> step)
{
    FTape.AddUndo(std::move(step));
    FTape.RefreshAfterListEdit(CallerEventList);
}

bool TTapeEventListHost::IsPlaying() const { return FTape.IsPlaying(); }

int32_t TTapeEventListHost::SongPosition() const { return FTape.GetPlayPosition(); }

void TTapeEventListHost::ReportActive() { FTape.SetActiveEditor(edEventList); }

void TTapeEventListHost::ShowNoteInKeyEditor(int32_t tick, int key) { FTape.ShowNoteInKeyEditor(tick, key); }

void AuditionTrackNote(const TTapeSong* song, int track, int key, int velocity)
{
    TMidiEngine* engine = ProgramEngine();
    const TInstrLib* library = DeviceLibrary();
    // A null song or an invalid track gives a null header without calling Track, so the single
    // test below covers both.
    const TTrackHeader* header = song && TTapeSong::ValidTrack(track) ? song->Track(track) : nullptr;
    if (!engine || !library || !header || !header->Instrument)
        return;
    const TOutDevice* device = library->FindOutDevice(header->Instrument->DeviceName);
    if (!device)
        return;
    // Key and velocity are cut to one byte, so callers must keep them within 0 to 255; 256 would
    // turn into 0.
    engine->EnginePlayNote(device->DevPort, header->MidiChannel, uint8_t(key), uint8_t(velocity), PreviewOffVelocity,
                           PreviewMs);
}

void TTapeEventListHost::AuditionNote(int track, int key, int velocity)
{
    AuditionTrackNote(Song(), track, key, velocity);
}

// The controller flag tells the key editor which pane to repaint; the
// refresh after a list edit repaints both.
void TTapeEventListHost::DoNoteListEdit(int operation, const std::vector<TCtrlMsg>& changes, bool /*controllers*/,
                                        TPart* part, int track)
{
    if (TTapeSong* song = Song())
        Finish(DoControllerListEdit(*song, ListViewKind, operation, changes, false, part, track));
}

void TTapeEventListHost::EditTrackEvents(int operation, std::unique_ptr<TNoteRecords> notes, TPart* part, int track)
{
    // The records move into the action; with no song they are simply destroyed and no step is
    // made.
    if (TTapeSong* song = Song())
        Finish(DoPartNotesEdit(*song, operation, std::move(notes), part, track));
}

void TTapeEventListHost::ReplaceTrackEvents(std::unique_ptr<TNoteRecords> insert, std::unique_ptr<TNoteRecords> remove,
                                            TPart* part, int track)
{
    TTapeSong* song = Song();
    if (!song)
        return;
    // Deletion comes first and opens the step. If it yields none, the insert is skipped, since
    // there would be no step to record it in.
    auto step = DoPartNotesEdit(*song, neDelete, std::move(remove), part, track);
    if (!step)
        return;
    // The step is only lent here; the insert joins the deletion in it, so one undo covers both.
    DoPartNotesEditInto(*song, step.get(), neInsert, std::move(insert), part, track);
    Finish(std::move(step));
}

void TTapeEventListHost::DoSysexEdit(int operation, int32_t index, const TSysexCounter& event, TPart* part, int track)
{
    // Without a part the event belongs to the song itself: track is ignored and SongSysexTrack
    // takes its place.
    if (TTapeSong* song = Song())
        Finish(DoPartSysexEdit(*song, operation, index, event, part, part ? track : SongSysexTrack));
}

void TTapeEventListHost::DoChordEdit(int operation, const TStrCounter& event, const TStrCounter& other)
{
    FTape.DoChordEdit(operation, CallerEventList, true, event, other);
}

void TTapeEventListHost::DoTextEventEdit(int operation, const TStrCounter& event, const TStrCounter& other)
{
    FTape.DoTextEventEdit(operation, CallerEventList, true, event, nullptr, other);
}

void TTapeEventListHost::DoMetaTextEdit(int operation, int32_t index, TPart* part, int track,
                                        const TMetaStrCounter& event, const TMetaStrCounter& other)
{
    FTape.DoMetaTextEdit(operation, CallerEventList, true, event, index, other, part, track);
}

void TTapeEventListHost::DoKeySignatureEdit(int operation, uint8_t key, int32_t tick, int32_t bar,
                                            const TTonartObj& entry)
{
    FTape.DoKeySignatureEdit(operation, CallerEventList, true, entry, key, tick, bar);
}

void TTapeEventListHost::ChangeKeySignature(uint8_t key, const TTonartObj& entry)
{
    FTape.ChangeKeySignature(CallerEventList, entry.BarNr, entry.Tick, key);
}

void TTapeEventListHost::DoGlobalCtrlEdit(int operation, int32_t newTempo, int32_t newTick, int32_t tempo, int32_t tick)
{
    // The form wants the old tick first and the old tempo last. All four are int32_t, so the
    // compiler would accept a wrong order silently.
    FTape.DoGlobalCtrlEdit(operation, CallerEventList, true, tick, newTempo, newTick, tempo);
}

// Unlike Finish this asks for no refresh; RefreshAfterPartChange is a separate request.
void TTapeEventListHost::AddUndo(std::unique_ptr<TUndoBasisObject> step) { FTape.AddUndo(std::move(step)); }

void TTapeEventListHost::RefreshAfterPartChange() { FTape.RefreshAfterPartChange(); }
