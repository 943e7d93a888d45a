#include "shell/TNewsRequest.h"

#include "base/FileIO.h"
#include "base/QorErrors.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

TNewsRequest::TNewsRequest(const QUrl& url, QString cacheFile, QObject* parent)
    : QObject(parent), FUrl(url), FCacheFile(std::move(cacheFile)), FNetwork(new QNetworkAccessManager(this))
{}

QUrl TNewsRequest::NewsUrl(const QString& site, const QString& page)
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

void TNewsRequest::Start(int timeoutMs)
{
    if (FReply || !FUrl.isValid())
        return;
    QNetworkRequest request(FUrl);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    FReply = FNetwork->get(request);
    connect(FReply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > SizeLimit || total > SizeLimit) {
            FTooLarge = true;
            FReply->abort();
        }
    });
    connect(FReply, &QNetworkReply::finished, this, &TNewsRequest::ReplyFinished);
}

void TNewsRequest::ReplyFinished()
{
    QNetworkReply* reply = FReply;
    reply->deleteLater();
    FReply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool ok = !FTooLarge && reply->error() == QNetworkReply::NoError && (status == 0 || status == 200);
    if (ok) {
        const QByteArray page = reply->readAll();
        ok = page.size() <= SizeLimit;
        if (ok) {
            try {
                WriteFileAtomically(FCacheFile.toStdString(), TBytes(page.begin(), page.end()));
            } catch (const EQorError&) {
                ok = false;
            }
        }
    }
    emit Finished(ok);
}
