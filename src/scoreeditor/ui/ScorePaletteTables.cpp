/*
 * Constant tables describe the score window's tool grids and the boxes they sit in, and small
 * lookups turn a grid, palette or button number into hint ids and symbol codes. Grids and boxes
 * are indexed by their enum values, whereas hint lists, symbol palettes and their buttons count
 * from 1 and are shifted to array indexes inside the lookups. SymbolPaletteCode takes its limit
 * from SymbolPaletteButtons, then reads a code table or computes the code from the button's range.
 * The tables are constants with static storage, so returned references and spans stay valid.
 */
#include "scoreeditor/ui/ScorePaletteTables.h"

namespace {

constexpr int W = PaletteCellWidth, H = PaletteCellHeight;

// Entries stand in the order of TPaletteGrid, because the enum value is the index. Bounds are
// columns times W by rows times H, with 5 pixels between neighbouring grids: the note grid runs
// from 51 to 51 + 5 * 26 = 181, and the head grid starts at 186.
constexpr std::array<TPaletteGridDef, pgGridCount> Grids{{
    // Insert and step entry; deleting the marks comes with the commands on
    // marked objects.
    {"NotenModeToolBttn", pbNotes, 2, 1, true, true, {20, 2, W, 3 * H}},
    {"Bttns_Noten", pbNotes, 15, 5, true, false, {51, 2, 5 * W, 3 * H}},
    {"Bttns_Notenkopf", pbNotes, 12, 4, true, false, {186, 2, 4 * W, 3 * H}},
    {"StimmenToolBttn", pbVoices, 7, 7, true, false, {20, 2, 7 * W, H}},
    {"MultiToolBttn1", pbVoices, 14, 7, false, true, {20, 27, 7 * W, 2 * H}},
    // Without the enharmonic change of marked chords (button 9) until the
    // commands on marked objects come.
    {"Bttns_Text", pbText, 8, 3, true, true, {20, 2, 3 * W, 3 * H}},
    {"MultiToolBttn2", pbGraphics, 6, 2, false, true, {20, 2, 2 * W, 3 * H}},
    {"ToolWahlBttn", pbSymbols, 9, 3, true, false, {20, 2, 3 * W, 3 * H}},
    {"MultiToolBttn", pbSymbols, 24, 8, true, false, {103, 2, 8 * W, 3 * H}},
}};

// In the order of TPaletteBox. The open width has to reach past the box's rightmost grid: the head
// grid ends at 186 + 4 * 26 = 290, inside 293.
constexpr std::array<TPaletteBoxDef, pbBoxCount> Boxes{{
    {"Tool_Noten", 5685, 293},
    {"Tool_Div", 5687, 205},
    {"Tool_Text", 5686, 101},
    {"Tool_Grafik", 5688, 75},
    {"Tool_Dynamik", 5689, 313},
}};

// Three ids for a grid of two buttons, as TextHints has nine for eight: the grid's Buttons field,
// not the length of its hints, tells how many buttons it has.
constexpr int NoteModeHints[] = {5614, 5617, 5615};
// In the buttons' order: dotted, triplet and plain of each length.
constexpr int NoteHints[] = {5700, 5701, 5702, 5703, 5704, 5705, 5706, 5707,
                             5708, 5709, 5710, 5711, 5712, 5713, 5714};
// Each head button's hint names its head; the general "special head"
// text named none of them.
constexpr int HeadHints[] = {5716, 17330, 5719, 5720, 17331, 17332, 5721, 5722, 17333, 17334, 17335, 5718};
constexpr int VoiceHints[] = {5725, 5726, 5727, 5728, 5729, 5730, 5735};
constexpr int AttributeHints[] = {5731, 5733, 5745, 5744, 5732, 5734, 5736, 5737, 5739, 5740, 5747, 5741, 5743, 5738};
constexpr int TextHints[] = {5750, 5751, 5752, 5753, 5754, 5755, 5756, 5757, 5758};
// The guitar chord button has a text of its own: the text palette's chord
// symbols are another tool.
constexpr int GuitarChordHint = 17315;
constexpr int GraphicHints[] = {5763, 5760, 5761, GuitarChordHint, 5762, 5764};
constexpr int PaletteHints[] = {5897, 5898, 5899, 5890, 5891, 5892, 5893, 5894, 5895};

// The symbol palettes' hints, one per button: each names what its button
// places; buttons of one kind (tremolo strokes, ornaments, finger and string
// numbers, bass buttons) share theirs.
constexpr int List1[] = {5770, 5771, 5772, 5773, 5774, 5775, 5776, 5777,
                         5778, 5779, 5780, 5781, 5782, 5783, 5784, 5786};
constexpr int List2[] = {5790, 5791, 5792, 5793, 5794, 5795, 5796, 5797, 5798, 5799, 5800};
constexpr int List3[] = {5810, 5810, 5811, 5812, 5801, 5813, 5802, 5814, 5803, 5896, 5804, 5815, 5806, 5807, 5808, 5805};
constexpr int List4[] = {5820, 5821, 5822, 5816, 5823, 5824, 5825, 5826, 5827, 5828, 5817, 5818,
                         5819, 5831, 5834, 5843, 5844, 5845, 5846, 5829, 5829, 5829, 5829, 5830};
constexpr int List5[] = {5847, 5832, 5832, 5832, 5832, 5832, 5832, 5832, 5832, 5832, 5832, 5832, 5832, 5832,
                         5832, 5832, 5832, 5832, 5832, 5832, 5832, 5832, 5832, 5832};
constexpr int List6[] = {5835, 5836, 5837, 5838, 5839, 5840, 5841, 5842, 5842, 5842, 5842,
                         5842, 5842, 5848, 5848, 5848, 5848, 5848, 5848, 5848, 5848, 5848};
constexpr int List7[] = {5870, 5871, 5872, 5873, 5874, 5875, 5876, 5877, 5878, 5881,
                         5882, 5883, 5884, 5885, 5886, 5887, 5888, 5889, 5849};
constexpr int List8[] = {5850, 5851, 5852, 5853, 5854, 5865, 5866, 5867, 5868, 5869,
                         5855, 5856, 5857, 5858, 5859, 5860, 5861, 5862, 5863, 5864};
constexpr int List9[] = {5880, 5880, 5880, 5880, 5880, 5880, 5880, 5880, 5880, 5880, 5880, 5880, 5880, 5880, 5880};
constexpr int List10[] = {5904, 5905};
constexpr int List11[] = {5906, 5907};
constexpr int List12[] = {5900, 5901};
constexpr int List13[] = {5902, 5903};

// List n lies at index n - 1. The first nine run parallel to PaletteButtons, so a button added to
// a palette needs an entry in both.
constexpr std::array<std::span<const int>, HintListCount> Lists{
    List1, List2, List3, List4, List5, List6, List7, List8, List9, List10, List11, List12, List13};

constexpr std::array<int, SymbolPaletteCount> PaletteButtons{16, 11, 16, 24, 24, 22, 19, 20, 15};

constexpr int ArrangeCodes[] = {130, 126, 131, 127, 132, 133, 134, 135, 136, 110, 111, 240, 112, 113, 114, 153};
constexpr int StaffCodes[] = {70, 62, 72, 73, 74, 67, 76, 68, 77, 78, 79, 69, 80, 81, 82, 188};

// Buttons 3 to 7 give 215 to 219, 8 to 13 give 225 to 230, and 14 to 22 give 164 to 172. The last
// two ranges are also the ones that share a hint in List6, so both must change together.
int FingeringCode(int n)
{
    if (n == 1)
        return 120;
    if (n == 2)
        return 119;
    if (n <= 7)
        return 212 + n;
    if (n <= 13)
        return 217 + n;
    return 150 + n;
}

// Buttons 1 to 6 give 180 to 185 and 10 to 19 give 200 to 209. Those between are set singly, as
// their codes follow no run.
int LineCode(int n)
{
    if (n <= 6)
        return 179 + n;
    if (n == 7)
        return 195;
    if (n == 8)
        return 198;
    if (n == 9)
        return 196;
    return 190 + n;
}

// Needs n of at least 1, since it indexes First directly; SymbolPaletteCode checks that before
// calling. Buttons 5 to 10 give 189 to 194, 12 to 16 give 210 to 214, and 17 to 20 give 38 to 41.
int MarkCode(int n)
{
    constexpr int First[] = {186, 187, 157, 158};
    if (n <= 4)
        return First[n - 1];
    if (n <= 10)
        return 184 + n;
    if (n == 11)
        return 156;
    if (n <= 16)
        return 198 + n;
    return 21 + n;
}

} // namespace

