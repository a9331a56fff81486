// A function call loads the network library with the first call.

#include "cloud/functions.h"

#include "http_stand_in.h"
#include "network_library_loaded.h"
#include "test_loop.h"

#include <gtest/gtest.h>

TEST(LazyNetworkTest, TheFirstFunctionCallLoadsTheLibrary)
{
    korvane::test::HttpStandIn http;
    http.routes[QStringLiteral("/f")] = {200, "{\"result\":1}"};
    cloud::Functions functions(http.baseUrl());

    // Checked with the client already built, so construction alone must not load the library. The
    // check means something only before the first call of the process, which is why it stands
    // ahead of post.
    EXPECT_FALSE(networkLibraryLoaded());
    const cloud::FunctionReply reply =
        korvane::test::runTask(functions.post(nullptr, QStringLiteral("f"), "{}", QStringLiteral("token")));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, QStringLiteral("{\"result\":1}"));
    ASSERT_EQ(http.received.size(), 1);
    EXPECT_EQ(http.received.first().header("Authorization"), "Bearer token");
    EXPECT_TRUE(networkLibraryLoaded());
}
