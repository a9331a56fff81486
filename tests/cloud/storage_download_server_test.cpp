// The loopback server behind download addresses, from outside: what it
// answers to odd requests, and what slow or never-reading clients cost it.
#include "auth_fixture.h"
#include "cloud/auth.h"
#include "deployment/deployment_settings.h"
#include "documents_fixture.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace korvane::test;

namespace {

// Stall time in milliseconds given to the service under test. The waits below derive from it:
// kStallMs / 2 (750 ms) looks while stalled clients are still held, kStallMs + 3000 (4500 ms)
// leaves time for the drop.
constexpr int kStallMs = 1500;

// Returns a connected blocking socket that the caller must close, or -1 if the connection fails. A
// receiveBuffer of 0 keeps the kernel's default size.
int connectTo(quint16 port, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The size has to be set before connect, because the handshake settles how large a window the
    // client can offer. Set later, the kernel could already take in more than the test means it
    // to.
    if (receiveBuffer)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One request and what came back. The defaults, no bytes and not closed, are also the result when
// connecting fails, so a test that expects a close then fails too.
struct Exchange {
    // Raw bytes with status line and headers. If the time ran out, this holds what had arrived by
    // then.
    QByteArray reply;
    bool closed = false;  // by the server, within the time
};

// Sends the request and reads until the server closes or the time is up.
Exchange exchange(quint16 port, const QByteArray &request, int timeoutMs = 3000)
{
    Exchange e;
    const int fd = connectTo(port);
    if (fd < 0)
        return e;
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    // One deadline covers the whole exchange, so a server that trickles bytes can't extend it read
    // by read.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        // Zero is a timeout and a negative result an error such as an interrupting signal. Both go
        // back to the deadline check, which ends the loop without setting closed.
        if (::poll(&p, 1, int(qMax<qint64>(1, deadline.remainingTime()))) <= 0)
            continue;
        char buf[65536];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // Zero is an orderly close and a negative value an error such as a reset. The tests only
        // ask whether the server let go, so both count as closed.
        if (n <= 0) {
            e.closed = true;
            break;
        }
        e.reply.append(buf, n);
    }
    ::close(fd);
    return e;
}

// An empty reply gives an empty line, which matches the probes that expect a close without an
// answer.
QByteArray statusLine(const Exchange &e) { return e.reply.left(e.reply.indexOf("\r\n")); }

// Established connections to or from a loopback port, as the kernel lists them.
int establishedOn(quint16 port)
{
    QFile f("/proc/net/tcp");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    int n = 0;
    // The kernel prints ports as four upper-case hex digits, so port 80 becomes 0050 and port 8080
    // becomes 1F90.
    const QByteArray hex = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : f.readAll().split('\n')) {
        // After simplified() the columns are slot, local address, remote address and state, where
        // 01 means established. The heading row has "st" in the state column and is not counted. A
        // loopback connection has two rows, one with the port as local address and one with it as
        // remote, so it adds 2.
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (cols.size() > 3 && cols[3] == "01" && (cols[1].endsWith(':' + hex) || cols[2].endsWith(':' + hex)))
            ++n;
    }
    return n;
}

