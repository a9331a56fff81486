#include "cloud_bridge/local_auth/download_server.h"

#include "cloud_bridge/local_auth/secrets.h"
#include "cloud_bridge/local_auth/storage_rules.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace cloud::local {

namespace {
constexpr qsizetype kMaxRequestHead = 8192;
constexpr int kIdleMs = 30000;

void reply(QTcpSocket *socket, int status, const QByteArray &reason, const QByteArray &headers = {},
           const QByteArray &body = {})
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n";
    socket->write(head);
    socket->write(body);
    socket->disconnectFromHost();
}
}  // namespace

DownloadServer::DownloadServer(Lookup lookup, QObject *parent)
    : QObject(parent),
      lookup_(std::move(lookup)),
      server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server_->nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            // A client that never finishes its request is dropped.
            QTimer::singleShot(kIdleMs, socket, [socket] {
                if (!socket->property("answered").toBool())
                    socket->abort();
            });
        }
    });
}

bool DownloadServer::start(quint16 preferredPort)
{
    if (server_->isListening())
        return true;
    if (preferredPort && server_->listen(QHostAddress::LocalHost, preferredPort))
        return true;
    return server_->listen(QHostAddress::LocalHost, 0);
}

quint16 DownloadServer::port() const { return server_->serverPort(); }

QString DownloadServer::urlFor(const QString &path, const QString &token) const
{
    return QStringLiteral("http://127.0.0.1:%1/o/%2?token=%3")
        .arg(port())
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(path)), QString::fromLatin1(QUrl::toPercentEncoding(token)));
}

std::optional<QString> DownloadServer::pathFromUrl(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme() != QLatin1String("http") || u.host() != QLatin1String("127.0.0.1"))
        return std::nullopt;
    const QString encoded = u.path(QUrl::FullyEncoded);
    if (!encoded.startsWith(QLatin1String("/o/")))
        return std::nullopt;
    const QString path = QUrl::fromPercentEncoding(encoded.mid(3).toLatin1());
    if (!isValidObjectPath(path))
        return std::nullopt;
    return path;
}

void DownloadServer::serve(QTcpSocket *socket)
{
    if (socket->property("answered").toBool())
        return;
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > kMaxRequestHead) {
            socket->setProperty("answered", true);
            reply(socket, 431, "Request Header Fields Too Large");
        } else {
            socket->setProperty("head", head);
        }
        return;
    }
    socket->setProperty("answered", true);
    const QList<QByteArray> request = head.left(head.indexOf("\r\n")).split(' ');
    if (request.size() != 3 || (request[0] != "GET" && request[0] != "HEAD")) {
        reply(socket, 405, "Method Not Allowed", "Allow: GET, HEAD\r\n");
        return;
    }
    const QUrl target(QString::fromLatin1(request[1]), QUrl::StrictMode);
    const auto path = pathFromUrl(QStringLiteral("http://127.0.0.1") + target.toString(QUrl::FullyEncoded));
    const QString token = QUrlQuery(target).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    const auto object = path ? lookup_(*path) : std::nullopt;
    if (!object || token.isEmpty() || !constantTimeEquals(object->token.toUtf8(), token.toUtf8())) {
        reply(socket, 404, "Not Found");
        return;
    }
    QFile f(object->file);
    if (!f.open(QIODevice::ReadOnly)) {
        reply(socket, 404, "Not Found");
        return;
    }
    QByteArray headers = "Content-Type: " + object->contentType.toUtf8() + "\r\n";
    if (!object->cacheControl.isEmpty())
        headers += "Cache-Control: " + object->cacheControl.toUtf8() + "\r\n";
    const QByteArray body = f.readAll();
    if (request[0] == "HEAD") {
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n" + headers + "\r\n");
        socket->disconnectFromHost();
        return;
    }
    reply(socket, 200, "OK", headers, body);
}

}  // namespace cloud::local
