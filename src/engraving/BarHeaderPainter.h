#pragma once
// Painting of the staff beginning (TBarHeader) that the bar options and
// score options dialogs show in their track rows.

class TBarHeader;

void PaintBarHeader(TBarHeader& header);
// Lets TBarHeader::SetContent paint through PaintBarHeader; called once at
// program start (and by tests).
void InstallBarHeaderPainter();

// Accidentals of key index 0..15 and whether the key is a flat key.
int KeyAccidentalCount(int key);
bool IsFlatKey(int key);
