/*
 * Runs the transposing and key signature commands from the dialog to the undo list. Each Run
 * function checks that there is something to do, sets up a dialog near the mouse, hands it to the
 * caller's show function and, once confirmed, pushes the resulting steps. The return value is the
 * number of undo steps pushed, so 0 means cancelled or nothing changed.
 */
#include "actions/ui/TransposeFlows.h"

#include "actions/UndoCycle.h"
#include "actions/ui/TTransponierenDlg.h"
#include "controls/C2_CaptionControls.h"
#include "song/TTapeSong.h"
#include "song/TTonartListe.h"

#include <QCursor>
#include <QDialog>

namespace {

constexpr int SongKeyBar = 1;
constexpr int KeyInsert = 1, KeyDelete = 2;

// The dialog near the mouse; the program-wide reference goes with it, also
// when showing fails.
struct TNearMouseDialog {
    // The dialog is a member, so leaving the function by any path destroys it, and its destructor
    // clears Current.
    explicit TNearMouseDialog(QWidget *owner) : Dialog(owner) { Dialog.move(QCursor::pos()); }
    TTransponierenDlg Dialog;
};

// A null step means the action changed nothing; it is not pushed and counts 0.
int Push(TTapeSong &song, std::unique_ptr<TUndoBasisObject> step)
{
    if (!step)
        return 0;
    PushUndoStep(*song.Undo, std::move(step));
    return 1;
}

// An empty list has no entry to ask, so key 0 stands in.
uint8_t SongKey(const TTapeSong &song) { return song.TuneList->Empty() ? 0 : song.TuneList->GetSongKey(); }

uint8_t KeyAt(const TTapeSong &song, int32_t bar) { return song.TuneList->Empty() ? 0 : song.TuneList->KeyAtBar(bar); }

// The key change standing exactly at the bar; never the song key.
const TTonartObj *KeyChangeAt(const TTapeSong &song, int32_t bar)
{
    if (bar <= SongKeyBar)
        return nullptr;
    const TTonartObj *entry = song.TuneList->KeyChangeAtOrBeforeBar(bar);
    // The lookup may return an earlier entry, so the bar is compared: with changes at bars 1 and
    // 5, bar 7 finds the one at 5 and is refused. Index 0 is the song key and is refused too.
    return entry && entry->BarNr == bar && song.TuneList->IndexOf(entry) > 0 ? entry : nullptr;
}

int DeleteKeyChangeAt(TTapeSong &song, int32_t bar)
{
    const TTonartObj *entry = KeyChangeAt(song, bar);
    if (!entry)
        return 0;
    // The entry points into the list that the edit changes, so the edit gets a copy.
    const TTonartObj copy = *entry;
    return Push(song, DoKeySignatureEdit(song, KeyDelete, copy, 0, 0, 0));
}

} // namespace

// Any result code other than Accepted counts as cancelled.
bool ShowTransposeDialogModal(TTransponierenDlg &dialog) { return dialog.exec() == QDialog::Accepted; }

int RunSongTranspose(QWidget *owner, TTapeSong &song, const TSongTransposeChoice &choice,
                     const TTransposeDialogShow &show)
{
    // The chord sheet takes part only if it is wanted and a function to transpose it was supplied.
    const bool sheet = choice.ChordSheet && choice.TransposeChordSheet;
    if (!choice.Tracks && !sheet)
        return 0;
    TNearMouseDialog d(owner);
    d.Dialog.SetupForSongTranspose(SongKey(song));
    if (!show(d.Dialog))
        return 0;
    const int semitones = d.Dialog.GetSemitones();
    if (semitones == 0)
        return 0;
    // Tracks and chord sheet become separate undo steps, so the result can be 2.
    int pushed = 0;
    if (choice.Tracks)
        pushed += Push(song, DoSongTranspose(song, semitones, d.Dialog.ChordsCheckBox->Checked()));
    if (sheet)
        pushed += Push(song, choice.TransposeChordSheet(song, semitones));
    return pushed;
}

int RunPartsTranspose(QWidget *owner, TTapeSong &song, const std::vector<TTrackPart> &parts,
                      const TTransposeDialogShow &show)
{
    if (parts.empty())
        return 0;
    TNearMouseDialog d(owner);
    d.Dialog.SetupForKey(SongKey(song));
    if (!show(d.Dialog))
        return 0;
    return Push(song, DoPartsTranspose(song, parts, d.Dialog.GetSemitones()));
}

int RunKeyChangeAtBar(QWidget *owner, TTapeSong &song, int32_t bar, const TTransposeDialogShow &show)
{
    const uint8_t key = KeyAt(song, bar);
    TNearMouseDialog d(owner);
    d.Dialog.SetupForKeyChange(key, bar);
    if (!show(d.Dialog))
        return 0;
    const uint8_t chosen = uint8_t(d.Dialog.GetScrollPosition());
    // A different key is entered at the bar's first tick. Confirming the key already in force
    // removes a change standing exactly at this bar, and does nothing if there is none.
    if (chosen != key) {
        const TTonartObj entry(bar, song.TaktArtList->BarToTick(bar), chosen);
        return Push(song, DoKeySignatureEdit(song, KeyInsert, entry, 0, 0, 0));
    }
    return DeleteKeyChangeAt(song, bar);
}

int RunKeyDeleteAtBar(QWidget *owner, TTapeSong &song, int32_t bar, const TTransposeDialogShow &show)
{
    if (!KeyChangeAt(song, bar))
        return 0;
    // The check above lets through bars from 2 on, so the bar before exists.
    const uint8_t former = bar - 1 >= SongKeyBar ? KeyAt(song, bar - 1) : SongKey(song);
    TNearMouseDialog d(owner);
    d.Dialog.SetupForKeyDelete(former, KeyAt(song, bar), bar);
    if (!show(d.Dialog))
        return 0;
    // Looks the entry up again instead of holding a pointer while the dialog is open.
    return DeleteKeyChangeAt(song, bar);
}
