#include "styles/ui/TStyleMakerEventListHost.h"

#include "sequencer/TTapeEventListHost.h"
#include "styles/ui/TStyleMakerDlg.h"

namespace {

// The event list's code as the source of an edit.
constexpr int EventListPane = 3;

TNoteMsgList Take(std::unique_ptr<TNoteRecords> notes) { return notes ? std::move(*notes) : TNoteMsgList{}; }

} // namespace

void TStyleMakerEventListHost::ShowNoteInKeyEditor(int32_t tick, int key) { FDlg.ShowNoteInEditor(tick, key); }

void TStyleMakerEventListHost::AuditionNote(int track, int key, int velocity)
{
    AuditionTrackNote(&FDlg.Model().Song(), track, key, velocity);
}

// As in the song window: the list's records name their exact message, so
// the controller flag (which pane to repaint) is no number match.
void TStyleMakerEventListHost::DoNoteListEdit(int operation, const std::vector<TCtrlMsg> &changes, bool /*controllers*/,
                                              TPart *part, int track)
{
    FDlg.ApplyValueEdit(operation, EventListPane, changes, false, part, track);
}

void TStyleMakerEventListHost::EditTrackEvents(int operation, std::unique_ptr<TNoteRecords> notes, TPart *part,
                                               int track)
{
    FDlg.ApplyEventAction(operation, EventListPane, Take(std::move(notes)), part, track);
}

void TStyleMakerEventListHost::ReplaceTrackEvents(std::unique_ptr<TNoteRecords> insert,
                                                  std::unique_ptr<TNoteRecords> remove, TPart *part, int track)
{
    FDlg.ApplyEventReplace(EventListPane, track, Take(std::move(insert)), Take(std::move(remove)), part);
}

void TStyleMakerEventListHost::AddUndo(std::unique_ptr<TUndoBasisObject> step) { FDlg.AddUndoStep(std::move(step)); }

void TStyleMakerEventListHost::RefreshAfterPartChange() { FDlg.RefreshEditor(); }
