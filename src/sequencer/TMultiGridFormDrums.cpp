// The grid editor window's calls into its drum grid.
#include "sequencer/TMultiGridForm.h"

#include "sequencer/TDrumGrid.h"

double TMultiGridForm::DrumGridResolution(int tool) { return FDrumGrid->SetDrumResolution(tool); }

void TMultiGridForm::SelectDrumNoteAt(int32_t tick, int key) { FDrumGrid->SelectDrumNoteAt(tick, key); }

void TMultiGridForm::QuantiseDrumMarked(bool straight) { FDrumGrid->QuantiseDrumMarked(straight); }
