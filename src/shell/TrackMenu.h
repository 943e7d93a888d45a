#pragma once
// The context menu of a track in the arrangement (on/off, mute, solo,
// boost, instrument, track settings) and the track settings dialog taken
// as one undo step: one implementation for every track list of the tape
// view.

class QMenu;
class QWidget;
class TTapeForm;

// Built as it pops up; the commands go to the tape view.
QMenu* MakeTrackMenu(TTapeForm& tape, int trackNr, QWidget* parent);
void EditTrackProperties(TTapeForm& tape, int trackNr, QWidget* owner);
