#pragma once
// The event list's host inside the style maker: note and channel-message
// requests become the dialog's edits of the working song (one undo step
// each, through the song window); the song window's other requests keep
// the base's empty bodies, so song-level events are never changed here.

#include "sequencer/TEventListHost.h"

class TStyleMakerDlg;

class TStyleMakerEventListHost : public TEventListHost {
public:
    explicit TStyleMakerEventListHost(TStyleMakerDlg &dlg) : FDlg(dlg) {}

    bool IsSongWindow() const override { return false; }
    void ShowNoteInKeyEditor(int32_t tick, int key) override;
    void AuditionNote(int track, int key, int velocity) override;
    void DoNoteListEdit(int operation, const std::vector<TCtrlMsg> &changes, bool controllers, TPart *part,
                        int track) override;
    void EditTrackEvents(int operation, std::unique_ptr<TNoteRecords> notes, TPart *part, int track) override;
    void ReplaceTrackEvents(std::unique_ptr<TNoteRecords> insert, std::unique_ptr<TNoteRecords> remove, TPart *part,
                            int track) override;
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override;
    void RefreshAfterPartChange() override;

private:
    TStyleMakerDlg &FDlg;
};
