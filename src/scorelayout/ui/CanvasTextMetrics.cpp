#include "scorelayout/ui/CanvasTextMetrics.h"

#include <algorithm>

int32_t TCanvasTextMetrics::Measure(const TFontSetting &font, int32_t pixelSize, std::string_view text,
                                    bool height) const
{
    TQorDC *dc = FCanvas.GetCanvas();
    if (!dc)
        return 0;
    // The font goes straight into the device context: measuring is no
    // drawing, so a recording surface logs and replays nothing of it.
    const TDCFont saved = dc->Font;
    dc->Font.Name = QString::fromStdString(font.Name);
    dc->Font.Style = font.Style;
    dc->Font.Size = std::max(1, pixelSize); // already for the surface's resolution
    dc->Font.Height = 0;
    dc->Font.Escapement = 0;
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const int extent = height ? FCanvas.TextHeight(s) : FCanvas.TextWidth(s);
    dc->Font = saved;
    return extent;
}

int32_t TCanvasTextMetrics::TextWidth(const TFontSetting &font, int32_t pixelSize, std::string_view text) const
{
    return Measure(font, pixelSize, text, false);
}

int32_t TCanvasTextMetrics::TextHeight(const TFontSetting &font, int32_t pixelSize, std::string_view text) const
{
    return Measure(font, pixelSize, text, true);
}

int32_t TCanvasTextMetrics::FontPixelsPerInch() const { return std::max(1, FCanvas.PixelsPerInch()); }
