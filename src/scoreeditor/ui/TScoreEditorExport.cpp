// The page view's exports: every page into one SVG document, and the shown
// page as an EMF file or a metafile on the clipboard.  Files appear only
// when complete.

#include "scoreeditor/ui/TScoreEditor.h"

#include "base/CheckedMath.h"
#include "base/FileIO.h"
#include "drawing/QorDC.h"
#include "drawing/RecordingCanvas.h"
#include "drawing/SvgCanvas.h"
#include "drawing/qor_emf.h"
#include "engraving/TSongWalk.h"
#include "scoreeditor/ui/BlackNotation.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "scorelayout/ui/FreeDrawPainter.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Two print units to a pixel: 300 dots per inch.
constexpr double ExportZoom = 0.5;
// What the SVG surface measures its texts with.
constexpr int ScreenPixelsPerInch = 96;
constexpr TColor White = 0xFFFFFF;
// The SVG's pages are drawn in print units.
constexpr double PrintUnitsPerInch = 600;
// The SVG text reserved per page, in first pages: later pages hold more
// staves than a title page.
constexpr qsizetype SvgRoomPerPage = 2;

int32_t Half(int32_t v) { return RoundHalfEven(v * ExportZoom); }

QString WithEmfExtension(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString base = info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".emf");
}

} // namespace

void TScoreEditor::DrawPages(TQOR_Canvas &canvas, const std::function<void(int)> &beforePage)
{
    if (!FScoreData)
        return;
    CompletePages();
    const int pages = PageCount();
    const TSongWalk walk(FEngine);
    for (int n = 0; n < pages; ++n) {
        if (beforePage)
            beforePage(n);
        DrawPage(canvas, n);
    }
}

QByteArray TScoreEditor::SvgDocument()
{
    if (!FScoreData || FScoreData->PageList->Empty())
        return {};
    CompletePages();
    TQorDC scratch(nullptr, ScreenPixelsPerInch);
    TSVG_Canvas svg(&scratch);
    // Room for every page at twice the first page's size; what is never
    // written is never touched.
    const qsizetype pages = PageCount();
    DrawPages(svg, [&svg, pages](int n) {
        if (n == 1)
            svg.ReserveDrawingBytes(svg.DrawingBytes() * pages * SvgRoomPerPage);
    });
    // A standalone document: the page's HTML fragment form is no SVG file
    // that a viewer or an editor would open.  Its pages stand one below the
    // other.
    return svg.WriteDocument(FScoreData->PWith, std::max(svg.PagesHeight(), FScoreData->PHeight), PrintUnitsPerInch);
}

void TScoreEditor::ExportSVG(const QString &fileName)
{
    const QByteArray document = SvgDocument();
    if (!document.isEmpty())
        WriteSvgFile(fileName, document);
}

void TScoreEditor::WriteSvgFile(const QString &fileName, const QByteArray &document)
{
    WriteFileAtomically(QFile::encodeName(fileName).toStdString(),
                        reinterpret_cast<const uint8_t *>(document.constData()), std::size_t(document.size()));
}

void TScoreEditor::ExportPageEMF(const QString &fileName)
{
    if (!FScoreData || !FScoreData->CurrentPage)
        return;
    TQorDC scratch(nullptr, ScreenPixelsPerInch);
    TEMF_Canvas emf(&scratch);
    emf.Open(fileName, Half(FPageWidth), Half(FPageHeight));
    DrawExportPage(emf);
    emf.Close();
}

void TScoreEditor::ExportPageMetafile(const QString &fileName)
{
    if (!FScoreData || !FScoreData->CurrentPage)
        return;
    TMetafile metafile(Half(FScoreData->PWith), Half(FScoreData->PHeight));
    {
        TMeta_Canvas canvas(&metafile);
        DrawExportPage(canvas);
        // The metafile's bounds cover the whole page, however little it holds.
        canvas.SetPen(1, 0, White);
        canvas.MoveTo(0, 0);
        canvas.LineTo(metafile.Width(), 0);
        canvas.LineTo(metafile.Width(), metafile.Height());
    }
    if (!fileName.isEmpty())
        metafile.SaveToEmf(WithEmfExtension(fileName));
    metafile.CopyToClipboard();
}

void TScoreEditor::DrawExportPage(TQOR_Canvas &canvas)
{
    TPageObject *page = FScoreData->CurrentPage;
    const TBlackNotation black(FEngine);
    const double keepZoom = FZoom;
    const int32_t keepScrollX = FScrollPixelsX, keepScrollY = FScrollPixelsY;
    const int32_t keepUnitsX = FScrollUnitsX, keepUnitsY = FScrollUnitsY;
    const TGlyphContext keepGlyphs = FEngine.FGlyphContext;
    FZoom = ExportZoom;
    FScrollPixelsX = FScrollPixelsY = FScrollUnitsX = FScrollUnitsY = 0;
    FEngine.FScale = FNoteSize * FZoom;
    SetNotationFonts(canvas.PixelsPerInch(), FNoteSize * FZoom);
    DrawHeaderFooter(canvas, FCurrentPageNumber);
    for (int k = 0; page->HasLines() && k < page->Lines->Count(); ++k)
        DrawLine(canvas, FCurrentPageNumber, 0, *page->Lines->Items(k), k + 1, true, false);
    // The page's text boxes and pictures belong to it here as on paper.
    if (page->HasFreeDrawings())
        TFreeDrawPainter(canvas).PaintAll(*page->FreeDrawList, 0, 0, FZoom);
    FZoom = keepZoom;
    FScrollPixelsX = keepScrollX;
    FScrollPixelsY = keepScrollY;
    FScrollUnitsX = keepUnitsX;
    FScrollUnitsY = keepUnitsY;
    FEngine.FScale = FNoteSize * FZoom;
    FEngine.FGlyphContext = keepGlyphs;
}
