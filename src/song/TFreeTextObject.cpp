/*
 * Converts one text style between its fields and two stored forms: the font-coded text in
 * StyleCode and the key lines of an ini section. The code carries neither the colours, the frame
 * width nor TextFunction, so only the section keeps those. WriteSection leaves out what is off or
 * zero, and ParseLine changes only the field whose key it finds. A section therefore has to be
 * read into a newly constructed object, whose defaults fill the gaps.
 */
#include "song/TFreeTextObject.h"

#include "base/QorErrors.h"
#include "base/TextHelpers.h"
#include "song/TStrCounter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace {

// A line break in a written value would split the section.
std::string OneLine(std::string_view text)
{
    std::string r;
    for (char c : text)
        if (c != '\r' && c != '\n')
            r += c;
    return r;
}

// Anything out of range becomes 0 rather than the nearest valid value, so 3 gives 0, not 2.
int32_t OrientationOrNone(int32_t value)
{
    return value >= 0 && value <= FreeTextMaxOrientation ? value : 0;
}

double ParseFontSize(std::string_view value)
{
    const std::string filtered = FilterDecimalText(value);
    double size = 0;
    try {
        size = FilteredTextToFloat(FilterDecimalText(FormatDecimalText(filtered, 1, true)));
    } catch (const EConvertError &) {
        // Only a number too long for a double fails here: far beyond any size.
        size = filtered.starts_with('-') ? 0.0 : FreeTextMaxFontSize;
    }
    // A size that parses as 300 ends here as 254, and a negative one as 0.
    return std::clamp(size, 0.0, FreeTextMaxFontSize);
}

std::string FormatFontSize(double size)
{
    // Independent of the locale, so the file reads the same everywhere.
    char buf[64];
    // to_chars writes no terminating zero, so the string must be cut at the returned end; 20 comes
    // out as "20.0".
    const auto end = std::to_chars(buf, buf + sizeof buf, size, std::chars_format::fixed, 1).ptr;
    return std::string(buf, end);
}

int32_t ParseInt(std::string_view value)
{
    return FilteredTextToInt(FilterIntegerText(value));
}

} // namespace

// Text is declared before Name and so is initialised first. It copies the argument before Name
// moves from it; swapping the declarations would leave Text with a moved-from string.
TFreeTextObject::TFreeTextObject(std::string name) : Text(name), Name(std::move(name)) {}

void TFreeTextObject::BuildStyleCode()
{
    // The code is built from Name; a differing Text is not carried.
    StyleCode = EncodeFontText(Name, FontOrientation, FontStyle & ftsBold, FontStyle & ftsItalic,
                               FontStyle & ftsUnderlined, FrameOn, FontSize, FontName);
}

void TFreeTextObject::ParseStyleCode()
{
    const TFontText code = DecodeFontText(StyleCode);
    // Plain equal to the whole input means that nothing was decoded. The test has to stay ahead of
    // the first assignment, or plain text would overwrite the style.
    if (code.Plain == StyleCode)
        return;
    Name = TextBeforeAt(StyleCode);
    Text = Name;
    FontOrientation = OrientationOrNone(code.Alignment);
    // The style is replaced as a whole, so bits set earlier do not survive: Flag1 and Flag3 alone
    // give 1 | 4 = 5.
    FontStyle = (code.Flag1 ? ftsBold : 0) | (code.Flag2 ? ftsItalic : 0) | (code.Flag3 ? ftsUnderlined : 0);
    FrameOn = code.Flag4;
    FontSize = std::clamp(double(code.Size), 0.0, FreeTextMaxFontSize);
    FontName = code.FontName;
}

void TFreeTextObject::WriteSection(std::vector<std::string> &lines) const
{
    lines.push_back("[" + OneLine(Name) + "]");
    // The constructor sets Text to the section name, so an equal Text comes back without a line of
    // its own.
    if (Text != Name)
        lines.push_back("Text=" + OneLine(Text));
    lines.push_back("FontName=" + OneLine(FontName));
    lines.push_back("FontSize=" + FormatFontSize(FontSize));
    lines.push_back("FontColor=" + std::to_string(FontColor));
    if (FontStyle & ftsBold)
        lines.push_back("FontBold=1");
    // This spelling has to match the key table in ParseLine, because a key not found there is
    // ignored on reading.
    if (FontStyle & ftsItalic)
        lines.push_back("FontItaly=1");
    if (FontStyle & ftsUnderlined)
        lines.push_back("FontUnderlined=1");
    if (FontOrientation == 1 || FontOrientation == 2)
        lines.push_back("FontOrientation=" + std::to_string(FontOrientation));
    // With the frame off, its width and colour are not stored, and a newly read style has the
    // defaults 1 and 0.
    if (FrameOn) {
        lines.push_back("FrameOn=1");
        lines.push_back("FrameWidth=" + std::to_string(FrameWidth));
        lines.push_back("FrameColor=" + std::to_string(FrameColor));
    }
    if (TextFunction != 0)
        lines.push_back("TextFunction=" + std::to_string(TextFunction));
    lines.emplace_back();
}

void TFreeTextObject::ParseLine(const std::string &line)
{
    // The enumerators are indices into the keys table below, so both must keep the same order and
    // length.
    enum Key { kText, kFontName, kFontSize, kFontColor, kBold, kItalic, kUnderlined, kOrientation,
               kFrameOn, kFrameWidth, kFrameColor, kTextFunction };
    // Looked for in this order; the first key the line contains applies.
    static constexpr std::array<std::string_view, 12> keys = {
        "Text=",     "FontName=",       "FontSize=", "FontColor=",  "FontBold=",   "FontItaly=",
        "FontUnderlined=", "FontOrientation=", "FrameOn=", "FrameWidth=", "FrameColor=", "TextFunction="};
    int key = -1;
    // A key is found anywhere in the line, not only at its start. "TextFunction=" does not contain
    // "Text=", so it gets past the first entry and reaches its own.
    for (std::size_t i = 0; i < keys.size() && key < 0; ++i)
        if (line.find(keys[i]) != std::string::npos)
            key = int(i);
    if (key < 0)
        return;
    // The value begins after the first equals sign and may hold more of them: "Text=a=b" gives
    // "a=b".
    const std::string value = line.substr(line.find('=') + 1);
    // Switches react to exactly "1"; "FrameOn=0" does not clear a frame that is already on.
    const bool on = value == "1";
    switch (key) {
    case kText: Text = value; break;
    case kFontName: FontName = value; break;
    case kFontSize: FontSize = ParseFontSize(value); break;
    case kFontColor: FontColor = ParseInt(value); break;
    // Bold comes first in a section and starts the style afresh.
    case kBold: if (on) FontStyle = ftsBold; break;
    case kItalic: if (on) FontStyle |= ftsItalic; break;
    case kUnderlined: if (on) FontStyle |= ftsUnderlined; break;
    case kOrientation: FontOrientation = OrientationOrNone(ParseInt(value)); break;
    case kFrameOn: if (on) FrameOn = true; break;
    case kFrameWidth: FrameWidth = ParseInt(value); break;
    case kFrameColor: FrameColor = ParseInt(value); break;
    case kTextFunction: TextFunction = ParseInt(value); break;
    }
}
