/*
 * Checks what messaging does on a desktop: permission comes back authorized, yet getToken throws a
 * CloudException naming the messaging service. The refresh and background handlers are registered
 * before the loop spins, so a stray call to either would set its flag.
 */
#include "cloud/messaging.h"
#include "test_loop.h"

#include <gtest/gtest.h>

using namespace korvane::test;

namespace {

TEST(Messaging, DesktopHasPermissionButNoToken)
{
    auto &m = cloud::Messaging::instance();
    EXPECT_EQ(runTask(m.requestPermission()).authorizationStatus, cloud::AuthorizationStatus::authorized);
    // Repeats the request, so a later call cannot quietly succeed after the first one failed.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            runTask(m.getToken());
            FAIL() << "a token on the desktop";
        } catch (const cloud::CloudException &e) {
            EXPECT_EQ(e.service(), QStringLiteral("messaging"));
        }
    }
    bool refreshed = false, handled = false;
    auto sub = m.onTokenRefresh([&](const QString &) { refreshed = true; });
    cloud::Messaging::onBackgroundMessage([&](cloud::RemoteMessage) -> QCoro::Task<> {
        handled = true;
        co_return;
    });
    spin(30);
    EXPECT_FALSE(refreshed);
    EXPECT_FALSE(handled);
}

}  // namespace
