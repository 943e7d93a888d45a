#pragma once
// A named text style for free texts on score pages.  The user's styles live
// in "FreeTrackText.ini", one section per style; the score editor turns a
// style into the font-coded text that text events carry.

#include <cstdint>
#include <string>
#include <vector>

// FontStyle bits.
enum : int32_t { ftsBold = 1, ftsItalic = 2, ftsUnderlined = 4 };

class TFreeTextObject {
public:
    explicit TFreeTextObject(std::string name);

    std::string Text;
    std::string Name;
    std::string StyleCode;
    std::string FontName = "Times New Roman";
    double FontSize = 20.0;
    int32_t FontColor = 0; // $00BBGGRR
    int32_t FontStyle = 0;
    int32_t FontOrientation = 0; // 0, 1 or 2
    bool FrameOn = false;
    int32_t FrameWidth = 1;
    int32_t FrameColor = 0;
    int32_t TextFunction = 0; // 0 = none

    void BuildStyleCode();
    // Leaves the style as it is when StyleCode is no font-coded text.
    void ParseStyleCode();
    // Appends the style's section (header, key lines, an empty line).
    void WriteSection(std::vector<std::string> &lines) const;
    // Applies one key line of the style's section; EConvertError for an
    // integer beyond 32 bits.
    void ParseLine(const std::string &line);
};

// The largest size whose code character still fits a byte.
constexpr double FreeTextMaxFontSize = 254.0;
constexpr int32_t FreeTextMaxOrientation = 2;
