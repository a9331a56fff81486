// Built into a folder without the network library: pictures and function
// calls fail as network failures, at once, and send nothing.

#include "cloud/functions.h"
#include "services/network_image.h"

#include "http_stand_in.h"
#include "test_loop.h"

#include <gtest/gtest.h>

using namespace korvane;

TEST(NetworkLibraryMissingTest, CallsFailAsNetworkFailures)
{
    test::HttpStandIn http;
    http.routes[QStringLiteral("/o/p.png")] = {200, "png"};
    http.routes[QStringLiteral("/f")] = {200, "{}"};

    network_image::Network network;
    EXPECT_EQ(test::runTask(network_image::load(network, QUrl(http.url(QStringLiteral("/o/p.png"))))).failure,
              network_image::Failure::Network);
    EXPECT_FALSE(network_image::isAllowed(QUrl(QStringLiteral("https://example.org/a.png"))));

    cloud::Functions functions(http.baseUrl());
    EXPECT_TRUE(functions.isConfigured());
    try {
        test::runTask(functions.post(nullptr, QStringLiteral("f"), "{}", QStringLiteral("token")));
        ADD_FAILURE() << "the call did not fail";
    } catch (const cloud::FunctionsError &e) {
        EXPECT_EQ(e.kind(), cloud::FunctionsError::Kind::Transport);
        EXPECT_TRUE(e.message().contains(QStringLiteral("korvane_network"))) << e.message().toStdString();
    }
    // A second call answers the same without trying again.
    EXPECT_THROW(test::runTask(functions.post(nullptr, QStringLiteral("f"), "{}", QString())), cloud::FunctionsError);
    test::spin(20);
    EXPECT_EQ(http.requests, 0);
}
