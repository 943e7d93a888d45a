// The editors' edits that the song window turns into undo steps: the tape
// view passes them on unchanged, so the editors never reach the song window
// themselves.
#include "shell/TTapeForm.h"

#include "song/TCtrlMsg.h"
#include "song/TNoteMsg.h"
#include "song/TSysexCounter.h"

// Passes the editors' edits on to FHost, putting the arguments in the order the host expects.
// Without a host, a request is dropped silently and the song stays as it was. Note lists come in
// as unique_ptr and are moved on, so the host takes them over; with no host they are freed on
// return. PasteCopiedPart goes to the arrangement instead.
void TTapeForm::EditTrackEvents(int kind, TTapeSong* song, std::unique_ptr<TNoteEditList> notes, TPart* part,
                                int trackNr, int caller)
{
    if (FHost)
        FHost->EditTrackEvents(caller, kind, song, part, trackNr, std::move(notes));
}

void TTapeForm::ReplaceTrackEvents(int caller, TTapeSong* song, std::unique_ptr<TNoteEditList> inserted,
                                   std::unique_ptr<TNoteEditList> removed, TPart* part, int trackNr)
{
    // The host takes the removed list before the inserted one, the reverse of this method. Both
    // have the same type, so a mix-up would compile.
    if (FHost)
        FHost->ReplaceTrackEvents(caller, song, part, trackNr, std::move(removed), std::move(inserted));
}

void TTapeForm::EditControllerList(int operation, int caller, TTapeSong* song, const std::vector<TCtrlMsg>& list,
                                   bool matchNumber, TPart* part, int trackNr)
{
    if (FHost)
        FHost->EditControllerList(caller, operation, song, part, trackNr, list, matchNumber);
}

void TTapeForm::DoSysexEdit(int operation, int caller, int32_t index, const TSysexCounter& event, TPart* part,
                            int trackNr)
{
    if (FHost)
        FHost->DoSysexEdit(operation, caller, index, event, part, trackNr);
}

void TTapeForm::SetTrackCtrlValue(TUndoBasisObject& step, int trackNr, int value, int controller)
{
    if (FHost)
        FHost->SetTrackCtrlValue(step, trackNr, value, controller);
}

void TTapeForm::SplitSelectedPartsAt(int32_t tick)
{
    if (FHost)
        FHost->SplitSelectedPartsAt(tick);
}

void TTapeForm::PastePartClip(TTapeSong* song, TPartClip& clip, const TPartClipPaste& where)
{
    // A null song stands for the one this form holds, which may itself be null.
    if (FHost)
        FHost->PastePartClip(song ? song : FSong, clip, where);
}

void TTapeForm::PasteCopiedPart(int trackNr, int32_t bar)
{
    if (FArrangement)
        FArrangement->PastePartClip(trackNr, bar);
}

void TTapeForm::RefreshEditMenus()
{
    if (!FHost)
        return;
    FHost->UpdateMenusForEditor(FActiveEditor);
    FHost->UpdateEditMenu();
}
