/*
 * Converts a drawing primitive between key=value text and a TGraficItem. The GraficKindOf
 * functions give the kind for a tag, and Kind has to be set before ReadKey is called, because it
 * selects the accepted keys and whether points are replaced or appended. ToText goes the other way
 * and leaves out a black colour and a line width of 1, which a fresh item already has.
 */
#include "song/TGraficItem.h"

#include "base/ColorText.h"
#include "base/QorErrors.h"
#include "base/TextHelpers.h"
#include "base/IniFileLines.h"

namespace {

// Indexed by TGraficKind. The tags must be upper case, as the line is upper-cased before the
// search; the opening bracket keeps the line tag from matching inside the polyline tag.
constexpr std::array<std::string_view, GraficKindCount> IniTags{
    "", "<TEXT>", "<LINE>", "<POLYLINE>", "<RECT>", "<FORM>", "<CIRCLE>", "<BOW>"};
constexpr std::array<std::string_view, GraficKindCount> TextTags{"", "<t;", "<l;", "<p;", "<r;", "<f;", "<c;", "<b;"};

uint8_t FontStyleOfValue(std::string_view value)
{
    const std::string v = IniUpper(std::string(value));
    // The order of the letters counts: IB gives 0. ToText writes b before i to match.
    if (v == "B")
        return gfBold;
    if (v == "I")
        return gfItalic;
    if (v == "BI")
        return gfBold | gfItalic;
    return 0;
}

std::string Field(std::string_view key, std::string_view value)
{
    std::string s(key);
    s += value;
    s += ';';
    return s;
}

std::string IntField(std::string_view key, int32_t value) { return Field(key, std::to_string(value)); }

} // namespace

bool HasMacroKey(std::string_view line, std::string_view key, TKeyPlace place)
{
    const std::string upperLine = IniUpper(std::string(line));
    const std::string upperKey = IniUpper(std::string(key));
    return place == TKeyPlace::AtStart ? upperLine.starts_with(upperKey)
                                       : upperLine.find(upperKey) != std::string::npos;
}

// The view points into line and is valid only as long as that text. Later equals signs belong to
// the value: ca=a=b gives a=b.
std::string_view MacroKeyValue(std::string_view line)
{
    const auto p = line.find('=');
    return p == std::string_view::npos ? std::string_view{} : line.substr(p + 1);
}

int32_t MacroKeyInt(std::string_view line)
{
    try {
        return FilteredTextToInt(FilterIntegerText(MacroKeyValue(line)));
    } catch (const EConvertError &) {
        return 0;
    }
}

int GraficKindOfTagLine(std::string_view line)
{
    const std::string upper = IniUpper(std::string(line));
    for (int k = gkText; k < GraficKindCount; ++k)
        if (upper.find(IniTags[k]) != std::string::npos)
            return k;
    return gkNone;
}

// Unlike GraficKindOfTagLine, this respects letter case and looks only at the start of the text.
int GraficKindOfTextTag(std::string_view text)
{
    for (int k = gkText; k < GraficKindCount; ++k)
        if (text.starts_with(TextTags[k]))
            return k;
    return gkNone;
}

// X and Y have separate counters, so the n-th x pairs with the n-th y however they are mixed: x=1,
// x=3, y=2, y=4 gives (1,2) and (3,4).
void TGraficItem::AddX(int32_t x)
{
    if (XCount < MaxPoints)
        Points[XCount++].X = x;
}

void TGraficItem::AddY(int32_t y)
{
    if (YCount < MaxPoints)
        Points[YCount++].Y = y;
}

bool TGraficItem::ReadKey(std::string_view line, TKeyPlace place)
{
    const auto has = [&](std::string_view key) { return HasMacroKey(line, key, place); };
    const std::string_view value = MacroKeyValue(line);
    if (Kind == gkText) {
        if (has("x=")) {
            // A text has a single point, so a repeated key replaces the value instead of adding a
            // point.
            Points[0].X = MacroKeyInt(line);
            XCount = 1;
        } else if (has("y=")) {
            Points[0].Y = MacroKeyInt(line);
            YCount = 1;
        } else if (has("ca="))
            Caption = value;
        else if (has("fn="))
            FontName = value;
        else if (has("fh="))
            FontHeight = MacroKeyInt(line);
        else if (has("fc="))
            Color = TextToColor(value);
        else if (has("fs="))
            FontStyle = FontStyleOfValue(value);
        else
            return false;
        return true;
    }
    if (has("x="))
        AddX(MacroKeyInt(line));
    else if (has("y="))
        AddY(MacroKeyInt(line));
    else if (has("lw="))
        LineWidth = MacroKeyInt(line);
    else if (has("lc="))
        Color = TextToColor(value);
    else if (has("le="))
        LineEnd = value;
    else if (has("ls="))
        LineStart = value;
    else if (IsFilled() && has("bc=")) {
        BrushColor = TextToColor(value);
        // ToText writes bc= for solid brushes only, so in a macro text the key alone implies
        // solid; on a line of Macros.ini the style is left to bs=.
        if (place == TKeyPlace::AtStart)
            BrushStyle = gbSolid;
    } else if (IsFilled() && has("bs="))
        BrushStyle = IniUpper(std::string(value)) == "SOLID" ? gbSolid : gbClear;
    else
        return false;
    return true;
}

std::string TGraficItem::ToText() const
{
    if (Kind <= gkNone || Kind >= GraficKindCount)
        return {};
    std::string s(TextTags[Kind]);
    if (Kind == gkText) {
        s += IntField("x=", Points[0].X) + IntField("y=", Points[0].Y);
        s += Field("ca=", Caption) + Field("fn=", FontName) + IntField("fh=", FontHeight);
        if (Color != 0)
            s += Field("fc=", ColorToText(Color));
        if (FontStyle & (gfBold | gfItalic))
            s += Field("fs=", std::string((FontStyle & gfBold) ? "b" : "") + ((FontStyle & gfItalic) ? "i" : ""));
        return s + ">";
    }
    // Lines, rectangles and circles write two points whatever XCount says. A black line of width 1
    // from 0,0 to 10,5 gives x=0;y=0;x=10;y=5; between its tag and the closing bracket.
    int count = 2;
    if (Kind == gkBow)
        count = 3;
    else if (Kind == gkPolyline || Kind == gkForm)
        count = XCount;
    for (int i = 0; i < count; ++i)
        s += IntField("x=", Points[i].X) + IntField("y=", Points[i].Y);
    if (LineWidth != 1)
        s += IntField("lw=", LineWidth);
    // Without an outline the colour is not written, so it reads back into a fresh item as 0.
    if (LineWidth != 0 && Color != 0)
        s += Field("lc=", ColorToText(Color));
    // A solid brush is written whatever its colour, so that a solid black
    // rectangle or circle stays solid when the text is read back.
    if (IsFilled() && BrushStyle == gbSolid)
        s += Field("bc=", ColorToText(BrushColor));
    return s + ">";
}
