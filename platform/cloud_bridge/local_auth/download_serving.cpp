/*
 * Makes the download server in one of two ways fixed at build time: by constructing DownloadServer
 * directly, or by finding a shared library and calling its entry function. In the library build
 * the search runs on the first call and its outcome, good or bad, is kept for the process.
 */
#include "cloud_bridge/local_auth/download_serving.h"

#ifdef KORVANE_DOWNLOAD_SERVER_LIBRARY
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>
#else
#include "cloud_bridge/local_auth/download_server.h"
#endif

namespace cloud::local {

#ifdef KORVANE_DOWNLOAD_SERVER_LIBRARY
namespace {

// Either library and make are both set, or make is null and error says why.
struct Loaded {
    QLibrary *library = nullptr;  // kept, never unloaded: servers live as long as their storage service
    MakeDownloadServerFunction make = nullptr;
    QString error;
};

// The folder of the program or library holding this code.
QString ownFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&ownFolder), &info) || !info.dli_fname || !*info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// Beside the code that loads it, else in the program's folder or its lib folder.
Loaded load()
{
    const QString name = QStringLiteral(KORVANE_DOWNLOAD_SERVER_LIBRARY);
    QStringList folders{ownFolder()};
    // applicationDirPath() needs an application object; without one only this code's own folder is
    // searched.
    if (QCoreApplication::instance()) {
        const QString program = QCoreApplication::applicationDirPath();
        folders << program << QDir(program).filePath(QStringLiteral("lib"));
    }
    for (const QString &folder : folders) {
        const QString file = folder.isEmpty() ? QString() : QDir(folder).filePath(name);
        if (file.isEmpty() || !QFileInfo::exists(file))
            continue;
        auto *lib = new QLibrary(file);
        auto make = reinterpret_cast<MakeDownloadServerFunction>(lib->resolve(kMakeDownloadServerSymbol));
        // resolve() loads the library when needed, so a file that will not load ends here too. The
        // first file found decides: later folders are not tried after a failure.
        if (!make) {
            const QString reason = lib->errorString();
            delete lib;
            return {nullptr, nullptr,
                    QStringLiteral("The download server library %1 could not be loaded: %2").arg(file, reason)};
        }
        return {lib, make, {}};
    }
    return {nullptr, nullptr, QStringLiteral("The download server library %1 was not found").arg(name)};
}

}  // namespace

DownloadServing *makeDownloadServer(ServedLookup lookup, DownloadLimits limits, QObject *parent, QString *error)
{
    // The static's initialiser runs once even when several threads call together, so a failed
    // search is logged once and later calls only hand out its error.
    static const Loaded loaded = [] {
        Loaded l = load();
        if (!l.make)
            qWarning().noquote() << l.error;
        return l;
    }();
    if (!loaded.make) {
        if (error)
            *error = loaded.error;
        return nullptr;
    }
    return loaded.make(lookup, limits, parent);
}
#else
// Linked in: no library to load.
DownloadServing *makeDownloadServer(ServedLookup lookup, DownloadLimits limits, QObject *parent, QString *)
{
    return new DownloadServer(std::move(lookup), limits, parent);
}
#endif

}  // namespace cloud::local
