#pragma once
// The PDF document behind the PDF surface: a small layer over QPdfWriter
// with the calls the page output makes (begin, page size and orientation per
// page, new page, end).  Drawing units are the document's resolution.

#include "drawing/PdfStreamCompression.h"
#include "drawing/QorCanvas.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <memory>

class QIODevice;
class QPdfWriter;

class TPdfDocument {
public:
    explicit TPdfDocument(int resolution = 600);
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    void BeginDoc(const QString& fileName, const QString& title = QString());
    // Writes the document into a device the caller owns, e.g. a buffer that
    // is saved as a whole afterwards.
    void BeginDoc(QIODevice* device, const QString& title = QString());
    // Size and orientation of the next page; the first call begins page 1.
    void BeginPage(const QPageSize& size, QPageLayout::Orientation orientation);
    void NewPage() { BeginPage(FSize, FOrientation); }
    // Ends the document; throws EFileError when the file was not written.
    void EndDoc();
    // Qt compresses every stream; the flag is kept for the option dialog.
    void SetCompression(bool on) { FCompression = on; }
    bool Compression() const { return FCompression; }
    int Resolution() const { return FResolution; }
    int PageCount() const { return FPages; }
    // The device context of the current page; null before the first page.
    TQorDC* Canvas() { return FDC.get(); }

private:
    void SetUpWriter(std::unique_ptr<QPdfWriter> writer, const QString& title);

    int FResolution;
    bool FCompression = true;
    int FPages = 0;
    QString FFileName;
    QIODevice* FDevice = nullptr;
    QPageSize FSize{QPageSize::A4};
    QPageLayout::Orientation FOrientation = QPageLayout::Portrait;
    // From the start of the document to its end, so that every stream the
    // writer compresses (pages, pictures, fonts) gets the PDF's level.
    std::unique_ptr<TPdfStreamCompression> FStreamLevel;
    std::unique_ptr<QPdfWriter> FWriter;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TQorDC> FDC;
};

class TPDF_Canvas : public TQOR_Canvas {
public:
    explicit TPDF_Canvas(TPdfDocument* doc) : FDoc(doc) {}
    TQorDC* GetCanvas() override { return FDoc->Canvas(); }
    uint8_t GetKind() override { return skPDF; }

private:
    TPdfDocument* FDoc;
};
