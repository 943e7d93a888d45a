/*
 * Draws and measures the free texts of a staff, and builds the font-coded form they are stored in.
 * DrawStaffText and MeasureGraphicTextRect both decode through DecodeStaffText and ask the canvas
 * for the same font size, so that box and drawing agree. Where a function sets a font, it does so
 * before taking text widths, because the width comes from the font the canvas holds. The canvas
 * keeps the last font, pen and brush afterwards.
 */
#include "engraving/ScoreTexts.h"

#include "engraving/MacroDrawing.h"

#include "drawing/NotationFonts.h"

#include "base/AnsiText.h"
#include "base/CheckedMath.h"
#include "base/SettingIds.h"
#include "song/FontTextScale.h"
#include "song/TStrCounter.h"

#include <algorithm>

namespace {

constexpr std::string_view FontCode = "@F";
// The "@F" mark and its four codes. The length is counted in ANSI characters because a code above
// 127 takes more than one byte in UTF-8.
constexpr std::size_t ShortestCodedText = 6;
constexpr uint8_t FrameFlag = 8;
constexpr int PenSolid = 0;
constexpr int LargestCode = 254;
const QString MainMusicFont = QStringLiteral("ZE6");

int ScoreTextsT(double v) { return TruncToInt(v); }
int ScoreTextsR(double v) { return RoundHalfEven(v); }

// Flag4 is left out because it asks for a frame, which DrawStaffText draws itself.
uint8_t FontStyleOf(const TFontText& f)
{
    return uint8_t((f.Flag1 ? 1 : 0) | (f.Flag2 ? 2 : 0) | (f.Flag3 ? 4 : 0));
}

uint16_t BaselineAlignment(int code)
{
    return code == 0 ? uint16_t(TA_BASELINE) : code == 1 ? uint16_t(TA_BASELINE | TA_CENTER) : uint16_t(TA_BASELINE | TA_RIGHT);
}

// The decoded text; a plain text keeps the default font and size.
bool DecodeStaffText(std::string_view text, const std::string& defaultFont, TFontText& out)
{
    // Without the mark the whole text is visible text; an empty one returns false, so callers draw
    // or measure nothing.
    if (text.find(FontCode) == std::string_view::npos) {
        out = TFontText{};
        out.Plain = std::string(text);
        out.FontName = defaultFont;
        out.Size = Setting::TextToolFontSize.Default;
        return !text.empty();
    }
    if (Utf8ToAnsi(text).size() < ShortestCodedText)
        return false;
    out = DecodeFontText(text);
    return true;
}

// Uses the pen the caller has set. The brush is cleared so the box is not filled, and is left
// solid whatever it was before.
void OutlineRect(TQOR_Canvas& c, int left, int top, int width, int height)
{
    c.SetBrushStyle(bsClear);
    c.Rectangle(left, top, left + width, top + height);
    c.SetBrushStyle(bsSolid);
}

} // namespace

void DrawStaffText(TQOR_Canvas& c, const TGlyphContext& g, const TStaffText& item, int x, int y, double scaleX,
                   double scale, TColor colour)
{
    if (item.Macro) {
        DrawMacroItems(c, *item.Macro, x, y, scale, item.Marked);
        return;
    }
    TFontText f;
    if (!DecodeStaffText(item.Text, g.TextFontName, f))
        return;
    const QString plain = QString::fromStdString(f.Plain);
    c.SetFontDefaultCharset(QString::fromStdString(f.FontName), ScoreTextsT(f.Size * CodedTextUnitPoints * scale),
                            item.Marked ? MarkedColor : colour, FontStyleOf(f));
    c.SetTextAlign(BaselineAlignment(f.Alignment));
    // The frame reaches about one text size past the text on each side. With size 12, both scales
    // 1, w 100 and left alignment at x 50, it runs from 38 to 162 across and from y - 72 to y +
    // 12.
    if (f.Flag4) {
        const int w = c.TextWidth(plain);
        const int size = f.Size;
        const int height = f.Alignment == 1 ? ScoreTextsT(7 * size * scaleX) : ScoreTextsT(7 * size * scale);
        const int inset = ScoreTextsT(size * scaleX);
        const int left = f.Alignment == 0 ? x - inset : f.Alignment == 1 ? x - w / 2 - inset : x - w - inset;
        c.SetPen(ScoreTextsR(2 * scale), PenSolid, colour);
        OutlineRect(c, left, y - ScoreTextsT(6 * size * scale), w + ScoreTextsT(2 * size * scale), height);
    }
    c.TextOut(x, y, plain);
}

