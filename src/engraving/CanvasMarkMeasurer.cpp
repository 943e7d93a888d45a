#include "engraving/CanvasMarkMeasurer.h"

#include "engraving/ScoreTexts.h"

#include <algorithm>

namespace {

// Style bits of a mark's font that are font styles: bold, italic, underline.
constexpr uint8_t FontStyleBits = 0x7;

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

TMarkArea AreaOf(const TRect &r)
{
    // The score text routines give width and height in Right and Bottom.
    return TMarkArea{r.Left, r.Top, r.Right, r.Bottom};
}

} // namespace

int32_t TCanvasMarkMeasurer::FontPixelsPerInch() const { return std::max(1, FCanvas.PixelsPerInch()); }

void TCanvasMarkMeasurer::SetFont(const std::string &name, uint8_t style, int32_t size)
{
    TQorDC *dc = FCanvas.GetCanvas();
    if (!dc)
        return;
    // Straight into the device context: the size is already fitted to the
    // surface's resolution, which the canvas's own SetFont would do again.
    if (!name.empty())
        dc->Font.Name = QString::fromStdString(name);
    dc->Font.Style = uint8_t(style & FontStyleBits);
    dc->Font.Size = std::max(1, size);
    dc->Font.Height = 0;
    dc->Font.Escapement = 0;
}

TMarkArea TCanvasMarkMeasurer::CenteredTextBox(std::string_view text)
{
    return AreaOf(MeasureCenteredTextRect(FCanvas, FromUtf8(text)));
}

int32_t TCanvasMarkMeasurer::TextWidth(std::string_view text) { return FCanvas.TextWidth(FromUtf8(text)); }

TMarkArea TCanvasMarkMeasurer::GraphicTextBox(std::string_view codedText, double zoom)
{
    TQorDC *dc = FCanvas.GetCanvas();
    if (!dc)
        return AreaOf(MeasureGraphicTextRect(FCanvas, codedText, zoom));
    const TDCFont saved = dc->Font;
    const TMarkArea box = AreaOf(MeasureGraphicTextRect(FCanvas, codedText, zoom));
    dc->Font = saved;
    return box;
}
