#pragma once
// A signed-in teacher on a local project in a temporary folder (accounts and
// documents through the real bridges), a preference file of her own and a
// navigator of the window's size for screens.

#include "cloud/auth.h"
#include "cloud/channel.h"
#include "cloud/firestore.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "main/app_routes.h"
#include "services/preferences.h"
#include "test_loop.h"
#include "toolkit/navigator.h"
#include "toolkit/testing.h"
#include "veyra/engine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace korvane::test {

// The local accounts of a project folder, and the identity they give.
struct TestAuth {
    std::shared_ptr<cloud::backend::AuthService> service;
    std::shared_ptr<cloud::backend::Identity> identity;
};
TestAuth makeTestAuth(const QString &projectDir);

// The local documents of a project folder, with failures on request.
class TestDocuments {
public:
    virtual ~TestDocuments() = default;
    // Commits that touch a path under the prefix fail "unavailable"; empty stops it.
    virtual void failCommitsUnder(const QString &prefix) = 0;
    // New live queries fail "permission-denied".
    virtual void failListens(bool fail) = 0;
    // Writes without the access policy (the shared catalogue).
    virtual void seed(const QString &path, const cloud::ValueMap &data) = 0;
    virtual std::shared_ptr<cloud::backend::DocumentService> service() = 0;
};
std::shared_ptr<TestDocuments> makeTestDocuments(const QString &projectDir,
                                                 std::shared_ptr<cloud::backend::Identity> identity);

// Registers the authentication and documents bridges on the engine.
void registerCloudBridges(veyra::Engine &engine);

class TimetableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registerAppRoutes();
        Preferences::useFile(dir.filePath(QStringLiteral("prefs.ini")));
        engine = std::make_unique<veyra::Engine>();
        registerCloudBridges(*engine);
        cloud::setMessenger(engine->appMessenger());
        auth = makeTestAuth(dir.path());
        documents = makeTestDocuments(dir.path(), auth.identity);
        cloud::backend::setActiveBackend({auth.identity, auth.service, documents->service(), nullptr});
        const auto credential = runTask(cloud::Auth::instance().createUserWithEmailAndPassword(
            QStringLiteral("teacher@school.lk"), QStringLiteral("Kandy-Lake-4821")));
        ASSERT_TRUE(credential.user);
        uid = credential.user->uid;
        ASSERT_TRUE(waitFor([] { return cloud::Auth::instance().currentUser().has_value(); }));
    }

    void TearDown() override
    {
        delete navigator;
        toolkit::testing::clearAnswers();
        toolkit::testing::clearMessages();
        runTask(cloud::Auth::instance().signOut());
        cloud::backend::setActiveBackend({});
        cloud::setMessenger(nullptr);
        engine.reset();
        Preferences::useFile({});
    }

    cloud::Firestore &db() { return cloud::Firestore::instance(); }
    cloud::DocumentSnapshot read(const QString &path) { return runTask(db().doc(path).get()); }

    // Shows the screen on a navigator of the window's size.
    template <typename S>
    S *open(S *screen)
    {
        if (!navigator) {
            navigator = new toolkit::Navigator;
            navigator->resize(1280, 720);
            navigator->show();
            auto first = navigator->push(new toolkit::Screen);
            Q_UNUSED(first);
        }
        auto task = navigator->push(screen);
        Q_UNUSED(task);
        spin(20);
        return screen;
    }

    QTemporaryDir dir;
    std::unique_ptr<veyra::Engine> engine;
    TestAuth auth;
    std::shared_ptr<TestDocuments> documents;
    QString uid;
    toolkit::Navigator *navigator = nullptr;
};

}  // namespace korvane::test
