#pragma once
// The uses of the transpose dialog: the whole song's transposition and the
// key at a bar (song window), and the marked parts or tracks (sequencer
// tools).  Each makes the dialog near the mouse, sets it up, shows it
// modally and, on OK, makes its edits, each pushed as its own undo step on
// the song's container.  They return the number of steps pushed, so the
// caller knows what to refresh.

#include "actions/GlobalActions.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TTapeSong;
class TTransponierenDlg;

// Shows the set-up dialog; true on OK.  The program shows it modally;
// tests hand in their own.
using TTransposeDialogShow = std::function<bool(TTransponierenDlg &)>;
bool ShowTransposeDialogModal(TTransponierenDlg &dialog);

// What the song window decided before the whole-song transposition: the
// tracks, the chord sheet, or both; neither shows no dialog.  The chord
// sheet is the accompaniment's, which hands in its own transposition.
struct TSongTransposeChoice {
    bool Tracks = true;
    bool ChordSheet = false;
    std::function<std::unique_ptr<TUndoBasisObject>(TTapeSong &, int semitones)> TransposeChordSheet;
};

int RunSongTranspose(QWidget *owner, TTapeSong &song, const TSongTransposeChoice &choice,
                     const TTransposeDialogShow &show = ShowTransposeDialogModal);
int RunPartsTranspose(QWidget *owner, TTapeSong &song, const std::vector<TTrackPart> &parts,
                      const TTransposeDialogShow &show = ShowTransposeDialogModal);
// The key at the bar that holds the play position: a changed key goes in
// at the bar; leaving it as it is at a bar past the first drops the key
// change that stands there.
int RunKeyChangeAtBar(QWidget *owner, TTapeSong &song, int32_t bar,
                      const TTransposeDialogShow &show = ShowTransposeDialogModal);
// The key change standing at the bar deleted; nothing when none stands there.
int RunKeyDeleteAtBar(QWidget *owner, TTapeSong &song, int32_t bar,
                      const TTransposeDialogShow &show = ShowTransposeDialogModal);
