/*
 * Turns a page choice into printed pages. The range is first fitted to the page count for the
 * dialog, then made zero-based and spread into a list that already contains the copies. PrintPages
 * sends that list through a TPrintJob, whose Qt implementation draws with one painter on a printer
 * or into a PDF file. A failed step ends the job and leaves its reason in Error().
 */
#include "shell/ScorePrinting.h"

#include "base/ui/PrinterMetrics.h"
#include "drawing/QorCanvas.h"
#include "song/ProgramGlobals.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

void PrepareRangeForDialog(TPrintRange &range, int pageCount)
{
    if (range.AllPages) {
        range.FirstPage = 1;
        range.LastPage = pageCount;
        return;
    }
    // A range left from a longer score is fitted: with 5 pages, 8 to 12 becomes 1 to 5.
    if (range.FirstPage > pageCount)
        range.FirstPage = 1;
    if (range.LastPage > pageCount)
        range.LastPage = pageCount;
}

// Pages 2 to 4 become 1 to 3. With all pages of an empty score, last is -1, which yields an empty
// sequence.
void ZeroBasedPrintRange(const TPrintRange &range, int pageCount, int &first, int &last)
{
    if (range.AllPages) {
        first = 0;
        last = pageCount - 1;
        return;
    }
    first = range.FirstPage - 1;
    // A reversed range prints its first page alone: 5 to 3 gives 4 and 4.
    last = std::max(range.LastPage - 1, first);
}

// For pages 0 and 1 in two copies, collated gives 0, 1, 0, 1 and uncollated 0, 0, 1, 1. A copy
// count below 1 counts as 1.
std::vector<int> PrintPageSequence(int first, int last, int copies, bool collate)
{
    std::vector<int> pages;
    const int times = std::max(copies, 1);
    if (times < 2 || collate) {
        for (int c = 0; c < times; ++c)
            for (int p = first; p <= last; ++p)
                pages.push_back(p);
    } else {
        for (int p = first; p <= last; ++p)
            pages.insert(pages.end(), std::size_t(times), p);
    }
    return pages;
}

bool PrintPages(TPrintJob &job, const QString &title, bool portrait, const std::vector<int> &pages,
                const std::function<void(TQOR_Canvas &, int)> &printPage)
{
    if (!job.Begin(title, portrait))
        return false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Begin already opens the first page, so a new one is requested only from the second on.
        if (i > 0 && !job.NewPage())
            return false;
        printPage(job.Canvas(), pages[i]);
    }
    return job.End();
}

namespace {

constexpr int PrintUnitsDpi = 600;

class TQPrinterJob : public TPrintJob {
public:
    TQPrinterJob(const QString &printerName, const QString &pdfFile)
    {
        // An unknown printer name, or no default printer, gives a null info; the printer is then
        // made without one.
        const QPrinterInfo info =
            printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
        FPrinter = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                 : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        // Pages are drawn in print units, 1/600 inch; the print system
        // scales them to the device.
        FPrinter->setResolution(PrintUnitsDpi);
        if (!pdfFile.isEmpty()) {
            FPrinter->setOutputFormat(QPrinter::PdfFormat);
            FPrinter->setOutputFileName(pdfFile);
        }
    }

    bool Begin(const QString &title, bool portrait) override
    {
        FPrinter->setDocName(title);
        // PrintPageSequence already repeats pages for copies, so a higher count here would
        // multiply them.
        FPrinter->setCopyCount(1);
        // Page size and orientation are set before the painter begins, so that the first page has
        // them too.
        FPrinter->setPageSize(ProgramPrinterPageSize(FPrinter->pageLayout().pageSize()));
        FPrinter->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        if (!FPainter.begin(FPrinter.get()))
            return Fail(QStringLiteral("the printer %1 could not start the job").arg(FPrinter->printerName()));
        FDC = std::make_unique<TQorDC>(&FPainter, FPrinter->resolution());
        FCanvas = std::make_unique<TPrinter_Canvas>(FDC.get());
        return true;
    }
    // Valid only between a successful Begin and End or a failure, since both release the canvas.
    TQOR_Canvas &Canvas() override { return *FCanvas; }
    bool NewPage() override
    {
        FDC->Painter(); // drawing batched so far goes onto this page
        return FPrinter->newPage() || Fail(QStringLiteral("the printer stopped the job"));
    }
    bool End() override
    {
        // The canvas and its device context draw through the painter, so they go before it ends.
        FCanvas.reset();
        FDC.reset();
        return FPainter.end() || Fail(QStringLiteral("the printer could not finish the job"));
    }
    QString Error() const override { return FError; }

private:
    // Returns false so that callers can chain it after a failed call; the painter is ended only if
    // it had begun.
    bool Fail(const QString &why)
    {
        FError = why;
        FCanvas.reset();
        FDC.reset();
        if (FPainter.isActive())
            FPainter.end();
        return false;
    }

    // Destruction runs from the bottom up, so the painter is gone before the printer it paints on.
    std::unique_ptr<QPrinter> FPrinter;
    QPainter FPainter;
    std::unique_ptr<TQorDC> FDC;
    std::unique_ptr<TPrinter_Canvas> FCanvas;
    QString FError;
};

} // namespace

std::unique_ptr<TPrintJob> CreatePrinterJob(const QString &printerName, const QString &pdfFile)
{
    return std::make_unique<TQPrinterJob>(printerName, pdfFile);
}
