/*
 * Replaces the extension arrows of toolbars by icons built from Qt's own PNG resources and leaves
 * other icons to the wrapped style. Install decides once, by the style's name, whether to wrap;
 * from then on standardIcon asks ExtensionArrow first and falls back on the base.
 */
#include "shell/TShellStyle.h"

#include "base/ui/PngPictures.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

const QString QtStylePictures = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");

// The common style's arrows, smallest first.
constexpr const char* HorizontalArrows[] = {"toolbar-ext-h-8", "toolbar-ext-h-16", "toolbar-ext-h-32"};
constexpr const char* HorizontalArrowsRtl[] = {"toolbar-ext-h-rtl-8", "toolbar-ext-h-rtl-16",
                                               "toolbar-ext-h-rtl-32"};
constexpr const char* VerticalArrows[] = {"toolbar-ext-v-5", "toolbar-ext-v-10", "toolbar-ext-v-20"};

// The styles that take these arrows from the common style unchanged.
bool IsPlainStyle(const QString& name)
{
    return name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

} // namespace

TShellStyle::TShellStyle(QStyle* base) : QProxyStyle(base) {}

QIcon TShellStyle::ExtensionArrow(StandardPixmap id, bool rightToLeft)
{
    // The vertical arrows have no mirrored set, so rightToLeft counts for the horizontal button
    // alone.
    const auto& files = id == SP_ToolBarVerticalExtensionButton ? VerticalArrows
                        : rightToLeft                           ? HorizontalArrowsRtl
                                                                : HorizontalArrows;
    QIcon icon;
    for (const char* file : files) {
        const QPixmap picture = ReadPngPicture(QtStylePictures + QLatin1String(file) + QLatin1String(".png"));
        // One missing size gives up the whole icon, so the caller falls back instead of showing a
        // partial set.
        if (picture.isNull()) return {};
        icon.addPixmap(picture);
    }
    return icon;
}

QIcon TShellStyle::standardIcon(StandardPixmap id, const QStyleOption* option, const QWidget* widget) const
{
    if (id == SP_ToolBarHorizontalExtensionButton || id == SP_ToolBarVerticalExtensionButton) {
        const bool rightToLeft =
            option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
        const QIcon arrow = ExtensionArrow(id, rightToLeft);
        if (!arrow.isNull()) return arrow;
    }
    return QProxyStyle::standardIcon(id, option, widget);
}

void TShellStyle::Install()
{
    const QString name = QApplication::style()->name();
    if (!IsPlainStyle(name)) return;
    // A fresh instance is wrapped, not the style in force: setStyle takes the new style over and
    // deletes the one before. If none can be created, the current style stays.
    if (QStyle* base = QStyleFactory::create(name)) QApplication::setStyle(new TShellStyle(base));
}
