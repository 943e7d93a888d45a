/*
 * Decodes a list of pictures on a work thread and hands them out by name. The static Take reaches
 * the living object through one file-wide pointer, which the constructor sets and the destructor
 * clears.
 */
#include "shell/TShellPictureWarmUp.h"

#include "base/ui/PngPictures.h"

#include <QGuiApplication>

namespace {

const QString PictureFolder = QStringLiteral(":/shell/");

// Only the GUI thread makes, asks and ends the warm-up.
TShellPictureWarmUp* Living = nullptr;

} // namespace

TShellPictureWarmUp::TShellPictureWarmUp(QStringList names)
    : FNames(std::move(names)), FRatio(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0), FWork([this] { DecodeAll(); })
{
    Living = this;
}

TShellPictureWarmUp::~TShellPictureWarmUp()
{
    // A warm-up made later has replaced the pointer; ending the older one must leave it in place.
    if (Living == this) Living = nullptr;
}

void TShellPictureWarmUp::DecodeAll()
{
    for (const QString& name : std::as_const(FNames)) FImages.insert(name, PngImageForRatio(PictureFolder + name, FRatio));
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
