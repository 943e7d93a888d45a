// The style maker's edits: what the hosted grid editor and event list
// change in the working song goes to the song window as one undo step
// each, then both views, the undo buttons and the save button follow.
#include "styles/ui/TStyleMakerDlg.h"

#include "song/TUndoContainer.h"
#include "sequencer/TEditorForm.h"
#include "sequencer/TEventForm.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"

void TStyleMakerDlg::ApplyEventAction(int kind, int sourcePane, TNoteMsgList notes, TPart *part, int32_t track)
{
    if (FTape)
        FTape->EditTrackEvents(kind, &FModel.Song(), std::make_unique<TNoteEditList>(std::move(notes)), part, track,
                               sourcePane);
    AfterEdit();
}

bool TStyleMakerDlg::ApplyEventReplace(int sourcePane, int32_t track, TNoteMsgList added, TNoteMsgList removed,
                                       TPart *part)
{
    if (FTape)
        FTape->ReplaceTrackEvents(sourcePane, &FModel.Song(), std::make_unique<TNoteEditList>(std::move(added)),
                                  std::make_unique<TNoteEditList>(std::move(removed)), part, track);
    AfterEdit();
    return FTape != nullptr;
}

void TStyleMakerDlg::ApplyValueEdit(int operation, int sourcePane, const std::vector<TCtrlMsg> &records,
                                    bool matchNumber, TPart *part, int32_t track)
{
    if (FTape)
        FTape->EditControllerList(operation, sourcePane, &FModel.Song(), records, matchNumber, part, track);
    AfterEdit();
}

void TStyleMakerDlg::AddUndoStep(std::unique_ptr<TUndoBasisObject> step)
{
    if (FTape)
        FTape->AddUndoToSong(&FModel.Song(), std::move(step));
    AfterEdit();
}

void TStyleMakerDlg::NoteSelectionChanged(TMarkedList &marks)
{
    FEventList->SelectMarkedEvents(&marks);
    ShowNoteFlags();
}

void TStyleMakerDlg::ClearNoteSelection() { FEventList->ClearSelection(); }

void TStyleMakerDlg::ShowNoteInEditor(int32_t tick, int key)
{
    FEditor->SelectNoteAt(tick, key);
    ShowNoteFlags();
}
