#pragma once
// What the layout model needs to know of fonts and picture files without
// drawing: the ui layer answers over its canvas and image reader, the tests
// with fixed metrics.

#include "base/FontSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

class TTextMetrics {
public:
    virtual ~TTextMetrics() = default;
    // Width in device pixels of the text in the font at the pixel size.
    virtual int32_t TextWidth(const TFontSetting &font, int32_t pixelSize, std::string_view text) const = 0;
    // The resolution the font sizes are given for on this surface.
    virtual int32_t FontPixelsPerInch() const { return 96; }
    // Height in device pixels of a line of the text in the font at the
    // pixel size; without a surface to ask, the font's em.
    virtual int32_t TextHeight(const TFontSetting &, int32_t pixelSize, std::string_view) const
    {
        constexpr int32_t PointsPerInch = 72;
        return pixelSize * FontPixelsPerInch() / PointsPerInch;
    }
};

class TPictureSizes {
public:
    virtual ~TPictureSizes() = default;
    // Pixel size of a readable picture file; false when the file is missing,
    // not a regular file or no picture.
    virtual bool PictureSize(const std::string &path, int32_t &width, int32_t &height) const = 0;
};
