#pragma once
// Text boxes of fixed metrics for the selection's tests: every character is
// CharWidth wide, a centred text LineHeight high; a font-coded text is
// measured at the zoom.  The fonts and the sizes asked for are logged.

#include "scorelayout/TMarkBoxMeasurer.h"

#include <string>
#include <vector>

class TFixedMarkMeasurer : public TMarkBoxMeasurer {
public:
    static constexpr int32_t CharWidth = 6;
    static constexpr int32_t LineHeight = 20;

    struct TFontCall {
        std::string Name;
        uint8_t Style;
        int32_t Size;
    };

    int32_t FontPixelsPerInch() const override { return PixelsPerInch; }
    void SetFont(const std::string &name, uint8_t style, int32_t size) override
    {
        Fonts.push_back({name, style, size});
    }
    TMarkArea CenteredTextBox(std::string_view text) override
    {
        const int32_t w = TextWidth(text);
        return TMarkArea{-(w / 2), 0, w, LineHeight};
    }
    int32_t TextWidth(std::string_view text) override { return int32_t(text.size()) * CharWidth; }
    TMarkArea GraphicTextBox(std::string_view codedText, double zoom) override
    {
        GraphicTexts.emplace_back(codedText);
        const auto w = int32_t(double(TextWidth(codedText)) * zoom);
        const auto h = int32_t(double(LineHeight) * zoom);
        return TMarkArea{0, -h, w, h};
    }

    int32_t PixelsPerInch = 96;
    std::vector<TFontCall> Fonts;
    std::vector<std::string> GraphicTexts;
};
