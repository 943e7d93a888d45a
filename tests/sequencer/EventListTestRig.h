/*
 * Each edit request follows one path: the override calls the matching edit action on the song, and
 * the undo step it returns goes to Finish, which logs the request, stores the step and refreshes
 * the list. Undo runs the other way, from the song's container through the registered appliers,
 * and then refreshes too. Tests read the outcome from the log, the Last fields and the song
 * itself.
 */
#pragma once
// A host for the event list in tests: it runs the real edit actions on the
// song, keeps the undo steps in the song's container and refreshes the
// list, as the song window does; every request is also logged by name.

#include "../common/SongBuilder.h"
#include "actions/ControllerActions.h"
#include "actions/GlobalActions.h"
#include "actions/NoteActions.h"
#include "actions/PartTextActions.h"
#include "actions/SongTextActions.h"
#include "actions/SysexActions.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "sequencer/TEventForm.h"
#include "sequencer/TEventListHost.h"
#include "song/TStrCounterColl.h"

#include <string>
#include <vector>

class TFakeEventHost : public TEventListHost {
public:
    // Keeps a reference, so the song must outlive the host. An undo container the song already has
    // is kept, along with its steps.
    explicit TFakeEventHost(TTapeSong& song) : Song(song)
    {
        RegisterUndoAppliers(Appliers);
        if (!Song.Undo)
            Song.Undo = std::make_unique<TUndoContainer>(20);
    }
    TTapeSong& Song;
    // The list takes the host in its constructor, so this is set afterwards. While it is null,
    // edits still run and are logged, but nothing is refreshed.
    TEventForm* List = nullptr;
    std::vector<std::string> Log;
    bool SongWindow = true;
    bool Playing = false;
    TUndoAppliers Appliers;

    bool IsSongWindow() const override { return SongWindow; }
    bool IsPlaying() const override { return Playing; }
    // The song window does not refresh the list after the list's own
    // tempo, key and meta changes; off, the host leaves them out too.
    bool RefreshesOwnSongEdits = true;
    // The action has already run when this is entered, because its result is the argument. A null
    // step is logged but not pushed.
    void Finish(const char* what, std::unique_ptr<TUndoBasisObject> step, bool refresh = true)
    {
        Log.emplace_back(what);
        if (step)
            Song.Undo->Push(std::move(step));
        if (List && refresh)
            List->RefreshKeepingSelection();
    }
    void DoNoteListEdit(int op, const std::vector<TCtrlMsg>& changes, bool, TPart* part, int track) override
    {
        LastChanges = changes;
        LastOperation = op;
        Finish("DoNoteListEdit", DoControllerListEdit(Song, 3, op, changes, false, part, track));
    }
    void EditTrackEvents(int op, std::unique_ptr<TNoteRecords> notes, TPart* part, int track) override
    {
        Finish("EditTrackEvents", DoPartNotesEdit(Song, op, std::move(notes), part, track));
    }
    void ReplaceTrackEvents(std::unique_ptr<TNoteRecords> insert, std::unique_ptr<TNoteRecords> remove, TPart* part,
                            int track) override
    {
        // The copies must be taken before insert is moved into the action below. Insert is
        // dereferenced here, so it must not be null.
        LastInsert.clear();
        for (auto& n : *insert)
            LastInsert.push_back(std::move(*TNoteMsg::CreateCopy(*n)));
        // The insertion is recorded into the step of the deletion, so the container gets one step
        // for the whole replacement.
        auto step = DoPartNotesEdit(Song, neDelete, std::move(remove), part, track);
        DoPartNotesEditInto(Song, step.get(), neInsert, std::move(insert), part, track);
        Finish("ReplaceTrackEvents", std::move(step));
    }
    void DoSysexEdit(int op, int32_t index, const TSysexCounter& event, TPart* part, int track) override
    {
        // Without a part, the given track is ignored and SongSysexTrack is used.
        Finish("DoSysexEdit", DoPartSysexEdit(Song, op, index, event, part, part ? track : SongSysexTrack));
    }
    void DoChordEdit(int op, const TStrCounter& event, const TStrCounter& other) override
    {
        Finish("DoChordEdit", DoChordSymbolEdit(Song, op, event, other));
    }
    void DoTextEventEdit(int op, const TStrCounter& event, const TStrCounter& other) override
    {
        Finish("DoTextEventEdit", DoLyricEdit(Song, op, event, nullptr, other));
    }
    void DoMetaTextEdit(int op, int32_t index, TPart* part, int track, const TMetaStrCounter& event,
                        const TMetaStrCounter& other) override
    {
        // The index is used only for the song's own texts. The leading :: is needed because this
        // method hides the free function of the same name.
        Finish("DoMetaTextEdit",
               part ? DoPartMetaTextEdit(Song, op, track, &other, event, part)
                    : ::DoMetaTextEdit(Song, op, event, index, other),
               RefreshesOwnSongEdits);
    }
    void DoKeySignatureEdit(int op, uint8_t key, int32_t tick, int32_t bar, const TTonartObj& entry) override
    {
        Finish("DoKeySignatureEdit", ::DoKeySignatureEdit(Song, op, entry, key, tick, bar), RefreshesOwnSongEdits);
    }
    void DoGlobalCtrlEdit(int op, int32_t newTempo, int32_t newTick, int32_t tempo, int32_t tick) override
    {
        // The action wants the old tick first: (op, 140, 1920, 0, 1920) is passed on as tick 1920,
        // newTempo 140, newTick 1920, tempo 0.
        Finish("DoGlobalCtrlEdit", DoTempoEdit(Song, op, tick, newTempo, newTick, tempo), RefreshesOwnSongEdits);
    }
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override
    {
        // Only stores the step; unlike Finish, it does not refresh the list.
        Log.emplace_back("AddUndo");
        Song.Undo->Push(std::move(step));
    }
    void RefreshAfterPartChange() override
    {
        Log.emplace_back("RefreshAfterPartChange");
        if (List)
            List->RefreshKeepingSelection();
    }
    void Undo()
    {
        // Undo is not logged, and it refreshes even when RefreshesOwnSongEdits is off.
        RunUndoRedo(Song, *Song.Undo, true, Appliers, false);
        if (List)
            List->RefreshKeepingSelection();
    }
    // Matches whole names: a replacement counts once as ReplaceTrackEvents and not as
    // EditTrackEvents.
    int Count(const std::string& what) const { return int(std::count(Log.begin(), Log.end(), what)); }

    std::vector<TCtrlMsg> LastChanges;
    int LastOperation = 0;
    std::vector<TNoteMsg> LastInsert;
};
