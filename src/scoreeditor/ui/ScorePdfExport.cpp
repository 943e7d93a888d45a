#include "scoreeditor/ui/ScorePdfExport.h"

#include "base/FileIO.h"
#include "base/QorErrors.h"
#include "drawing/PdfDocument.h"
#include "scoreeditor/ui/TLayoutPaginator.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TScoreData.h"

#include <QBuffer>
#include <QFile>
#include <QSizeF>

#include <functional>

namespace {

constexpr int PdfResolution = 600;
constexpr double PrintUnitsPerInch = PdfResolution;

// Every page of the view's layout, each as large as the layout's page.
int AddPages(TPdfDocument &doc, TPDF_Canvas &canvas, TScoreEditor &view)
{
    const TScoreData *layout = view.ScoreData();
    if (!layout)
        return 0;
    const QPageSize size(QSizeF(layout->PWith / PrintUnitsPerInch, layout->PHeight / PrintUnitsPerInch),
                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    view.DrawPages(canvas, [&doc, &size](int) { doc.BeginPage(size, QPageLayout::Portrait); });
    return view.PageCount();
}

// The whole document is made in memory and saved like a song, so an
// export that fails half-way never replaces the old file.
int WriteDocument(const QString &fileName, const QString &title,
                  const std::function<int(TPdfDocument &, TPDF_Canvas &)> &pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int count = 0;
    {
        TPdfDocument doc(PdfResolution);
        doc.BeginDoc(&buffer, title);
        TPDF_Canvas canvas(&doc);
        count = pages(doc, canvas);
        doc.EndDoc();
    }
    const QByteArray &bytes = buffer.data();
    WriteFileAtomically(QFile::encodeName(fileName).toStdString(), reinterpret_cast<const uint8_t *>(bytes.constData()),
                        std::size_t(bytes.size()));
    return count;
}

} // namespace

int WriteScorePdf(TScoreEditor &view, const QString &fileName, const QString &title)
{
    if (!view.ScoreData())
        throw EFileError("no score layout to write to " + fileName.toStdString());
    return WriteDocument(fileName, title,
                         [&view](TPdfDocument &doc, TPDF_Canvas &canvas) { return AddPages(doc, canvas, view); });
}

int WriteLayoutsPdf(TTapeSong &song, const std::vector<int> &layoutIndexes, TQOR_Canvas &reference,
                    const TPrintPageSetup &pageSetup, const QString &fileName, const QString &title)
{
    // Each layout is laid out on a thread of its own while the one before
    // is painted; the first already while the document is begun.
    TLayoutPaginator layouts(song, layoutIndexes, reference.PixelsPerInch(), pageSetup);
    return WriteDocument(fileName, title, [&layouts](TPdfDocument &doc, TPDF_Canvas &canvas) {
        int pages = 0;
        while (TScoreEditor *core = layouts.Next())
            pages += AddPages(doc, canvas, *core);
        return pages;
    });
}
