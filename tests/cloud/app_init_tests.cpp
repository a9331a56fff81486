/*
 * Checks that initialising the default app works once per engine, reports a second attempt as
 * duplicate-app, and fails when no plugin answers on the messenger.
 */
#include "auth_fixture.h"
#include "cloud/app.h"

using namespace korvane::test;

namespace {

class AppInitTest : public CloudFixture {};

TEST_F(AppInitTest, SecondInitialisationIsADuplicateApp)
{
    const cloud::AppOptions options{
        QStringLiteral("key"),     QStringLiteral("1:2:web:3"),       QStringLiteral("2"),
        QStringLiteral("project"), QStringLiteral("project.example"), QStringLiteral("project.bucket")};
    runTask(cloud::App::initializeApp(options));
    try {
        runTask(cloud::App::initializeApp(options));
        FAIL() << "the second initialisation succeeded";
    } catch (const cloud::CloudException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("duplicate-app"));
        EXPECT_NE(std::string(e.what()).find("duplicate-app"), std::string::npos) << e.what();
    }
}

TEST_F(AppInitTest, EveryHostStartsWithoutApps)
{
    runTask(cloud::App::initializeApp({}));
    // The assignment destroys the engine the client's messenger belongs to, so setMessenger has to
    // follow before the next call. The new plugin knows no apps, and the same initialisation
    // succeeds again.
    engine = std::make_unique<veyra::Engine>();
    CloudAppPluginRegisterWithRegistrar(registrarRef(*engine, "CloudAppPlugin"));
    cloud::setMessenger(engine->appMessenger());
    runTask(cloud::App::initializeApp({}));
}

TEST(AppInit, WithoutTheBridgeFails)
{
    veyra::Engine engine;
    cloud::setMessenger(engine.appMessenger());
    EXPECT_THROW(runTask(cloud::App::initializeApp({})), cloud::CloudException);
    // Detaches the client before the local engine goes out of scope.
    cloud::setMessenger(nullptr);
}

}  // namespace
