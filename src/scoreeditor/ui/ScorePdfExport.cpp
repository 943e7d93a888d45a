#include "scoreeditor/ui/ScorePdfExport.h"

#include "base/QorErrors.h"
#include "drawing/PdfDocument.h"
#include "engraving/TSongWalk.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TScoreData.h"

#include <QFile>
#include <QFileInfo>
#include <QSizeF>

#include <filesystem>
#include <system_error>

namespace {

constexpr int PdfResolution = 600;
constexpr double PrintUnitsPerInch = PdfResolution;

// Removes the partly written file unless the export completed.
class TPartFile {
public:
    explicit TPartFile(QString name) : FName(std::move(name)) {}
    ~TPartFile()
    {
        if (!FKept)
            QFile::remove(FName);
    }
    const QString &Name() const { return FName; }
    void Keep() { FKept = true; }

private:
    QString FName;
    bool FKept = false;
};

} // namespace

int WriteScorePdf(TScoreEditor &view, const QString &fileName, const QString &title)
{
    const TScoreData *layout = view.ScoreData();
    if (!layout)
        throw EFileError("no score layout to write to " + fileName.toStdString());
    const QFileInfo target(fileName);
    TPartFile part(target.absolutePath() + "/." + target.fileName() + ".part");
    const QPageSize size(QSizeF(layout->PWith / PrintUnitsPerInch, layout->PHeight / PrintUnitsPerInch),
                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    const int pages = view.PageCount();
    {
        TPdfDocument doc(PdfResolution);
        doc.BeginDoc(part.Name(), title);
        TPDF_Canvas canvas(&doc);
        // The pages are laid out again in order as they are drawn.
        const TSongWalk walk(view.Engine());
        for (int n = 0; n < pages; ++n) {
            doc.BeginPage(size, QPageLayout::Portrait);
            view.DrawPage(canvas, n);
        }
        doc.EndDoc();
    }
    std::error_code error;
    std::filesystem::rename(part.Name().toStdString(), fileName.toStdString(), error);
    if (error)
        throw EFileError("the PDF file " + fileName.toStdString() + " could not be written");
    part.Keep();
    return pages;
}
