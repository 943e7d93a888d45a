#pragma once
// Text widths for the layout model (line breaking of text boxes, text hit
// tests) measured on a drawing surface, so that a text box breaks where its
// painting on the same surface needs it.

#include "drawing/QorCanvas.h"
#include "scorelayout/LayoutMeasures.h"

class TCanvasTextMetrics : public TTextMetrics {
public:
    explicit TCanvasTextMetrics(TQOR_Canvas &canvas) : FCanvas(canvas) {}
    // The surface's font is left as it was.
    int32_t TextWidth(const TFontSetting &font, int32_t pixelSize, std::string_view text) const override;
    int32_t FontPixelsPerInch() const override;
    int32_t TextHeight(const TFontSetting &font, int32_t pixelSize, std::string_view text) const override;

private:
    int32_t Measure(const TFontSetting &font, int32_t pixelSize, std::string_view text, bool height) const;

    TQOR_Canvas &FCanvas;
};
