#pragma once
// Loads the news request's module on first use.  Without the module (not
// built, not installed, or Qt Network missing) there is no request: the
// start page keeps showing the cached news, as it does without a network.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// ok: the cache was replaced.
using TNewsDone = std::function<void(bool ok)>;

// The module's file name; it lies next to the program, or in lib/melvado
// beside the program's bin folder once installed.
inline constexpr const char* NewsModuleName = "melvado-news.so";

// The request, owned by `parent`, already started; null without the module.
QObject* StartNewsRequest(const QUrl& url, const QString& cacheFile, QObject* parent, const TNewsDone& done);
