#pragma once
// Painting of the staff beginning (TBarHeader) that the bar options and
// score options dialogs show in their track rows.

class TBarHeader;

void PaintBarHeader(TBarHeader& header);
// Lets TBarHeader::SetContent paint through PaintBarHeader; called once at
// program start (and by tests).
void InstallBarHeaderPainter();
