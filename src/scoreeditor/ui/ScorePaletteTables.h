#pragma once
// The score window's palettes as data: each grid's buttons, columns, kind
// and place in its box, the hint texts of every grid and symbol palette,
// and the symbol codes each symbol button places (for its picture).

#include <QRect>

#include <array>
#include <span>
#include <vector>

enum TPaletteGrid : int {
    pgNoteMode,   // NotenModeToolBttn
    pgNotes,      // Bttns_Noten
    pgNoteHeads,  // Bttns_Notenkopf
    pgVoices,     // StimmenToolBttn
    pgAttributes, // MultiToolBttn1
    pgText,       // Bttns_Text
    pgGraphics,   // MultiToolBttn2
    pgPalettes,   // ToolWahlBttn
    pgSymbols,    // MultiToolBttn
    pgGridCount
};

enum TPaletteBox : int { pbNotes, pbVoices, pbText, pbGraphics, pbSymbols, pbBoxCount };

struct TPaletteGridDef {
    const char *Name;
    TPaletteBox Box;
    int Buttons;
    int Columns;
    bool Check;
    bool AllUp;
    QRect Bounds; // inside the box
};

struct TPaletteBoxDef {
    const char *Name;
    int CaptionId;
    int OpenWidth;
};

inline constexpr int PaletteCellWidth = 26;
inline constexpr int PaletteCellHeight = 25;
inline constexpr int PaletteBoxHeight = 79;
inline constexpr int PaletteBoxClosed = 20;
inline constexpr int SymbolPaletteCount = 9;
inline constexpr int HintListCount = 13;

const std::array<TPaletteGridDef, pgGridCount> &PaletteGrids();
const std::array<TPaletteBoxDef, pbBoxCount> &PaletteBoxes();
// Hint texts of a grid (the symbol grid: none, it takes a hint list).
std::span<const int> GridHintIds(TPaletteGrid grid);
// Whether the grid's hint n (0-based) ends in "...".
bool GridHintHasDots(TPaletteGrid grid, int n);
// Hint list n, 1-13: lists 1-9 belong to the symbol palettes.
std::span<const int> HintListIds(int list);
// Buttons of symbol palette p (1-9); 0 outside.
int SymbolPaletteButtons(int palette);
// The symbol code button n of palette p places; 0 when the button places
// no glyph of its own (articulation, Vor, bass patterns).
int SymbolPaletteCode(int palette, int button);
