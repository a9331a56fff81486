#pragma once
// The loopback HTTP server behind the local project's download addresses:
// GET /o/<url-encoded object path>?token=<token> on 127.0.0.1 answers the
// object's bytes when the token is the object's own, 404 otherwise.
// Bytes are sent from the file in chunks, with at most queueBytes waiting
// per connection; a connection that has not finished its request, or whose
// waiting bytes do not move, for stallMs is dropped.
// Lives in the thread that creates it.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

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

class DownloadServer : public QObject {
public:
    using Lookup = std::function<std::optional<ServedObject>(const QString &path)>;
    DownloadServer(Lookup lookup, DownloadLimits limits, QObject *parent);

    // Listens on preferredPort, or on any free port when that is taken or 0.
    bool start(quint16 preferredPort);
    quint16 port() const;

    // The address of an object.
    QString urlFor(const QString &path, const QString &token) const;
    // The object path of an address of this form (any loopback port); none otherwise.
    static std::optional<QString> pathFromUrl(const QString &url);

private:
    class Connection;
    Lookup lookup_;
    DownloadLimits limits_;
    QTcpServer *server_;
};

}  // namespace cloud::local
