#include "scoreeditor/ui/ScorePdfExport.h"

#include "base/FileIO.h"
#include "base/QorErrors.h"
#include "drawing/PdfDocument.h"
#include "engraving/TSongWalk.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TScoreData.h"

#include <QBuffer>
#include <QFile>
#include <QSizeF>

namespace {

constexpr int PdfResolution = 600;
constexpr double PrintUnitsPerInch = PdfResolution;

} // namespace

int WriteScorePdf(TScoreEditor &view, const QString &fileName, const QString &title)
{
    const TScoreData *layout = view.ScoreData();
    if (!layout)
        throw EFileError("no score layout to write to " + fileName.toStdString());
    const QPageSize size(QSizeF(layout->PWith / PrintUnitsPerInch, layout->PHeight / PrintUnitsPerInch),
                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    const int pages = view.PageCount();
    // The whole document is made in memory and saved like a song, so an
    // export that fails half-way never replaces the old file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TPdfDocument doc(PdfResolution);
        doc.BeginDoc(&buffer, title);
        TPDF_Canvas canvas(&doc);
        // Pages the view did not keep laid out are laid out again in order
        // as they are drawn.
        const TSongWalk walk(view.Engine());
        for (int n = 0; n < pages; ++n) {
            doc.BeginPage(size, QPageLayout::Portrait);
            view.DrawPage(canvas, n);
        }
        doc.EndDoc();
    }
    const QByteArray &bytes = buffer.data();
    WriteFileAtomically(QFile::encodeName(fileName).toStdString(), reinterpret_cast<const uint8_t *>(bytes.constData()),
                        std::size_t(bytes.size()));
    return pages;
}
