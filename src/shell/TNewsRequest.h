#pragma once
// The start page's news: one request per run for the product's news page.
// It runs asynchronously, so the window never waits for the network; a
// reply within the size limit and the time-out replaces the cached page in
// the configuration folder, anything else leaves the cache as it was.

#include <QNetworkReply>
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
    bool Running() const { return FReply; }

    // Site (setting 1362) + "/" + page; empty (no request) without a site
    // or with a site that is not HTTPS.  A site without a scheme is taken
    // as HTTPS.
    static QUrl NewsUrl(const QString& site, const QString& page);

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
