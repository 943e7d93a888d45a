#pragma once
// Printing the shown score: the page range the print dialog works on, the
// order in which copies are printed, and a print job that the command
// drives page by page.  The job is an interface so that tests print to a
// recording printer; the program's job prints on a QPrinter.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TQOR_Canvas;
struct TPrintRange;

// Before the dialog: all pages become 1 to the page count; a first page
// beyond it becomes 1 and a last page beyond it the page count.
void PrepareRangeForDialog(TPrintRange &range, int pageCount);
// After the dialog: the 0-based pages to print, first..last; a last below
// the first becomes the first.
void ZeroBasedPrintRange(const TPrintRange &range, int pageCount, int &first, int &last);
// The 0-based pages in printing order: the range once for fewer than two
// copies; collated the whole range copies times; else every page copies
// times in a row.
std::vector<int> PrintPageSequence(int first, int last, int copies, bool collate);

// One print job.  Each call answers false when the printer failed; the
// job is then over and Error() says why.
class TPrintJob {
public:
    virtual ~TPrintJob() = default;
    virtual bool Begin(const QString &title, bool portrait) = 0;
    // The surface of the page being printed; valid between Begin and End.
    virtual TQOR_Canvas &Canvas() = 0;
    virtual bool NewPage() = 0;
    virtual bool End() = 0;
    virtual QString Error() const = 0;
};

// A job on the named printer (empty: the system's default printer); with
// an output file the job is printed into that PDF file instead.
std::unique_ptr<TPrintJob> CreatePrinterJob(const QString &printerName, const QString &pdfFile);

// Prints the sequence: a new page between pages, none after the last.
// False when the printer failed (the job has ended).
bool PrintPages(TPrintJob &job, const QString &title, bool portrait, const std::vector<int> &pages,
                const std::function<void(TQOR_Canvas &, int)> &printPage);