// Unlike DrawStaffText, this takes size as the final font size. The frame bit is masked out before
// the style reaches the font.
void DrawFramedText(TQOR_Canvas& c, const TGlyphContext& g, int x, int y, const QString& text,
                    const QString& fontName, int size, uint8_t styleFlags, TColor colour, double scale,
                    uint16_t alignFlags)
{
    c.SetFontDefaultCharset(fontName, size, colour, uint8_t(styleFlags & ~FrameFlag));
    c.SetTextAlign(uint16_t(TA_BASELINE + alignFlags));
    c.SetBkMode(1);
    c.SetBrushStyle(bsSolid);
    const int w = c.TextWidth(text);
    // At a small scale the width can round to 0, so it is held at 1 or more.
    const int penWidth = std::max(1, ScoreTextsR(g.LineW * scale));
    // For size 20 the box starts 26 above the baseline and is 34 high, so it ends 8 below.
    if (styleFlags & FrameFlag) {
        const int inset = ScoreTextsT(6 * scale);
        const int left = alignFlags == TA_CENTER  ? x - w / 2 - inset
                         : alignFlags == TA_RIGHT ? x - w - inset
                                                  : x - inset;
        c.SetPen(penWidth, PenSolid, colour);
        OutlineRect(c, left, y - ScoreTextsT(1.3 * size), w + ScoreTextsT(13 * scale), ScoreTextsT(1.7 * size));
    }
    c.TextOut(x, y, text);
}

// The box covers the text only, not the frame that Flag4 adds. The measured font stays on the
// canvas.
TRect MeasureGraphicTextRect(TQOR_Canvas& c, std::string_view codedText, double scale)
{
    TFontText f;
    if (!DecodeStaffText(codedText, std::string(), f))
        return {};
    const QString plain = QString::fromStdString(f.Plain);
    const QString name = QString::fromStdString(f.FontName);
    // The size as DrawStaffText gives it: the canvas fits it to its
    // resolution once, so the box is the drawn text's on every surface.
    c.SetFontDefaultCharset(name, ScoreTextsT(f.Size * CodedTextUnitPoints * scale), c.GetFontColor(), FontStyleOf(f));
    int h = c.TextHeight(plain);
    const int w = c.TextWidth(plain);
    // A dynamics text of the music font sits low: a third of the height.
    if (name == MainMusicFont && !plain.isEmpty() && QStringLiteral("fmpsz").contains(plain[0]))
        h /= 3;
    // The anchor is x 0: a centred text 101 wide starts at -50, a right-aligned one at -101.
    const int left = f.Alignment == 0 ? 0 : f.Alignment == 1 ? -(w / 2) : -w;
    return {left, -ScoreTextsR(CodedTextAscent * h), w, h};
}

// Measures with the font already on the canvas, so the caller must set it first.
TRect MeasureCenteredTextRect(TQOR_Canvas& c, const QString& text)
{
    const int w = c.TextWidth(text);
    return {-(w / 2), 0, w, c.TextHeight(text)};
}

std::string BuildFontCodedText(std::string_view text, int alignment, int second, bool bold, bool italic,
                               bool underline, bool frame, int size, std::string_view fontName)
{
    // Bold is 2 here but 1 in ReadTextToolFont, so the two style bytes are not interchangeable.
    const int style = (bold ? 2 : 0) | (italic ? 4 : 0) | (underline ? 8 : 0) | (frame ? 16 : 0);
    std::string codes;
    // The list order is the stored order. Clamping before adding one keeps each byte within 1 to
    // 255: size 12 is stored as 13, 300 as 255 and -1 as 1.
    for (int v : {alignment, second, style, size})
        codes += char(uint8_t(std::clamp(v, 0, LargestCode) + 1));
    return std::string(text) + std::string(FontCode) + AnsiToUtf8(codes) + std::string(fontName);
}

TFontSetting ReadTextToolFont(TConfigFile& settings)
{
    TFontSetting f;
    f.Name = GetSetting(settings, Setting::TextToolFontName);
    f.Size = GetSetting(settings, Setting::TextToolFontSize);
    f.Style = uint8_t((GetSetting(settings, Setting::TextToolBold) ? 1 : 0)
                      | (GetSetting(settings, Setting::TextToolItalic) ? 2 : 0)
                      | (GetSetting(settings, Setting::TextToolUnderline) ? 4 : 0));
    f.Colour = TFontColour(GetSetting(settings, Setting::TextToolColor));
    f.Flag1 = GetSetting(settings, Setting::TextToolFrame) ? 1 : 0;
    // Clamped to fit one byte; 300 would otherwise wrap to 44.
    f.Flag2 = uint8_t(std::clamp(GetSetting(settings, Setting::TextToolValue), 0, 255));
    return f;
}

bool HasUnderscore(std::string_view text) { return text.find('_') != std::string_view::npos; }

bool IsSingleControlChar(std::string_view text)
{
    return text.size() == 1 && (text[0] == '\t' || text[0] == '\n' || text[0] == '\r');
}
