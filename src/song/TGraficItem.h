#pragma once
// One drawing primitive of a symbol macro: a text, line, polyline,
// rectangle, filled form, circle or arc, with its points in macro units
// (y growing upward) and its pen, brush and font.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum TGraficKind : int {
    gkNone = 0,
    gkText = 1,
    gkLine = 2,
    gkPolyline = 3,
    gkRect = 4,
    gkForm = 5,
    gkCircle = 6,
    gkBow = 7,
};
constexpr int GraficKindCount = 8;

enum TGraficBrushStyle : int { gbSolid = 0, gbClear = 1 };

enum TGraficFontStyle : uint8_t { gfBold = 1, gfItalic = 2 };

struct TGraficPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TGraficPoint &) const = default;
};

// How the keys of an item or macro are found: a line of "Macros.ini" holds
// its key anywhere; a token of a macro text begins with it.
enum class TKeyPlace { Anywhere, AtStart };

class TGraficItem {
public:
    static constexpr int MaxPoints = 31;

    int Kind = gkNone;
    // Point roles: Line 0 to 1; Polyline and Form 0 to XCount - 1; Rect,
    // Circle and Bow the box 0 to 1, Bow's point 2 holding the start (x) and
    // end (y) angle in degrees; Text point 0 at the caption's lower left.
    std::array<TGraficPoint, MaxPoints> Points{};
    int XCount = 0;
    int YCount = 0;
    std::string Caption;
    std::string FontName;
    int32_t FontHeight = 20;
    uint8_t FontStyle = 0;
    uint32_t Color = 0;    // font colour of a Text, line colour of the others
    int32_t LineWidth = 1; // 0: no outline
    uint32_t BrushColor = 0xFFFFFF;
    int BrushStyle = gbClear;
    std::string LineEnd; // kept as read; nothing draws or writes them
    std::string LineStart;

    bool operator==(const TGraficItem &) const = default;

    bool IsFilled() const { return Kind == gkRect || Kind == gkForm || Kind == gkCircle; }
    // Values beyond the last point are dropped.
    void AddX(int32_t x);
    void AddY(int32_t y);

    // Takes one key line or token; false when it holds none of the item's
    // keys.  In a macro text "bc=" also makes the brush solid.
    bool ReadKey(std::string_view line, TKeyPlace place);
    // The item's part of a macro text, from its tag to its closing ">".
    std::string ToText() const;
};

// The kind a "Macros.ini" tag line names ("<line>" ...), tested in the order
// text, line, polyline, rect, form, circle, bow; gkNone for none.
int GraficKindOfTagLine(std::string_view line);
// The kind of a macro text tag ("<t;" ... "<b;") at the start of the text.
int GraficKindOfTextTag(std::string_view text);
constexpr std::size_t GraficTextTagLength = 3;

// Key matching shared by the item and macro readers: keys ignore letter
// case; the value is the text after the line's first "=".
bool HasMacroKey(std::string_view line, std::string_view key, TKeyPlace place);
std::string_view MacroKeyValue(std::string_view line);
// The value as an integer: every character but digits and a leading minus
// removed, empty as 0; a number beyond 32 bits also reads as 0.
int32_t MacroKeyInt(std::string_view line);
