// The grid editor window's calls into the drum grid.  A drum grid is
// plugged in with SetDrumGrid; until then drum tracks show in the key grid
// and these do nothing.
#include "sequencer/TMultiGridForm.h"

#include "sequencer/TFirstGridWindow.h"

double TMultiGridForm::DrumGridResolution(int) { return FZoom; }

void TMultiGridForm::SelectDrumNoteAt(int32_t, int) {}

void TMultiGridForm::QuantiseDrumMarked(bool) {}
