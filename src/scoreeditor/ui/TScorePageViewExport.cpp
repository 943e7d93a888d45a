// The page view's exports go through its own page core: the SVG export lays
// every page out again on it, so the marks and the current line let go of
// the lines first and the shown page is laid out anew after.

#include "scoreeditor/ui/TScorePageView.h"

#include "scoreeditor/ui/TScoreEditor.h"

#include <algorithm>

void TScorePageView::ExportSVG(const QString &fileName)
{
    if (!FSong || !FView || PrintPageCount() == 0)
        return;
    ForgetLinePointers();
    const int page = PageIndex();
    const QByteArray document = FView->SvgDocument();
    FView->ShowPage(std::clamp(page, 0, PrintPageCount() - 1), true);
    InvalidateBitmap();
    TScoreEditor::WriteSvgFile(fileName, document);
}

void TScorePageView::ExportPageEMF(const QString &fileName)
{
    if (FSong && FView)
        FView->ExportPageEMF(fileName);
}

void TScorePageView::ExportPageMetafile(const QString &fileName)
{
    if (FSong && FView)
        FView->ExportPageMetafile(fileName);
}
