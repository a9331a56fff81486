#pragma once
// The loopback server behind the local project's download addresses, as the
// storage service sees it. The server itself (download_server.h, with Qt
// Network) lies in a library of its own that the first server made loads: a
// project that serves no file loads no network code.

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace cloud::local {

struct ServedObject {
    QString token;
    QString contentType;
    QString cacheControl;
    QString file;  // the bytes on disk
};

struct DownloadLimits {
    int stallMs = 30'000;
    qint64 queueBytes = 256 * 1024;
};

using ServedLookup = std::function<std::optional<ServedObject>(const QString &path)>;

class DownloadServing {
public:
    virtual ~DownloadServing() = default;
    // Listens on preferredPort, or on any free port when that is taken or 0.
    virtual bool start(quint16 preferredPort) = 0;
    virtual quint16 port() const = 0;
    // The address of an object.
    virtual QString urlFor(const QString &path, const QString &token) const = 0;
};

// A server living in the calling thread, owned by parent (a QObject child);
// nullptr, with the reason in *error, when the server's library cannot be
// loaded. The library is looked for once per process.
DownloadServing *makeDownloadServer(ServedLookup lookup, DownloadLimits limits, QObject *parent, QString *error);

// The object path of a download address (any loopback port); none otherwise.
std::optional<QString> downloadPathFromUrl(const QString &url);

// The library's entry: makes a server (a DownloadServer) as makeDownloadServer does.
using MakeDownloadServerFunction = DownloadServing *(*)(const ServedLookup &, const DownloadLimits &, QObject *);
inline constexpr char kMakeDownloadServerSymbol[] = "KorvaneMakeDownloadServer";

}  // namespace cloud::local
