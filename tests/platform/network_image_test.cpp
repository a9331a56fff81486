#include "services/network_image.h"

#include "http_fixture.h"
#include "test_loop.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <memory>

using namespace korvane;
using korvane::test::runTask;

namespace {

// Encodes a plain 8 by 6 picture to PNG in memory; the load tests recognise it by that size.
QByteArray pngBytes(QColor colour = Qt::red)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(NetworkImageTest, OnlyHttpsAndTheLocalBackendsFileAddresses)
{
    network_image::setLocalStoragePort(0);
    struct Case {
        const char *url;
        bool allowed;
    };
    // Plain http passes only for a loopback host, with a path under /o/ and no user name or
    // password in the address. The /admin/ and user:pw rows each break just one of these
    // conditions.
    const std::vector<Case> cases = {
        {"https://storage.example.com/u/photo.png", true},
        {"http://127.0.0.1:8085/o/users%2Fu1%2Fphoto.jpg?alt=media", true},
        {"http://localhost:8085/o/a.png", true},
        {"file:///etc/passwd", false},
        {"data:image/png;base64,iVBORw0KGgo=", false},
        {"ftp://example.com/a.png", false},
        {"http://example.com/o/a.png", false},
        {"http://10.0.0.5:8085/o/a.png", false},
        {"http://127.0.0.1:8085/admin/a.png", false},
        {"http://user:pw@127.0.0.1:8085/o/a.png", false},
        {"https:///nohost.png", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(network_image::isAllowed(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;

    // Once a port is set, other loopback ports are refused: 9000 passes and 9001 does not.
    network_image::setLocalStoragePort(9000);
    EXPECT_TRUE(network_image::isAllowed(QUrl(QStringLiteral("http://127.0.0.1:9000/o/a.png"))));
    EXPECT_FALSE(network_image::isAllowed(QUrl(QStringLiteral("http://127.0.0.1:9001/o/a.png"))));
    network_image::setLocalStoragePort(0);
}

TEST(NetworkImageTest, LoadsWithinTheLimitAndFallsBackOtherwise)
{
    HttpFixture http;
    const QByteArray png = pngBytes();
    http.routes[QStringLiteral("/o/ok.png")] = {200, png};
    http.routes[QStringLiteral("/o/big.png")] = {200, QByteArray(4096, 'x')};
    http.routes[QStringLiteral("/o/stream.png")] = {200, QByteArray(200000, 'x'), {}, false};
    http.routes[QStringLiteral("/o/text.png")] = {200, "not an image"};
    // A redirect target is judged like a first address. home.png leads to an allowed path on the
    // same server and loads, while away.png leads to plain http on another host and ends as
    // Refused.
    http.routes[QStringLiteral("/o/away.png")] = {302, {}, "Location: http://10.1.2.3/o/ok.png\r\n"};
    http.routes[QStringLiteral("/o/home.png")] = {302, {}, "Location: /o/ok.png\r\n"};
    network_image::Network network;

    auto load = [&](const QString &path, qint64 limit = network_image::kDefaultMaxBytes) {
        return runTask(network_image::load(network, QUrl(http.url(path)), limit));
    };
    const auto ok = load(QStringLiteral("/o/ok.png"));
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.image.size(), QSize(8, 6));
    EXPECT_EQ(load(QStringLiteral("/o/home.png")).image.size(), QSize(8, 6));

    // The bodies of 4096 and 200000 bytes both exceed the limit of 1024. They are not images
    // either, so TooLarge shows that the size is judged before decoding.
    EXPECT_EQ(load(QStringLiteral("/o/big.png"), 1024).failure, network_image::Failure::TooLarge);
    EXPECT_EQ(load(QStringLiteral("/o/stream.png"), 1024).failure, network_image::Failure::TooLarge);
    EXPECT_EQ(load(QStringLiteral("/o/text.png")).failure, network_image::Failure::NotAnImage);
    EXPECT_EQ(load(QStringLiteral("/o/missing.png")).failure, network_image::Failure::Network);
    EXPECT_EQ(load(QStringLiteral("/o/away.png")).failure, network_image::Failure::Refused);

    const int before = http.requests;
    for (const char *refused : {"file:///etc/hosts", "data:image/png;base64,AAAA", "ftp://127.0.0.1/o/a.png"})
        EXPECT_EQ(runTask(network_image::load(network, QUrl(QString::fromLatin1(refused)))).failure,
                  network_image::Failure::Refused);
    EXPECT_EQ(http.requests, before);

    // Its 2 by 2 size differs from the served 8 by 6 picture, so the size tells which of the two
    // loadOr returned.
    QImage fallback(2, 2, QImage::Format_RGB32);
    fallback.fill(Qt::blue);
    EXPECT_EQ(runTask(network_image::loadOr(network, QUrl(QStringLiteral("file:///etc/hosts")), fallback)), fallback);
    EXPECT_EQ(runTask(network_image::loadOr(network, QUrl(http.url(QStringLiteral("/o/ok.png"))), fallback)).size(),
              QSize(8, 6));
}

TEST(NetworkImageTest, ClosingTheNetworkEndsARunningLoadFromTheLoop)
{
    HttpFixture http;
    FixtureReply hang;
    hang.hang = true;
    http.routes[QStringLiteral("/o/hang.png")] = hang;
    // Held by pointer so that it can be destroyed while the load is still waiting.
    auto network = std::make_unique<network_image::Network>();

    std::optional<network_image::Result> result;
    auto call = [&]() -> QCoro::Task<> {
        result = co_await network_image::load(*network, QUrl(http.url(QStringLiteral("/o/hang.png"))));
    };
    auto task = call();
    // The request has to reach the server first, or the reset would not meet a running load.
    ASSERT_TRUE(korvane::test::waitFor([&] { return http.requests == 1; }));
    network.reset();
    EXPECT_FALSE(result);  // not resumed inside the destructor
    // The load ends on a later turn of the loop, as a Network failure rather than a result that
    // never comes.
    ASSERT_TRUE(korvane::test::waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->failure, network_image::Failure::Network);
}

}  // namespace
