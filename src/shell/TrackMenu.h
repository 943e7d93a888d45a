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
// isNew: the slot is set up as a new track (start volume, a free channel,
// a staff in the main score); Cancel leaves the slot as it was.
void EditTrackProperties(TTapeForm& tape, int trackNr, QWidget* owner, bool isNew);
