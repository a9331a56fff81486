#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: each path answers with a fixed reply.

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

struct FixtureReply {
    int status = 200;
    QByteArray body;
    QByteArray extraHeaders;  // "Name: value\r\n" lines
    bool sendLength = true;   // false: the body ends with the connection
};

class HttpFixture : public QObject {
public:
    HttpFixture()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection())
                serve(s);
        });
    }
    quint16 port() const { return server_.serverPort(); }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path); }
    QHash<QString, FixtureReply> routes;
    int requests = 0;

private:
    void serve(QTcpSocket *s)
    {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
            buffer_[s] += s->readAll();
            if (!buffer_[s].contains("\r\n\r\n"))
                return;
            ++requests;
            const QByteArray line = buffer_.take(s).split('\n').first();
            const QString path = QString::fromLatin1(line.split(' ').value(1));
            const FixtureReply r = routes.value(path, FixtureReply{404, "missing"});
            QByteArray head =
                "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nConnection: close\r\n" + r.extraHeaders;
            if (r.sendLength)
                head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
            s->write(head + "\r\n" + r.body);
            s->disconnectFromHost();
        });
    }
    QTcpServer server_;
    QHash<QTcpSocket *, QByteArray> buffer_;
};
