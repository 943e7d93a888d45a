#include "base/ui/HelpPages.h"

#include "base/LanguageTexts.h"

#include <QDesktopServices>

QUrl HelpTopicUrl(const QString &topic)
{
    const std::string page = HelpPageForTopic();
    if (page.empty())
        return {};
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(page));
    QString query = topic;
    if (query.startsWith(QLatin1Char('?')))
        query.remove(0, 1);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

bool ShowHelpTopic(const QString &topic)
{
    const QUrl url = HelpTopicUrl(topic);
    return url.isValid() && QDesktopServices::openUrl(url);
}
