/*
 * Checks free-text styles in their two text forms, sections of key lines and a compact code
 * string, and the file that stores a list of them. The helpers build a style with its fields set,
 * read written lines back and compare the result field by field. Exact lines and exact code bytes
 * are pinned as well, so a change of format fails here even when writer and reader still agree
 * with each other.
 */
#include "song/TFreeTextObject.h"
#include "song/TFreeTextStyles.h"

#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "base/QorErrors.h"
#include "song/TStrCounter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace t_free_text_object_test {

namespace {

// StyleCode is not compared, because a section does not carry it; BuildStyleCode derives it from
// the other fields.
void ExpectSameStyle(const TFreeTextObject &a, const TFreeTextObject &b)
{
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_EQ(a.FontName, b.FontName);
    EXPECT_DOUBLE_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(a.FontColor, b.FontColor);
    EXPECT_EQ(a.FontStyle, b.FontStyle);
    EXPECT_EQ(a.FontOrientation, b.FontOrientation);
    EXPECT_EQ(a.FrameOn, b.FrameOn);
    EXPECT_EQ(a.FrameWidth, b.FrameWidth);
    EXPECT_EQ(a.FrameColor, b.FrameColor);
    EXPECT_EQ(a.TextFunction, b.TextFunction);
}

// Returns a copy, since the list and its styles are destroyed on return. The count is checked with
// EXPECT because the ASSERT macros work only in functions returning void.
TFreeTextObject ReadBack(const std::vector<std::string> &lines)
{
    auto list = ReadFreeTextStyles(lines);
    EXPECT_EQ(list->Count(), 1);
    return *list->First();
}

// The values differ from the defaults, and the text differs from the name, so that WriteSection
// has to write each key and a lost one shows up.
TFreeTextObject FullStyle()
{
    TFreeTextObject s("Chorus");
    s.Text = "Refrain";
    s.FontName = "Arial";
    s.FontSize = 14.5;
    s.FontColor = 0x0000FF; // red
    s.FontStyle = ftsBold | ftsItalic | ftsUnderlined;
    s.FontOrientation = 2;
    s.FrameOn = true;
    s.FrameWidth = 3;
    s.FrameColor = 0x00FF00;
    s.TextFunction = 4;
    return s;
}

TEST(TFreeTextObject, NewStyleHasTheDefaults)
{
    const TFreeTextObject s("Title");
    EXPECT_EQ(s.Text, "Title");
    EXPECT_EQ(s.FontName, "Times New Roman");
    EXPECT_DOUBLE_EQ(s.FontSize, 20.0);
    EXPECT_EQ(s.FrameWidth, 1);
    EXPECT_FALSE(s.FrameOn);
    EXPECT_TRUE(s.StyleCode.empty());
}

TEST(TFreeTextObject, WriteSectionPinsTheLines)
{
    std::vector<std::string> lines;
    FullStyle().WriteSection(lines);
    // Colours are written in decimal: 0x0000FF gives 255 and 0x00FF00 gives 65280. Each style bit
    // has a key of its own, and an empty line closes the section.
    const std::vector<std::string> expected = {
        "[Chorus]",      "Text=Refrain", "FontName=Arial",    "FontSize=14.5",    "FontColor=255",
        "FontBold=1",    "FontItaly=1",  "FontUnderlined=1",  "FontOrientation=2", "FrameOn=1",
        "FrameWidth=3",  "FrameColor=65280", "TextFunction=4", ""};
    EXPECT_EQ(lines, expected);

    lines.clear();
    TFreeTextObject("Plain").WriteSection(lines);
    // Settings at their defaults are left out, and so is a text equal to the name. Font name, size
    // and colour are written even so, and the size keeps one decimal.
    const std::vector<std::string> plain = {"[Plain]", "FontName=Times New Roman", "FontSize=20.0",
                                            "FontColor=0", ""};
    EXPECT_EQ(lines, plain);
}

TEST(TFreeTextObject, WrittenSectionReadsBackAsTheSameStyle)
{
    std::vector<TFreeTextObject> styles = {FullStyle(), TFreeTextObject("Plain")};
    TFreeTextObject italicOnly("Lyrics \xC3\xA4"); // a non-ASCII name survives the file's code page
    italicOnly.FontStyle = ftsItalic;
    italicOnly.FontOrientation = 1;
    italicOnly.FontSize = 9.0;
    // A negative colour must come back with its sign.
    italicOnly.FontColor = -1;
    styles.push_back(italicOnly);
    for (const TFreeTextObject &s : styles) {
        std::vector<std::string> lines;
        s.WriteSection(lines);
        ExpectSameStyle(ReadBack(lines), s);
    }
}

TEST(TFreeTextObject, ParseLineCases)
{
    struct TCase {
        std::vector<std::string> lines;
        int32_t style, orientation;
        double size;
    };
    // Only "1" switches a style bit on, so FontItaly=2 does nothing. Orientations 7 and -1 are out
    // of range and leave 0. A comma counts as the decimal separator and one decimal is kept, so
    // 12,25 becomes 12.2. Sizes are held between 0 and FreeTextMaxFontSize; the 400 nines exceed
    // even the range of a double and must still end at the maximum. Text that is no number gives
    // 0.
    const std::vector<TCase> cases = {
        // Bold starts the style afresh, so it counts only before the others.
        {{"FontItaly=1", "FontBold=1"}, ftsBold, 0, 20.0},
        {{"FontBold=1", "FontItaly=1", "FontUnderlined=1"}, ftsBold | ftsItalic | ftsUnderlined, 0, 20.0},
        {{"FontBold=0", "FontItaly=2"}, 0, 0, 20.0},
        {{"FontOrientation=7"}, 0, 0, 20.0},
        {{"FontOrientation=-1"}, 0, 0, 20.0},
        {{"FontOrientation=2"}, 0, 2, 20.0},
        {{"FontSize=12,25"}, 0, 0, 12.2},
        {{"FontSize=300"}, 0, 0, FreeTextMaxFontSize},
        {{"FontSize=" + std::string(400, '9')}, 0, 0, FreeTextMaxFontSize},
        {{"FontSize=-5"}, 0, 0, 0.0},
        {{"FontSize=abc"}, 0, 0, 0.0},
    };
    for (const TCase &c : cases) {
        TFreeTextObject s("x");
        for (const std::string &line : c.lines)
            s.ParseLine(line);
        EXPECT_EQ(s.FontStyle, c.style) << c.lines.front();
        EXPECT_EQ(s.FontOrientation, c.orientation) << c.lines.front();
        // 12.2 has no exact binary form, so the size is compared with a tolerance.
        EXPECT_NEAR(s.FontSize, c.size, 1e-9) << c.lines.front();
    }
}

TEST(TFreeTextObject, FirstKeyInTheLineOrderApplies)
{
    TFreeTextObject s("x");
    // The value looks like another key, but the line has already been taken by Text=, so the font
    // name keeps its default.
    s.ParseLine("Text=FontName=Courier");
    EXPECT_EQ(s.Text, "FontName=Courier");
    EXPECT_EQ(s.FontName, "Times New Roman");
    // Leading blanks are skipped, and the key must match up to its equals sign, or Text would
    // catch this line.
    s.ParseLine("  TextFunction=5");
    EXPECT_EQ(s.TextFunction, 5);
    // An unknown key is passed over without an error, while a colour too large for 32 bits throws
    // instead of being limited as sizes are.
    s.ParseLine("Unknown=1");
    EXPECT_THROW(s.ParseLine("FontColor=99999999999"), EConvertError);
}

TEST(TFreeTextObject, StyleCodeUsesTheFontTextForm)
{
    TFreeTextObject s("Verse");
    s.FontStyle = ftsBold | ftsUnderlined;
    s.FrameOn = true;
    s.FontOrientation = 1;
    s.FontSize = 12.0;
    s.FontName = "Arial";
    s.BuildStyleCode();
    // Orientation 1, separator, style byte bold(2)|underlined(8)|frame(16), size 12; each + 1.
    const std::string expected = std::string("Verse@F") + char(2) + char(1) + char(27) + char(13) + "Arial";
    // The style bits 2 + 8 + 16 make 26, stored as 27. Adding 1 also turns the separator 0 into 1,
    // which keeps NUL bytes out of the string.
    EXPECT_EQ(s.StyleCode, expected);
    EXPECT_EQ(s.StyleCode, EncodeFontText("Verse", 1, true, false, true, true, 12.0, "Arial"));

    TFreeTextObject back("other");
    back.StyleCode = s.StyleCode;
    back.ParseStyleCode();
    // Name and text are both taken from the part before the @F marker.
    EXPECT_EQ(back.Name, "Verse");
    EXPECT_EQ(back.Text, "Verse");
    EXPECT_EQ(back.FontOrientation, 1);
    EXPECT_EQ(back.FontStyle, ftsBold | ftsUnderlined);
    EXPECT_TRUE(back.FrameOn);
    EXPECT_DOUBLE_EQ(back.FontSize, 12.0);
    EXPECT_EQ(back.FontName, "Arial");
}

TEST(TFreeTextObject, ShortOrUncodedStyleCodeLeavesTheStyle)
{
    // A marker with too few bytes after it, and strings without a marker, must change nothing. The
    // size 11.0 is not the default, so a reset to 20.0 would be noticed.
    for (const std::string &code : {std::string("ab@F") + char(1), std::string(""), std::string("plain text only")}) {
        TFreeTextObject s("Keep");
        s.FontSize = 11.0;
        s.StyleCode = code;
        s.ParseStyleCode();
        EXPECT_EQ(s.Name, "Keep");
        EXPECT_DOUBLE_EQ(s.FontSize, 11.0);
    }
}

TEST(TFreeTextStyles, LibraryFileRoundTripsAndMissingFileIsEmpty)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("mv_freetext_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / FreeTextStylesFileName).string();
    // Loading a file that does not exist gives an empty list, not an error.
    EXPECT_EQ(LoadFreeTextStylesFile(path)->Count(), 0);

    TFreeTextStyleList styles;
    styles.Add(std::make_unique<TFreeTextObject>(FullStyle()));
    styles.AddNew<TFreeTextObject>("]odd [name\r\nwith break");
    SaveFreeTextStylesFile(path, styles);
    const auto back = LoadFreeTextStylesFile(path);
    ASSERT_EQ(back->Count(), 2);
    ExpectSameStyle(*back->First(), FullStyle());
    // A line break would split the section; it is dropped from the name.
    EXPECT_EQ(back->Items(1)->Name, "]odd [namewith break");

    // Saving does not create missing folders; it throws.
    EXPECT_THROW(SaveFreeTextStylesFile((dir / "missing" / "x.ini").string(), styles), EFileError);
    fs::remove_all(dir);
}

} // namespace

} // namespace t_free_text_object_test
