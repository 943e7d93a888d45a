#include "shell/TShellPictureWarmUp.h"

#include "base/ui/PngPictures.h"

#include <QDir>
#include <QGuiApplication>

namespace {

const QString PictureFolder = QStringLiteral(":/shell/");
const QString DoubleDensityMark = QStringLiteral("@2x");

// Only the GUI thread makes, asks and ends the warm-up.
TShellPictureWarmUp* Living = nullptr;

} // namespace

TShellPictureWarmUp::TShellPictureWarmUp()
    : FRatio(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0), FWork([this] { DecodeAll(); })
{
    Living = this;
}

TShellPictureWarmUp::~TShellPictureWarmUp()
{
    if (Living == this) Living = nullptr;
}

void TShellPictureWarmUp::DecodeAll()
{
    const QStringList files = QDir(PictureFolder).entryList({QStringLiteral("*.png")}, QDir::Files);
    for (const QString& file : files) {
        const QString name = file.chopped(4); // ".png"
        if (!name.endsWith(DoubleDensityMark)) FImages.insert(name, PngImageForRatio(PictureFolder + name, FRatio));
    }
}

bool TShellPictureWarmUp::Take(const QString& name, qreal devicePixelRatio, QImage& image)
{
    if (!Living || devicePixelRatio != Living->FRatio) return false;
    Living->FWork.Finish();
    const auto found = Living->FImages.constFind(name);
    if (found == Living->FImages.constEnd()) return false;
    image = *found;
    return true;
}