// Looks for the name anywhere in the list of files mapped into this process. If the list can't be
// read, the answer is false.
bool isLoaded(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// Physical memory held by this process in KiB, or -1 if it can't be read. The line looks like
// "VmRSS:   12345 kB": mid(6) drops the label, trimming drops the padding, and the first word left
// is the number.
qint64 residentKiB()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Fixture for raw requests to the download server. A test stores a file with put(), takes the port
// and token from the address it returns, builds request text with get() and sends it through
// exchange(). Plain sockets let a test send malformed heads and leave replies unread.
class DownloadAddresses : public CloudFixture {
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        // The same project, with a stall time a test can wait for.
        storage.reset();
        // The options are an upload cap of 100 MiB and the short stall time. The new service must
        // also become the active backend, or calls through the cloud classes would still reach the
        // one set up by the base fixture. The user is created after that.
        storage = cloud::local::makeLocalStorageService(dir.path(), auth, {100LL * 1024 * 1024, kStallMs});
        cloud::backend::setActiveBackend({auth, auth, nullptr, storage});
        uid =
            runTask(cloud::Auth::instance().createUserWithEmailAndPassword("a@school.lk", "Kandy-Lake-4821")).user->uid;
    }

    // Stores an object; its address.
    QUrl put(const QString &name, const QByteArray &bytes, const cloud::backend::StorageMetadata &meta = {})
    {
        // The access rules let a signed-in user write photos only below a folder named after their
        // own uid.
        const QString path = "user_photos/" + uid + "/" + name;
        const auto stored = awaitService<cloud::backend::StoredObject>(
            [&](auto done) { storage->putData(path, bytes, meta, {}, done); });
        EXPECT_TRUE(stored.ok()) << stored.error->message.toStdString();
        // Asking for the address is the step that brings up the server, so the URL already carries
        // a port that can be connected to.
        return QUrl(awaitService<QString>([&](auto done) { storage->getDownloadUrl(path, done); }).value);
    }

    static QByteArray get(const QUrl &url, const QByteArray &method = "GET")
    {
        return method + ' ' + url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toLatin1() +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    }

    QString uid;
};

}  // namespace

// A project serving no file has no network code loaded; its first address
// loads the server (each test runs in a process of its own).
TEST_F(DownloadAddresses, TheFirstAddressLoadsTheServerWithItsNetworkCode)
{
    EXPECT_FALSE(isLoaded("libcloud_download_server.so"));
    // The helpers above use system sockets, not Qt's network classes, so the test itself gives no
    // reason for this library to be loaded.
    EXPECT_FALSE(isLoaded("libQt6Network.so"));
    const QUrl photo = put("p.jpg", "photo-bytes");
    EXPECT_TRUE(isLoaded("libcloud_download_server.so"));
    EXPECT_TRUE(isLoaded("libQt6Network.so"));
    const Exchange e = exchange(quint16(photo.port()), get(photo));
    EXPECT_EQ(statusLine(e), "HTTP/1.1 200 OK");
    EXPECT_TRUE(e.reply.endsWith("photo-bytes"));
}

