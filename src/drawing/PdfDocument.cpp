/*
 * Drives one QPdfWriter through a document: BeginDoc makes the writer, the first BeginPage starts
 * the painter and the device context, later ones add a page, and EndDoc closes everything and
 * checks the result. The compression scope is opened before the writer starts and released after
 * it, so the streams begun in between on this thread take its level.
 */
#include "drawing/PdfDocument.h"

#include "base/QorErrors.h"
#include "drawing/PdfCharacterMap.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

TPdfDocument::TPdfDocument(int resolution) : FResolution(resolution > 0 ? resolution : 600) {}

TPdfDocument::~TPdfDocument()
{
    // The context was built on the painter's raw pointer, so it goes while the painter still
    // exists.
    FDC.reset();
    if (FPainter && FPainter->isActive())
        FPainter->end();
}

void TPdfDocument::BeginDoc(const QString& fileName, const QString& title)
{
    FFileName = fileName;
    FDevice = nullptr;
    SetUpWriter(std::make_unique<QPdfWriter>(fileName), title);
}

void TPdfDocument::BeginDoc(QIODevice* device, const QString& title)
{
    FFileName = QStringLiteral("PDF");
    FDevice = device;
    SetUpWriter(std::make_unique<QPdfWriter>(device), title);
}

void TPdfDocument::SetUpWriter(std::unique_ptr<QPdfWriter> writer, const QString& title)
{
    if (!FStreamLevel)
        FStreamLevel = std::make_unique<TPdfStreamCompression>();
    FWriter = std::move(writer);
    FWriter->setResolution(FResolution);
    FWriter->setCreator(QStringLiteral("Melvado"));
    if (!title.isEmpty())
        FWriter->setTitle(title);
    FPages = 0;
}

void TPdfDocument::BeginPage(const QPageSize& size, QPageLayout::Orientation orientation)
{
    if (!FWriter)
        throw EFileError("PDF page begun before the document");
    FSize = size;
    FOrientation = orientation;
    // Set before begin() and newPage(), because QPdfWriter applies a layout to the pages started
    // after it.
    FWriter->setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
    if (!FPainter) {
        FPainter = std::make_unique<QPainter>();
        if (!FPainter->begin(FWriter.get()))
            throw EFileError("cannot create the PDF file " + FFileName.toStdString());
        FDC = std::make_unique<TQorDC>(FPainter.get(), FResolution);
        // Glyphs and lines go out in runs: far fewer PDF operators per page.
        FDC->SetBatching(true);
    } else {
        // Batched drawing still belongs to the old page and must go out before the new one starts.
        FDC->Flush();
        FWriter->newPage();
    }
    ++FPages;
}

void TPdfDocument::EndDoc()
{
    if (!FWriter)
        return;
    if (!FPainter) // a document without pages still gets its one empty page
        BeginPage(FSize, FOrientation);
    if (FDC)
        FDC->Flush();
    FDC.reset();
    bool ok = false;
    {
        // Ending the painter writes the embedded fonts and their character maps.
        const TPdfCharacterMap characterMap;
        ok = FPainter->end();
    }
    FPainter.reset();
    FWriter.reset();
    FStreamLevel.reset();
    // With a device only end()'s answer counts; a named file must also exist. Everything is
    // released before the throw, so BeginDoc can be called again.
    if (!ok || (!FDevice && !QFileInfo(FFileName).isFile()))
        throw EFileError("the PDF file " + FFileName.toStdString() + " could not be written");
}
