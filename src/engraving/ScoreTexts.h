#pragma once
// Free texts of a staff: font-coded texts (the visible text, "@F", four code
// characters each holding its value + 1: alignment, a second code, style
// byte and size, then the font name) drawn with an optional frame, framed
// bar texts, the rectangles that hit tests and layout measure, and the text
// tool's font.  Text sizes are in text units: the font size in points is
// trunc(size x 5 x scale).

#include "engraving/GlyphContext.h"

#include "drawing/QorCanvas.h"
#include "song/TMacroObject.h"

#include <string>
#include <string_view>

struct TStaffText {
    std::string Text;                     // font-coded
    const TMacroObject* Macro = nullptr;  // a macro text draws its macro
    bool Marked = false;
};

// scale: the staff's drawing scale (0.7 x on a small staff); scaleX the
// unreduced one.  A text without "@F" is drawn in the context's text font
// at the text tool's default size.
void DrawStaffText(TQOR_Canvas& canvas, const TGlyphContext& context, const TStaffText& text, int x, int y,
                   double scaleX, double scale, TColor colour);
// Style flags: 1 bold, 2 italic, 4 underline, 8 a frame (not a font style).
// Alignment flags: 0 left, 2 right, 6 centre.
void DrawFramedText(TQOR_Canvas& canvas, const TGlyphContext& context, int x, int y, const QString& text,
                    const QString& fontName, int size, uint8_t styleFlags, TColor colour, double scale,
                    uint16_t alignFlags);

// Left, top, width and height (in the rectangle's right and bottom fields)
// of a font-coded text around its anchor.
TRect MeasureGraphicTextRect(TQOR_Canvas& canvas, std::string_view codedText, double scale);
TRect MeasureCenteredTextRect(TQOR_Canvas& canvas, const QString& text);

// Code values beyond a character are held at the largest one.
std::string BuildFontCodedText(std::string_view text, int alignment, int second, bool bold, bool italic,
                               bool underline, bool frame, int size, std::string_view fontName);
TFontSetting ReadTextToolFont(TConfigFile& settings);

bool HasUnderscore(std::string_view text);
// Exactly one character, and that a tab, line feed or carriage return.
bool IsSingleControlChar(std::string_view text);
