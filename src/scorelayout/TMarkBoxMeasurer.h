#pragma once
// How the selection measures the box of a marked text.  The layout model
// cannot draw, so a score view hands in a measurer over the surface it
// paints on (the engraving library has one over its canvas); tests use
// fixed metrics.  Sizes and boxes are in the surface's pixels.

#include "scorelayout/TMarkedObjBase.h"

#include <cstdint>
#include <string>
#include <string_view>

class TMarkBoxMeasurer {
public:
    virtual ~TMarkBoxMeasurer() = default;
    // The resolution the surface's font sizes are given for.
    virtual int32_t FontPixelsPerInch() const = 0;
    // The font of the texts measured next; style bits 1 bold, 2 italic,
    // 4 underline; the size already fitted to the surface's resolution.
    // An empty name keeps the font name the surface has.
    virtual void SetFont(const std::string &name, uint8_t style, int32_t size) = 0;
    // X, Y, width and height of the text centred on x = 0, in the font set.
    virtual TMarkArea CenteredTextBox(std::string_view text) = 0;
    virtual int32_t TextWidth(std::string_view text) = 0;
    // The box of a text that carries its own font description, at the zoom.
    virtual TMarkArea GraphicTextBox(std::string_view codedText, double zoom) = 0;
};
