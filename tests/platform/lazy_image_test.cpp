// A remote picture loads the network library with the first load.

#include "services/network_image.h"

#include "http_fixture.h"
#include "network_library_loaded.h"
#include "test_loop.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace korvane;

TEST(LazyNetworkTest, TheFirstPictureLoadsTheLibrary)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    // Encodes the picture in memory, so the server sends a real PNG whose 4 by 3 size can be
    // checked after decoding.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    HttpFixture http;
    http.routes[QStringLiteral("/o/p.png")] = {200, png};

    network_image::Network network;
    // A Network already exists here, and so does the encoded PNG; neither may pull the library in
    // before load runs.
    EXPECT_FALSE(networkLibraryLoaded());
    const network_image::Result result =
        test::runTask(network_image::load(network, QUrl(http.url(QStringLiteral("/o/p.png")))));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.image.size(), QSize(4, 3));
    EXPECT_TRUE(networkLibraryLoaded());
}
