#pragma once
// A signed-in teacher (teacher@school.lk) on a local project whose documents
// fail on request, with every area's routes and a navigator for screens: the
// fixture of the screen tests of every area.

#include "cloud/auth.h"
#include "cloud/channel.h"
#include "cloud/firestore.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "screen_harness.h"
#include "services/preferences.h"
#include "test_loop.h"
#include "toolkit/navigator.h"
#include "toolkit/testing.h"
#include "veyra/engine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane::test {

class TeacherFixture : public ::testing::Test {
protected:
    // The local accounts, and the identity they give.
    struct TestAuth {
        std::shared_ptr<cloud::backend::AuthService> service;
        std::shared_ptr<cloud::backend::Identity> identity;
    };

    explicit TeacherFixture(ProjectOptions options = withFaults()) : harness(std::move(options)) {}

    static ProjectOptions withFaults()
    {
        ProjectOptions options;
        options.faults = true;
        return options;
    }

    void SetUp() override
    {
        auth = {harness.project.auth(), harness.project.identity()};
        uid = harness.project.signUp(QStringLiteral("teacher@school.lk"), QStringLiteral("Kandy-Lake-4821"));
        ASSERT_FALSE(uid.isEmpty());
    }

    void TearDown() override
    {
        harness.closeNavigator();
        navigator = nullptr;
    }

    LocalProject &project() { return harness.project; }
    cloud::Firestore &db() { return cloud::Firestore::instance(); }
    cloud::DocumentSnapshot read(const QString &path) { return runTask(db().doc(path).get()); }

    // Shows the screen on a navigator of the window's size.
    template <typename S>
    S *open(S *screen)
    {
        navigator = harness.navigator();
        return harness.open(screen);
    }

    ScreenHarness harness;
    QTemporaryDir &dir = harness.project.temporaryDir();
    veyra::Engine *engine = &harness.project.engine();
    // Seeding past the access policy and failures on request.
    LocalProject *documents = &harness.project;
    TestAuth auth;
    QString uid;
    toolkit::Navigator *navigator = nullptr;
};

}  // namespace korvane::test
