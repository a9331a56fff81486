/*
 * Locates the standard folders, creating the support ones on demand, and reads or writes whole
 * files on the thread pool. Awaiting readAll() or writeAll() brings the result back on the UI
 * loop, with failure as an empty optional or false.
 */
#include "services/files.h"

#include "services/background.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace korvane::files {

QString temporaryFolder() { return QDir::tempPath(); }

QString applicationSupportFolder()
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/korvane");
    QDir().mkpath(path);
    return path;
}

QString documentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

std::optional<QString> supportSubfolder(const QString &name)
{
    const QString path = applicationSupportFolder() + QLatin1Char('/') + name;
    if (!QDir().mkpath(path))
        return std::nullopt;
    return path;
}

// QTemporaryDir replaces the six X's with random characters, so folders sharing a prefix don't
// collide.
PrivateTempFolder::PrivateTempFolder(const QString &prefix)
    : dir_(QDir(temporaryFolder()).filePath(prefix + QStringLiteral("XXXXXX")))
{
    dir_.setAutoRemove(true);
}

QCoro::Task<std::optional<QByteArray>> readAll(QString path)
{
    return onWorker([path]() -> std::optional<QByteArray> {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return f.readAll();
    });
}

QCoro::Task<bool> writeAll(QString path, QByteArray bytes)
{
    return onWorker([path, bytes]() {
        // QSaveFile writes to a temporary file and replaces the target on commit(), so an early
        // return leaves the old contents intact.
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        if (f.write(bytes) != bytes.size())
            return false;
        return f.commit();
    });
}

}  // namespace korvane::files
