#pragma once
// Guitar chord diagrams: the grid glyph of the music font, the finger
// marks and barres of a fingering, and the fret number as a Roman numeral.

#include "drawing/QorTypes.h"

#include <cstdint>
#include <string>

class TQOR_Canvas;
class TQorDC;

// The music font the diagrams are drawn with, at size 42 for scale 1.
constexpr const char *GuitarDiagramFont = "ZE6";
constexpr const char *GuitarNumeralFont = "Times New Roman";

// Draws a diagram with its grid glyph at (x, y) (baseline-left).  fingering
// and the chord code are bytes (triples of string, fret row, symbol; a
// missing byte counts as 0).  A chord text longer than 3 characters whose
// code after "@" (Windows-1252 characters) is longer than 3 bytes gives the
// grid, position and fingering instead.
void DrawGuitarDiagram(TQOR_Canvas &surface, int x, int y, double scale, TColor colour, const std::string &fingering,
                       uint8_t position, uint8_t grid, const std::string &chordText = {});

// The diagram kind of a chord text: the first byte of the code after its
// first "@" when that code has at least 4 bytes, else 0 (0 too for texts
// shorter than 4 bytes); "#" for an empty text.  Bytes are Windows-1252.
uint8_t ChordDiagramKind(const std::string &chordText);

// A chord code's grid byte, position byte and fingering, drawn in black.
void DrawGuitarChordCode(TQorDC &canvas, int x, int y, double scale, const std::string &chordCode);
