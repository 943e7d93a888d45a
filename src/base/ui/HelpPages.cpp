/*
 * Turns a topic into a file URL of the help page and hands it to xdg-open or, where that cannot be
 * used, to QDesktopServices. ShowHelpTopic returns before the opener has finished, so a late
 * failure reaches the user only through the handler, which has to be set beforehand.
 */
#include "base/ui/HelpPages.h"

#include "base/LanguageTexts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {

THelpFailureHandler FailureHandler;

void ReportFailure(const QUrl &url)
{
    if (FailureHandler)
        FailureHandler(url.toLocalFile());
}

// xdg-open ends with a failure code when no program takes the page (its
// start alone says nothing), so it is watched until it ends.
void OpenWithDesktopOpener(const QString &opener, const QUrl &url)
{
    auto *process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, url](QProcess::ProcessError error) {
        // A process that fails to start never emits finished, so it is reported and released here.
        // A crash does emit finished, and handling it here too would report it twice.
        if (error != QProcess::FailedToStart)
            return;
        ReportFailure(url);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, url](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            ReportFailure(url);
        process->deleteLater();
    });
    process->start(opener, {url.toString(QUrl::FullyEncoded)});
}

} // namespace

QUrl HelpTopicUrl(const QString &topic)
{
    const std::string page = HelpPageForTopic();
    if (page.empty())
        return {};
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(page));
    QString query = topic;
    // setQuery puts the "?" in itself: "?71,a7" is passed on as "71,a7".
    if (query.startsWith(QLatin1Char('?')))
        query.remove(0, 1);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

bool ShowHelpTopic(const QString &topic)
{
    const QUrl url = HelpTopicUrl(topic);
    if (!url.isValid())
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // The opener's process needs the application object as its parent and its event loop for the
    // signals.
    if (!opener.isEmpty() && QCoreApplication::instance())
        OpenWithDesktopOpener(opener, url);
    else if (!QDesktopServices::openUrl(url))
        ReportFailure(url);
    // True means that a page exists; a failed opening has gone to the handler.
    return true;
}

void SetHelpFailureHandler(THelpFailureHandler handler) { FailureHandler = std::move(handler); }
