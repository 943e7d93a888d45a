#pragma once
// The start page's news: one request per run for the product's news page.
// It runs asynchronously, so the window never waits for the network; a
// reply within the size limit and the time-out replaces the cached page in
// the configuration folder, anything else leaves the cache as it was.
// It is built into a module of its own (NewsModule.h loads it), so that Qt
// Network and the libraries it brings load only when the news are asked
// for, after the first window is painted.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class TNewsRequest : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 SizeLimit = 512 * 1024;
    static constexpr int TimeoutMs = 15000;

    // cacheFile: where a good reply is written.
    TNewsRequest(const QUrl& url, QString cacheFile, QObject* parent = nullptr);
    void Start(int timeoutMs = TimeoutMs);
    bool Running() const { return !FReply.isNull(); }

    // Site (setting 1362) + "/" + page; empty (no request) without a site
    // or with a site that is not HTTPS.  A site without a scheme is taken
    // as HTTPS.  Inline: the start page asks it without loading the module.
    static QUrl NewsUrl(const QString& site, const QString& page)
    {
        QString base = site.trimmed();
        if (base.isEmpty())
            return {};
        if (!base.contains(QStringLiteral("://")))
            base.prepend(QStringLiteral("https://"));
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        const QUrl url(base + QLatin1Char('/') + page);
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
            return {};
        return url;
    }

signals:
    // ok: the cache was replaced.
    void Finished(bool ok);

private:
    void ReplyFinished();

    QUrl FUrl;
    QString FCacheFile;
    QNetworkAccessManager* FNetwork;
    QPointer<QNetworkReply> FReply;
    bool FTooLarge = false;
};
