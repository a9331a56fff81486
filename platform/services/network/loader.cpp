/*
 * Finds the network library on disk, loads it and hands out its function table. The first call of
 * library() runs load(), which searches the folder from ownFolder() and then the program's folder,
 * resolves the one exported function and checks the table's version. The outcome, good or bad, is
 * kept in a static and answers later calls, so a failed first attempt lasts for the whole run.
 */
#include "network/loader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace korvane::network {

namespace {

// The folder of the module (program or shared library) holding this code.
QString ownFolder()
{
#ifdef _WIN32
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ownFolder), &self))
        return {};
    wchar_t path[MAX_PATH];
    const DWORD size = GetModuleFileNameW(self, path, MAX_PATH);
    // A size equal to the buffer's length means the path was cut off, so it is treated as unknown.
    if (size == 0 || size == MAX_PATH)
        return {};
    return QFileInfo(QString::fromWCharArray(path, int(size))).absolutePath();
#else
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&ownFolder), &info) || !info.dli_fname || !*info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
}

struct Loaded {
    QLibrary *library = nullptr;  // kept, never unloaded: managers and their replies live as long as the program
    const Table *table = nullptr;
    QString error;
};

Loaded load()
{
    const QString name = QStringLiteral(KORVANE_NETWORK_LIBRARY_FILE);
    QStringList folders{ownFolder()};
    // applicationDirPath() needs an application object; without one only the module's own folder
    // is searched.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    QString file;
    for (const QString &folder : folders) {
        // An empty folder is skipped because QDir would take it as the current directory. The
        // first folder with the file wins, and the second is not tried if that file then fails to
        // load.
        if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(name))) {
            file = QDir(folder).filePath(name);
            break;
        }
    }
    if (file.isEmpty())
        return {nullptr, nullptr, QStringLiteral("The network library %1 was not found").arg(name)};
    auto *lib = new QLibrary(file);
    // resolve() loads the library itself when needed, so a null result covers both a failed load
    // and a missing symbol.
    auto *entry = reinterpret_cast<KorvaneNetworkTableFunction *>(lib->resolve(kKorvaneNetworkTableSymbol));
    if (!entry) {
        const QString reason = lib->errorString();
        delete lib;
        return {nullptr, nullptr, QStringLiteral("The network library %1 could not be loaded: %2").arg(file, reason)};
    }
    const Table *table = entry();
    if (!table || table->version != kTableVersion)
        return {lib, nullptr, QStringLiteral("The network library %1 is of another build").arg(file)};
    return {lib, table, {}};
}

}  // namespace

const Table *library(QString *error)
{
    // A function static is initialised once even with several threads calling, so the warning
    // appears at most once.
    static const Loaded loaded = [] {
        Loaded l = load();
        if (!l.table)
            qWarning().noquote() << l.error;
        return l;
    }();
    if (error)
        *error = loaded.error;
    return loaded.table;
}

}  // namespace korvane::network
