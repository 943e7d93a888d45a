/*
 * Sets Qt's default locale, the program's decimal separator and Qt's own translation from the
 * interface language. The first two take effect even when the function returns false.
 */
#include "base/ui/InterfaceLocale.h"

#include "base/LanguageLocale.h"
#include "base/TextHelpers.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The translation in force; owned by the application.
QTranslator* QtTranslation = nullptr;

} // namespace

bool ApplyInterfaceLocale()
{
    const QLocale locale(QString::fromStdString(InterfaceLocaleName()));
    QLocale::setDefault(locale);
    // One decimal separator in every field and list of the interface.
    const QString point = locale.decimalPoint();
    SetLocaleDecimalSeparator(point == QLatin1String(",") ? ',' : '.');
    if (!QCoreApplication::instance())
        return false;
    // The former translation goes first, so that repeated calls do not stack translators and a
    // language without a translation does not keep the previous one's texts.
    if (QtTranslation) {
        QCoreApplication::removeTranslator(QtTranslation);
        delete QtTranslation;
        // Loading may fail below; a pointer left standing would be deleted again at the next call.
        QtTranslation = nullptr;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QtTranslation = translator;
    return true;
}
