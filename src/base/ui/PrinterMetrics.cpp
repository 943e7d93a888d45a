/*
 * Keeps the program's chosen printer and page size and supplies the metrics of that printer to the
 * print code. ProgramPrinterInfo settles which printer counts, and the installed provider builds
 * on it. Nothing is supplied until InstallPrinterMetricsProvider has run.
 */
#include "base/ui/PrinterMetrics.h"

#include "base/PrintPageMetrics.h"

#include <QPageLayout>
#include <QPrinter>

namespace {

constexpr int PrintUnitsDpi = 600;

QString &PrinterName()
{
    static QString name;
    return name;
}

// A default-made QPageSize is not valid, which is how ProgramPrinterPageSize knows that none has
// been set.
QPageSize &PageSize()
{
    static QPageSize size;
    return size;
}

} // namespace

QPageSize ProgramPrinterPageSize(const QPageSize &fallback) { return PageSize().isValid() ? PageSize() : fallback; }

void SetProgramPrinterPageSize(const QPageSize &size) { PageSize() = size; }

QString ProgramPrinterName() { return PrinterName(); }

void SetProgramPrinterName(const QString &name) { PrinterName() = name; }

QPrinterInfo ProgramPrinterInfo()
{
    if (!PrinterName().isEmpty()) {
        // A stored name may belong to a printer that is gone; then the system's default is taken,
        // then the first available one, and a null info when there is none.
        const QPrinterInfo named = QPrinterInfo::printerInfo(PrinterName());
        if (!named.isNull())
            return named;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull())
        return info;
    const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
    return all.isEmpty() ? QPrinterInfo() : all.first();
}

void InstallPrinterMetricsProvider()
{
    SetPrinterMetricsProvider([]() -> std::optional<TPrinterDeviceMetrics> {
        // Looked up at each call, so a printer chosen after the installation counts too.
        const QPrinterInfo info = ProgramPrinterInfo();
        if (info.isNull())
            return std::nullopt;
        QPrinter printer(info, QPrinter::HighResolution);
        // Print jobs draw in print units: the printer is addressed at 600
        // dots per inch whatever its device resolution.
        printer.setResolution(PrintUnitsDpi);
        // Read back instead of assumed, so that the corner below is in dots of the resolution the
        // printer reports.
        const int dpi = printer.resolution();
        if (dpi <= 0)
            return std::nullopt;
        // The printable area's top-left corner on the paper, in device dots.
        const QRect paint = printer.pageLayout().paintRectPixels(dpi);
        return TPrinterDeviceMetrics{dpi, paint.left(), paint.top()};
    });
}
