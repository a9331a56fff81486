/*
 * Answers GET and HEAD requests for stored objects over loopback HTTP, one request per connection.
 * Each accepted socket gets a Connection that collects the request head, looks the path up,
 * compares the token and then streams the file, topping up whenever the socket reports progress.
 * One single-shot timer covers both phases. Server, socket and Connection form a parent chain, so
 * deleting the socket also ends the transfer and closes its file.
 */
#include "cloud_bridge/local_auth/download_server.h"

#include "cloud_bridge/local_auth/secrets.h"
#include "cloud_bridge/local_auth/storage_rules.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

#ifdef Q_OS_WIN
#include <winsock2.h>
using NativeSocket = SOCKET;
#else
#include <sys/socket.h>
using NativeSocket = int;
#endif

namespace cloud::local {

namespace {
constexpr qsizetype kMaxRequestHead = 8192;
constexpr qint64 kChunk = 64 * 1024;

QByteArray response(int status, const QByteArray &reason, qint64 length, const QByteArray &headers = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n" + headers + "\r\n";
}
}  // namespace

// One client: its request, then the answer sent from the file a chunk at a
// time while little is waiting. A child of its socket.
class DownloadServer::Connection : public QObject {
public:
    Connection(QTcpSocket *socket, DownloadServer *server)
        : QObject(socket),
          socket_(socket),
          server_(server),
          stall_(new QTimer(this))
    {
        // Bounds what Qt holds unread for one client to 16 KiB, twice the longest head.
        socket->setReadBufferSize(kMaxRequestHead * 2);
        stall_->setSingleShot(true);
        stall_->setInterval(server->limits_.stallMs);
        connect(stall_, &QTimer::timeout, this, [this] { drop(); });
        connect(socket, &QTcpSocket::readyRead, this, [this] { read(); });
        // Bytes taken by the system count as progress and give the client a fresh stallMs, so a
        // slow but moving download may run far longer than that.
        connect(socket, &QTcpSocket::bytesWritten, this, [this] {
            stall_->start();
            send();
        });
        // The request must be complete within the stall time.
        stall_->start();
    }

private:
    // At once, with a reset: what the system still holds for the client is
    // thrown away rather than sent before a close.
    void drop()
    {
        // Linger switched on with zero seconds turns the close into a reset. It has to be set
        // before abort(), which gives up the descriptor.
        const linger now{1, 0};
        if (socket_->socketDescriptor() != -1)
            ::setsockopt(NativeSocket(socket_->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                         reinterpret_cast<const char *>(&now), sizeof now);
        socket_->abort();
        socket_->deleteLater();
    }

    void reply(int status, const QByteArray &reason, const QByteArray &headers = {})
    {
        socket_->write(response(status, reason, 0, headers));
        // Closes only after the bytes written above have gone out.
        socket_->disconnectFromHost();
    }

    void read()
    {
        // Read even once answered, so that later bytes are drained and dropped.
        const QByteArray more = socket_->readAll();
        if (answered_)
            return;
        head_ += more;
        const qsizetype end = head_.indexOf("\r\n\r\n");
        if (end < 0) {
            if (head_.size() > kMaxRequestHead) {
                answered_ = true;
                reply(431, "Request Header Fields Too Large");
            }
            return;
        }
        answered_ = true;
        // Only the request line counts. Header fields are ignored, so a Range request gets the
        // whole file with a 200.
        answer(head_.left(head_.indexOf("\r\n")));
        head_.clear();
    }

    void answer(const QByteArray &requestLine)
    {
        const QList<QByteArray> request = requestLine.split(' ');
        if (request.size() != 3 || (request[0] != "GET" && request[0] != "HEAD"))
            return reply(405, "Method Not Allowed", "Allow: GET, HEAD\r\n");
        const QUrl target(QString::fromLatin1(request[1]), QUrl::StrictMode);
        // The target carries no host, so one is put in front to pass it through the same check as
        // a full address.
        const auto path = pathFromUrl(QStringLiteral("http://127.0.0.1") + target.toString(QUrl::FullyEncoded));
        const QString token = QUrlQuery(target).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
        const auto object = path ? server_->lookup_(*path) : std::nullopt;
        // A bad path, a missing object and a wrong token share one 404, so the answer does not
        // tell which it was. An empty token is refused even if the object's own is empty.
        if (!object || token.isEmpty() || !constantTimeEquals(object->token.toUtf8(), token.toUtf8()))
            return reply(404, "Not Found");
        auto file = std::make_unique<QFile>(object->file);
        if (!file->open(QIODevice::ReadOnly))
            return reply(404, "Not Found");
        QByteArray headers = "Content-Type: " + object->contentType.toUtf8() + "\r\n";
        if (!object->cacheControl.isEmpty())
            headers += "Cache-Control: " + object->cacheControl.toUtf8() + "\r\n";
        socket_->write(response(200, "OK", file->size(), headers));
        if (request[0] == "HEAD") {
            socket_->disconnectFromHost();
            return;
        }
        file_ = std::move(file);
        send();
    }

    // Tops up what is waiting to be sent, up to the bound.
    void send()
    {
        // With the default 256 KiB bound, a large file first queues four chunks of 64 KiB. The
        // bound is tested before each read, so less than one chunk can lie above it.
        while (file_ && socket_->bytesToWrite() < server_->limits_.queueBytes) {
            const QByteArray chunk = file_->read(kChunk);
            if (chunk.isEmpty()) {
                // An empty chunk means the end or a read error. After an error the reset keeps the
                // client from taking a cut body for a whole one.
                const bool whole = file_->atEnd();
                file_.reset();
                if (whole)
                    socket_->disconnectFromHost();
                else
                    drop();
                return;
            }
            socket_->write(chunk);
        }
    }

    QTcpSocket *socket_;
    DownloadServer *server_;
    QTimer *stall_;
    QByteArray head_;
    bool answered_ = false;
    // Set only while a GET body is being sent; while null, send() does nothing.
    std::unique_ptr<QFile> file_;
};

DownloadServer::DownloadServer(Lookup lookup, DownloadLimits limits, QObject *parent)
    : QObject(parent),
      lookup_(std::move(lookup)),
      limits_(limits),
      server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting clients, so the queue is emptied.
        while (QTcpSocket *socket = server_->nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            new Connection(socket, this);
        }
    });
}

bool DownloadServer::start(quint16 preferredPort)
{
    if (server_->isListening())
        return true;
    // A taken port falls through to port 0, where the system picks one; port() then tells which.
    if (preferredPort && server_->listen(QHostAddress::LocalHost, preferredPort))
        return true;
    return server_->listen(QHostAddress::LocalHost, 0);
}

quint16 DownloadServer::port() const { return server_->serverPort(); }

QString DownloadServer::urlFor(const QString &path, const QString &token) const
{
    // Path and token go in with a single arg() call: encoded text such as a%2Fb contains %2, which
    // a further call would take for a place marker. Call after start(), as the port is 0 before.
    return QStringLiteral("http://127.0.0.1:%1/o/%2?token=%3")
        .arg(port())
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(path)), QString::fromLatin1(QUrl::toPercentEncoding(token)));
}

}  // namespace cloud::local

#ifdef KORVANE_DOWNLOAD_SERVER_ENTRY
// The library's entry (download_serving.h).
extern "C" __attribute__((visibility("default"))) cloud::local::DownloadServing *
KorvaneMakeDownloadServer(const cloud::local::ServedLookup &lookup, const cloud::local::DownloadLimits &limits,
                          QObject *parent)
{
    return new cloud::local::DownloadServer(lookup, limits, parent);
}
#endif
