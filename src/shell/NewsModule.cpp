/*
 * Finds the news module at run time and forwards requests to it through one function pointer, so
 * the program itself starts without it.
 */
#include "shell/NewsModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

using TStartFunction = QObject* (*)(const QUrl&, const QString&, QObject*, const TNewsDone&);

// Looked up by this exact text, so the module must export the name unmangled.
const char* const StartSymbol = "MvStartNewsRequest";

QStringList ModuleCandidates()
{
    const QDir program(QCoreApplication::applicationDirPath());
    const QString name = QLatin1String(NewsModuleName);
    return {program.filePath(name), program.filePath(QStringLiteral("../lib/melvado/") + name)};
}

// Looked up once; the module stays loaded for the rest of the run, since its
// objects live in the main window.
TStartFunction StartFunction()
{
    // A failed search is kept too: a module installed later is found only after a restart.
    static const TStartFunction start = [] {
        for (const QString& path : ModuleCandidates()) {
            if (!QFileInfo::exists(path))
                continue;
            QLibrary module(path);
            // A file that lacks the symbol does not end the search; the next candidate is tried.
            // Destroying the QLibrary does not unload the module.
            if (auto f = reinterpret_cast<TStartFunction>(module.resolve(StartSymbol)))
                return f;
        }
        return TStartFunction(nullptr);
    }();
    return start;
}

} // namespace

QObject* StartNewsRequest(const QUrl& url, const QString& cacheFile, QObject* parent, const TNewsDone& done)
{
    const TStartFunction start = StartFunction();
    return start ? start(url, cacheFile, parent, done) : nullptr;
}
