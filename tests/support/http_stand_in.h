#pragma once
// An HTTP server on 127.0.0.1 at a free port, standing in for a web service
// in tests: scripted replies by path, and every request recorded as received.
//
//   HttpStandIn http;
//   http.routes["/generateLessonPlanAI"] = {403, "denied"};
//   ... call http.baseUrl() ...
//   EXPECT_EQ(http.received.at(0).body, expectedBytes);
//
// Link Qt6::Network.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace korvane::test {

struct StandInReply {
    int status = 200;
    QByteArray body;
    QByteArray extraHeaders;    // "Name: value\r\n" lines, e.g. a Content-Type with its charset
    bool sendLength = true;     // false: no Content-Length, the body ends with the connection
    int delayMs = 0;            // wait this long before answering
    bool hang = false;          // never answer; the connection stays open
    qsizetype closeAfter = -1;  // >= 0: the head and this many body bytes, then the connection closes
};

struct RecordedRequest {
    QByteArray method;
    QString target;                                    // path and query as sent
    QList<std::pair<QByteArray, QByteArray>> headers;  // in the order sent
    QByteArray body;                                   // the exact bytes

    // The first header of that name (any case); empty when none.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
};

class HttpStandIn : public QObject {
public:
    HttpStandIn()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection())
                serve(s);
        });
    }
    quint16 port() const { return server_.serverPort(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    QString url(const QString &path) const { return baseUrl() + path; }

    // Replies by request target; others get `fallback`.
    QHash<QString, StandInReply> routes;
    StandInReply fallback{404, "missing"};
    // Every whole request received, in order.
    QList<RecordedRequest> received;
    // The number of requests answered or held.
    int requests = 0;

private:
    struct Pending {
        QByteArray buffer;
        qsizetype headEnd = -1;
        qsizetype bodyLength = 0;
    };

    void serve(QTcpSocket *s)
    {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QObject::destroyed, this, [this, s] { pending_.remove(s); });
        connect(s, &QTcpSocket::readyRead, s, [this, s] { read(s); });
    }

    void read(QTcpSocket *s)
    {
        Pending &p = pending_[s];
        p.buffer += s->readAll();
        if (p.headEnd < 0) {
            p.headEnd = p.buffer.indexOf("\r\n\r\n");
            if (p.headEnd < 0)
                return;
            for (const QByteArray &line : p.buffer.left(p.headEnd).split('\n')) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
                    p.bodyLength = line.mid(colon + 1).trimmed().toLongLong();
            }
        }
        if (p.buffer.size() < p.headEnd + 4 + p.bodyLength)
            return;

        RecordedRequest request;
        const QList<QByteArray> lines = p.buffer.left(p.headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = QString::fromLatin1(first.value(1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        request.body = p.buffer.mid(p.headEnd + 4, p.bodyLength);
        pending_.remove(s);
        disconnect(s, &QTcpSocket::readyRead, s, nullptr);

        received.append(request);
        ++requests;
        const StandInReply reply = routes.value(request.target, fallback);
        if (reply.hang)
            return;
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, s, [s, reply] { answer(s, reply); });
        else
            answer(s, reply);
    }

    static void answer(QTcpSocket *s, const StandInReply &r)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nConnection: close\r\n" + r.extraHeaders;
        if (r.sendLength)
            head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        s->write(head + "\r\n" + (r.closeAfter >= 0 ? r.body.left(r.closeAfter) : r.body));
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket *, Pending> pending_;
};

}  // namespace korvane::test
