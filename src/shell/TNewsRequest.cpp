/*
 * Downloads one page asynchronously and replaces the cache file only after a complete, acceptable
 * reply. Start creates the reply, its progress handler enforces SizeLimit, and ReplyFinished
 * decides, writes and emits Finished. MvStartNewsRequest wraps this for callers outside the module
 * and deletes the request once the callback has run.
 */
#include "shell/TNewsRequest.h"

#include "shell/NewsModule.h"

#include "base/FileIO.h"
#include "base/QorErrors.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

TNewsRequest::TNewsRequest(const QUrl& url, QString cacheFile, QObject* parent)
    : QObject(parent), FUrl(url), FCacheFile(std::move(cacheFile)), FNetwork(new QNetworkAccessManager(this))
{}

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
            // Set before abort(), because aborting emits finished and ReplyFinished reads this
            // flag.
            FTooLarge = true;
            FReply->abort();
        }
    });
    connect(FReply, &QNetworkReply::finished, this, &TNewsRequest::ReplyFinished);
}

void TNewsRequest::ReplyFinished()
{
    QNetworkReply* reply = FReply;
    // The reply is still emitting its signal, so it is deleted later; clearing FReply makes
    // Running() false before Finished is emitted.
    reply->deleteLater();
    FReply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means that the reply carries no HTTP status.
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

extern "C" Q_DECL_EXPORT QObject* MvStartNewsRequest(const QUrl& url, const QString& cacheFile, QObject* parent,
                                                     const TNewsDone& done)
{
    auto* request = new TNewsRequest(url, cacheFile, parent);
    QObject::connect(request, &TNewsRequest::Finished, request, [request, done](bool ok) {
        if (done)
            done(ok);
        request->deleteLater();
    });
    request->Start();
    return request;
}
