/*
 * Gives cloud tests a fresh project folder and a running client for each test. Calls go from the
 * client through the messenger to the plugins, which reach the services set as the active backend.
 * Services can be stopped and started on the same folder while the engine stays up.
 */
#pragma once
// A real engine link with the app, authentication and storage bridges, served
// by a local project in a temporary folder.

#include "cloud_bridge/app/app_plugin.h"
#include "cloud_bridge/auth/auth_plugin.h"
#include "cloud/channel.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/local_auth/local_auth_service.h"
#include "cloud_bridge/local_auth/local_storage_service.h"
#include "cloud_bridge/storage/storage_plugin.h"
#include "test_loop.h"
#include "veyra/engine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

namespace korvane::test {

inline VeyraDesktopPluginRegistrarRef registrarRef(veyra::Engine &e, const char *name)
{
    return reinterpret_cast<VeyraDesktopPluginRegistrarRef>(e.registrar(QString::fromLatin1(name)));
}

// The code of the service error E that the task throws; "" when it succeeds.
template <typename E, typename T>
QString errorCodeOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const E &e) {
        // Only E is turned into a code; another exception type leaves the function and fails the
        // test.
        return e.code();
    }
    return {};
}

class CloudFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine = std::make_unique<veyra::Engine>();
        CloudAuthPluginRegisterWithRegistrar(registrarRef(*engine, "CloudAuthPlugin"));
        CloudAppPluginRegisterWithRegistrar(registrarRef(*engine, "CloudAppPlugin"));
        CloudStoragePluginRegisterWithRegistrar(registrarRef(*engine, "CloudStoragePlugin"));
        cloud::setMessenger(engine->appMessenger());
        startServices();
    }

    // Runs in reverse of SetUp: services first, then the client's messenger, then the engine that
    // owns it.
    void TearDown() override
    {
        stopServices();
        cloud::setMessenger(nullptr);
        engine.reset();
    }

    void startServices()
    {
        cloud::local::LocalAuthOptions options;
        // Low limits let tests reach the pause with three failures and end it by moving now,
        // without waiting.
        options.maxFailures = 3;
        options.lockoutMs = 60'000;
        options.clock = [this] { return now.load(); };
        auth = cloud::local::makeLocalAuthService(dir.path(), options);
        storage = cloud::local::makeLocalStorageService(dir.path(), auth);
        cloud::backend::setActiveBackend({auth, auth, nullptr, storage});
    }

    void stopServices()
    {
        cloud::backend::setActiveBackend({});
        // Storage was built on auth, so it is let go first.
        storage.reset();
        auth.reset();
    }

    QTemporaryDir dir;
    std::unique_ptr<veyra::Engine> engine;
    std::shared_ptr<cloud::backend::AuthService> auth;
    std::shared_ptr<cloud::backend::StorageService> storage;
    // Milliseconds, read by the service through the clock callback; atomic, so a test can move it
    // while another thread reads.
    std::atomic<qint64> now{1'700'000'000'000};
};

}  // namespace korvane::test
