#pragma once
// The loopback HTTP server behind the local project's download addresses:
// GET /o/<url-encoded object path>?token=<token> on 127.0.0.1 answers the
// object's bytes when the token is the object's own, 404 otherwise.
// Bytes are sent from the file in chunks, with at most queueBytes waiting
// per connection; a connection that has not finished its request, or whose
// waiting bytes do not move, for stallMs is dropped.
// Lives in the thread that creates it.

#include "cloud_bridge/local_auth/download_serving.h"

#include <QObject>

class QTcpServer;
class QTcpSocket;

namespace cloud::local {

class DownloadServer : public QObject, public DownloadServing {
public:
    using Lookup = ServedLookup;
    DownloadServer(Lookup lookup, DownloadLimits limits, QObject *parent);

    bool start(quint16 preferredPort) override;
    quint16 port() const override;
    QString urlFor(const QString &path, const QString &token) const override;
    // The object path of an address of this form (any loopback port); none otherwise.
    static std::optional<QString> pathFromUrl(const QString &url) { return downloadPathFromUrl(url); }

private:
    class Connection;
    Lookup lookup_;
    DownloadLimits limits_;
    QTcpServer *server_;
};

}  // namespace cloud::local
