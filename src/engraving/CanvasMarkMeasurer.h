#pragma once
// The selection's text boxes measured on a drawing surface with the score
// text routines, so that a mark frames its text as it is drawn there.

#include "drawing/QorCanvas.h"
#include "scorelayout/TMarkBoxMeasurer.h"

class TCanvasMarkMeasurer : public TMarkBoxMeasurer {
public:
    explicit TCanvasMarkMeasurer(TQOR_Canvas &canvas) : FCanvas(canvas) {}

    int32_t FontPixelsPerInch() const override;
    // The font stays on the surface, as a view measuring several marks in
    // one font expects.
    void SetFont(const std::string &name, uint8_t style, int32_t size) override;
    TMarkArea CenteredTextBox(std::string_view text) override;
    int32_t TextWidth(std::string_view text) override;
    // Measured in the text's own font; the surface's font is kept.
    TMarkArea GraphicTextBox(std::string_view codedText, double zoom) override;

private:
    TQOR_Canvas &FCanvas;
};