const std::array<TPaletteGridDef, pgGridCount> &PaletteGrids() { return Grids; }
const std::array<TPaletteBoxDef, pbBoxCount> &PaletteBoxes() { return Boxes; }

std::span<const int> GridHintIds(TPaletteGrid grid)
{
    switch (grid) {
    case pgNoteMode: return NoteModeHints;
    case pgNotes: return NoteHints;
    case pgNoteHeads: return HeadHints;
    case pgVoices: return VoiceHints;
    case pgAttributes: return AttributeHints;
    case pgText: return TextHints;
    case pgGraphics: return GraphicHints;
    case pgPalettes: return PaletteHints;
    default: return {};
    }
}

// Of the six graphics hints, 0 to 4 get the dots and 5 does not.
bool GridHintHasDots(TPaletteGrid grid, int n) { return grid == pgGraphics && n < 5; }

std::span<const int> HintListIds(int list)
{
    if (list < 1 || list > HintListCount)
        return {};
    return Lists[size_t(list - 1)];
}

int SymbolPaletteButtons(int palette)
{
    return palette >= 1 && palette <= SymbolPaletteCount ? PaletteButtons[size_t(palette - 1)] : 0;
}

int SymbolPaletteCode(int palette, int button)
{
    // A palette out of range has 0 buttons, so this test turns it away too, before a table is
    // indexed.
    if (button < 1 || button > SymbolPaletteButtons(palette))
        return 0;
    switch (palette) {
    case 1: return ArrangeCodes[button - 1];
    // Buttons 1 to 9 give 139 to 147; 10 and 11 jump to 161 and 162.
    case 2: return button <= 9 ? 138 + button : 151 + button;
    case 3: return StaffCodes[button - 1];
    case 6: return FingeringCode(button);
    case 7: return LineCode(button);
    case 8: return MarkCode(button);
    default: return 0;
    }
}
