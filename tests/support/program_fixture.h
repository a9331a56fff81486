#pragma once
// The program as the host starts it, in-process: a real engine with the app,
// authentication, documents and storage bridges over a local project in a
// temporary folder, and korvane::main run in a 1280 x 720 view.

#include "accounts/edit_profile_page.h"
#include "accounts/onboarding_wizard.h"
#include "cloud/auth.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/backend/document_service.h"
#include "deployment/deployment_settings.h"
#include "main/auth_gate.h"
#include "main/main.h"
#include "main/my_app.h"
#include "plugins/plugin_clients.h"
#include "screen_harness.h"
#include "timetable/home_page.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/placeholder.h"
#include "toolkit/testing.h"

#include <QDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace korvane::test {

class ProgramFixture : public ::testing::Test {
protected:
    ProgramFixture() : harness(options()) {}

    static ProjectOptions options()
    {
        ProjectOptions o;
        o.appBridge = true;
        o.storageBridge = true;
        o.storage = true;
        o.subfolder = QStringLiteral("project");
        o.authOptions.autoVerifyEmail = false;  // so that sign-up writes a verification mail
        return o;
    }

    void SetUp() override
    {
        DeploymentSettings settings;
        settings.localProjectDir = projectDir;
        setDeploymentSettings(settings);
    }

    void TearDown() override
    {
        toolkit::testing::clearMessages();
        toolkit::testing::clearAnswers();
        view.reset();
        spin(20);
        plugins::setMessenger(nullptr);
    }

    // Starts the program and waits for the gate's first state.
    void start()
    {
        view = std::make_unique<QWidget>();
        new QVBoxLayout(view.get());
        view->layout()->setContentsMargins(0, 0, 0, 0);
        view->resize(1280, 720);
        view->show();
        korvane::main(veyra::ModuleContext{engine->appMessenger(), view.get(), {}, {}});
        ASSERT_TRUE(waitFor([&] { return app() && !gate()->showsSpinner(); }));
    }

    MyApp *app() const { return view ? view->findChild<MyApp *>() : nullptr; }
    AuthGate *gate() const { return app()->gate(); }
    toolkit::Navigator *navigator() const { return app()->navigator(); }
    template <typename T>
    T *shown() const
    {
        return qobject_cast<T *>(gate()->content());
    }
    // The dashboard, or the screen its profile gate put in its place.
    // The dashboard, or the profile editor or onboarding that its gates put in its place.
    bool dashboardShown() const
    {
        return shown<HomePage>() || shown<EditProfilePage>() || shown<OnboardingWizard>() ||
               shown<toolkit::PlaceholderPage>();
    }

    // An account of the local project; nobody is signed in afterwards.
    QString createAccount(const QString &email, const QString &password)
    {
        const cloud::UserCredential c =
            runTask(cloud::Auth::instance().createUserWithEmailAndPassword(email, password));
        runTask(cloud::Auth::instance().signOut());
        return c.user ? c.user->uid : QString();
    }

    // The stored document, read past the access policy.
    cloud::DocumentSnapshot stored(const QString &path) { return harness.project.stored(path); }

    QStringList outbox(const QString &kind) const
    {
        return QDir(QDir(projectDir).filePath(QStringLiteral("outbox")))
            .entryList({QStringLiteral("*-%1-*.json").arg(kind)}, QDir::Files);
    }

    // Waits until the message bar shows the text.
    static bool messageShown(const QString &text)
    {
        return waitFor([&] { return toolkit::testing::currentMessage() == text; });
    }

    ScreenHarness harness;
    QTemporaryDir &dir = harness.project.temporaryDir();
    QString projectDir = harness.project.folder();
    veyra::Engine *engine = &harness.project.engine();
    std::shared_ptr<cloud::backend::AuthService> auth = harness.project.auth();
    std::shared_ptr<cloud::backend::DocumentService> documents = harness.project.documents();
    std::shared_ptr<cloud::backend::StorageService> storage = harness.project.storage();
    std::unique_ptr<QWidget> view;
};

}  // namespace korvane::test
