#include "base/ui/PrinterMetrics.h"

#include "base/PrintPageMetrics.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

void InstallPrinterMetricsProvider()
{
    SetPrinterMetricsProvider([]() -> std::optional<TPrinterDeviceMetrics> {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull() && QPrinterInfo::availablePrinters().isEmpty())
            return std::nullopt;
        QPrinter printer(info.isNull() ? QPrinterInfo::availablePrinters().first() : info,
                         QPrinter::HighResolution);
        const int dpi = printer.resolution();
        if (dpi <= 0)
            return std::nullopt;
        // The printable area's top-left corner on the paper, in device dots.
        const QRect paint = printer.pageLayout().paintRectPixels(dpi);
        return TPrinterDeviceMetrics{dpi, paint.left(), paint.top()};
    });
}
