#pragma once
// The event list's host in the song window: each request becomes one undo
// step of the song through the edit actions, then the tape view refreshes
// its windows (the list among them).

#include "sequencer/TEventListHost.h"

class TTapeForm;
class TTapeSong;

// A short preview of the key on the track's port and channel, through the
// program's engine; nothing when the track's instrument does not resolve.
void AuditionTrackNote(const TTapeSong* song, int track, int key, int velocity);

class TTapeEventListHost : public TEventListHost {
public:
    explicit TTapeEventListHost(TTapeForm& tape) : FTape(tape) {}

    bool IsPlaying() const override;
    int32_t SongPosition() const override;
    void ReportActive() override;
    void ShowNoteInKeyEditor(int32_t tick, int key) override;
    void AuditionNote(int track, int key, int velocity) override;
    void DoNoteListEdit(int operation, const std::vector<TCtrlMsg>& changes, bool controllers, TPart* part,
                        int track) override;
    void EditTrackEvents(int operation, std::unique_ptr<TNoteRecords> notes, TPart* part, int track) override;
    void ReplaceTrackEvents(std::unique_ptr<TNoteRecords> insert, std::unique_ptr<TNoteRecords> remove, TPart* part,
                            int track) override;
    void DoSysexEdit(int operation, int32_t index, const TSysexCounter& event, TPart* part, int track) override;
    void DoChordEdit(int operation, const TStrCounter& event, const TStrCounter& other) override;
    void DoTextEventEdit(int operation, const TStrCounter& event, const TStrCounter& other) override;
    void DoMetaTextEdit(int operation, int32_t index, TPart* part, int track, const TMetaStrCounter& event,
                        const TMetaStrCounter& other) override;
    void DoKeySignatureEdit(int operation, uint8_t key, int32_t tick, int32_t bar, const TTonartObj& entry) override;
    void ChangeKeySignature(uint8_t key, const TTonartObj& entry) override;
    void DoGlobalCtrlEdit(int operation, int32_t newTempo, int32_t newTick, int32_t tempo, int32_t tick) override;
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override;
    void RefreshAfterPartChange() override;

private:
    TTapeSong* Song() const;
    void Finish(std::unique_ptr<TUndoBasisObject> step);
    TTapeForm& FTape;
};