// Sends one odd request per connection and checks the status line, the close and that nothing from
// the request turns up as a header. Afterwards it checks the normal replies in detail, which also
// shows that the server survived the probes.
TEST_F(DownloadAddresses, OddRequestsGetNothingButTheirAnswer)
{
    const QUrl photo = put("p.jpg", "photo-bytes", {"image/jpeg", "public, max-age=60"});
    const QUrl other = put("q.jpg", "other-bytes");
    const quint16 port = quint16(photo.port());
    const QString token = QUrlQuery(photo).queryItemValue("token");
    const QString otherToken = QUrlQuery(other).queryItemValue("token");
    const QByteArray photoPath = photo.path(QUrl::FullyEncoded).toLatin1();
    // Swaps the whole query for the given token and keeps the path. Percent escapes in the token
    // stay escaped, so %0d%0a travels inside the request line and could only become a line break
    // if the server decoded and echoed it.
    const auto withToken = [&](const QString &t) {
        QUrl u(photo);
        u.setQuery("token=" + t);
        return get(u);
    };

    // Valid tokens are used wherever something else is being tested: POST with the right token is
    // still 405, and the dot-dot and NUL paths are 404 although the token belongs to a stored
    // object. The long head has no closing blank line, so 431 must come from its size alone. The
    // last two never reach a CRLF blank line and are dropped in silence.
    const struct {
        const char *probe;
        QByteArray request;
        QByteArray status;  // empty: closed without an answer
    } probes[] = {
        {"its own token", get(photo), "HTTP/1.1 200 OK"},
        {"HEAD", get(photo, "HEAD"), "HTTP/1.1 200 OK"},
        {"POST", get(photo, "POST"), "HTTP/1.1 405 Method Not Allowed"},
        {"PUT", get(photo, "PUT"), "HTTP/1.1 405 Method Not Allowed"},
        {"DELETE", get(photo, "DELETE"), "HTTP/1.1 405 Method Not Allowed"},
        {"OPTIONS", get(photo, "OPTIONS"), "HTTP/1.1 405 Method Not Allowed"},
        {"a request line of two parts", "GET " + photoPath + "\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
        {"a request line of four parts", "GET " + photoPath + " HTTP/1.1 x\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
        {"another object's token", withToken(otherToken), "HTTP/1.1 404 Not Found"},
        {"the token less its last character", withToken(token.chopped(1)), "HTTP/1.1 404 Not Found"},
        {"an empty token", withToken(""), "HTTP/1.1 404 Not Found"},
        {"no token", "GET " + photoPath + " HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"a token with a line break and a header", withToken(token + "%0d%0aSet-Cookie:%20x=1"),
         "HTTP/1.1 404 Not Found"},
        {"the database by a dot-dot path", "GET /o/..%2Fproject.db?token=" + token.toLatin1() + " HTTP/1.1\r\n\r\n",
         "HTTP/1.1 404 Not Found"},
        {"the object path with a NUL", "GET " + photoPath + "%00?token=" + token.toLatin1() + " HTTP/1.1\r\n\r\n",
         "HTTP/1.1 404 Not Found"},
        {"an absolute address", "GET " + photo.toString(QUrl::FullyEncoded).toLatin1() + " HTTP/1.1\r\n\r\n",
         "HTTP/1.1 404 Not Found"},
        {"a head past 8 KiB", "GET " + photoPath + " HTTP/1.1\r\nX: " + QByteArray(9000, 'x'),
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"lines ended by LF alone, never complete", "GET " + photoPath + " HTTP/1.1\n\n", ""},
        {"half a request, then nothing", "GET " + photoPath, ""},
    };
    for (const auto &p : probes) {
        // Unfinished requests are closed only when the stall time has passed, so the wait has to
        // be longer than that: 1500 + 3000 = 4500 ms.
        const Exchange e = exchange(port, p.request, kStallMs + 3000);
        EXPECT_TRUE(e.closed) << p.probe << ": the server closes the connection";
        EXPECT_EQ(statusLine(e), p.status) << p.probe;
        EXPECT_FALSE(e.reply.contains("Set-Cookie")) << p.probe;
    }
    const Exchange ok = exchange(port, get(photo));
    EXPECT_TRUE(ok.reply.endsWith("\r\n\r\nphoto-bytes"));
    EXPECT_TRUE(ok.reply.contains("Content-Type: image/jpeg\r\n"));
    EXPECT_TRUE(ok.reply.contains("Cache-Control: public, max-age=60\r\n"));
    const Exchange head = exchange(port, get(photo, "HEAD"));
    // HEAD reports the length of "photo-bytes", 11, but the reply ends at the blank line with no
    // body.
    EXPECT_TRUE(head.reply.contains("Content-Length: 11\r\n"));
    EXPECT_TRUE(head.reply.endsWith("\r\n\r\n"));
    // A second request on the same connection is not answered.
    const Exchange twice = exchange(port, get(photo) + get(other));
    // Both requests arrive in one send. A single status line in the reply means the second one was
    // dropped with the connection.
    EXPECT_EQ(twice.reply.count("HTTP/1.1"), 1);

    // Line breaks in the metadata never reach a header.
    for (const cloud::backend::StorageMetadata &meta : {cloud::backend::StorageMetadata{"image/png\r\nX-Evil: 1", {}},
                                                        cloud::backend::StorageMetadata{"image/png", "a\nb"}}) {
        const auto o = awaitService<cloud::backend::StoredObject>(
            [&](auto done) { storage->putData("user_photos/" + uid + "/evil.png", "x", meta, {}, done); });
        // The upload itself is refused, so such text is never stored for a later download. The
        // first case breaks the content type with CR LF, the second the cache control with LF
        // alone. An accepted upload would give an empty string and fail here.
        EXPECT_EQ(o.ok() ? QString() : o.error->code, "invalid-argument");
    }
}

TEST_F(DownloadAddresses, NeverReadDownloadsHoldLittleAndAreDroppedAtTheStallTime)
{
    QByteArray bytes(64 * 1024 * 1024, Qt::Uninitialized);
    // Writes one byte in every 4 KiB page, so that the pages are really backed by memory. The
    // value is the page number modulo 256: page 1 gets 1, page 257 gets 1 again.
    for (qsizetype i = 0; i < bytes.size(); i += 4096)
        bytes[i] = char(i >> 12);
    const QUrl url = put("big.bin", bytes);
    // The test's own 64 MiB must be gone before the idle reading. Freed later, they would hide
    // growth in the server.
    bytes = QByteArray();
    const quint16 port = quint16(url.port());
    spin(200);
    const qint64 idle = residentKiB();

    QList<int> clients;
    for (int i = 0; i < 4; ++i) {
        // With a tiny receive buffer and no reads, the client side fills at once and the rest of
        // the file has to wait on the server's side.
        const int fd = connectTo(port, 4096);
        ASSERT_GE(fd, 0);
        const QByteArray request = get(url);
        ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        clients << fd;
    }
    spin(kStallMs / 2);  // the server has filled what it may
    const qint64 busy = residentKiB();
    RecordProperty("residentKiBAboveIdle", int(busy - idle));
    EXPECT_EQ(establishedOn(port), 8) << "four connections, both ends";
    // Four full copies would take 256 MiB and even one takes 64 MiB, so a limit of 32 MiB fails as
    // soon as the server holds a whole file in memory.
    EXPECT_LE(busy - idle, 32 * 1024) << "resident KiB: idle " << idle << ", serving " << busy;

    // The clients neither read nor close while this waits, so the count can reach 0 only if the
    // server ends the connections. Closing the descriptors earlier would prove nothing.
    EXPECT_TRUE(waitFor([&] { return establishedOn(port) == 0; }, kStallMs + 5000))
        << establishedOn(port) << " connection ends still open after the stall time";
    for (int fd : clients)
        ::close(fd);
}

TEST_F(DownloadAddresses, UploadsPastTheCapAreRefused)
{
    // A second service on the same folder with a cap of 1024 bytes. It is called directly and is
    // not made the active backend.
    auto capped = cloud::local::makeLocalStorageService(dir.path(), auth, {1024, kStallMs});
    const auto upload = [&](qsizetype size) {
        const auto o = awaitService<cloud::backend::StoredObject>(
            [&](auto done) { capped->putData("user_photos/" + uid + "/x.jpg", QByteArray(size, 'x'), {}, {}, done); });
        return o.ok() ? QString() : o.error->code + ": " + o.error->message;
    };
    // The cap is inclusive: 1024 bytes pass and 1025 are refused.
    EXPECT_EQ(upload(1024), QString());
    EXPECT_EQ(upload(1025), "invalid-argument: An upload may hold at most 1024 bytes; this one holds 1025.");

    korvane::DeploymentSettings settings;
    EXPECT_EQ(cloud::local::localStorageOptions(settings).maxUploadBytes, 100LL * 1024 * 1024);
    // The setting counts in MiB and the option in bytes, so 5 becomes 5242880. Without it the cap
    // is 100 MiB. The stall time stays at 30 seconds either way.
    settings.extra.insert("localMaxUploadMiB", 5);
    EXPECT_EQ(cloud::local::localStorageOptions(settings).maxUploadBytes, 5LL * 1024 * 1024);
    EXPECT_EQ(cloud::local::localStorageOptions(settings).stallMs, 30'000);
}
